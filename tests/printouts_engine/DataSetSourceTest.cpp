/*
 * Tests DataSetSource, which lets the report engine read a database dataset. It checks the types
 * and display formats of field values and master-detail chains read from the database. It also
 * checks that each dataset is back on its row with working controls after a report, even a failed
 * one, and how bookmarks behave. Each test opens datasets through Zbior on the FixtureDb
 * connection and wraps each in a DataSetSource. It registers them with a Report under frDS names
 * and builds bands with the `dane` and `tekst` helpers. It then checks the texts prepare() laid
 * out and the datasets' state afterwards.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <memory>

#include "Obiekty.h"
#include "core/db/DataSet.h"
#include "core/db/DataSource.h"
#include "core/db/TqvADODataSet.h"
#include "printouts/engine/DataSetSource.h"
#include "printouts/engine/Report.h"
#include "support/FixtureDb.h"
#include "support/QtGtest.h"

using namespace rpr;
using namespace rpr::report;
using rpr::test::dane;
using rpr::test::tekst;

namespace {

// Expected thousands separator: formatted numbers group digits with a no-break space, e.g. "1
// 234,50 zł".
const QString nbsp(QChar(0x00A0));

// Builds a template with a single page that holds the given data bands.
Template naStronie(std::vector<DataBand> pasma) {
    Page p;
    p.data = std::move(pasma);
    Template t;
    t.pages.push_back(std::move(p));
    return t;
}

// A dataset with its data source, as a data module holds them.
struct Zbior {
    // Declared before `zrodlo`, so the dataset exists when `zrodlo` is built from `ds.get()`. The
    // unique_ptr keeps that address fixed.
    std::unique_ptr<db::TqvADODataSet> ds = std::make_unique<db::TqvADODataSet>();
    db::DataSource zrodlo{nullptr, ds.get()};
    int przewiniecia = 0;  // scroll and data-change notifications seen by bound windows

    Zbior(db::Connection& c, const QString& nazwa, const QString& sql) {
        ds->setObjectName(nazwa);
        ds->setConnection(&c);
        ds->setCommandText(sql);
        // Both signals feed one counter, which MasterISzczegolyZBazy prints during the report and
        // checks after it.
        QObject::connect(&zrodlo, &db::DataSource::scrolled, [this] { ++przewiniecia; });
        QObject::connect(&zrodlo, &db::DataSource::dataSetChanged, [this] { ++przewiniecia; });
    }
    // The detail's query parameters (`:newID`, `:KasaID`, `:Id`) take their values from the
    // master's current row.
    void podMaster(Zbior& m) { ds->setMasterSource(&m.zrodlo); }
    QString pole(const char* nazwa) { return ds->fieldByName(QString::fromUtf8(nazwa)).asString(); }
};

class DataSetSourceTest : public ::testing::Test {
protected:
    test::FixtureDb db;
};

// firma is the TFirmy.Id to locate. oczekiwana gives both the value and its type.
struct PrzypadekWartosci {
    const char* pole;
    int firma;  // TFirmy.Id
    QVariant oczekiwana;
};

// Text reads as QString, Id as qlonglong, flags as bool and amounts as double. NULL, the zero date
// and an unknown field all read as an invalid QVariant. Field names match regardless of case
// ("saldo", "kodFIRMY").
TEST_F(DataSetSourceTest, WartosciMajaTypyWydruku) {
    Zbior firmy(db.conn(), "ADSFirmy", "SELECT * FROM TFirmy ORDER BY Id");
    firmy.ds->open();
    DataSetSource zr(firmy.ds.get());
    const PrzypadekWartosci przypadki[] = {
        {"Nazwa", 1, QStringLiteral("Żak Sp. z o.o.")},
        {"Id", 2, QVariant(qlonglong(2))},
        {"Aktywny", 1, QVariant(true)},
        {"Aktywny", 2, QVariant(false)},
        {"Saldo", 1, QVariant(1234.5)},
        {"saldo", 4, QVariant(10.25)},
        {"Saldo", 3, QVariant()},
        {"Nip", 3, QVariant()},
        {"DataWpisu", 1, QDateTime(QDate(2023, 3, 15), QTime(0, 0))},
        {"DataWpisu", 2, QDateTime(QDate(2023, 6, 23), QTime(12, 0))},
        {"DataWpisu", 4, QVariant()},  // the zero date is no date
        {"Brak", 1, QVariant()},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.pole) + " " + std::to_string(p.firma));
        ASSERT_TRUE(firmy.ds->locate(QStringLiteral("Id"), p.firma));
        const QVariant v = zr.value(QString::fromUtf8(p.pole));
        // The type is checked on its own because QVariant equality can match across numeric types,
        // e.g. int 2 against qlonglong 2.
        EXPECT_EQ(v.typeId(), p.oczekiwana.typeId());
        EXPECT_EQ(v, p.oczekiwana);
    }
    EXPECT_TRUE(zr.hasField(QStringLiteral("kodFIRMY")));
    EXPECT_FALSE(zr.hasField(QStringLiteral("Brak")));
    EXPECT_TRUE(zr.fieldNames().contains(QStringLiteral("DataWpisu")));

    // Money and dates print by their formats.
    Report r;
    r.addDataSource(QStringLiteral("frDSFirmy"), &zr);
    DataBand d = dane("Firmy", "frDSFirmy", DataLevel::Master, 6);
    TextObject saldo = tekst("Saldo", "[frDSFirmy.Saldo]", 0, 0, 60, 5);
    saldo.format = DisplayFormat{FormatKind::Number, "#,##0.00 zł"};
    d.band.objects.emplace_back(saldo);
    d.band.objects.emplace_back(tekst("Data", "[frDSFirmy.DataWpisu]", 60, 0, 60, 5));
    r.setTemplate(naStronie({d}));
    const PrepareResult p = r.prepare();
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    EXPECT_EQ(p.report.textsOf("Saldo"),
              QStringList({"1" + nbsp + "234,50 zł", "0,00 zł", "", "10,25 zł"}));
    EXPECT_EQ(p.report.textsOf("Data"), QStringList({"15.03.2023", "23.06.2023 12:00", "", ""}));
}

// Orders with their items, and each order's register read only through expressions of the
// order's band; the bound windows hear nothing while the report runs, and every dataset ends
// on the row it stood on.
TEST_F(DataSetSourceTest, MasterISzczegolyZBazy) {
    Zbior zlecenia(db.conn(), "ADSZlecenia", "SELECT * FROM zlec_kasy ORDER BY Id");
    Zbior pozycje(db.conn(), "ADSPozDZlec",
                  "SELECT * FROM PozDZlec WHERE newIDZlecenia = :newID ORDER BY IDPozDZlec");
    Zbior kasa(db.conn(), "ADSKasa", "SELECT * FROM kasy WHERE Id = :KasaID");
    pozycje.podMaster(zlecenia);
    kasa.podMaster(zlecenia);
    for (Zbior* z : {&zlecenia, &pozycje, &kasa}) z->ds->open();
    // last() alone leaves the end flag set (see BiezacyWierszPoLastDrukujeOstatni). prior() then
    // next() reaches the same second order by an ordinary step.
    zlecenia.ds->last();
    zlecenia.ds->prior();
    zlecenia.ds->next();  // the second order
    ASSERT_EQ(pozycje.ds->recordCount(), 2);
    pozycje.ds->next();  // its second item
    ASSERT_EQ(pozycje.pole("Nazwa"), QStringLiteral("Dojazd"));
    // Zeroed after positioning, so the counters only hold notifications from the report onward.
    for (Zbior* z : {&zlecenia, &pozycje, &kasa}) z->przewiniecia = 0;

    DataSetSource zrZlecenia(zlecenia.ds.get()), zrPozycje(pozycje.ds.get()), zrKasa(kasa.ds.get());
    Report r;
    // Registered details first: the engine still puts the master back before them.
    r.addDataSource(QStringLiteral("frDSPozDZlecenia"), &zrPozycje);
    r.addDataSource(QStringLiteral("frDSKasa"), &zrKasa);
    r.addDataSource(QStringLiteral("frDSZlecenia"), &zrZlecenia);
    QStringList uslyszane;
    // Exposes the notification total as the report name Powiadomienia. Both orders print 0,
    // proving the bound windows heard nothing during the report.
    r.setValueCallback([&](const QString& nazwa) -> QVariant {
        if (nazwa.compare(QStringLiteral("Powiadomienia"), Qt::CaseInsensitive) != 0) return {};
        return qlonglong(zlecenia.przewiniecia + pozycje.przewiniecia + kasa.przewiniecia);
    });

    DataBand z = dane("Zlecenia", "frDSZlecenia", DataLevel::Master, 6);
    z.band.objects.emplace_back(tekst(
        "Zlecenie", "[frDSZlecenia.Opis] [frDSKasa.NrUnikatowy] [Powiadomienia]", 0, 0, 60, 5));
    TextObject kwota = tekst("Kwota", "[frDSZlecenia.Kwota]", 60, 0, 30, 5);
    kwota.format = DisplayFormat{FormatKind::Number, "#,##0.00"};
    z.band.objects.emplace_back(kwota);
    DataBand p = dane("Pozycje", "frDSPozDZlecenia", DataLevel::Detail, 6);
    p.band.objects.emplace_back(
        tekst("Pozycja", "[LINE()]. [frDSPozDZlecenia.Nazwa]", 0, 0, 60, 5));
    TextObject cena = tekst("Cena", "[frDSPozDZlecenia.Cena]", 60, 0, 30, 5);
    cena.format = DisplayFormat{FormatKind::Number, "#,##0.00"};
    p.band.objects.emplace_back(cena);
    p.footer = Band{};
    p.footer->kind = BandKind::DataFooter;
    p.footer->name = "Suma";
    p.footer->height = 6;
    // The footer sum is limited to the Pozycje band and resets per order. 100,00 covers the first
    // order, and 200,00 + 50,50 = 250,50 covers the second, matching each Kwota.
    TextObject suma = tekst("SumaPozycji", "[SUM(frDSPozDZlecenia.Cena, Pozycje)]", 60, 0, 30, 5);
    suma.format = DisplayFormat{FormatKind::Number, "#,##0.00"};
    p.footer->objects.emplace_back(suma);
    z.details.push_back(p);
    r.setTemplate(naStronie({z}));

    const PrepareResult wynik = r.prepare();
    ASSERT_TRUE(wynik.ok) << wynik.error.toStdString();
    EXPECT_EQ(wynik.report.textsOf("Zlecenie"),
              QStringList({"Przegląd ABC12345678 0", "Naprawa XY12345678 0"}));
    EXPECT_EQ(wynik.report.textsOf("Kwota"), QStringList({"100,00", "250,50"}));
    EXPECT_EQ(wynik.report.textsOf("Pozycja"),
              QStringList({"1. Przegląd techniczny", "1. Wymiana", "2. Dojazd"}));
    EXPECT_EQ(wynik.report.textsOf("Cena"), QStringList({"100,00", "200,00", "50,50"}));
    EXPECT_EQ(wynik.report.textsOf("SumaPozycji"), QStringList({"100,00", "250,50"}));

    // Back where they were, with the controls working again.
    EXPECT_EQ(zlecenia.pole("Opis"), QStringLiteral("Naprawa"));
    EXPECT_EQ(pozycje.pole("Nazwa"), QStringLiteral("Dojazd"));
    EXPECT_EQ(pozycje.ds->recordCount(), 2);
    EXPECT_EQ(kasa.pole("NrUnikatowy"), QStringLiteral("XY12345678"));
    for (Zbior* zb : {&zlecenia, &pozycje, &kasa}) EXPECT_FALSE(zb->ds->controlsDisabled());
    // Restoring the positions notifies the windows once the report has ended.
    EXPECT_GT(zlecenia.przewiniecia, 0);
    // Moving the master now re-reads the details (one item, register ABC12345678), which proves
    // the link works again.
    zlecenia.ds->first();
    EXPECT_EQ(pozycje.ds->recordCount(), 1);
    EXPECT_EQ(kasa.pole("NrUnikatowy"), QStringLiteral("ABC12345678"));
}

// Taxpayers, their registers and the registers' orders: the middle dataset is not part of the
// report's bands, yet the orders follow it when the taxpayer moves.
TEST_F(DataSetSourceTest, LancuchMastrowIZbiorOtwieranyPrzezRaport) {
    Zbior firmy(db.conn(), "ADSFirmyAll", "SELECT * FROM TFirmy WHERE Id < 3 ORDER BY Id");
    Zbior kasy(db.conn(), "ADSKasyF", "SELECT * FROM kasy WHERE PodatnikID = :Id ORDER BY Id");
    Zbior zlec(db.conn(), "ADSZlec", "SELECT * FROM zlec_kasy WHERE KasaID = :Id ORDER BY Id");
    kasy.podMaster(firmy);
    zlec.podMaster(kasy);
    firmy.ds->open();
    kasy.ds->open();
    // A hold taken before the report. Its outcome is checked below: the report must leave it in
    // place.
    firmy.ds->disableControls();  // a window holds its controls itself

    DataSetSource zrFirmy(firmy.ds.get()), zrKasy(kasy.ds.get()), zrZlec(zlec.ds.get());
    int otwarcia = 0, zamkniecia = 0;
    Report r;
    r.addDataSource(QStringLiteral("frDSFirmy"), &zrFirmy);
    r.addDataSource(QStringLiteral("frDSKasyF"), &zrKasy);
    // The orders dataset is opened by the report itself, with `beforeOpen` run once. It is closed
    // after the report, with `afterClose` run once, and ends inactive.
    SourceOptions o;
    o.beforeOpen = [&] { ++otwarcia; };
    o.closeAfterReport = true;
    o.afterClose = [&] { ++zamkniecia; };
    r.addDataSource(QStringLiteral("frDSZlec"), &zrZlec, o);
    DataBand f = dane("Firmy", "frDSFirmy", DataLevel::Master, 6);
    f.band.objects.emplace_back(tekst("Firma", "[frDSFirmy.Kodfirmy]", 0, 0, 60, 5));
    DataBand k = dane("Kasy", "frDSKasyF", DataLevel::Detail, 6);
    k.band.objects.emplace_back(
        tekst("Kasa", "[frDSKasyF.NrUnikatowy]: [frDSZlec.Opis]", 0, 0, 60, 5));
    f.details.push_back(k);
    r.setTemplate(naStronie({f}));

    const PrepareResult wynik = r.prepare();
    ASSERT_TRUE(wynik.ok) << wynik.error.toStdString();
    EXPECT_EQ(wynik.report.textsOf("Firma"), QStringList({"ŻAK", "ABC"}));
    // ABD12345678 has no orders, so its text ends after the colon. The orders dataset follows the
    // register even though no band of its own iterates it.
    EXPECT_EQ(wynik.report.textsOf("Kasa"),
              QStringList({"ABC12345678: Przegląd", "ABD12345678: ", "XY12345678: Naprawa"}));
    EXPECT_EQ(otwarcia, 1);
    EXPECT_EQ(zamkniecia, 1);
    EXPECT_FALSE(zlec.ds->active());
    // The window's own hold stays; ours is gone.
    EXPECT_TRUE(firmy.ds->controlsDisabled());
    EXPECT_FALSE(kasy.ds->controlsDisabled());
    firmy.ds->enableControls();
    EXPECT_EQ(firmy.pole("Kodfirmy"), QStringLiteral("ŻAK"));
    EXPECT_EQ(kasy.ds->recordCount(), 2);
    EXPECT_EQ(kasy.pole("NrUnikatowy"), QStringLiteral("ABC12345678"));
}

TEST_F(DataSetSourceTest, BladPrzygotowaniaWlaczaKontrolki) {
    Zbior firmy(db.conn(), "ADSFirmy", "SELECT * FROM TFirmy ORDER BY Id");
    firmy.ds->open();
    firmy.ds->next();
    DataSetSource zr(firmy.ds.get());
    Report r;
    r.addDataSource(QStringLiteral("frDSFirmy"), &zr);
    DataBand d = dane("Firmy", "frDSFirmy", DataLevel::Master, 6);
    // Dividing a text field makes prepare() fail. Even then the controls come back on and the row
    // stays on ABC, where next() left it.
    d.band.objects.emplace_back(tekst("Zle", "[frDSFirmy.Nazwa / 2]", 0, 0, 60, 5));
    r.setTemplate(naStronie({d}));
    const PrepareResult wynik = r.prepare();
    EXPECT_FALSE(wynik.ok);
    EXPECT_FALSE(firmy.ds->controlsDisabled());
    EXPECT_EQ(firmy.pole("Kodfirmy"), QStringLiteral("ABC"));
}

// A window that went to its last row by last() (the data layer then flags its end) still prints
// that row in a band of the current row, every row in a band of all, and stands on it after.
TEST_F(DataSetSourceTest, BiezacyWierszPoLastDrukujeOstatni) {
    Zbior zlecenia(db.conn(), "ADSZlecKas", "SELECT * FROM zlec_kasy ORDER BY Id");
    zlecenia.ds->open();
    zlecenia.ds->last();
    ASSERT_TRUE(zlecenia.ds->eof());
    DataSetSource zr(zlecenia.ds.get());
    Report r;
    r.addDataSource(QStringLiteral("frDSZlecKas"), &zr);
    DataBand biezace = dane("Zlecenie", "frDSZlecKas", DataLevel::Master, 6);
    biezace.range = DataRange::CurrentRow;
    biezace.band.objects.emplace_back(tekst("Biezace", "[frDSZlecKas.Opis]", 0, 0, 60, 5));
    DataBand wszystkie = dane("Wszystkie", "frDSZlecKas", DataLevel::Master, 6);
    wszystkie.band.objects.emplace_back(tekst("Kazde", "[frDSZlecKas.Opis]", 0, 0, 60, 5));
    // A current-row band, an all-rows band, then the current-row band again. Each current-row band
    // prints "Naprawa". The all-rows band prints both orders, and the dataset still ends on the
    // last row.
    r.setTemplate(naStronie({biezace, wszystkie, biezace}));

    const PrepareResult wynik = r.prepare();
    ASSERT_TRUE(wynik.ok) << wynik.error.toStdString();
    EXPECT_EQ(wynik.report.textsOf("Biezace"), QStringList({"Naprawa", "Naprawa"}));
    EXPECT_EQ(wynik.report.textsOf("Kazde"), QStringList({"Przegląd", "Naprawa"}));
    EXPECT_EQ(zlecenia.pole("Opis"), QStringLiteral("Naprawa"));
}

// A dataset without a key column finds its row again by number after it was read again.
TEST_F(DataSetSourceTest, ZakladkaBezKluczaIKoniecZbioru) {
    Zbior zlecenia(db.conn(), "ADSZlecenia", "SELECT * FROM zlec_kasy ORDER BY Id");
    Zbior pozycje(db.conn(), "ADSPozycje",
                  "SELECT Nazwa, Cena FROM PozDZlec WHERE newIDZlecenia = :newID ORDER BY Nazwa");
    pozycje.podMaster(zlecenia);
    zlecenia.ds->open();
    zlecenia.ds->next();
    pozycje.ds->open();
    DataSetSource zrZ(zlecenia.ds.get()), zrP(pozycje.ds.get());
    // Called by hand here, in the role the report plays before it reads the sources.
    zrZ.reportStarted();
    zrP.reportStarted();
    // Sorted by Nazwa, the second order's items are Dojazd, then Wymiana, so this step lands on
    // Wymiana.
    pozycje.ds->next();
    const QVariant b = zrP.bookmark();
    EXPECT_EQ(zrP.value(QStringLiteral("Nazwa")), QVariant(QStringLiteral("Wymiana")));
    zrZ.first();
    EXPECT_EQ(zrP.value(QStringLiteral("Nazwa")), QVariant(QStringLiteral("Przegląd techniczny")));
    zrZ.next();
    // After the master moved away and back, the details were read again. The bookmark finds
    // Wymiana again by its position, 2.
    zrP.gotoBookmark(b);
    EXPECT_EQ(zrP.value(QStringLiteral("Nazwa")), QVariant(QStringLiteral("Wymiana")));
    zrP.next();
    // Past the last row, both the bookmark and any value are invalid.
    EXPECT_TRUE(zrP.eof());
    EXPECT_FALSE(zrP.bookmark().isValid());
    EXPECT_FALSE(zrP.value(QStringLiteral("Nazwa")).isValid());
    zrP.first();
    // An invalid bookmark sends the source to its end.
    zrP.gotoBookmark(QVariant());
    EXPECT_TRUE(zrP.eof());
    // Only the detail follows its master, not the reverse.
    EXPECT_TRUE(zrP.follows(&zrZ));
    EXPECT_FALSE(zrZ.follows(&zrP));
    // Finishing both sources gives the datasets back their controls.
    zrP.reportFinished();
    zrZ.reportFinished();
    EXPECT_FALSE(zlecenia.ds->controlsDisabled());
    EXPECT_FALSE(pozycje.ds->controlsDisabled());
}

}  // namespace
