/*
 * Tests DesignerModel through a fixture that copies the empty template into a temporary directory,
 * loads it and gives the model two data sources with their fields plus one variable. Each test
 * edits through the model's public calls (bands, objects, properties, keys, mouse drags, pages,
 * pictures). It then checks the resulting Template, the undo stack, the saved file's bytes, or the
 * dialogs that test::ScriptedUi records and answers from its odpowiedzi list. Save tests compare
 * the file with writeTemplate and readTemplateFile, and one test prints the edited template with
 * Report and a MemoryDataSource.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

#include "printouts/engine/Report.h"
#include "printouts/engine/TemplateXml.h"
#include "printouts/engine/ui/DesignerModel.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"

using namespace rpr;
using namespace rpr::report;

namespace {

QString pustyWzor() {
    return qEnvironmentVariable("RPR_TEST_DATA") +
           QStringLiteral("/../../resources/DefaultReport/_pusty.$$$");
}

// Uses EXPECT rather than ASSERT, so a file that fails to open is reported but the test goes on
// with whatever readAll returns, and the later byte comparison fails instead of the test stopping
// here.
QByteArray czytaj(const QString& plik) {
    QFile f(plik);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << plik.toStdString();
    return f.readAll();
}

class ProjektantTest : public ::testing::Test {
protected:
    // The copy's result is not checked; a failed copy shows up as the load assertion failing. The
    // first argument to setFields maps each source name to its field names, and the second lists
    // names with no source, used as variables by insertField({}, "Firma") below.
    void SetUp() override {
        ASSERT_TRUE(katalog.isValid());
        plik = katalog.filePath(QStringLiteral("Wzor.fr3"));
        QFile::copy(pustyWzor(), plik);
        QString blad;
        ASSERT_TRUE(m.load(plik, &blad)) << blad.toStdString();
        m.setFields({{{QStringLiteral("frDBDSKasy"),
                       {QStringLiteral("NrUnikatowy"), QStringLiteral("Cena")}},
                      {QStringLiteral("frDBDSModele"), {QStringLiteral("Nazwa")}}},
                     {QStringLiteral("Firma")}});
    }
    // Adds a master data band and selects it.
    void pasmoDanych() {
        QString blad;
        ASSERT_TRUE(m.addBand(BandKind::Data, &blad)) << blad.toStdString();
    }
    // Reads object i of the selected band, so a band must be selected first; with selectedBand()
    // at -1 the index is out of range.
    const ObjectBox& obiekt(int i = 0) const {
        return boxOf(m.bands()[m.selectedBand()].band->objects[i]);
    }
    // Returns the "<brak>" marker for a key the current selection lacks, so a missing property is
    // not mistaken for an empty value.
    QString wlasciwosc(const QString& klucz) const {
        for (const DesignerProperty& p : m.properties())
            if (p.key == klucz) return p.value;
        return QStringLiteral("<brak>");
    }

    QTemporaryDir katalog;
    QString plik;
    test::ScriptedUi ui;
    DesignerModel m;
};

// Writing the freshly loaded template must give back exactly the bytes of the source file, so load
// and write lose nothing from the empty template.
TEST_F(ProjektantTest, PustyWzorToA4PionowoArial10IZapisujeSieBajtWBajt) {
    const Page& p = m.tmpl().pages.at(0);
    EXPECT_EQ(p.paper, "A4");
    EXPECT_EQ(p.width, 210);
    EXPECT_EQ(p.height, 297);
    EXPECT_EQ(p.orientation, Orientation::Portrait);
    EXPECT_EQ(writeTemplate(m.tmpl()), czytaj(pustyWzor()));
    pasmoDanych();
    ASSERT_TRUE(m.addObject(ObjectKind::Text, QRectF(0, 0, 40, 5)));
    const auto& t = std::get<TextObject>(m.bands()[0].band->objects[0]);
    EXPECT_EQ(t.font.family, "Arial");
    EXPECT_EQ(t.font.size, 10);
}

// Every step is undone back to the loaded template and redone to the last one.
TEST_F(ProjektantTest, KrokiCofaneIPonawianeTamIZPowrotem) {
    // Holds a snapshot after each step; index 0 is the loaded template, so each undo i must land
    // on stany[i].
    std::vector<Template> stany{m.tmpl()};
    pasmoDanych();
    stany.push_back(m.tmpl());
    ASSERT_TRUE(m.addObject(ObjectKind::Text, QRectF(10, 1, 40, 5)));
    stany.push_back(m.tmpl());
    QString blad;
    ASSERT_TRUE(
        m.setProperty(QStringLiteral("text"), QStringLiteral("Cena: [frDBDSKasy.Cena]"), &blad))
        << blad.toStdString();
    stany.push_back(m.tmpl());
    // The three keys each change one value: Right moves left from 10 to 11, Shift+Down moves top
    // by 0.1 from 1 to 1.1, and Ctrl+Left narrows width from 40 to 39, as checked below.
    ASSERT_TRUE(m.key(Qt::Key_Right, Qt::NoModifier));
    stany.push_back(m.tmpl());
    ASSERT_TRUE(m.key(Qt::Key_Down, Qt::ShiftModifier));
    stany.push_back(m.tmpl());
    ASSERT_TRUE(m.key(Qt::Key_Left, Qt::ControlModifier));
    stany.push_back(m.tmpl());

    EXPECT_EQ(obiekt().left, 11);
    EXPECT_DOUBLE_EQ(obiekt().top, 1.1);
    EXPECT_EQ(obiekt().width, 39);
    EXPECT_EQ(wlasciwosc(QStringLiteral("text")), "Cena: [frDBDSKasy.Cena]");
    // Each of the six edits must be exactly one undo command, or the index walk below would go out
    // of step.
    ASSERT_EQ(m.undoStack()->count(), int(stany.size()) - 1);
    // Runs the full undo and redo cycle twice, so a redone stack can be undone again and
    // isModified follows the stack back to the clean state each time.
    for (int powtorka = 0; powtorka < 2; ++powtorka) {
        for (int i = int(stany.size()) - 2; i >= 0; --i) {
            m.undoStack()->undo();
            EXPECT_EQ(m.tmpl(), stany[i]) << "cofnięcie do stanu " << i;
        }
        EXPECT_FALSE(m.isModified());
        for (size_t i = 1; i < stany.size(); ++i) {
            m.undoStack()->redo();
            EXPECT_EQ(m.tmpl(), stany[i]) << "ponowienie do stanu " << i;
        }
        EXPECT_TRUE(m.isModified());
    }
    // Undone down to the object, the selection is the object again.
    m.undoStack()->undo();
    EXPECT_EQ(m.selectedObjects(), std::vector<int>{0});
}

// Besides the round trip, save must leave no ".tmp" file beside the template after it succeeds.
TEST_F(ProjektantTest, ZapisanyPlikToModelIWracaBajtWBajt) {
    pasmoDanych();
    ASSERT_TRUE(m.addObject(ObjectKind::Text, QRectF(0, 0, 40, 5)));
    ASSERT_TRUE(
        m.setProperty(QStringLiteral("text"), QStringLiteral("[frDBDSKasy.NrUnikatowy]"), nullptr));
    ASSERT_TRUE(
        m.setProperty(QStringLiteral("format"), QStringLiteral("number:#,##0.00"), nullptr));
    ASSERT_TRUE(m.key(Qt::Key_Down, Qt::ShiftModifier));
    ASSERT_TRUE(m.save());
    EXPECT_FALSE(m.isModified());

    const QByteArray zapisane = czytaj(plik);
    EXPECT_EQ(zapisane, writeTemplate(m.tmpl()));
    const TemplateReadResult r = readTemplateFile(plik);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.tmpl, m.tmpl());
    EXPECT_EQ(writeTemplate(r.tmpl), zapisane);
    EXPECT_FALSE(QFile::exists(plik + QStringLiteral(".tmp")));
}

// A template made from the empty one prints a text with a field of the printout's data.
TEST_F(ProjektantTest, WzorZPustegoDrukujePole) {
    pasmoDanych();
    ASSERT_TRUE(m.insertField(QStringLiteral("frDBDSKasy"), QStringLiteral("NrUnikatowy")));
    ASSERT_TRUE(m.insertField({}, QStringLiteral("Firma")));
    EXPECT_EQ(wlasciwosc(QStringLiteral("text")), "[frDBDSKasy.NrUnikatowy][Firma]");
    EXPECT_TRUE(m.unknownNames().isEmpty());

    MemoryDataSource kasy({QStringLiteral("NrUnikatowy"), QStringLiteral("Cena")},
                          {{QStringLiteral("ABC123"), 10.0}, {QStringLiteral("XYZ999"), 20.0}});
    Report raport;
    raport.setTemplate(m.tmpl());
    raport.addDataSource(QStringLiteral("frDBDSKasy"), &kasy);
    raport.setVariable(QStringLiteral("Firma"), QStringLiteral(" / Serwis"));
    const PrepareResult p = raport.prepare();
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    QStringList teksty;
    // The data band prints once per row, so two rows give two texts, each with the variable's
    // value appended.
    for (const PageItem& it : p.report.pages.at(0).items) teksty << it.text;
    EXPECT_EQ(teksty, QStringList({"ABC123 / Serwis", "XYZ999 / Serwis"}));
}

// Every bad value must be refused with a message naming the problem, and must leave both the
// template and the undo count untouched. In the expression "frDBDSKasy.Cena + * 2", counting from
// 1, the "*" is character 19; in "frDBDSKasy.Cena > > 1" the second ">" is also 19.
TEST_F(ProjektantTest, BledneWyrazenieOdrzuconeZPozycja) {
    pasmoDanych();
    ASSERT_TRUE(m.addObject(ObjectKind::Text, QRectF(0, 0, 40, 5)));
    const Template przed = m.tmpl();
    const int kroki = m.undoStack()->count();
    struct Przypadek {
        bool pasmo;
        const char* klucz;
        const char* wartosc;
        const char* komunikat;
    };
    const Przypadek przypadki[] = {
        {false, "text", "Razem [frDBDSKasy.Cena + * 2]", "„*” na pozycji 19"},
        {false, "strikeout-if", "frDBDSKasy.Cena > > 1", "„>” na pozycji 19"},
        {true, "visible-if", "(1 = 1", "pozycji"},
        {false, "size", "dziesięć", "nie jest liczbą"},
        {false, "align", "środek", "left, center, right, justify"},
        {false, "color", "czerwony", "nie jest kolorem"},
    };
    for (const Przypadek& p : przypadki) {
        // An empty object list selects the band itself, so visible-if is set on the band rather
        // than on the text.
        m.select(0, p.pasmo ? std::vector<int>{} : std::vector<int>{0});
        QString blad;
        EXPECT_FALSE(m.setProperty(QString::fromUtf8(p.klucz), QString::fromUtf8(p.wartosc), &blad))
            << p.klucz;
        EXPECT_TRUE(blad.contains(QString::fromUtf8(p.komunikat)))
            << p.klucz << ": " << blad.toStdString();
        EXPECT_EQ(m.tmpl(), przed) << p.klucz;
        EXPECT_EQ(m.undoStack()->count(), kroki) << p.klucz;
    }
}

// A commit that fails keeps the old file, says so, and the changes stay unsaved.
TEST_F(ProjektantTest, NieudanyZapisZostawiaStaryPlik) {
    const QByteArray stary = czytaj(plik);
    pasmoDanych();
    // Replaces the commit step; cancelWriting makes commit return false, which stands for a write
    // that fails at the end.
    m.setCommit([](QSaveFile& f) {
        f.cancelWriting();
        return f.commit();
    });
    EXPECT_FALSE(m.save());
    EXPECT_EQ(czytaj(plik), stary);
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_TRUE(ui.okna()[0].tekst.contains("Poprzedni plik pozostał bez zmian"));
    EXPECT_TRUE(m.isModified());
    // The directory listing shows that the failed save leaves no temporary file behind.
    EXPECT_EQ(QDir(katalog.path()).entryList(QDir::Files), QStringList{"Wzor.fr3"});
}

// Names that are not in the fields given in SetUp are listed in the order they were set: the
// band's source first, then the field in the text.
TEST_F(ProjektantTest, NieznaneNazwyWymienionePrzedZapisem) {
    pasmoDanych();
    ASSERT_TRUE(m.setProperty(QStringLiteral("source"), QStringLiteral("frDBDSObce"), nullptr));
    ASSERT_TRUE(m.addObject(ObjectKind::Text, QRectF(0, 0, 40, 5)));
    ASSERT_TRUE(
        m.setProperty(QStringLiteral("text"), QStringLiteral("[frDBDSKasy.Brak]"), nullptr));
    EXPECT_EQ(m.unknownNames(), QStringList({"frDBDSObce", "frDBDSKasy.Brak"}));

    const QByteArray stary = czytaj(plik);
    // Answering No to the question about unknown names stops the save with the file unchanged; Yes
    // saves anyway.
    ui.odpowiedzi = {mrNo};
    EXPECT_FALSE(m.save());
    EXPECT_EQ(czytaj(plik), stary);
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_TRUE(ui.okna()[0].tekst.contains("frDBDSObce"));
    ui.odpowiedzi = {mrYes};
    EXPECT_TRUE(m.save());
    EXPECT_EQ(czytaj(plik), writeTemplate(m.tmpl()));
}

// canClose asks only when there are changes: Cancel keeps the designer open, No closes without
// writing, and Yes writes the file before closing.
TEST_F(ProjektantTest, ZamykanieZNiezapisanymiZmianami) {
    EXPECT_TRUE(m.canClose());  // nothing changed: no question
    EXPECT_TRUE(ui.okna().empty());
    pasmoDanych();
    const QByteArray stary = czytaj(plik);
    ui.odpowiedzi = {mrCancel};
    EXPECT_FALSE(m.canClose());
    ui.odpowiedzi = {mrNo};
    EXPECT_TRUE(m.canClose());
    EXPECT_EQ(czytaj(plik), stary);
    ui.odpowiedzi = {mrYes};
    EXPECT_TRUE(m.canClose());
    EXPECT_EQ(czytaj(plik), writeTemplate(m.tmpl()));
}

TEST_F(ProjektantTest, DrzewoPasm) {
    QString blad;
    ASSERT_TRUE(m.addBand(BandKind::PageHeader, &blad));
    EXPECT_FALSE(m.addBand(BandKind::PageHeader, &blad));  // one per page
    EXPECT_FALSE(m.addBand(BandKind::DataHeader, &blad));  // needs a data band
    pasmoDanych();
    // Remembers the master's index so the group bands below can be added around it after the
    // detail took the selection.
    const int kasy = m.selectedBand();
    ASSERT_TRUE(m.addBand(BandKind::Data, &blad)) << blad.toStdString();  // a detail of it
    EXPECT_EQ(m.bands()[m.selectedBand()].data->level, DataLevel::Detail);
    EXPECT_EQ(m.bands()[m.selectedBand()].data->source, "frDBDSModele");  // not its master's
    m.select(kasy);
    EXPECT_FALSE(m.addBand(BandKind::GroupHeader, &blad));  // a group needs its condition
    EXPECT_EQ(blad, "Grupa musi mieć warunek.");
    ASSERT_TRUE(m.addBand(BandKind::GroupHeader, &blad, QStringLiteral("frDBDSKasy.Cena")))
        << blad.toStdString();
    ASSERT_TRUE(m.addBand(BandKind::GroupFooter, &blad)) << blad.toStdString();
    ASSERT_TRUE(m.addBand(BandKind::Child, &blad)) << blad.toStdString();
    m.select(1);
    ASSERT_TRUE(m.addBand(BandKind::DataFooter, &blad)) << blad.toStdString();

    QStringList etykiety;
    // Depth is shown as one dash per level, so detail and child bands show up below their parent.
    for (const BandEntry& e : m.bands()) etykiety << QString(e.depth, QLatin1Char('-')) + e.label;
    EXPECT_EQ(etykiety,
              QStringList({"Nagłówek strony", "Nagłówek grupy: Grupa1 [frDBDSKasy.Cena]",
                           "Dane: Dane1 (frDBDSKasy)", "-Dane: Dane2 (frDBDSModele)",
                           "Stopka grupy [frDBDSKasy.Cena]", "-Pasmo podrzędne", "Stopka danych"}));

    // A second master moves above the first one and back.
    m.select(-1);
    pasmoDanych();
    const QString drugie = m.bands()[m.selectedBand()].band->name;
    // The new master was added last; moving it up once puts it first in data, and a second move up
    // is refused because it is already first.
    ASSERT_TRUE(m.moveBand(-1));
    EXPECT_EQ(m.tmpl().pages[0].data[0].band.name, drugie);
    EXPECT_EQ(m.bands()[m.selectedBand()].band->name, drugie);
    EXPECT_FALSE(m.moveBand(-1));
    // Deletes the moved master, leaving the original master with its one detail.
    ASSERT_TRUE(m.deleteBand());
    EXPECT_EQ(m.tmpl().pages[0].data.size(), 1u);
    EXPECT_EQ(m.tmpl().pages[0].data[0].details.size(), 1u);
}

TEST_F(ProjektantTest, KopiowanieWklejanieWyrownanieIPrzesuwanieMysza) {
    pasmoDanych();
    ASSERT_TRUE(m.addObject(ObjectKind::Rect, QRectF(10, 1, 20, 3)));
    ASSERT_TRUE(m.addObject(ObjectKind::CheckBox, QRectF(40, 2, 4, 4)));
    m.select(m.selectedBand(), {0});
    m.copyObjects();
    // The pasted rect becomes object 2, selected, and gets the next free name of its kind.
    ASSERT_TRUE(m.paste());
    EXPECT_EQ(m.selectedObjects(), std::vector<int>{2});
    EXPECT_EQ(obiekt(2).name, "Prostokat2");

    m.select(m.selectedBand(), {1, 0});
    m.align(AlignMode::Bottom);
    // The rect ends at 1 + 3 = 4 mm and the checkbox is 4 mm high, so its top becomes 4 − 4 = 0.
    EXPECT_EQ(obiekt(1).top, 0);  // bottom at the rect's bottom (4 mm)

    // The mouse lands the first object on the 1 mm grid, Shift on 0.1 mm.
    m.select(m.selectedBand(), {0});
    // Snapping is worked out from the result: left 10 + 2.37 = 12.37 rounds to 12, and top 1 +
    // 0.62 = 1.62 rounds to 2.
    m.dragObjects(2.37, 0.62, false);
    EXPECT_EQ(obiekt(0).left, 12);
    EXPECT_EQ(obiekt(0).top, 2);
    // With Shift the result is 12 + 0.26 = 12.26, which rounds to 12.3 on the 0.1 mm grid.
    m.dragObjects(0.26, 0, true);
    EXPECT_DOUBLE_EQ(obiekt(0).left, 12.3);
    m.dragResize(4.6, 0, false);
    // The right edge 12.3 + 20 + 4.6 = 36.9 snaps to 37, so the width becomes 37 − 12.3.
    EXPECT_DOUBLE_EQ(obiekt(0).width, 24.7);  // right edge on 37 mm

    m.select(m.selectedBand(), {0, 1, 2});
    // Deleting three objects by key is one undo step, as the single undo below brings all three
    // back.
    ASSERT_TRUE(m.key(Qt::Key_Delete, Qt::NoModifier));
    EXPECT_TRUE(m.bands()[m.selectedBand()].band->objects.empty());
    m.undoStack()->undo();
    EXPECT_EQ(m.bands()[m.selectedBand()].band->objects.size(), 3u);
}

TEST_F(ProjektantTest, UstawieniaStronyIStrony) {
    PageSettings s;
    s.paper = QStringLiteral("A5");
    s.width = 210;
    s.height = 148;
    s.orientation = Orientation::Landscape;
    s.marginLeft = 15;
    m.setPageSettings(s);
    // pageSettingsOf must give back exactly what was set, including the margin.
    EXPECT_EQ(pageSettingsOf(m.tmpl().pages[0]), s);
    // A new page takes the paper of the page that was current and becomes current itself.
    m.addPage();
    EXPECT_EQ(m.currentPage(), 1);
    EXPECT_EQ(m.tmpl().pages[1].paper, "A5");
    EXPECT_EQ(m.tmpl().pages[1].name, "Strona2");
    EXPECT_TRUE(m.deletePage());
    EXPECT_FALSE(m.deletePage());  // never the last one
    EXPECT_EQ(m.tmpl().pages.size(), 1u);
}

TEST_F(ProjektantTest, ObrazTylkoPngAlboJpeg) {
    pasmoDanych();
    ASSERT_TRUE(m.addObject(ObjectKind::Picture, QRectF(0, 0, 20, 10)));
    const Template przed = m.tmpl();
    QString blad;
    // The data is checked by its content before anything changes, so a refused picture leaves the
    // template as it was.
    EXPECT_FALSE(m.setPicture("GIF89a", &blad));
    EXPECT_TRUE(blad.contains("nie jest plikiem PNG ani JPEG")) << blad.toStdString();
    EXPECT_EQ(m.tmpl(), przed);
    const QByteArray jpeg("\xFF\xD8\xFF\xE0rest", 8);
    ASSERT_TRUE(m.setPicture(jpeg, &blad)) << blad.toStdString();
    // An accepted picture is stored with its bytes unchanged.
    EXPECT_EQ(std::get<PictureObject>(m.bands()[0].band->objects[0]).data, jpeg);
}

// A data band that an aggregate names stays: the check of a load refuses the change.
TEST_F(ProjektantTest, PasmoNazwaneWAgregacieNieZnika) {
    pasmoDanych();
    const int dane = m.selectedBand();
    QString blad;
    // The summary band follows the data band, at index dane + 1, and its text counts Dane1.
    ASSERT_TRUE(m.addBand(BandKind::ReportSummary, &blad)) << blad.toStdString();
    ASSERT_TRUE(m.addObject(ObjectKind::Text, QRectF(0, 0, 40, 5)));
    ASSERT_TRUE(m.setProperty(QStringLiteral("text"), QStringLiteral("[COUNT(Dane1)]"), &blad))
        << blad.toStdString();
    const Template przed = m.tmpl();
    m.select(dane);
    EXPECT_FALSE(m.deleteBand(&blad));
    EXPECT_TRUE(blad.contains("Dane1")) << blad.toStdString();
    EXPECT_EQ(m.tmpl(), przed);
    EXPECT_EQ(m.selectedBand(), dane);
    // Renaming the band is refused as well, since the aggregate would then name a band that no
    // longer exists.
    EXPECT_FALSE(m.setProperty(QStringLiteral("name"), QStringLiteral("Kasy"), &blad));
    EXPECT_EQ(m.tmpl(), przed);
    // Deleted with its summary first, the band goes; undo brings both back.
    m.select(dane + 1);
    // Deleting the selected summary leaves no band selected.
    ASSERT_TRUE(m.deleteBand(&blad));
    EXPECT_EQ(m.selectedBand(), -1);
    m.select(dane);
    ASSERT_TRUE(m.deleteBand(&blad)) << blad.toStdString();
    // Each delete is its own undo step, so two undos restore both bands.
    m.undoStack()->undo();
    m.undoStack()->undo();
    EXPECT_EQ(m.tmpl(), przed);
}

}  // namespace
