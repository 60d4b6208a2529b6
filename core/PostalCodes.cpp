/*
 * Turns a typed postal code into the forms it may be stored in, then fetches the first matching
 * dictionary row together with its commune, district and voivodeship ids.
 */
#include "core/PostalCodes.h"

#include "core/db/Connection.h"

namespace rpr {

QStringList postalCodeForms(const QString& code) {
    const QString typed = code.trimmed();
    QString digits;
    for (QChar c : typed)
        if (c.isDigit()) digits += c;
    // Example: " 95-060 " gives the digits "95060" and the forms {"95-060", "95060"}; "9506" has
    // four digits and gives only {"9506"}.
    if (digits.size() != 5) return {typed};
    // When there is only one form, first() and last() are the same string, so the query binds it
    // twice.
    return {digits.left(2) + QLatin1Char('-') + digits.mid(2), digits};
}

PostalPlace findPostalCode(db::Connection& conn, const QString& code) {
    const QStringList forms = postalCodeForms(code);
    // Both forms through the index on the code; the masked one first when both are stored.
    const auto rows = conn.rows(
        QStringLiteral(
            "SELECT Kody.Id, Kody.KodPocztowy, Kody.Miasto, Kody.GminaID, Gminy.PowiatID, "
            "Powiaty.WojewodztwoID FROM Kody LEFT JOIN Gminy ON Gminy.ID = Kody.GminaID "
            "LEFT JOIN Powiaty ON Powiaty.ID = Gminy.PowiatID WHERE KodPocztowy IN (:kod, :cyfry) "
            "ORDER BY KodPocztowy = :kod DESC, Kody.Id LIMIT 1"),
        {{QStringLiteral("kod"), forms.first()}, {QStringLiteral("cyfry"), forms.last()}});
    PostalPlace p;
    // With no row, found stays false and the three ids stay null QVariants.
    if (rows.empty()) return p;
    const auto& r = rows.front();
    p.found = true;
    p.town = r[2].toString();
    // The joins are LEFT JOINs, so the district and voivodeship ids are null when the code's
    // commune is not in Gminy.
    p.communeId = r[3];
    p.districtId = r[4];
    p.voivodeshipId = r[5];
    return p;
}

}  // namespace rpr
