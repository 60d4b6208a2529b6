/*
 * Tests of report preparation against in-memory sources: nested masters and details, a band
 * limited to the current row, aggregates and strike-out conditions, stretching objects, groups,
 * rows kept together, each object kind, sources returned to their positions, and errors reported
 * as results. The Zawiadomienia fixture links offices to models by UsID, models to registers by
 * ModelID and offices to technicians by UsID, keeps one unlinked source of service staff, and
 * registers all five under the names the template reads. Counting callbacks record the document
 * hooks and the opening and closing of one source. Tests find prepared items by object name
 * through textsOf and itemsOf.
 */
#include <gtest/gtest.h>

#include "Obiekty.h"
#include "printouts/engine/Report.h"
#include "printouts/engine/TextMeasure.h"
#include "support/QtGtest.h"

using namespace rpr::report;
using rpr::test::dane;
using rpr::test::pasmo;
using rpr::test::tekst;

namespace {

// Numbers are expected with a non-breaking space as the thousands separator, as in "1 234,50".
const QString nbsp(QChar(0x00A0));

const PageItem* jedyny(const PreparedPage& p, const QString& obiekt) {
    const auto items = p.itemsOf(obiekt);
    // nullptr unless there is exactly one item, so ASSERT_NE catches both a missing object and a
    // duplicated one.
    return items.size() == 1 ? items.front() : nullptr;
}

// Tax offices -> register models -> registers, with the technicians of the office beside the
// models, and one row of the service technicians.
struct Zawiadomienia : ::testing::Test {
    MemoryDataSource urzedy{{"ID", "Nazwa", "Adres", "Kod", "Uwagi"}};
    MemoryDataSource modele{{"ID", "UsID", "Nazwa"}};
    MemoryDataSource kasy{{"ModelID", "NrUnikatowy", "tKasyLiczbaZgloszSerw"}};
    MemoryDataSource reparanci{{"UsID", "Reparant"}};
    MemoryDataSource serwis{{"Nazwisko"}};
    Report raport;
    // Counters for the document hooks and the technician source's open and close callbacks.
    int poczatki = 0, konce = 0, otwarciaReparantow = 0, zamknieciaReparantow = 0;

    static constexpr double kMargines = 10;
    static constexpr double kStopka = 8;

    void SetUp() override {
        // Only the first office has a remark, so the Uwagi child band should show there and
        // nowhere else.
        urzedy.addRow(
            {1, "Urząd Skarbowy Kraków-Krowodrza", "ul. Lea 116\n30-133 Kraków", "1206", "Pilne"});
        urzedy.addRow(
            {2, "Pierwszy Urząd Skarbowy w Łodzi", "ul. Piotrkowska 1", "1008", QVariant()});
        // The third office has no models or registers and is expected to be left out of the
        // report.
        urzedy.addRow({3, "Urząd bez kas", "", "0000", QVariant()});
        modele.addRow({10, 1, "Elzab Mini"});
        modele.addRow({11, 1, "Posnet Thermal"});
        modele.addRow({12, 2, "Novitus Bono"});
        // Three registers for model 10 and two for model 11, all with a count of 0, so every
        // register of the first office is new.
        for (int i = 1; i <= 3; ++i) kasy.addRow({10, QStringLiteral("ABC%1").arg(i), 0});
        for (int i = 1; i <= 2; ++i) kasy.addRow({11, QStringLiteral("DEF%1").arg(i), 0});
        for (int i = 1; i <= 25; ++i)
            kasy.addRow({12, QStringLiteral("NOV%1").arg(i, 2, 10, QLatin1Char('0')), 1 + i % 2});
        reparanci.addRow({1, "Jan Kowalski"});
        reparanci.addRow({2, "Anna Zając"});
        // The second office has two technicians, the first office one.
        reparanci.addRow({2, "Piotr Wiśniewski"});
        serwis.addRow({"Kowalczyk"});
        serwis.addRow({"Nowak"});
        serwis.addRow({"Lewandowski"});
        // Arguments are the master source, the master's key field and the detail's linking field.
        modele.linkToMaster(&urzedy, "ID", "UsID");
        kasy.linkToMaster(&modele, "ID", "ModelID");
        reparanci.linkToMaster(&urzedy, "ID", "UsID");
        for (MemoryDataSource* s : {&urzedy, &modele, &kasy, &reparanci, &serwis}) s->open();
        // Row 1 is the second service row; the CurrentRow band must print only that row.
        serwis.setCurrentRow(1);

        raport.addDataSource("frDBUsDoZglRpr", &urzedy);
        raport.addDataSource("frxDBRoKasDoZglRpr", &modele);
        raport.addDataSource("frDBKasyDoZglRpr", &kasy);
        SourceOptions opcje;
        // beforeOpen runs when the report opens this source; the test expects one call per
        // preparation.
        opcje.beforeOpen = [this] { ++otwarciaReparantow; };
        // closeAfterReport makes the report close this source at the end, which fires afterClose.
        opcje.closeAfterReport = true;
        opcje.afterClose = [this] { ++zamknieciaReparantow; };
        raport.addDataSource("frDBRprDoZglRpr", &reparanci, opcje);
        raport.addDataSource("frDSSerw", &serwis);
        // The start and end callbacks count preparations, including one that fails.
        raport.setDocumentCallbacks([this] { ++poczatki; }, [this] { ++konce; });
        raport.setTemplate(wzorzec());
    }

    static Template wzorzec() {
        Page p;
        p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = kMargines;
        Band naglowek = pasmo(BandKind::PageHeader, "Naglowek", 10);
        naglowek.objects.emplace_back(
            tekst("Tytul", "Zgłoszenie kas do urzędu skarbowego", 0, 0, 190, 8));
        p.pageHeader = naglowek;

        DataBand serw = dane("Serwis", "frDSSerw", DataLevel::Master, 6);
        // CurrentRow limits the band to the source's current row instead of all rows.
        serw.range = DataRange::CurrentRow;
        serw.band.objects.emplace_back(
            tekst("Serwisant", "Serwisant: [frDSSerw.Nazwisko]", 0, 0, 100, 5));
        p.data.push_back(serw);

        DataBand us = dane("Urzedy", "frDBUsDoZglRpr", DataLevel::Master, 20);
        // Each office starts a new page; with 25 registers the second office also overflows onto a
        // third.
        us.newPagePerRow = true;
        us.band.stretch = true;
        TextObject zgl = tekst("Zgloszenie", "ZGŁOSZENIE", 0, 0, 40, 6);
        // Greater than 0 only when every register printed under this office was reported before.
        zgl.strikeOutIf = "MIN(frDBKasyDoZglRpr.tKasyLiczbaZgloszSerw, Kasy) > 0";
        TextObject akt = tekst("Aktualizacja", "AKTUALIZACJA", 50, 0, 40, 6);
        // Equal to 0 only when none of the office's registers was reported before.
        akt.strikeOutIf = "MAX(frDBKasyDoZglRpr.tKasyLiczbaZgloszSerw, Kasy) = 0";
        TextObject adres =
            tekst("Adres", "[frDBUsDoZglRpr.Nazwa]\n[frDBUsDoZglRpr.Adres]", 0, 7, 80, 5);
        adres.stretch = ObjectStretch::Grow;
        us.band.objects.emplace_back(zgl);
        us.band.objects.emplace_back(akt);
        us.band.objects.emplace_back(adres);
        // COUNT(Kasy) counts the registers printed under this office: 5 and 25.
        us.band.objects.emplace_back(tekst("Podsumowanie", "Kas: [COUNT(Kasy)]", 0, 13, 80, 5));
        us.band.objects.emplace_back(tekst("Kod", "[frDBUsDoZglRpr.Kod]", 100, 13, 30, 5));
        // The child band follows the office band and is shown only when its condition holds.
        Band uwagi = pasmo(BandKind::Child, "Uwagi", 6);
        uwagi.visibleIf = "NOT ISEMPTY(frDBUsDoZglRpr.Uwagi)";
        uwagi.objects.emplace_back(
            tekst("UwagiTekst", "Uwagi: [frDBUsDoZglRpr.Uwagi]", 0, 0, 100, 5));
        us.band.child.push_back(uwagi);

        DataBand mod = dane("Modele", "frxDBRoKasDoZglRpr", DataLevel::Detail, 6);
        // LINE() numbers the models within each office, so both offices start at 1.
        mod.band.objects.emplace_back(
            tekst("Model", "[LINE()]. [frxDBRoKasDoZglRpr.Nazwa]", 5, 0, 100, 5));
        DataBand kas = dane("Kasy", "frDBKasyDoZglRpr", DataLevel::SubDetail, 10);
        kas.band.objects.emplace_back(
            tekst("NrUnikatowy", "[frDBKasyDoZglRpr.NrUnikatowy]", 10, 0, 40, 5));
        Band kasyNagl = pasmo(BandKind::DataHeader, "KasyNaglowek", 6);
        // repeat prints the column header again when the register list continues on a new page.
        kasyNagl.repeat = true;
        kasyNagl.objects.emplace_back(tekst("KolumnaNr", "Nr unikatowy", 10, 0, 40, 5));
        kas.header = kasyNagl;
        Band kasyStopa = pasmo(BandKind::DataFooter, "KasyStopka", 6);
        // COUNT() and SUM here cover only the registers of the current model.
        kasyStopa.objects.emplace_back(
            tekst("RazemModelu",
                  "Razem: [COUNT()] kas, zgłoszeń [SUM(frDBKasyDoZglRpr.tKasyLiczbaZgloszSerw)]",
                  10, 0, 100, 5));
        kas.footer = kasyStopa;
        mod.details.push_back(kas);
        us.details.push_back(mod);
        DataBand rep = dane("Reparanci", "frDBRprDoZglRpr", DataLevel::Detail, 6);
        rep.band.objects.emplace_back(
            tekst("Reparant", "[frDBRprDoZglRpr.Reparant]", 5, 0, 100, 5));
        // A second detail of the same master, printed after the models.
        us.details.push_back(rep);
        p.data.push_back(us);

        Band podsumowanie = pasmo(BandKind::ReportSummary, "Podsumowanie", 6);
        podsumowanie.objects.emplace_back(
            tekst("RazemKas", "Razem kas: [COUNT(Kasy)]", 0, 0, 100, 5));
        p.summary = podsumowanie;
        Band stopka = pasmo(BandKind::PageFooter, "Stopka", kStopka);
        stopka.objects.emplace_back(
            tekst("Strona", "Strona [PAGE()] z [TOTALPAGES()]", 150, 2, 40, 5));
        p.pageFooter = stopka;
        Template t;
        t.pages.push_back(p);
        return t;
    }
};

}  // namespace

TEST_F(Zawiadomienia, StronyWierszeIWartosci) {
    // These positions must not change which rows are printed; the whole report is prepared anyway.
    urzedy.setCurrentRow(1);
    modele.setCurrentRow(0);
    const PrepareResult r = raport.prepare();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const auto& strony = r.report.pages;
    // Three pages: the first office, the second office, and the overflow of its registers.
    ASSERT_EQ(strony.size(), 3u);

    // A master row per page; the office without any detail rows is left out.
    EXPECT_EQ(strony[0].textsOf("Kod"), QStringList{"1206"});
    EXPECT_EQ(strony[1].textsOf("Kod"), QStringList{"1008"});
    EXPECT_EQ(r.report.textsOf("Kod").size(), 2);

    // The current-row band printed one technician: the current one.
    EXPECT_EQ(r.report.textsOf("Serwisant"), QStringList{"Serwisant: Nowak"});

    // Details three deep and the second detail beside the first.
    EXPECT_EQ(strony[0].textsOf("Model"), (QStringList{"1. Elzab Mini", "2. Posnet Thermal"}));
    EXPECT_EQ(strony[0].textsOf("NrUnikatowy"),
              (QStringList{"ABC1", "ABC2", "ABC3", "DEF1", "DEF2"}));
    EXPECT_EQ(strony[0].textsOf("RazemModelu"),
              (QStringList{"Razem: 3 kas, zgłoszeń 0", "Razem: 2 kas, zgłoszeń 0"}));
    EXPECT_EQ(strony[0].textsOf("Reparant"), QStringList{"Jan Kowalski"});
    EXPECT_EQ(strony[1].textsOf("Model"), QStringList{"1. Novitus Bono"});
    EXPECT_EQ(strony[0].textsOf("Podsumowanie"), QStringList{"Kas: 5"});
    EXPECT_EQ(strony[1].textsOf("Podsumowanie"), QStringList{"Kas: 25"});

    // The 25 registers of one model run over onto the third page under a repeated header.
    const QStringList naDrugiej = strony[1].textsOf("NrUnikatowy");
    const QStringList naTrzeciej = strony[2].textsOf("NrUnikatowy");
    EXPECT_GT(naDrugiej.size(), 15);
    // The 25 registers are split between the two pages with none lost or repeated.
    EXPECT_EQ(naDrugiej.size() + naTrzeciej.size(), 25);
    EXPECT_EQ(naTrzeciej.front(),
              QStringLiteral("NOV%1").arg(naDrugiej.size() + 1, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(strony[2].textsOf("KolumnaNr"), QStringList{"Nr unikatowy"});
    EXPECT_EQ(strony[2].textsOf("RazemModelu"), QStringList{"Razem: 25 kas, zgłoszeń 38"});
    EXPECT_EQ(strony[2].textsOf("Reparant"), (QStringList{"Anna Zając", "Piotr Wiśniewski"}));
    EXPECT_EQ(strony[2].textsOf("RazemKas"), QStringList{"Razem kas: 30"});

    // Every page has its header and "Strona n z N" at the bottom; nothing runs into the footer.
    for (int i = 0; i < 3; ++i) {
        const PreparedPage& s = strony[i];
        EXPECT_EQ(s.textsOf("Tytul"), QStringList{"Zgłoszenie kas do urzędu skarbowego"});
        const PageItem* nr = jedyny(s, "Strona");
        ASSERT_NE(nr, nullptr);
        EXPECT_EQ(nr->text, QStringLiteral("Strona %1 z 3").arg(i + 1));
        EXPECT_DOUBLE_EQ(nr->rect.top(), 297 - kMargines - kStopka + 2);
        for (const PageItem& it : s.items) {
            if (it.band != QLatin1String("Stopka")) {
                // Every non-footer item ends above the footer's top, 279 mm.
                EXPECT_LE(it.rect.bottom(), 297 - kMargines - kStopka + 1e-6);
            }
        }
    }
}

TEST_F(Zawiadomienia, WykreslenieZgloszeniaLubAktualizacji) {
    const PrepareResult r = raport.prepare();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Kraków: every register printed for the first time -> AKTUALIZACJA struck out.
    const auto& krakow = r.report.pages[0];
    // First office: every count is 0, so MIN > 0 is false and MAX = 0 is true.
    EXPECT_FALSE(jedyny(krakow, "Zgloszenie")->font.strikeOut);
    EXPECT_TRUE(jedyny(krakow, "Aktualizacja")->font.strikeOut);
    // Łódź: every register printed before -> ZGŁOSZENIE struck out.
    const auto& lodz = r.report.pages[1];
    // Second office: the minimum count is 1, so ZGŁOSZENIE is struck and AKTUALIZACJA kept.
    EXPECT_TRUE(jedyny(lodz, "Zgloszenie")->font.strikeOut);
    EXPECT_FALSE(jedyny(lodz, "Aktualizacja")->font.strikeOut);
}

TEST_F(Zawiadomienia, RozciagnietyTekstPrzesuwaObiektyPonizej) {
    const PrepareResult r = raport.prepare();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const PreparedPage& s = r.report.pages[0];
    const PageItem* adres = jedyny(s, "Adres");
    const PageItem* podsumowanie = jedyny(s, "Podsumowanie");
    const PageItem* kod = jedyny(s, "Kod");
    const PageItem* uwagi = jedyny(s, "UwagiTekst");
    ASSERT_TRUE(adres && podsumowanie && kod && uwagi);
    EXPECT_EQ(adres->text,
              QStringLiteral("Urząd Skarbowy Kraków-Krowodrza\nul. Lea 116\n30-133 Kraków"));

    // The expected height is the text measured at 79 mm wide plus 1 mm, compared against the
    // object's grown rect.
    const double wysokosc = textHeightMm(adres->text, FontSpec{}, 80 - 1, true) + 1;
    EXPECT_GT(wysokosc, 10);                      // three lines
    // Band top: 10 mm margin + 10 mm page header + 6 mm service band = 26.
    const double pasmoGora = kMargines + 10 + 6;  // page header, technician band
    const double wzrost = wysokosc - 5;
    EXPECT_NEAR(adres->rect.top(), pasmoGora + 7, 1e-6);
    EXPECT_NEAR(adres->rect.height(), wysokosc, 1e-6);
    // Podsumowanie lies below Adres (13 > 7 + 5) and in the same horizontal span, so it moves down
    // by the growth.
    EXPECT_NEAR(podsumowanie->rect.top(), pasmoGora + 13 + wzrost, 1e-6);  // moved down
    // Kod starts at x = 100, past Adres's 0–80 span, so it keeps its position.
    EXPECT_NEAR(kod->rect.top(), pasmoGora + 13, 1e-6);                    // beside it: stays
    // The child band starts at the office band's 20 mm height plus the growth.
    EXPECT_NEAR(uwagi->rect.top(), pasmoGora + 20 + wzrost, 1e-6);         // the band grew

    // The child band is hidden where its expression is false.
    EXPECT_EQ(r.report.textsOf("UwagiTekst"), QStringList{"Uwagi: Pilne"});
}

TEST_F(Zawiadomienia, ZrodlaWracajaNaSwojeMiejsce) {
    urzedy.setCurrentRow(1);
    // Row 3 of the registers under the selected model; it must still be current afterwards.
    kasy.setCurrentRow(3);
    // Models follow office row 1 through the link, so the current model is that office's only
    // model.
    ASSERT_EQ(modele.value("Nazwa"), QVariant("Novitus Bono"));
    const int otwarciaSerwisu = serwis.openCount();
    const PrepareResult r = raport.prepare();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(urzedy.currentRow(), 1);
    EXPECT_EQ(modele.value("Nazwa"), QVariant("Novitus Bono"));
    EXPECT_EQ(kasy.value("NrUnikatowy"), QVariant("NOV04"));
    EXPECT_EQ(serwis.currentRow(), 1);
    // serwis was already open, so preparation must not open it again.
    EXPECT_EQ(serwis.openCount(), otwarciaSerwisu);  // an open source is not re-opened

    // The hooks: once per preparation; the source marked so is closed after the report.
    EXPECT_EQ(poczatki, 1);
    EXPECT_EQ(konce, 1);
    EXPECT_EQ(otwarciaReparantow, 1);
    EXPECT_EQ(zamknieciaReparantow, 1);
    // The source marked closeAfterReport ends closed after preparation.
    EXPECT_FALSE(reparanci.isOpen());

    // A closed source is opened when the template uses it.
    const PrepareResult drugi = raport.prepare();
    ASSERT_TRUE(drugi.ok);
    EXPECT_EQ(drugi.report.textsOf("Reparant").size(), 3);
    // The second preparation opens it again and fires beforeOpen once more.
    EXPECT_EQ(otwarciaReparantow, 2);
}

TEST_F(Zawiadomienia, BladPrzygotowaniaJestWynikiemZPolskimOpisem) {
    Template t = wzorzec();
    // data[1] is the office band (data[0] is the service band); its first detail's first object is
    // Model, whose name becomes a multiplication of text.
    std::get<TextObject>(t.pages[0].data[1].details[0].band.objects[0]).text =
        "[frxDBRoKasDoZglRpr.Nazwa * 2]";
    raport.setTemplate(t);
    urzedy.setCurrentRow(2);
    const PrepareResult r = raport.prepare();
    EXPECT_FALSE(r.ok);
    // The message names the object that failed and says a number was expected.
    EXPECT_TRUE(r.error.contains("Model")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("oczekiwano liczby")) << r.error.toStdString();
    EXPECT_TRUE(r.report.pages.empty());
    // The office source is back on row 2 after the failure.
    EXPECT_EQ(urzedy.currentRow(), 2);
    // The end callback still runs and the marked source is still closed when preparation fails.
    EXPECT_EQ(konce, 1);
    EXPECT_FALSE(reparanci.isOpen());

    // Without the registers source, the template's reference to it must fail with a message naming
    // it.
    raport.removeDataSource("frDBKasyDoZglRpr");
    raport.setTemplate(wzorzec());
    const PrepareResult brak = raport.prepare();
    EXPECT_FALSE(brak.ok);
    EXPECT_TRUE(brak.error.contains("nieznanego źródła danych „frDBKasyDoZglRpr”"))
        << brak.error.toStdString();
}

// Registers of several offices in one list, grouped by office.
namespace {

// Registers numbered by LINE() in a group of their tax office whose header counts them.
DataBand kasyUrzedow() {
    // A master band of registers grouped by office.
    DataBand d = dane("Kasy", "frDBKasyDoZglPod", DataLevel::Master, 5);
    d.band.objects.emplace_back(
        tekst("Nr", "[LINE()]. [frDBKasyDoZglPod.NrUnikatowy]", 0, 0, 40, 5));
    Group g;
    // A new group starts whenever the Urzad value changes from one row to the next.
    g.condition = "frDBKasyDoZglPod.Urzad";
    g.header = pasmo(BandKind::GroupHeader, "Urzad", 6);
    g.header.objects.emplace_back(
        tekst("UrzadNazwa", "[frDBKasyDoZglPod.Urzad]: [COUNT()] kas", 0, 0, 40, 5));
    d.groups.push_back(g);
    return d;
}

}  // namespace

TEST(Grupy, NaglowekGrupyWidziWierszeSwojejGrupy) {
    MemoryDataSource kasy({"Urzad", "NrUnikatowy", "tKasyLiczbaZgloszPod", "Cena"});
    kasy.addRow({"A", "A1", 0, 1000.0});
    kasy.addRow({"A", "A2", 0, 234.5});
    kasy.addRow({"B", "B1", 0, 10.0});
    kasy.addRow({"B", "B2", 2, 0.0});
    kasy.addRow({"C", "C1", 1, 5.25});
    kasy.addRow({"C", "C2", 3, QVariant()});
    kasy.open();

    Page p;
    DataBand d = kasyUrzedow();
    Group& g = d.groups.front();
    TextObject zgl = tekst("Zgloszenie", "ZGŁOSZENIE", 50, 0, 40, 5);
    // MIN per group: A (0, 0) → 0, B (0, 2) → 0, C (1, 3) → 1, so only C is struck.
    zgl.strikeOutIf = "MIN(frDBKasyDoZglPod.tKasyLiczbaZgloszPod) > 0";
    TextObject akt = tekst("Aktualizacja", "AKTUALIZACJA", 100, 0, 40, 5);
    // MAX per group: A → 0, B → 2, C → 3, so only A is struck.
    akt.strikeOutIf = "MAX(frDBKasyDoZglPod.tKasyLiczbaZgloszPod, Kasy) = 0";
    g.header.objects.emplace_back(zgl);
    g.header.objects.emplace_back(akt);
    Band stopa = pasmo(BandKind::GroupFooter, "UrzadStopka", 6);
    TextObject suma =
        tekst("SumaGrupy", "[frDBKasyDoZglPod.Urzad] [SUM(frDBKasyDoZglPod.Cena)]", 0, 0, 60, 5);
    // "#,##0.00" gives A's 1000 + 234.5 as "1 234,50" with a non-breaking space.
    suma.format = DisplayFormat{FormatKind::Number, "#,##0.00"};
    suma.hideZero = true;
    stopa.objects.emplace_back(suma);
    g.footer = stopa;
    Band razem = pasmo(BandKind::DataFooter, "Razem", 6);
    TextObject sumaWszystkich =
        tekst("SumaWszystkich", "[SUM(frDBKasyDoZglPod.Cena)]", 0, 0, 60, 5);
    // Total of all prices: 1000 + 234.5 + 10 + 0 + 5.25 = 1249.75, printed "1 249,75 zł".
    sumaWszystkich.format = DisplayFormat{FormatKind::Number, "#,##0.00 zł"};
    razem.objects.emplace_back(sumaWszystkich);
    razem.objects.emplace_back(tekst(
        "Skrajne", "[MIN(frDBKasyDoZglPod.Cena)] – [MAX(frDBKasyDoZglPod.Cena)]", 0, 0, 60, 5));
    d.footer = razem;
    p.data.push_back(d);
    Template t;
    t.pages.push_back(p);

    Report raport;
    raport.addDataSource("frDBKasyDoZglPod", &kasy);
    raport.setTemplate(t);
    // Row 4 must be current again after preparation.
    kasy.setCurrentRow(4);
    const PrepareResult r = raport.prepare();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.report.pages.size(), 1u);
    const PreparedPage& s = r.report.pages[0];

    EXPECT_EQ(s.textsOf("UrzadNazwa"), (QStringList{"A: 2 kas", "B: 2 kas", "C: 2 kas"}));
    std::vector<bool> zgloszenie, aktualizacja;
    for (const PageItem* i : s.itemsOf("Zgloszenie")) zgloszenie.push_back(i->font.strikeOut);
    for (const PageItem* i : s.itemsOf("Aktualizacja")) aktualizacja.push_back(i->font.strikeOut);
    EXPECT_EQ(zgloszenie, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(aktualizacja, (std::vector<bool>{true, false, false}));
    // LINE() keeps counting across groups, 1 to 6.
    EXPECT_EQ(s.textsOf("Nr"), (QStringList{"1. A1", "2. A2", "3. B1", "4. B2", "5. C1", "6. C2"}));
    // The group footer reads the last row of its own group; a zero sum is hidden.
    EXPECT_EQ(s.textsOf("SumaGrupy"), (QStringList{"A 1" + nbsp + "234,50", "B 10,00", "C 5,25"}));
    EXPECT_EQ(s.textsOf("SumaWszystkich"), QStringList{"1" + nbsp + "249,75 zł"});
    EXPECT_EQ(s.textsOf("Skrajne"), QStringList{"0 – 1000"});
    EXPECT_EQ(kasy.currentRow(), 4);

    // Order of the bands on the page: header, its rows, footer, for each group.
    QStringList pasma;
    for (const PageItem& i : s.items)
        if (pasma.isEmpty() || pasma.back() != i.band) pasma << i.band;
    EXPECT_EQ(pasma, (QStringList{"Urzad", "Kasy", "UrzadStopka", "Urzad", "Kasy", "UrzadStopka",
                                  "Urzad", "Kasy", "UrzadStopka", "Razem"}));
}

TEST(Strony, WierszTrzymanyRazemPrzechodziNaNowaStrone) {
    MemoryDataSource firmy({"ID", "Nazwa"});
    MemoryDataSource kasy({"FirmaID", "Nr"});
    for (int f = 1; f <= 3; ++f) {
        firmy.addRow({f, QStringLiteral("Firma %1").arg(f)});
        for (int k = 1; k <= 10; ++k) kasy.addRow({f, QStringLiteral("%1/%2").arg(f).arg(k)});
    }
    kasy.linkToMaster(&firmy, "ID", "FirmaID");
    firmy.open();
    kasy.open();

    Page p;
    // With the default 10 mm margins, 150 mm leaves 130 mm for bands.
    p.height = 150;  // 130 mm for bands
    DataBand d = dane("Firmy", "frDSFirmy", DataLevel::Master, 10);
    // keepTogether moves the whole company with its registers to the next page when it does not
    // fit.
    d.band.keepTogether = true;
    d.band.objects.emplace_back(tekst("Nazwa", "[frDSFirmy.Nazwa]", 0, 0, 50, 5));
    DataBand k = dane("Kasy", "frDSKasyF", DataLevel::Detail, 5);
    k.band.objects.emplace_back(tekst("Nr", "[frDSKasyF.Nr]", 0, 0, 50, 5));
    d.details.push_back(k);
    p.data.push_back(d);
    Template t;
    t.pages.push_back(p);

    Report raport;
    raport.addDataSource("frDSFirmy", &firmy);
    raport.addDataSource("frDSKasyF", &kasy);
    raport.setTemplate(t);
    const PrepareResult r = raport.prepare();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Each company takes 60 mm: two fit on a page, the third goes whole to the next one.
    ASSERT_EQ(r.report.pages.size(), 2u);
    EXPECT_EQ(r.report.pages[0].textsOf("Nazwa"), (QStringList{"Firma 1", "Firma 2"}));
    EXPECT_EQ(r.report.pages[1].textsOf("Nazwa"), QStringList{"Firma 3"});
    EXPECT_EQ(r.report.pages[1].textsOf("Nr").size(), 10);
    // The moved company starts right at the top margin, 10 mm.
    EXPECT_DOUBLE_EQ(r.report.pages[1].itemsOf("Nazwa").front()->rect.top(), 10);
}

TEST(Obiekty, KazdyRodzajTrafiaNaStroneZeStylem) {
    MemoryDataSource kasy({"Nr", "Wybrana", "Uwagi"});
    kasy.addRow({"A1", true, "Kasa <w> serwisie\nod wczoraj"});
    kasy.addRow({"A2", false, QVariant()});
    kasy.open();

    Page p;
    p.marginLeft = 15;
    // The margins shift every item: the first Nr lands at (15, 12).
    p.marginTop = 12;
    DataBand d = dane("Kasy", "frDSKasy", DataLevel::Master, 10);
    d.band.stretch = true;
    TextObject nr = tekst("Nr", "[frDSKasy.Nr]", 0, 0, 20, 5);
    nr.font.bold = true;
    nr.align = HAlign::Center;
    nr.frame = Frame{true, true, true, true, 0.3, QColor(Qt::red)};
    nr.fill = QColor(Qt::yellow);
    d.band.objects.emplace_back(nr);
    CheckBoxObject wybrana;
    wybrana.name = "Wybrana";
    wybrana.left = 25;
    wybrana.width = wybrana.height = 4;
    // The checkbox state comes from the row's boolean field.
    wybrana.checkedIf = "frDSKasy.Wybrana";
    d.band.objects.emplace_back(wybrana);
    RichTextObject uwagi;
    uwagi.name = "Uwagi";
    uwagi.left = 35;
    uwagi.width = 60;
    uwagi.height = 4;
    // The field's value is inserted into the HTML, and the test expects it escaped and with line
    // breaks turned into <br>.
    uwagi.html = "<p>Uwagi: <b>[frDSKasy.Uwagi]</b></p>";
    uwagi.stretch = ObjectStretch::Grow;
    d.band.objects.emplace_back(uwagi);
    RectObject tlo;
    tlo.name = "Tlo";
    tlo.left = 100;
    tlo.width = 10;
    tlo.height = 2;
    // ToBand stretches the rectangle from its 2 mm down to the bottom of the band.
    tlo.stretch = ObjectStretch::ToBand;
    d.band.objects.emplace_back(tlo);
    LineObject linia;
    linia.name = "Linia";
    // The line sits at 9 mm and moves down with the band's growth.
    linia.top = 9;
    linia.width = 110;
    d.band.objects.emplace_back(linia);
    PictureObject logo;
    logo.name = "Logo";
    logo.left = 120;
    logo.width = logo.height = 5;
    logo.data = QByteArray("\x89PNG\r\n\x1a\n", 8);
    d.band.objects.emplace_back(logo);
    p.data.push_back(d);
    Template t;
    t.pages.push_back(p);

    Report raport;
    raport.addDataSource("frDSKasy", &kasy);
    raport.setTemplate(t);
    const PrepareResult r = raport.prepare();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const PreparedPage& s = r.report.pages.at(0);

    const auto nry = s.itemsOf("Nr");
    ASSERT_EQ(nry.size(), 2u);
    EXPECT_EQ(nry[0]->kind, ItemKind::Text);
    EXPECT_EQ(nry[0]->rect, QRectF(15, 12, 20, 5));
    EXPECT_TRUE(nry[0]->font.bold);
    EXPECT_EQ(nry[0]->align, HAlign::Center);
    EXPECT_EQ(nry[0]->frame, nr.frame);
    EXPECT_EQ(nry[0]->fill, QColor(Qt::yellow));

    const auto pola = s.itemsOf("Wybrana");
    ASSERT_EQ(pola.size(), 2u);
    EXPECT_TRUE(pola[0]->checked);
    EXPECT_FALSE(pola[1]->checked);

    // Rich text: values escaped, line breaks kept; it grows and the band with it.
    const auto bogate = s.itemsOf("Uwagi");
    ASSERT_EQ(bogate.size(), 2u);
    EXPECT_EQ(bogate[0]->kind, ItemKind::RichText);
    EXPECT_TRUE(bogate[0]->text.contains("Kasa &lt;w&gt; serwisie<br>od wczoraj"))
        << bogate[0]->text.toStdString();
    EXPECT_GT(bogate[0]->rect.height(), 4);
    // The band's height is its 10 mm plus the rich text's growth beyond 4 mm; the second row
    // starts there.
    const double wysokosc = 10 + bogate[0]->rect.height() - 4;
    EXPECT_NEAR(nry[1]->rect.top(), 12 + wysokosc, 1e-6);

    // The rectangle reaches down to the bottom of its (grown) band; the line moves with it.
    const auto tla = s.itemsOf("Tlo");
    EXPECT_NEAR(tla[0]->rect.bottom(), 12 + wysokosc, 1e-6);
    const auto linie = s.itemsOf("Linia");
    EXPECT_EQ(linie[0]->kind, ItemKind::Line);
    // The line's y is 12 + 9 plus the same growth.
    EXPECT_NEAR(linie[0]->line.y1(), 12 + 9 + bogate[0]->rect.height() - 4, 1e-6);
    // The picture bytes pass to the page item unchanged.
    EXPECT_EQ(s.itemsOf("Logo")[0]->picture, logo.data);
}

// An aggregate of a page band moves the masters while a detail beside it is being printed;
// the detail goes on from where it was.
TEST(Strony, SumaWStopceNieCofaDrukowanegoDetalu) {
    MemoryDataSource firmy({"ID"});
    MemoryDataSource kasy({"FirmaID", "Nr"});
    MemoryDataSource urzadzenia({"FirmaID", "Nr"});
    firmy.addRow({1});
    firmy.addRow({2});
    kasy.addRow({1, "K1"});
    kasy.addRow({1, "K2"});
    kasy.addRow({2, "K3"});
    for (int i = 1; i <= 40; ++i) urzadzenia.addRow({1, QStringLiteral("U%1").arg(i)});
    kasy.linkToMaster(&firmy, "ID", "FirmaID");
    urzadzenia.linkToMaster(&firmy, "ID", "FirmaID");
    for (MemoryDataSource* s : {&firmy, &kasy, &urzadzenia}) s->open();

    Page p;
    p.height = 150;
    DataBand f = dane("Firmy", "frDSFirmy", DataLevel::Master, 5);
    DataBand k = dane("Kasy", "frDSKasyF", DataLevel::Detail, 5);
    k.band.objects.emplace_back(tekst("Kasa", "[frDSKasyF.Nr]", 0, 0, 50, 5));
    DataBand u = dane("Urzadzenia", "frDSUrzadzenia", DataLevel::Detail, 10);
    u.band.objects.emplace_back(tekst("Urzadzenie", "[frDSUrzadzenia.Nr]", 0, 0, 50, 5));
    // Two details of one master: registers, then devices.
    f.details = {k, u};
    // The second company has no devices but must still print its register.
    f.printIfDetailEmpty = true;
    p.data.push_back(f);
    Band stopka = pasmo(BandKind::PageFooter, "Stopka", 6);
    // The footer counts registers on every page, which needs the master rows moved while devices
    // are printed.
    stopka.objects.emplace_back(tekst("Kas", "Kas: [COUNT(Kasy)]", 0, 0, 50, 5));
    p.pageFooter = stopka;
    Template t;
    t.pages.push_back(p);

    Report raport;
    raport.addDataSource("frDSFirmy", &firmy);
    raport.addDataSource("frDSKasyF", &kasy);
    raport.addDataSource("frDSUrzadzenia", &urzadzenia);
    raport.setTemplate(t);
    const PrepareResult r = raport.prepare();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QStringList oczekiwane;
    for (int i = 1; i <= 40; ++i) oczekiwane << QStringLiteral("U%1").arg(i);
    EXPECT_EQ(r.report.textsOf("Urzadzenie"), oczekiwane);
    EXPECT_EQ(r.report.textsOf("Kasa"), (QStringList{"K1", "K2", "K3"}));
    // 40 devices at 10 mm each need more than the 130 mm per page, so there are at least three
    // pages.
    EXPECT_GT(r.report.pages.size(), 2u);
    for (const QString& s : r.report.textsOf("Kas")) EXPECT_EQ(s, QStringLiteral("Kas: 3"));
}

namespace {

// Registers of three offices with a visibility condition on the rows: office B has only hidden
// rows, office A one hidden row.
Template ukryteWiersze() {
    Page p;
    DataBand d = kasyUrzedow();
    // Rows priced 0 or with no price are hidden: A2, B1 and B2.
    d.band.visibleIf = "frDBKasyDoZglPod.Cena > 0";
    Group& g = d.groups.front();
    Band stopa = pasmo(BandKind::GroupFooter, "UrzadStopka", 6);
    TextObject suma = tekst(
        "SumaGrupy", "Razem [frDBKasyDoZglPod.Urzad]: [SUM(frDBKasyDoZglPod.Cena)]", 0, 0, 60, 5);
    suma.format = DisplayFormat{FormatKind::Number, "#,##0.00 zł"};
    stopa.objects.emplace_back(suma);
    g.footer = stopa;
    Band razem = pasmo(BandKind::DataFooter, "Razem", 6);
    // Counts and sums take only the printed rows.
    razem.objects.emplace_back(
        tekst("Wszystkie", "[COUNT(Kasy)] kas, [SUM(frDBKasyDoZglPod.Cena)]", 0, 0, 60, 5));
    d.footer = razem;
    p.data.push_back(d);
    Template t;
    t.pages.push_back(p);
    return t;
}

}  // namespace

// Aggregates count the rows their band printed; a group that printed no row prints neither its
// header nor its footer.
TEST(Grupy, GrupaBezWydrukowanychWierszyZnikaASumyLiczaWydrukowane) {
    MemoryDataSource kasy({"Urzad", "NrUnikatowy", "Cena"});
    kasy.addRow({"A", "A1", 100.0});
    kasy.addRow({"A", "A2", 0.0});
    kasy.addRow({"A", "A3", 50.5});
    kasy.addRow({"B", "B1", 0.0});
    kasy.addRow({"B", "B2", QVariant()});
    kasy.addRow({"C", "C1", 7.0});
    kasy.open();
    Report raport;
    raport.addDataSource("frDBKasyDoZglPod", &kasy);
    raport.setTemplate(ukryteWiersze());
    const PrepareResult r = raport.prepare();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.report.pages.size(), 1u);
    const PreparedPage& s = r.report.pages[0];
    // Office B printed no row, so neither its header nor its footer appears; A counts its 2
    // printed rows.
    EXPECT_EQ(s.textsOf("UrzadNazwa"), (QStringList{"A: 2 kas", "C: 1 kas"}));
    EXPECT_EQ(s.textsOf("Nr"), (QStringList{"1. A1", "2. A3", "3. C1"}));
    EXPECT_EQ(s.textsOf("SumaGrupy"), (QStringList{"Razem A: 150,50 zł", "Razem C: 7,00 zł"}));
    // 100 + 50.5 + 7 = 157.5, unformatted here, over three printed rows.
    EXPECT_EQ(s.textsOf("Wszystkie"), QStringList{"3 kas, 157,5"});
    QStringList pasma;
    for (const PageItem& i : s.items)
        if (pasma.isEmpty() || pasma.back() != i.band) pasma << i.band;
    EXPECT_EQ(pasma, (QStringList{"Urzad", "Kasy", "UrzadStopka", "Urzad", "Kasy", "UrzadStopka",
                                  "Razem"}));
}

// A visibility condition that counts its own band cannot be evaluated: a message, not a crash.
TEST(Grupy, WarunekLiczacySwojePasmoDajeKomunikat) {
    MemoryDataSource kasy({"Urzad", "NrUnikatowy", "Cena"});
    kasy.addRow({"A", "A1", 100.0});
    kasy.open();
    Template t = ukryteWiersze();
    // The band's visibility would depend on counting the same band's printed rows.
    t.pages[0].data[0].band.visibleIf = "COUNT(Kasy) > 0";
    Band podsumowanie = pasmo(BandKind::ReportSummary, "Podsumowanie", 6);
    podsumowanie.objects.emplace_back(tekst("Ile", "[COUNT(Kasy)]", 0, 0, 40, 5));
    t.pages[0].summary = podsumowanie;
    Report raport;
    raport.addDataSource("frDBKasyDoZglPod", &kasy);
    raport.setTemplate(t);
    const PrepareResult r = raport.prepare();
    EXPECT_FALSE(r.ok);
    // The report must fail with a message saying the condition depends on itself.
    EXPECT_TRUE(r.error.contains("zależy od niej samej")) << r.error.toStdString();
}
