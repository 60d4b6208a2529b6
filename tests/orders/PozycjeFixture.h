#pragma once

#include <QStringList>

#include "BazaZlecen.h"
#include "OknaZdarzenTestowe.h"
#include "core/db/DzienSerial.h"
#include "orders/RegulyPozycji.h"
#include "shell/WindowRegistry.h"

namespace rpr::test {

// Order 1001 of register 1 (active) with goods of every special kind; the event windows are fakes
// that write what the real ones write, through the module's datasets, and record their calls.
class PozycjeFixture : public BazaZlecen {
protected:
    static constexpr int kFiskalizacja = 11, kLikwidacja = 12, kPrzeglad = 13, kWymiana = 14,
                         kZwykly = 15;

    PozycjeFixture() {
        modul->ADOConReparant.executeScript(QStringLiteral(
            "INSERT INTO TTowary (IDTowaru, KodTowaru, Nazwa, VatID, RodzajID, CenaSprzedazy) "
            "VALUES "
            "(11, 'FIS', 'Fiskalizacja', 1, 1, 100), (12, 'LIK', 'Likwidacja', 1, 2, 50), "
            "(13, 'PRZ', 'Przegląd', 1, 3, 80), (14, 'WYM', 'Wymiana PF', 1, 4, 300), "
            "(15, 'ROL', 'Rolka', 1, NULL, 2);"
            "INSERT INTO zlec_kasy (Id, newID, nr, Rok, Status, PodatnikID, KasaID, DataPrzZlec) "
            "VALUES "
            "(4, 1004, 4, 2026, 0, 2, 3, 46090);"
            "UPDATE kasy SET DataFiskalizacji = 45000 WHERE Id = 1"));
        modul->ADSKasy->setParameter(QStringLiteral("Status"), 1);
        modul->ADSKasy->setParameter(QStringLiteral("Status2"), 1);
        z().setParameter(QStringLiteral("Status"), 0);
        z().setParameter(QStringLiteral("Status2"), 1);
        z().setParameter(QStringLiteral("Rok"), 2026);
        z().open();
        ZarejestrujOknaZdarzenTestowe(*modul, wywolania, wynikOkna);
    }
    ~PozycjeFixture() override {
        auto& r = WindowRegistry::global();
        for (const char* n : {"TFormWykPrzegladu", "TFormFiskalizacja", "TFormWymianaModulu"})
            r.unregister(QString::fromLatin1(n));
    }

    db::DataSet& z() { return *modul->ADSZlecKas; }
    db::DataSet& p() { return *modul->ADSPozDZlec; }
    db::DataSet& kasa() { return *modul->ADSKasy; }
    QVariant klucz() { return z().fieldByName(QStringLiteral("newID")).rawValue(); }

    // Opens the items of order `id` (the order row in edit).
    void otworz(int id = 1) {
        ASSERT_TRUE(z().locate(QStringLiteral("Id"), id));
        reguly.Otworz();
    }
    // An item of goods `towar` dated `dzien` days after 2026-03-01 (0: today).
    void dodaj(int towar, int dzien = 0) {
        p().append();
        p().fieldByName(QStringLiteral("IDTowaru")).setAsInteger(towar);
        if (dzien != 0)
            p().fieldByName(QStringLiteral("DataWpisania"))
                .setAsFloat(db::DoSerialu(QDate(2026, 3, 1)) + dzien);
        p().post();
    }
    // Every row of the tables a save writes, as text.
    QString stanBazy() {
        QStringList w;
        for (const char* sql :
             {"SELECT IDPozDZlec, newIDZlecenia, IDTowaru, Ilosc FROM PozDZlec ORDER BY 1",
              "SELECT IDHistPrzegladow, KasaID, DataWykonania, newIDZlecenia FROM HistPrzegladow "
              "ORDER BY 1",
              "SELECT id, KasaID, NowyNrUn, newIDZlecenia FROM WymModulow ORDER BY 1",
              "SELECT Id, Status, DataLikwidacji, DataFiskalizacji, DataOstPrzegladu, NrUnikatowy "
              "FROM kasy ORDER BY 1",
              "SELECT Id, Specjalne, WartoscZlecNetto, WartoscZlecBrutto FROM zlec_kasy ORDER BY "
              "1"})
            for (const auto& r : inne().rows(QString::fromLatin1(sql))) {
                QStringList k;
                for (const auto& v : r) k << v.toString();
                w << k.join(QLatin1Char(','));
            }
        return w.join(QLatin1Char('\n'));
    }
    // The items of the cache: goods and status.
    QString pamiec() {
        QStringList w;
        const int t = p().fieldByName(QStringLiteral("IDTowaru")).index();
        const int k = p().fieldByName(QStringLiteral("IDPozDZlec")).index();
        for (int i = 0; i < p().recordCount(); ++i)
            w << QStringLiteral("%1/%2/%3")
                     .arg(p().rowValue(i, t).toString())
                     .arg(int(p().rowStatus(i)))
                     .arg(p().rowValue(i, k).toString());
        return w.join(QLatin1Char(' '));
    }

    TestEnv env;  // the windows' stored settings go to the test's folder
    RegulyPozycji reguly{*modul};
    QStringList wywolania;
    int wynikOkna = 1;
};

}  // namespace rpr::test
