/*
 * Builds the device list's SQL and filter text and maps its search conditions onto the register
 * list's colouring, with no window involved. The due page extends the file page's statement. The
 * filter and the colouring both read the same WarunkiFiltraUrzadzen and the same column table.
 */
#include "devices/RegulyListyUrzadzen.h"

#include "shell/list/ListFilter.h"

namespace rpr {

// The conditions are appended with AND, so sqlKartoteki must already end inside a WHERE clause,
// and the caller binds :warunek and :Tryb1 to :Tryb4. DataNastPrzegl > 0 is not true for NULL, so
// NULL is excluded along with 0.
QString SqlUrzadzenDoPrzegladu(const QString& sqlKartoteki) {
    return sqlKartoteki + QStringLiteral(
                              " AND TUrzadzenia.DataNastPrzegl <= :warunek AND "
                              "TUrzadzenia.DataNastPrzegl > 0 AND "
                              "(TUrzadzenia.TrybZawiadOPrzID = :Tryb1 OR "
                              "TUrzadzenia.TrybZawiadOPrzID = :Tryb2 OR "
                              "TUrzadzenia.TrybZawiadOPrzID = :Tryb3 OR "
                              "TUrzadzenia.TrybZawiadOPrzID = :Tryb4) AND "
                              "(TUrzadzenia.CoIlePrzeglad > 0)");
}

// Order follows the preference boxes. Only NrGwar is unmarked, so a match there is filtered but
// never drawn blue.
const std::array<KolumnaFiltraUrzadzen, 6> kKolumnyFiltraUrzadzen = {{
    {"ChBNrSeryjnyEdit", "NrSeryjny", true},
    {"ChBKodFirmyEdit", "Kodfirmy", true},
    {"ChBNazwaFirmyEdit", "Firma", true},
    {"ChBKodMinstEdit", "Oddzial", true},
    {"ChBModelUrzEdit", "Model", true},
    {"ChBNrGwarancjiEdit", "NrGwar", false},
}};

// Kind and technician go in as literal integers, and the address fields as LIKE terms. Example:
// rodzaj 3 and a city, with no text filter, gives "RodzajID = 3 AND " followed by the city term.
// With nothing set, the result is empty.
QString FiltrListyUrzadzen(const WarunkiFiltraUrzadzen& w) {
    QStringList ograniczenia;
    if (!w.rodzaj.isNull()) ograniczenia << QStringLiteral("RodzajID = %1").arg(w.rodzaj.toLongLong());
    if (!w.reparant.isNull())
        ograniczenia << QStringLiteral("OpiekunID = %1").arg(w.reparant.toLongLong());
    const std::pair<const char*, const QString*> adres[] = {
        {"Ulica", &w.ulica}, {"KodPocztowy", &w.kodP}, {"Miasto", &w.miasto}};
    for (const auto& [pole, tekst] : adres)
        if (!tekst->isEmpty()) ograniczenia << list::likeTerm(QString::fromLatin1(pole), *tekst);
    if (w.filtrowanie && !w.tekst.isEmpty() && !w.kolumny.isEmpty())
        return list::listFilter(w.kolumny, w.tekst, ograniczenia, true);
    return ograniczenia.join(QStringLiteral(" AND "));
}

// Copies only the ticked columns that are marked, so a ticked NrGwar never reaches the colouring.
WarunkiFiltraKas WarunkiKolorow(const WarunkiFiltraUrzadzen& w) {
    WarunkiFiltraKas k;
    k.tekst = w.tekst;
    k.filtrowanie = w.filtrowanie;
    k.ulica = w.ulica;
    k.kodP = w.kodP;
    k.miasto = w.miasto;
    for (const KolumnaFiltraUrzadzen& c : kKolumnyFiltraUrzadzen)
        if (c.oznaczana && w.kolumny.contains(QString::fromLatin1(c.pole)))
            k.kolumny << QString::fromLatin1(c.pole);
    return k;
}

}  // namespace rpr
