/*
 * These tests cover the template XML format and the prepared-pages file. pelnyWzorzec builds one
 * template in code that fills every element and attribute; the tests write it, read it back,
 * compare structure and bytes, and pass it through Report's loadFile and saveFile. Foreign,
 * damaged and hostile inputs must be refused with specific Polish messages, and a refused load
 * keeps the previous template. Unknown sources and fields are collected as names rather than
 * errors, at load and at prepare. Seeded random damage to templates and to page files must produce
 * a message or a result, without crashing.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <random>

#include "printouts/engine/PagesFile.h"
#include "printouts/engine/Report.h"
#include "printouts/engine/TemplateXml.h"
#include "support/QtGtest.h"

using namespace rpr::report;

namespace {

// Produces a 4 x 3 red PNG, so the template carries PNG picture data.
QByteArray obrazPng() {
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return data;
}

// The same small image as JPEG, so a second picture carries data in the other encoding.
QByteArray obrazJpeg() {
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG");
    return data;
}

// Creates a band with only its kind, name and height set; the other members keep their defaults.
Band pasmo(BandKind k, const QString& nazwa, double wys) {
    Band b;
    b.kind = k;
    b.name = nazwa;
    b.height = wys;
    return b;
}

// Creates a text object at 1.5, 2 mm, sized 40 x 5 mm, with the given name and text.
TextObject tekst(const QString& nazwa, const QString& t) {
    TextObject o;
    o.name = nazwa;
    o.left = 1.5;
    o.top = 2;
    o.width = 40;
    o.height = 5;
    o.text = t;
    return o;
}

// A template using every element and attribute of the format.
Template pelnyWzorzec() {
    Template t;
    Page p;
    p.name = QStringLiteral("Strona1");
    // A named paper with its own width and height, in landscape, together with four different
    // margins, so each page attribute has a value that is not a default.
    p.paper = QStringLiteral("C6");
    p.width = 162;
    p.height = 114;
    p.orientation = Orientation::Landscape;
    p.marginLeft = 5;
    p.marginTop = 6.25;
    p.marginRight = 7;
    p.marginBottom = 8;

    Band tytul = pasmo(BandKind::ReportTitle, QStringLiteral("Tytul"), 20);
    TextObject naglowek =
        tekst(QStringLiteral("Memo1"), QStringLiteral("ZGŁOSZENIE / AKTUALIZACJA\n[DodText]"));
    naglowek.font = FontSpec{
        QStringLiteral("Liberation Sans"), 12.5, true, true, true, true, QColor(10, 20, 30)};
    // The strike-out condition combines two names with AND NOT, so an expression with operators
    // goes through the attribute.
    naglowek.strikeOutIf = QStringLiteral("WykrZgloszenie AND NOT WykrAutom");
    naglowek.align = HAlign::Justify;
    naglowek.valign = VAlign::Bottom;
    naglowek.wordWrap = false;
    naglowek.frame = Frame{true, false, true, true, 0.5, QColor(255, 0, 0)};
    naglowek.fill = QColor(255, 255, 200);
    naglowek.stretch = ObjectStretch::Grow;
    naglowek.padding = 1;
    tytul.objects.emplace_back(naglowek);
    LineObject linia;
    linia.name = QStringLiteral("Line1");
    linia.top = 18;
    linia.width = 150;
    linia.lineWidth = 0.3;
    linia.color = QColor(0, 0, 255);
    tytul.objects.emplace_back(linia);
    RectObject ramka;
    ramka.name = QStringLiteral("Shape1");
    ramka.width = 10;
    ramka.height = 10;
    ramka.fill = QColor(0, 128, 0, 100);
    ramka.stretch = ObjectStretch::ToBand;
    tytul.objects.emplace_back(ramka);
    PictureObject obraz;
    obraz.name = QStringLiteral("Picture1");
    obraz.left = 120;
    obraz.width = 20;
    obraz.height = 15;
    obraz.data = obrazPng();
    obraz.keepAspect = false;
    obraz.center = false;
    tytul.objects.emplace_back(obraz);
    // logo is a copy of obraz, so the two differ only in name and picture data.
    PictureObject logo = obraz;
    logo.name = QStringLiteral("Picture2");
    logo.data = obrazJpeg();
    tytul.objects.emplace_back(logo);
    Band dziecko = pasmo(BandKind::Child, QStringLiteral("Child1"), 4);
    // A visibility condition on a child band attached under the title.
    dziecko.visibleIf = QStringLiteral("Uwagi = 1");
    RichTextObject rich;
    rich.name = QStringLiteral("rich1");
    rich.width = 150;
    rich.height = 4;
    rich.html =
        QStringLiteral("<p>Szanowni <b>Państwo</b>, [frDBDSKasy.Nazwa] & <i>reszta</i></p>");
    rich.stretch = ObjectStretch::Grow;
    dziecko.objects.emplace_back(rich);
    tytul.child.push_back(dziecko);
    tytul.keepTogether = true;
    p.title = tytul;

    Band gora = pasmo(BandKind::PageHeader, QStringLiteral("PageHeader1"), 8);
    // printOnFirstPage here and printOnLastPage on the footer are both set to false, so each flag
    // is written.
    gora.printOnFirstPage = false;
    p.pageHeader = gora;

    DataBand urzedy;
    urzedy.band = pasmo(BandKind::Data, QStringLiteral("Urzedy"), 10);
    urzedy.band.stretch = true;
    urzedy.band.keepTogether = true;
    urzedy.source = QStringLiteral("frDBUsDoZglRpr");
    urzedy.newPagePerRow = true;
    urzedy.printIfDetailEmpty = true;
    TextObject kwota = tekst(QStringLiteral("Memo2"), QStringLiteral("[frDBUsDoZglRpr.Kwota]"));
    kwota.format = DisplayFormat{FormatKind::Number, QStringLiteral("#,##0.00")};
    kwota.hideZero = true;
    kwota.align = HAlign::Right;
    kwota.valign = VAlign::Center;
    urzedy.band.objects.emplace_back(kwota);
    TextObject data = tekst(QStringLiteral("Memo3"), QStringLiteral("[frDBUsDoZglRpr.Data]"));
    data.format = DisplayFormat{FormatKind::Date, QStringLiteral("dd.MM.yyyy")};
    data.frame = Frame{true, true, true, true, 0.2, QColor(Qt::black)};
    data.stretch = ObjectStretch::ToBand;
    urzedy.band.objects.emplace_back(data);
    CheckBoxObject pole;
    pole.name = QStringLiteral("CheckBox1");
    pole.width = 4;
    pole.height = 4;
    pole.checkedIf = QStringLiteral("frDBUsDoZglRpr.Wybrana");
    pole.mark = CheckMark::Check;
    pole.frame = false;
    pole.lineWidth = 0.4;
    urzedy.band.objects.emplace_back(pole);
    Band nagl = pasmo(BandKind::DataHeader, QStringLiteral("Header1"), 6);
    nagl.repeat = true;
    urzedy.header = nagl;
    Band stopa = pasmo(BandKind::DataFooter, QStringLiteral("Footer1"), 6);
    stopa.objects.emplace_back(
        tekst(QStringLiteral("Memo4"), QStringLiteral("[SUM(frDBUsDoZglRpr.Kwota, Urzedy)]")));
    urzedy.footer = stopa;
    Group grupa;
    grupa.condition = QStringLiteral("frDBUsDoZglRpr.Kod");
    grupa.header = pasmo(BandKind::GroupHeader, QStringLiteral("GroupHeader1"), 5);
    grupa.header.repeat = true;
    grupa.footer = pasmo(BandKind::GroupFooter, QStringLiteral("GroupFooter1"), 5);
    urzedy.groups.push_back(grupa);

    DataBand modele;
    modele.band = pasmo(BandKind::Data, QStringLiteral("Modele"), 5);
    // Detail sits in the master's details and SubDetail inside a detail; the level must agree with
    // the nesting, as the top-level detail case in the damaged-file test shows.
    modele.level = DataLevel::Detail;
    modele.source = QStringLiteral("frxDBRoKasDoZglRpr");
    DataBand kasy;
    kasy.band = pasmo(BandKind::Data, QStringLiteral("Kasy"), 5);
    kasy.level = DataLevel::SubDetail;
    kasy.source = QStringLiteral("frDBKasyDoZglRpr");
    modele.details.push_back(kasy);
    DataBand reparant;
    reparant.band = pasmo(BandKind::Data, QStringLiteral("Reparant"), 5);
    reparant.level = DataLevel::Detail;
    reparant.source = QStringLiteral("frDBRprDoZglRpr");
    // Reparant reads only the current row of its source.
    reparant.range = DataRange::CurrentRow;
    urzedy.details.push_back(modele);
    urzedy.details.push_back(reparant);
    p.data.push_back(urzedy);

    p.summary = pasmo(BandKind::ReportSummary, QStringLiteral("Summary1"), 10);
    Band dol = pasmo(BandKind::PageFooter, QStringLiteral("PageFooter1"), 6);
    dol.printOnLastPage = false;
    dol.objects.emplace_back(
        tekst(QStringLiteral("Memo5"), QStringLiteral("Strona [PAGE()] z [TOTALPAGES()]")));
    p.pageFooter = dol;
    t.pages.push_back(p);

    Page druga;
    druga.name = QStringLiteral("Strona2");
    // A second, otherwise empty page with a zero-height summary, so a minimal page and a zero
    // value survive the round trip.
    druga.summary = pasmo(BandKind::ReportSummary, QStringLiteral("Summary2"), 0);
    t.pages.push_back(druga);
    return t;
}

// Returns only the error text of readTemplate, which is empty when the read succeeds.
QString blad(const QByteArray& dane) {
    return readTemplate(dane).error;
}

}  // namespace

TEST(FormatWzorca, ZapisIOdczytDajaToSamo) {
    const Template t = pelnyWzorzec();
    // The template is validated first, so a failure in the round trip cannot come from an invalid
    // template.
    ASSERT_EQ(validateTemplate(t), QString());
    const QByteArray zapis = writeTemplate(t);
    const TemplateReadResult r = readTemplate(zapis);
    ASSERT_TRUE(r.ok) << r.error.toStdString() << "\n" << zapis.toStdString();
    EXPECT_TRUE(r.tmpl == t);
    // Writing again what was read must give the same bytes, so writing is deterministic and drops
    // nothing.
    EXPECT_EQ(writeTemplate(r.tmpl), zapis);
    EXPECT_TRUE(zapis.contains("<reparant-report version=\"1\">"));
}

TEST(FormatWzorca, PlikPrzechodziPrzezRaportBezZmian) {
    QTemporaryDir dir;
    // The file carries the .fr3 extension, but its content is this program's own XML format.
    const QString sciezka = dir.filePath(QStringLiteral("Zawiadomienie_serwisu.fr3"));
    QString err;
    ASSERT_TRUE(writeTemplateFile(pelnyWzorzec(), sciezka, &err)) << err.toStdString();
    QFile f(sciezka);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray przed = f.readAll();
    f.close();

    Report raport;
    const LoadResult wynik = raport.loadFile(sciezka);
    ASSERT_TRUE(wynik.ok) << wynik.error.toStdString();
    EXPECT_EQ(raport.fileName(), sciezka);
    // Saving over the loaded file must reproduce the bytes exactly, so the load and save through
    // Report lose nothing.
    ASSERT_TRUE(raport.saveFile(sciezka, &err));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), przed);
}

TEST(FormatWzorca, ObcyPlikJestOdrzucony) {
    const char* obce[] = {
        // A report file of another program: XML with a different root element.
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport "
        "Version=\"4\"><TfrxReportPage/></TfrxReport>",
        // Not XML at all.
        "\x01\x02\x03binary",
        "",
    };
    for (const char* d : obce) {
        // An empty QByteArray, a non-XML byte string and a different root element all get the same
        // "not a template" message.
        const QString e = blad(QByteArray(d));
        EXPECT_TRUE(e.contains(QStringLiteral("nie jest wzorcem wydruku programu Reparant")))
            << e.toStdString();
    }
    // For XML with another root, the message also quotes that root element.
    EXPECT_TRUE(blad(QByteArray(obce[0])).contains(QStringLiteral("<TfrxReport>")));
}

TEST(FormatWzorca, UszkodzonyPlikJestOdrzuconyZOpisem) {
    const QByteArray dobry = writeTemplate(pelnyWzorzec());
    const QByteArray strona =
        "<?xml version=\"1.0\"?>\n<reparant-report version=\"1\">\n<page paper=\"A4\" "
        "width=\"210\" height=\"297\">\n";
    struct Przypadek {
        QByteArray dane;
        const char* fragment;
    };
    // Each case pairs a file with a fragment its message must contain: a valid file cut in half, a
    // non-numeric height, an unknown attribute, an unknown element, a missing height, a text
    // expression that fails to parse (the object's name is reported), a detail band placed at top
    // level, SUM over an unknown band, picture data that does not decode as PNG, a root with no
    // page, and an unclosed page element.
    const Przypadek przypadki[] = {
        {dobry.left(dobry.size() / 2), "przedwcześnie"},
        {strona + "<summary height=\"abc\"/></page></reparant-report>",
         "niepoprawna wartość atrybutu „height”"},
        {strona + "<summary height=\"5\" colour=\"red\"/></page></reparant-report>",
         "nieznany atrybut „colour”"},
        {strona + "<summary height=\"5\"><memo/></summary></page></reparant-report>",
         "nieznany element <memo>"},
        {strona + "<summary/></page></reparant-report>", "brak atrybutu „height”"},
        {strona + "<summary height=\"5\"><text name=\"Memo9\" left=\"0\" top=\"0\" width=\"5\" "
                  "height=\"5\">[1 +]</text>"
                  "</summary></page></reparant-report>",
         "Memo9"},
        {strona + "<data name=\"A\" level=\"detail\" source=\"x\" "
                  "height=\"5\"/></page></reparant-report>",
         "poziom niezgodny"},
        {strona + "<summary height=\"5\"><text name=\"M\" left=\"0\" top=\"0\" width=\"5\" "
                  "height=\"5\">[SUM(1, Nieznane)]"
                  "</text></summary></page></reparant-report>",
         "nieznanego pasma danych „Nieznane”"},
        {strona + "<summary height=\"5\"><picture left=\"0\" top=\"0\" width=\"5\" height=\"5\" "
                  "format=\"png\">"
                  "AAAA</picture></summary></page></reparant-report>",
         "PNG"},
        {"<?xml version=\"1.0\"?>\n<reparant-report version=\"1\"/>", "nie ma żadnej strony"},
        {"<?xml version=\"1.0\"?>\n<reparant-report version=\"1\"><page paper=\"A4\" width=\"210\" "
         "height=\"297\"></reparant-report>",
         "błąd składni XML"},
    };
    for (const auto& p : przypadki) {
        const QString e = blad(p.dane);
        EXPECT_TRUE(e.startsWith(QStringLiteral("Wzorzec wydruku jest uszkodzony")))
            << e.toStdString();
        EXPECT_TRUE(e.contains(QString::fromUtf8(p.fragment))) << e.toStdString();
    }
    // A version above the known one is reported with its number, and this check is separate from
    // the "damaged" prefix checked above.
    const QString nowszy = blad("<?xml version=\"1.0\"?>\n<reparant-report version=\"7\"/>");
    EXPECT_TRUE(nowszy.contains(QStringLiteral("nowszej wersji formatu (7)")))
        << nowszy.toStdString();
}

TEST(FormatWzorca, OdrzuconyPlikNieZmieniaWczytanegoWzorca) {
    QTemporaryDir dir;
    const QString dobry = dir.filePath(QStringLiteral("Zg_kasy.fr3"));
    const QString zly = dir.filePath(QStringLiteral("Obcy.fr3"));
    ASSERT_TRUE(writeTemplateFile(pelnyWzorzec(), dobry, nullptr));
    QFile f(zly);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\"?><TfrxReport/>");
    f.close();

    Report raport;
    ASSERT_TRUE(raport.loadFile(dobry).ok);
    // The failing load must not replace the template or the file name set by the good load.
    const LoadResult r = raport.loadFile(zly);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(zly));
    EXPECT_EQ(raport.fileName(), dobry);
    // pelnyWzorzec builds the same template on every call, so a fresh copy can serve for the
    // comparison.
    EXPECT_TRUE(raport.tmpl() == pelnyWzorzec());
    // A path that does not exist gives an open-failure message rather than a damaged-template one.
    const LoadResult brak = raport.loadFile(dir.filePath(QStringLiteral("brak.fr3")));
    EXPECT_TRUE(brak.error.startsWith(QStringLiteral("Nie można otworzyć pliku wzorca wydruku")));
}

TEST(FormatWzorca, NieznaneZrodlaIPolaSaWymienianePrzyWczytaniu) {
    // Sources that list their fields have field references checked against those lists.
    MemoryDataSource urzedy({QStringLiteral("Kod"), QStringLiteral("Kwota"), QStringLiteral("Data"),
                             QStringLiteral("Wybrana")});
    MemoryDataSource modele({QStringLiteral("Nazwa")});
    MemoryDataSource kasy({});  // lists no fields: its fields are not checked
    Report raport;
    raport.addDataSource(QStringLiteral("frDBUsDoZglRpr"), &urzedy);
    raport.addDataSource(QStringLiteral("frxDBRoKasDoZglRpr"), &modele);
    raport.addDataSource(QStringLiteral("frDBKasyDoZglRpr"), &kasy);
    Template t = pelnyWzorzec();
    // Kwotaa is misspelt, Nazwa is listed by modele, and Cokolwiek belongs to the source that
    // lists no fields.
    std::get<TextObject>(t.pages[0].data[0].band.objects[0]).text = QStringLiteral(
        "[frDBUsDoZglRpr.Kwotaa] [frxDBRoKasDoZglRpr.Nazwa] [frDBKasyDoZglRpr.Cokolwiek]");
    const LoadResult r = raport.loadData(writeTemplate(t));
    // Unknown names do not make the load fail; they are returned next to ok.
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // frDBRprDoZglRpr is the Reparant band's source and was never registered, frDBDSKasy appears
    // only in the child band's rich text, and the misspelt field is the only field reported.
    EXPECT_EQ(r.unknownNames,
              (QStringList{QStringLiteral("frDBRprDoZglRpr"), QStringLiteral("frDBDSKasy"),
                           QStringLiteral("frDBUsDoZglRpr.Kwotaa")}));
    EXPECT_EQ(
        Report::unknownNamesMessage(r.unknownNames),
        QStringLiteral(
            "Wzorzec wydruku odwołuje się do nieznanych źródeł danych lub pól: frDBRprDoZglRpr, "
            "frDBDSKasy, frDBUsDoZglRpr.Kwotaa."));
}

// Templates that would crash or mislead the preparation are refused when loaded, and a template
// set in code that has the same faults fails its preparation with the same message.
TEST(FormatWzorca, WrogieWzorceSaOdrzucone) {
    const QByteArray strona =
        "<?xml version=\"1.0\"?>\n<reparant-report version=\"1\">\n<page paper=\"A4\" "
        "width=\"210\" height=\"297\">\n";
    const QByteArray koniec = "</page></reparant-report>";
    // 5000 levels, far beyond the 200-level limit named in the expected message.
    const int n = 5000;
    const QByteArray dzieci = "<summary height=\"5\">" +
                              QByteArray("<child height=\"5\">").repeated(n) +
                              QByteArray("</child>").repeated(n) + "</summary>";
    // Each data band opens inside the previous one and all of them close at the end, so the detail
    // bands nest 5000 deep.
    QByteArray detale = "<data name=\"D0\" level=\"master\" source=\"s0\" height=\"5\">";
    for (int i = 1; i < n; ++i)
        detale += "<data name=\"D" + QByteArray::number(i) + "\" level=\"detail\" source=\"s" +
                  QByteArray::number(i) + "\" height=\"5\">";
    detale += QByteArray("</data>").repeated(n);
    // The sub-detail source differs from the master's only in letter case, and the expected
    // message treats the two as the same source.
    const QByteArray tenSam =
        "<data name=\"Zlecenia\" level=\"master\" source=\"frDSZlecenia\" height=\"5\">"
        "<data name=\"Pozycje\" level=\"detail\" source=\"frDSPozDZlecenia\" height=\"5\">"
        "<data name=\"Znowu\" level=\"sub-detail\" source=\"FRDSZLECENIA\" height=\"5\"/>"
        "</data></data>";
    // &gt; is an escaped > inside the attribute, and the group condition uses COUNT, which is one
    // of the refused aggregate functions.
    const QByteArray grupa =
        "<data name=\"Kasy\" level=\"master\" source=\"frDBDSKasy\" height=\"5\">"
        "<group condition=\"COUNT(Kasy) &gt; 2\"><group-header name=\"GrupaModelu\" "
        "height=\"5\"/></group></data>";
    struct Przypadek {
        QByteArray dane;
        const char* komunikat;
    };
    const Przypadek przypadki[] = {
        {strona + dzieci + koniec, "pasma zagnieżdżone głębiej niż 200 poziomów"},
        {strona + detale + koniec, "pasma zagnieżdżone głębiej niż 200 poziomów"},
        {strona + tenSam + koniec,
         "Pasmo danych „Znowu” ma to samo źródło danych „FRDSZLECENIA” co nadrzędne pasmo "
         "„Zlecenia”."},
        {strona + grupa + koniec,
         "Warunek grupy „GrupaModelu” pasma danych „Kasy” nie może zawierać funkcji SUM, COUNT, "
         "MIN ani MAX."},
    };
    for (const auto& p : przypadki) {
        const QString e = blad(p.dane);
        EXPECT_TRUE(e.startsWith(QStringLiteral("Wzorzec wydruku jest uszkodzony")))
            << e.toStdString();
        EXPECT_TRUE(e.contains(QString::fromUtf8(p.komunikat))) << e.toStdString();
    }

    // The same faults in a template set in code stop its preparation.
    MemoryDataSource kasy({QStringLiteral("Model")});
    kasy.addRow({QStringLiteral("Elzab")});
    kasy.open();
    Template t;
    Page p;
    DataBand d;
    d.band = pasmo(BandKind::Data, QStringLiteral("Kasy"), 5);
    d.source = QStringLiteral("frDBDSKasy");
    Group g;
    g.condition = QStringLiteral("COUNT(Kasy) > 2");
    g.header = pasmo(BandKind::GroupHeader, QStringLiteral("GrupaModelu"), 5);
    d.groups.push_back(g);
    p.data.push_back(d);
    t.pages.push_back(p);
    Report raport;
    raport.addDataSource(QStringLiteral("frDBDSKasy"), &kasy);
    raport.setTemplate(t);
    PrepareResult r = raport.prepare();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("Warunek grupy „GrupaModelu”")))
        << r.error.toStdString();

    // With the group removed, the second fault is a detail band whose source is the same as its
    // master's.
    t.pages[0].data[0].groups.clear();
    DataBand det = d;
    det.groups.clear();
    det.band.name = QStringLiteral("Znowu");
    det.level = DataLevel::Detail;
    t.pages[0].data[0].details.push_back(det);
    raport.setTemplate(t);
    r = raport.prepare();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("to samo źródło danych"))) << r.error.toStdString();
}

// Unknown names are those missing when preparation starts, not when the template was loaded.
TEST(FormatWzorca, NieznaneNazwyLiczySiePrzyPrzygotowaniu) {
    Template t;
    Page p;
    DataBand d;
    d.band = pasmo(BandKind::Data, QStringLiteral("Kasy"), 5);
    d.source = QStringLiteral("frDBDSKasy");
    d.band.objects.emplace_back(tekst(
        QStringLiteral("Nr"), QStringLiteral("[frDBDSKasy.NrUnikatowy] [frDSSerw.Nazwisko]")));
    p.data.push_back(d);
    t.pages.push_back(p);
    Report raport;
    // The template is loaded before any source is registered, so at this point every name is
    // unknown.
    const LoadResult zaladowany = raport.loadData(writeTemplate(t));
    ASSERT_TRUE(zaladowany.ok) << zaladowany.error.toStdString();
    MemoryDataSource kasy({QStringLiteral("NrUnikatowy")});
    kasy.addRow({QStringLiteral("ABC1")});
    kasy.open();
    raport.addDataSource(QStringLiteral("frDBDSKasy"), &kasy);
    const PrepareResult r = raport.prepare();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.unknownNames, QStringList{QStringLiteral("frDSSerw")});
    // The known field yields ABC1 and the unknown source yields empty text, which leaves the
    // trailing space.
    EXPECT_EQ(r.report.textsOf(QStringLiteral("Nr")), QStringList{QStringLiteral("ABC1 ")});
}

namespace {

// Seeded damage to a file: a cut, flipped bytes, a repeated slice, or nesting thousands deep.
QByteArray uszkodzony(const QByteArray& dobry, std::mt19937& los) {
    // Picks one of five kinds of damage from los, so a fixed seed repeats the same sequence of
    // files.
    QByteArray d = dobry;
    auto pozycja = [&] {
        // Returns a uniform index in 0..size-1 of the current d. A case that calls it runs before
        // any change to d, so the index is always within the bytes.
        return qsizetype(std::uniform_int_distribution<qsizetype>(0, d.size() - 1)(los));
    };
    switch (los() % 5) {
        case 0:
            // Cuts the file at a random point, possibly down to nothing.
            d.truncate(pozycja());
            break;
        case 1:
            // Overwrites between 1 and 8 random bytes with random values.
            for (unsigned i = 0, n = 1 + los() % 8; i < n; ++i) d[pozycja()] = char(los());
            break;
        case 2: {
            const qsizetype od = pozycja();
            // Copies a slice of up to 200 bytes from one random point and inserts it at another.
            d.insert(pozycja(), d.mid(od, 1 + los() % 200));
            break;
        }
        case 3: {
            // Inserts before the first summary a summary with 300..3299 nested child bands, which
            // is beyond the depth limit.
            const qsizetype n = 300 + los() % 3000;
            const qsizetype at = d.indexOf("<summary");
            if (at >= 0)
                d.insert(at, "<summary height=\"1\">" +
                                 QByteArray("<child height=\"1\">").repeated(n) +
                                 QByteArray("</child>").repeated(n) + "</summary>");
            break;
        }
        default: {
            const qsizetype n = 300 + los() % 3000;
            const qsizetype at = d.indexOf("[frDBUsDoZglRpr.Kwota]");
            if (at >= 0)
                d.replace(at, 22,
                          "[" + QByteArray(n, '(') + QByteArray("-NOT ").repeated(n % 7) + "1" +
                              QByteArray(n, ')') + "]");
            break;
        }
    }
    return d;
}

}  // namespace

// Damaged templates give a clear message or a report, never a crash.
TEST(FormatWzorca, UszkodzoneWzorceDajaKomunikatLubRaport) {
    MemoryDataSource urzedy({QStringLiteral("Kod"), QStringLiteral("Kwota"), QStringLiteral("Data"),
                             QStringLiteral("Wybrana"), QStringLiteral("Nazwa")});
    // The rows fill every field the template refers to, so the undamaged template prepares
    // successfully.
    urzedy.addRow({QStringLiteral("1206"), 12.5, QDate(2024, 3, 5), true, QStringLiteral("Urząd")});
    urzedy.addRow({QStringLiteral("1008"), 7.0, QDate(2024, 3, 6), false, QStringLiteral("Łódź")});
    urzedy.open();
    MemoryDataSource puste({});
    puste.open();
    Report raport;
    raport.addDataSource(QStringLiteral("frDBUsDoZglRpr"), &urzedy);
    // The other sources share one empty opened source, so their bands print no rows.
    for (const char* n :
         {"frxDBRoKasDoZglRpr", "frDBKasyDoZglRpr", "frDBRprDoZglRpr", "frDBDSKasy"})
        raport.addDataSource(QString::fromLatin1(n), &puste);
    // DodText is the variable used in the title text.
    raport.setVariable(QStringLiteral("DodText"), QStringLiteral("ZMIANA"));
    const QByteArray dobry = writeTemplate(pelnyWzorzec());
    ASSERT_TRUE(raport.loadData(dobry).ok);
    const PrepareResult wzor = raport.prepare();
    ASSERT_TRUE(wzor.ok) << wzor.error.toStdString();

    // A fixed seed makes the 400 damaged files the same on every run.
    std::mt19937 los(20241213);
    int odrzucone = 0, wydrukowane = 0;
    for (int i = 0; i < 400; ++i) {
        const QByteArray d = uszkodzony(dobry, los);
        const LoadResult w = raport.loadData(d);
        if (!w.ok) {
            ++odrzucone;
            // A refused load must still use one of the template messages, not some other text.
            EXPECT_TRUE(w.error.startsWith(QStringLiteral("Wzorzec wydruku")) ||
                        w.error.startsWith(QStringLiteral("Plik nie jest wzorcem")))
                << w.error.toStdString();
            continue;
        }
        const PrepareResult r = raport.prepare();
        if (r.ok)
            ++wydrukowane;
        else
            EXPECT_FALSE(r.error.isEmpty());
    }
    // These thresholds make sure that both the refusal path and the printing path were exercised.
    EXPECT_GT(odrzucone, 100);
    EXPECT_GT(wydrukowane, 0);
}

// The preview's file of prepared pages: what is written reads back the same; a damaged or
// foreign file is refused with a message.
TEST(PlikStron, ZapisIOdczytOrazUszkodzenia) {
    // Two pages, the second with its own size and paper name, so the page attributes are written
    // as well as the items.
    PreparedReport r;
    r.pages.resize(2);
    r.pages[1].width = 220;
    r.pages[1].height = 110;
    r.pages[1].paper = QStringLiteral("Koperta DL");
    PageItem t;
    t.kind = ItemKind::Text;
    t.object = QStringLiteral("Memo1");
    t.band = QStringLiteral("Tytul");
    t.rect = QRectF(10, 20, 30, 5.5);
    t.text = QStringLiteral("Zażółć gęślą jaźń\n1 234,50 zł");
    t.font.bold = true;
    t.frame.left = true;
    t.fill = QColor(255, 255, 200);
    PageItem l;
    l.kind = ItemKind::Line;
    l.line = QLineF(0, 1, 100, 1);
    PageItem p;
    p.kind = ItemKind::Picture;
    p.picture = obrazPng();
    p.keepAspect = false;
    PageItem c;
    c.kind = ItemKind::CheckBox;
    c.checked = true;
    c.mark = CheckMark::Check;
    // Page 0 carries a text, a line and a picture, and page 1 carries a check box, so every item
    // kind except rich text and rectangles is read back.
    r.pages[0].items = {t, l, p};
    r.pages[1].items = {c};
    const QByteArray dane = writePages(r);
    const PagesReadResult odczyt = readPages(dane);
    ASSERT_TRUE(odczyt.ok) << odczyt.error.toStdString();
    ASSERT_EQ(odczyt.report.pages.size(), 2u);
    EXPECT_EQ(odczyt.report.pages[1].paper, QStringLiteral("Koperta DL"));
    EXPECT_EQ(odczyt.report.pages[1].width, 220);
    ASSERT_EQ(odczyt.report.pages[0].items.size(), 3u);
    const PageItem& t2 = odczyt.report.pages[0].items[0];
    EXPECT_EQ(t2.text, t.text);
    EXPECT_EQ(t2.rect, t.rect);
    EXPECT_EQ(t2.font, t.font);
    EXPECT_EQ(t2.frame, t.frame);
    EXPECT_EQ(t2.fill, t.fill);
    EXPECT_EQ(odczyt.report.pages[0].items[1].line, l.line);
    EXPECT_EQ(odczyt.report.pages[0].items[2].picture, p.picture);
    EXPECT_FALSE(odczyt.report.pages[0].items[2].keepAspect);
    EXPECT_EQ(odczyt.report.pages[1].items[0].mark, CheckMark::Check);
    EXPECT_TRUE(odczyt.report.pages[1].items[0].checked);

    const QString uszkodzony = QStringLiteral("Plik przygotowanego wydruku jest uszkodzony.");
    // Losing the last 3 bytes or gaining one extra byte both give the damaged message.
    EXPECT_EQ(readPages(dane.left(dane.size() - 3)).error, uszkodzony);
    EXPECT_EQ(readPages(dane + "x").error, uszkodzony);
    // A file without the expected signature gets a "not a prepared report" message instead.
    EXPECT_EQ(readPages("<?xml version=\"1.0\"?>").error,
              QStringLiteral("Plik nie zawiera przygotowanego wydruku programu Reparant."));
    QByteArray nowszy = dane;
    nowszy[19] = 9;  // the version after the 16-byte signature
    EXPECT_EQ(readPages(nowszy).error,
              QStringLiteral("Przygotowany wydruk zapisano w nowszej wersji formatu (9); ten "
                             "program zna wersję 1."));
    // Seeded damage: a message or the pages, never a crash.
    std::mt19937 los(7);
    for (int i = 0; i < 500; ++i) {
        QByteArray d = dane;
        // Odd rounds cut the file to a random shorter length; even rounds overwrite 4 random
        // bytes.
        if (i % 2)
            d.truncate(qsizetype(los() % dane.size()));
        else
            for (int k = 0; k < 4; ++k) d[qsizetype(los() % dane.size())] = char(los());
        const PagesReadResult w = readPages(d);
        EXPECT_TRUE(w.ok || !w.error.isEmpty());
        if (!w.ok) {
            // A refused file must leave no partly read pages in the result.
            EXPECT_TRUE(w.report.pages.empty());
        }
    }
}
