/*
 * Answers the checks made before a taxpayer or one of its installation places is deleted or coded,
 * and deletes a taxpayer with its places. Each check is one query on the main connection with
 * bound values. The refusal functions return the first reason that applies, so registers are
 * reported before devices.
 */
#include "core/moduly/Firmy.h"

#include "core/FunkcjeBazy.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"

namespace rpr {

namespace {

// The count comes back as a truth value and is compared with zero, so any non-zero result means a
// row exists.
bool Istnieje(const QString& sql, qint64 id) {
    return PolaczenieGlowne().scalar(sql, {{QStringLiteral("id"), id}}).toLongLong() != 0;
}

}  // namespace

QString PowodOdmowyUsunieciaFirmy(qint64 id) {
    // A taxpayer is held by registers it owns and by registers standing at any of its places,
    // found through the TMInstal subquery.
    if (CzyIstniejeInt(QStringLiteral("Kasy"), QStringLiteral("PodatnikID"), id) ||
        Istnieje(QStringLiteral("SELECT CBOOL(count(*)) FROM kasy WHERE MInstalacjiID IN "
                                "(SELECT Id FROM TMInstal WHERE FirmaID = :id)"),
                 id))
        return QStringLiteral(
            "Nie można usunąć firmy której kasy fikalne są dalej w zapisane w bazie!!!");
    if (CzyIstniejeInt(QStringLiteral("TUrzadzenia"), QStringLiteral("FirmaID"), id) ||
        Istnieje(QStringLiteral("SELECT CBOOL(count(*)) FROM TUrzadzenia WHERE OddzialID IN "
                                "(SELECT Id FROM TMInstal WHERE FirmaID = :id)"),
                 id))
        return QStringLiteral("Nie można usunąć firmy, której urządzenia są zapisane w bazie!!!");
    return {};
}

void UsunFirmeZMiejscami(db::DataSet& firmy) {
    // The places are deleted before the taxpayer row, both inside the transaction. Commit is
    // reached only when both succeed.
    db::Connection& c = *firmy.connection();
    db::Transakcja t(c);
    c.execute(
        QStringLiteral("DELETE FROM TMINSTAL WHERE FIRMAID = :id"),
        db::Params{{QStringLiteral("id"), firmy.fieldByName(QStringLiteral("Id")).asLargeInt()}});
    firmy.deleteRecord();
    t.commit();
}

QString PowodOdmowyUsunieciaMiejsca(qint64 id) {
    if (CzyIstniejeInt(QStringLiteral("Kasy"), QStringLiteral("MInstalacjiID"), id))
        return QStringLiteral(
            "Nie można usunąć tego adresu!!!\r\nJest tam zainstalowana przynajmniej jedna kasa!!!");
    if (CzyIstniejeInt(QStringLiteral("TUrzadzenia"), QStringLiteral("OddzialID"), id))
        return QStringLiteral(
            "Nie można usunąć tego adresu!!!\r\nJest tam zainstalowane przynajmniej jedno "
            "urządzenie!!!");
    return {};
}

bool KodFirmyZajety(const QString& kod, qint64 pominId) {
    // Both sides are upper-cased, so "ab1" clashes with "AB1". The row with Id pominId is skipped,
    // so an edited taxpayer does not clash with itself.
    return PolaczenieGlowne()
               .scalar(QStringLiteral("SELECT CBOOL(COUNT(*)) AS JEST FROM TFirmy\r\n"
                                      "WHERE upper(KodFirmy) = upper(:kod) AND Id <> :id"),
                       {{QStringLiteral("kod"), kod}, {QStringLiteral("id"), pominId}})
               .toLongLong() != 0;
}

QVariant UrzadPrefiksuNip(const QString& nip) {
    if (nip.size() <= 2) return {};
    const auto w = PolaczenieGlowne().rows(QStringLiteral("SELECT USID FROM NIP WHERE Prefix = :p"),
                                           {{QStringLiteral("p"), nip.left(3)}});
    // No prefix row and a null office both give an invalid value. For "1234567890" the prefix is
    // "123".
    if (w.empty() || w[0][0].isNull()) return {};
    return w[0][0];
}

}  // namespace rpr
