/*
 * Rules of the register list. They cover the status parameters of the list query and the SQL for
 * registers due for inspection. They also build the list's filter expression, pick each cell's
 * colours, and mark registers as chosen in the database. Most are plain functions of their
 * arguments. WidoczneKasy reads a data set and the marking functions write the "kasy" table
 * through a connection.
 */
#include "registers/RegulyListyKas.h"

#include "core/Funkcje.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/TekstPL.h"
#include "shell/list/ListFilter.h"

namespace rpr {

// Both flags give {2, 1, true}, liquidated only gives {2, 2, false}, and active only or neither
// gives {1, 1, true}.
StatusKas ParametryStatusu(bool aktywne, bool zlikwidowane) {
    if (aktywne && zlikwidowane) return {2, 1, true};
    if (zlikwidowane) return {2, 2, false};
    return {1, 1, true};
}

// Sets both status parameters and gives back the triple's flag.
bool UstawParametryStatusu(db::DataSet& ds, bool aktywne, bool zlikwidowane) {
    const StatusKas s = ParametryStatusu(aktywne, zlikwidowane);
    ds.setParameter(QStringLiteral("Status"), s.Status);
    ds.setParameter(QStringLiteral("Status2"), s.Status2);
    return s.aktywne;
}

QString PoleDatyKas(RodzajDatyKas rodzaj) {
    // Only Przegladu uses the next inspection date; every other kind uses the report calculation
    // date.
    return rodzaj == RodzajDatyKas::Przegladu ? QStringLiteral("DataNastPrzegladu")
                                              : QStringLiteral("DataWyliczRap");
}

// Appends an AND clause, so the list SQL must already end in a WHERE condition. Binds warunekOD
// and warunek to the date range and Tryb1 to Tryb4 to the modes.
QString SqlKasDoPrzegladu(const QString& sqlKartoteki, RodzajDatyKas rodzaj) {
    return sqlKartoteki +
           QStringLiteral(
               " AND (kasy.%1 BETWEEN "
               ":warunekOD AND :warunek) AND (kasy.TrybZawiadOPrzID = :Tryb1 OR "
               "kasy.TrybZawiadOPrzID = :Tryb2 OR kasy.TrybZawiadOPrzID = :Tryb3 OR "
               "kasy.TrybZawiadOPrzID = :Tryb4)")
               .arg(PoleDatyKas(rodzaj));
}

// Each ticked box i gives mode i+1, each unticked one 0: {true, false, true, false} gives {1, 0,
// 3, 0}.
std::array<int, 4> ParametryTrybow(const std::array<bool, 4>& zaznaczone) {
    std::array<int, 4> w{};
    for (int i = 0; i < 4; ++i) w[i] = zaznaczone[i] ? i + 1 : 0;
    return w;
}

// Each option name is paired with the list column it searches.
const std::array<KolumnaFiltraKas, 8> kKolumnyFiltraKas = {{
    {"ChBNrUnikatowyEdit", "NrUnikatowy"},
    {"ChBNrSeryjnyEdit", "NrSeryjny"},
    {"ChBKodFirmyEdit", "Kodfirmy"},
    {"ChBNazwaFirmyEdit", "NazwaFirmy"},
    {"ChBKodMinstEdit", "KodMInst"},
    {"ChBModelUrzEdit", "Nazwa"},
    {"ChBNrGwarancjiEdit", "NrGwar"},
    {"ChBNrEwidencyjnyEdit", "NrEwidencyjny"},
}};

// Null producer or reparant ids and empty address texts add no term. With filtering on, a text and
// columns, listFilter combines the text with the terms. Otherwise the terms are joined with AND,
// which is empty when none apply.
QString FiltrListyKas(const WarunkiFiltraKas& w) {
    QStringList warunki;
    if (!w.producent.isNull())
        warunki << QStringLiteral("ProducentID = %1").arg(w.producent.toLongLong());
    if (!w.reparant.isNull())
        warunki << QStringLiteral("IReparantID = %1").arg(w.reparant.toLongLong());
    const auto adres = [&](const char* pole, const QString& t) {
        if (!t.isEmpty()) warunki << list::likeTerm(QString::fromLatin1(pole), t);
    };
    adres("Ulica", w.ulica);
    adres("KodPocztowy", w.kodP);
    adres("Miasto", w.miasto);
    if (w.filtrowanie && !w.tekst.isEmpty() && !w.kolumny.isEmpty())
        return list::listFilter(w.kolumny, w.tekst, warunki, true);
    return warunki.join(QStringLiteral(" AND "));
}

KoloryKomorkiKas KoloryKomorkiKasy(const StanSiatkiKas& s, const WierszKasy& w,
                                   const QString& pole, const QString& tekst) {
    KoloryKomorkiKas k;
    const auto jest = [&](const char* p) {
        return pole.compare(QLatin1String(p), Qt::CaseInsensitive) == 0;
    };
    // Both texts are upper-cased with WielkiePL, so matching ignores Polish letter case.
    const QString duze = db::WielkiePL(tekst);
    const QString szukany = db::WielkiePL(s.filtr.tekst);
    const QColor niebieski(0, 0, 255);
    // A prefix of the sort column (search), or the text in a searched column (filter).
    const auto wyszukiwanie = [&] {
        if (!szukany.isEmpty() && pole.compare(s.poleSortu, Qt::CaseInsensitive) == 0 &&
            duze.startsWith(szukany))
            k.czcionka = niebieski;
    };
    const auto filtrowanie = [&] {
        if (!szukany.isEmpty() && s.filtr.kolumny.contains(pole, Qt::CaseInsensitive) &&
            duze.contains(szukany))
            k.czcionka = niebieski;
        const struct {
            const char* pole;
            const QString& tekst;
        } adresy[] = {{"KodPocztowy", s.filtr.kodP}, {"Miasto", s.filtr.miasto},
                      {"Ulica", s.filtr.ulica}};
        // Address matches are green and, running after the text match, win over its blue.
        for (const auto& a : adresy)
            if (jest(a.pole) && !a.tekst.isEmpty() && duze.contains(db::WielkiePL(a.tekst)))
                k.czcionka = QColor(0, 128, 0);
    };
    const auto zlikwidowana = [&] {
        if (s.obaStatusy && w.Status == 2) {
            k.czcionka = QColor(0x65, 0x65, 0x65);
            k.tlo = QColor(0xF2, 0xF2, 0xF2);
        }
    };
    // The list page. An invalid unique number gets a pale background. Filter or search colours
    // apply unless only chosen registers are shown, and the liquidated grey, set last, overrides
    // both font and background.
    if (!s.stronaDoPrzegladu) {
        if (jest("NrUnikatowy") && !PoprawnyNrUnikatowy(w.NrUnikatowy, true))
            k.tlo = QColor(255, 233, 164);
        if (!s.tylkoWybrane) {
            if (s.filtr.filtrowanie)
                filtrowanie();
            else
                wyszukiwanie();
        }
        zlikwidowana();
        return k;
    }
    // The inspection page. With today the 10th, a date of the 2nd is before the 3rd and turns red.
    // The 3rd or 9th turns purple, and a date from the 10th on keeps the default.
    if (w.dataDoPrzegladu.isValid() && s.dzis.isValid()) {
        if (w.dataDoPrzegladu < s.dzis.addDays(-7))
            k.czcionka = QColor(255, 0, 0);
        else if (w.dataDoPrzegladu < s.dzis)
            k.czcionka = QColor(128, 0, 128);
    }
    // Liquidated grey overrides the overdue colour; the search and filter blues, applied after,
    // override it in turn.
    zlikwidowana();
    if (s.filtr.filtrowanie && !s.tylkoWybrane) {
        wyszukiwanie();
        filtrowanie();
    }
    return k;
}

// An inactive set gives an empty list. Otherwise the ids are read by row index from 0 to
// recordCount.
QList<qint64> WidoczneKasy(db::DataSet& ds, const QString& poleId) {
    QList<qint64> w;
    if (!ds.active()) return w;
    const int id = ds.fieldByName(poleId).index();
    for (int i = 0; i < ds.recordCount(); ++i) w << ds.rowValue(i, id).toLongLong();
    return w;
}

// Zaznacz sets Wybrana to 1. Any other change toggles it, a null or 0 becoming 1 and the rest 0.
// All updates run in one transaction, committed only after the last id.
void ZmienZaznaczenie(db::Connection& con, const QList<qint64>& kasy, ZmianaZaznaczenia zmiana) {
    const QString sql = zmiana == ZmianaZaznaczenia::Zaznacz
                            ? QStringLiteral("UPDATE kasy SET Wybrana = 1 WHERE Id = ?")
                            : QStringLiteral(
                                  "UPDATE kasy SET Wybrana = CASE WHEN coalesce(Wybrana, 0) <> 0 "
                                  "THEN 0 ELSE 1 END WHERE Id = ?");
    db::Transakcja t(con);
    for (const qint64 id : kasy) con.execute(sql, QVariantList{id});
    t.commit();
}

// Clears the mark on every row of the table in one statement, outside any transaction.
void OdznaczWszystkieKasy(db::Connection& con) {
    con.execute(QStringLiteral("UPDATE kasy SET Wybrana = 0"));
}

}  // namespace rpr
