/*
 * Drives the report designer window the way a user would, then checks the designer's model, its
 * property table, the messages shown and the file behind it. The fixture writes a small template
 * to a temporary file: a page header, a master band listing registers, and one group by model. It
 * opens a ReportDesigner on that file with one data source of two fields plus one loose field,
 * records every template the preview action hands over, and shows the window at a fixed size.
 * Tests click the band tree, edit property cells, press and drag on the canvas, fire actions by
 * name and answer prompts through ScriptedUi, which records each message shown. Helpers turn band
 * names into model entry indices, and band-relative millimetres into canvas pixels through
 * designLayout and toPixels, so the mouse tests depend on the layout of page 0. Free-standing
 * tests click every object of each shipped template, open a file the loader refuses, and run a
 * failing preview against a live report.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include "Raporty.h"
#include "printouts/engine/TemplateXml.h"
#include "printouts/engine/ui/DesignCanvas.h"
#include "printouts/engine/ui/ReportDesigner.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

using namespace rpr;
using namespace rpr::report;

namespace {

// Registers listed in groups of their model, numbered in each group.
const char* const kLista = R"(<?xml version="1.0" encoding="UTF-8"?>
<reparant-report version="1">
  <page name="Strona1" paper="A4" width="210" height="297">
    <page-header name="Naglowek" height="10">
      <text name="Tytul" left="0" top="0" width="190" height="8" size="14" bold="true">Kasy według modeli</text>
    </page-header>
    <data name="Kasy" level="master" source="frDBDSKasy" height="6">
      <group condition="frDBDSKasy.Model">
        <group-header name="Model" height="8">
          <text name="NazwaModelu" left="0" top="1" width="100" height="6" bold="true" frame="bottom">[frDBDSKasy.Model]: [COUNT()] szt.</text>
        </group-header>
      </group>
      <text name="Nr" left="5" top="0" width="60" height="6">[LINE()]. [frDBDSKasy.NrUnikatowy]</text>
    </data>
  </page>
</reparant-report>
)";

// Each test gets its own temporary file and designer; nothing carries over between tests.
class OknoProjektantaTest : public ::testing::Test {
protected:
    // The template must be on disk before the designer is built, because the designer is given the
    // path and isLoaded is checked straight after; a failed ASSERT here ends the test before its
    // body runs.
    void SetUp() override {
        ASSERT_TRUE(katalog.isValid());
        plik = katalog.filePath(QStringLiteral("ListaKas.fr3"));
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kLista);
        f.close();
        // The source frDBDSKasy lists NrUnikatowy before Model, and the field-tree test relies on
        // that order (child 1 is Model); Firma is a field outside any source. The preview callback
        // copies each template it receives, so podglady.size() counts the previews.
        okno = std::make_unique<ReportDesigner>(
            plik,
            DesignerFields{{{QStringLiteral("frDBDSKasy"),
                             {QStringLiteral("NrUnikatowy"), QStringLiteral("Model")}}},
                           {QStringLiteral("Firma")}},
            [this](const Template& t, QWidget*) { podglady.push_back(t); });
        ASSERT_TRUE(okno->isLoaded());
        // The canvas gets its final size and pending events run before any test converts
        // millimetres to pixels.
        okno->resize(1200, 900);
        okno->show();
        QCoreApplication::processEvents();
    }
    DesignerModel& m() { return okno->model(); }
    QTableWidget* tabela() const {
        return okno->findChild<QTableWidget*>(QStringLiteral("propertyTable"));
    }
    // Searches the first column for a property key, one row at a time; returns -1 when the table
    // has no such row, for instance when a band of another kind is selected.
    int wiersz(const QString& klucz) const {
        for (int r = 0; r < tabela()->rowCount(); ++r)
            if (tabela()->item(r, 0)->text() == klucz) return r;
        return -1;
    }
    // Returns the marker <brak> for an absent key, so an expectation fails with a readable value
    // instead of dereferencing a null item.
    QString wartosc(const QString& klucz) const {
        const int r = wiersz(klucz);
        return r < 0 ? QStringLiteral("<brak>") : tabela()->item(r, 1)->text();
    }
    // The band of the given name in the model's list.
    int pasmo(const QString& nazwa) {
        // Gives the position in m().bands(), which is the index selectedBand() returns and
        // BandPlace::entry holds; -1 when no band has that name.
        for (size_t i = 0; i < m().bands().size(); ++i)
            if (m().bands()[i].band->name == nazwa) return int(i);
        return -1;
    }
    // Widget pixels of a point of a band (millimetres from its corner).
    QPoint punkt(int band, QPointF mm) const {
        // Looks the entry up in the design layout of page 0, adds the millimetre offset to the
        // top-left of its area and converts the sum to widget pixels, rounding; a band not laid
        // out on page 0 yields (0,0). Example: punkt(kasy, {10, 3}) is 10 mm right of and 3 mm
        // below the corner of band Kasy.
        for (const BandPlace& b : designLayout(okno->model(), 0))
            if (b.entry == band) return okno->canvas()->toPixels(b.area.topLeft() + mm).toPoint();
        return {};
    }
    // Searches every band of a template by object name; throws runtime_error when no object
    // matches, and bad_variant_access when the match is not a text object.
    const TextObject& tekst(const Template& t, const QString& nazwa) const {
        for (const Band* b : allBands(t))
            for (const TemplateObject& o : b->objects)
                if (boxOf(o).name == nazwa) return std::get<TextObject>(o);
        throw std::runtime_error("brak obiektu");
    }

    QTemporaryDir katalog;
    QString plik;
    // Declared before okno, and members are destroyed in reverse order, so the designer is
    // destroyed while the scripted answers still exist.
    test::ScriptedUi ui;
    std::vector<Template> podglady;
    std::unique_ptr<ReportDesigner> okno;
};

TEST_F(OknoProjektantaTest, PasmoZDrzewaWypelniaWlasciwosci) {
    auto* drzewo = okno->findChild<QTreeWidget*>(QStringLiteral("bandTree"));
    QTreeWidgetItem* grupa = nullptr;
    // Keeps the last item whose caption starts with the group-header prefix; kLista has one group,
    // so there is exactly one match.
    for (QTreeWidgetItemIterator it(drzewo); *it; ++it)
        if ((*it)->text(0).startsWith(QStringLiteral("Nagłówek grupy"))) grupa = *it;
    ASSERT_NE(grupa, nullptr);
    drzewo->setCurrentItem(grupa);
    // setCurrentItem does not emit itemClicked, so the click signal the designer reacts to is
    // raised by hand.
    Q_EMIT drzewo->itemClicked(grupa, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(m().selectedBand(), pasmo(QStringLiteral("Model")));
    EXPECT_EQ(wartosc(QStringLiteral("name")), "Model");
    EXPECT_EQ(wartosc(QStringLiteral("condition")), "frDBDSKasy.Model");
    EXPECT_EQ(wartosc(QStringLiteral("height")), "8");

    // A wrong condition is refused with the engine's message and its position.
    tabela()
        ->item(wiersz(QStringLiteral("condition")), 1)
        ->setText(QStringLiteral("frDBDSKasy.Model +"));
    QCoreApplication::processEvents();
    // A refused condition shows exactly one message, puts the old condition back in the cell and
    // leaves the model unmodified, so there is nothing to save.
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst, "Niespodziewany koniec wyrażenia.");
    EXPECT_EQ(wartosc(QStringLiteral("condition")), "frDBDSKasy.Model");
    EXPECT_FALSE(m().isModified());

    // A choice from its box: the band repeats on each page.
    auto* powtarzaj = tabela()->findChild<QComboBox*>(QStringLiteral("prop_repeat"));
    ASSERT_NE(powtarzaj, nullptr);
    // Changing the combo's text commits the property; the band's repeat flag follows once queued
    // events have run.
    powtarzaj->setCurrentText(QStringLiteral("true"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(m().bands()[pasmo(QStringLiteral("Model"))].band->repeat);
}

// An object dragged with the mouse lands on the 1 mm grid and the preview shows it moved.
TEST_F(OknoProjektantaTest, MyszPrzesuwaObiektWidocznyWPodgladzie) {
    const int kasy = pasmo(QStringLiteral("Kasy"));
    QWidget* plotno = okno->canvas();
    // The point (10, 3) mm lies inside object Nr (left 5, width 60, top 0, height 6 in kLista), so
    // the press selects object 0 of band Kasy.
    const QPoint start = punkt(kasy, QPointF(10, 3));
    QTest::mousePress(plotno, Qt::LeftButton, {}, start);
    EXPECT_EQ(m().selectedBand(), kasy);
    EXPECT_EQ(m().selectedObjects(), std::vector<int>{0});
    // The target moves the object by 20.4 mm and 0.3 mm: left 5 + 20.4 = 25.4 snaps to 25, and top
    // 0 + 0.3 snaps to 0 on the 1 mm grid.
    const QPoint koniec = punkt(kasy, QPointF(10 + 20.4, 3 + 0.3));
    // The move event is built by hand so that it carries the held left button in its buttons
    // state, as a real drag does.
    QMouseEvent ruch(QEvent::MouseMove, koniec, plotno->mapToGlobal(koniec), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(plotno, &ruch);
    QTest::mouseRelease(plotno, Qt::LeftButton, {}, koniec);
    // The model holds the new place as soon as the button is released; the property table shows it
    // only after queued events run.
    EXPECT_EQ(tekst(m().tmpl(), "Nr").left, 25);
    EXPECT_EQ(tekst(m().tmpl(), "Nr").top, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(wartosc(QStringLiteral("left")), "25");

    // The preview action hands the edited template to the callback exactly once.
    okno->action(QStringLiteral("actPreview"))->trigger();
    ASSERT_EQ(podglady.size(), 1u);
    // Two rows of one model form one group, so the first Nr line reads "1. A1", built from
    // [LINE()] and NrUnikatowy.
    MemoryDataSource kasyDane({QStringLiteral("NrUnikatowy"), QStringLiteral("Model")},
                              {{QStringLiteral("A1"), QStringLiteral("Elzab")},
                               {QStringLiteral("A2"), QStringLiteral("Elzab")}});
    Report raport;
    raport.setTemplate(podglady[0]);
    raport.addDataSource(QStringLiteral("frDBDSKasy"), &kasyDane);
    const PrepareResult p = raport.prepare();
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    const auto wiersze = p.report.pages.at(0).itemsOf(QStringLiteral("Nr"));
    ASSERT_EQ(wiersze.size(), 2u);
    EXPECT_EQ(wiersze[0]->text, "1. A1");
    EXPECT_DOUBLE_EQ(wiersze[0]->rect.left(), 10 + 25);  // the page margin plus the new place
    // The template on disk is untouched until Save.
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(kLista));
}

// One click on each object of every template the program ships picks it, whatever the click
// rebuilds in the designer.
TEST(ProjektantWzorcowDomyslnych, KlikniecieKazdegoObiektu) {
    test::ScriptedUi ui;
    const QDir fabryczne(test::FolderProgramowTestu() + QStringLiteral("/DefaultReport"));
    const QStringList wzorce = fabryczne.entryList({QStringLiteral("*.fr3")});
    // Requiring more than 20 templates keeps the loop from passing with nothing checked when the
    // folder is empty or wrong.
    ASSERT_GT(wzorce.size(), 20);
    QTemporaryDir katalog;
    int klikniete = 0;
    for (const QString& n : wzorce) {
        SCOPED_TRACE(n.toStdString());
        const QString plik = katalog.filePath(n);
        // Each template is copied into the temporary folder, so the designer never works on the
        // shipped file.
        ASSERT_TRUE(QFile::copy(fabryczne.filePath(n), plik));
        ReportDesigner okno(plik, DesignerFields{}, [](const Template&, QWidget*) {});
        ASSERT_TRUE(okno.isLoaded());
        okno.resize(1200, 900);
        okno.show();
        DesignerModel& m = okno.model();
        for (int strona = 0; strona < int(m.tmpl().pages.size()); ++strona) {
            // The page is made current before its layout gives the click points, so the clicks
            // land on the page the canvas shows.
            m.setCurrentPage(strona);
            for (const BandPlace& miejsce : designLayout(m, strona)) {
                // The band is looked up again through m.bands() for every object instead of being
                // held by reference, since a click may rebuild the designer's structures.
                const int obiekty = int(m.bands()[miejsce.entry].band->objects.size());
                for (int i = 0; i < obiekty; ++i) {
                    const ObjectBox& b = boxOf(m.bands()[miejsce.entry].band->objects[i]);
                    const QPointF srodek(b.left + b.width / 2, b.top + b.height / 2);
                    // The model is asked first which object the centre hits, because objects may
                    // overlap; when it answers -1, only the band selection is checked.
                    const int trafiony = m.objectAt(miejsce.entry, srodek);
                    const QPoint punkt =
                        okno.canvas()->toPixels(miejsce.area.topLeft() + srodek).toPoint();
                    QTest::mouseClick(okno.canvas(), Qt::LeftButton, {}, punkt);
                    ++klikniete;
                    EXPECT_EQ(m.selectedBand(), miejsce.entry) << b.name.toStdString();
                    if (trafiony >= 0)
                        EXPECT_EQ(m.selectedObjects(), std::vector<int>{trafiony}) << b.name.toStdString();
                }
            }
        }
    }
    // Across all templates, more than 500 objects must have been clicked.
    EXPECT_GT(klikniete, 500);
}

TEST_F(OknoProjektantaTest, KlawiszeNarzedziaIPola) {
    const int kasy = pasmo(QStringLiteral("Kasy"));
    // A text placed with its tool, then a field from the list inserted into it.
    okno->action(QStringLiteral("actText"))->trigger();
    // The point (100.2, 0.4) mm lies in band Kasy: the new text becomes object 1 after Nr, its
    // left snaps to 100, and the tool unchecks after this one placement.
    QTest::mouseClick(okno->canvas(), Qt::LeftButton, {}, punkt(kasy, QPointF(100.2, 0.4)));
    EXPECT_FALSE(okno->action(QStringLiteral("actText"))->isChecked());
    ASSERT_EQ(m().selectedObjects(), std::vector<int>{1});
    auto* pola = okno->findChild<QTreeWidget*>(QStringLiteral("fieldList"));
    // Child 1 of the first source is Model, because DesignerFields listed NrUnikatowy first; the
    // double-click inserts the bracketed field into the selected text.
    QTreeWidgetItem* model = pola->topLevelItem(0)->child(1);
    pola->setCurrentItem(model);
    Q_EMIT pola->itemDoubleClicked(model, 0);
    const auto& nowy = std::get<TextObject>(m().bands()[kasy].band->objects[1]);
    EXPECT_EQ(nowy.text, "[frDBDSKasy.Model]");
    EXPECT_EQ(nowy.left, 100);

    // Right moves the selection by 1 mm and Shift+Right by 0.1 mm: 100 → 101 → 101.1.
    QTest::keyClick(okno->canvas(), Qt::Key_Right);
    QTest::keyClick(okno->canvas(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(std::get<TextObject>(m().bands()[kasy].band->objects[1]).left, 101.1);
    // Each key press is its own undo step: two undos return the left edge to 100, and one redo
    // brings it to 101.
    okno->action(QStringLiteral("actUndo"))->trigger();
    okno->action(QStringLiteral("actUndo"))->trigger();
    EXPECT_EQ(std::get<TextObject>(m().bands()[kasy].band->objects[1]).left, 100);
    okno->action(QStringLiteral("actRedo"))->trigger();
    EXPECT_EQ(std::get<TextObject>(m().bands()[kasy].band->objects[1]).left, 101);
}

TEST_F(OknoProjektantaTest, AnulowanieNiezapisanychZmianZostawiaOkno) {
    // Nudging object 0 of Kasy down with the arrow key leaves unsaved changes, so closing asks a
    // question.
    m().select(pasmo(QStringLiteral("Kasy")), {0});
    m().key(Qt::Key_Down, Qt::NoModifier);
    // Cancel at the save question keeps the window open; Yes then saves and closes, and the file
    // read back equals the model's template.
    ui.odpowiedzi = {mrCancel};
    okno->reject();
    EXPECT_TRUE(okno->isVisible());
    EXPECT_EQ(ui.okna().size(), 1u);
    ui.odpowiedzi = {mrYes};
    okno->reject();
    EXPECT_FALSE(okno->isVisible());
    EXPECT_TRUE(okno->wasSaved());
    EXPECT_EQ(readTemplateFile(plik).tmpl, m().tmpl());
}

TEST_F(OknoProjektantaTest, GrupaZWarunkiemIUstawieniaStrony) {
    m().select(pasmo(QStringLiteral("Kasy")));
    // The prompt for the new group's condition is answered from ui.wpisy; a valid condition adds a
    // second group to the first data band.
    ui.wpisy = {QStringLiteral("LEFT(frDBDSKasy.NrUnikatowy, 1)")};
    ASSERT_TRUE(okno->addBand(BandKind::GroupHeader));
    EXPECT_EQ(m().tmpl().pages[0].data[0].groups.size(), 2u);
    // In "LEFT(, 1)" the comma is the sixth character, which the message reports as its position.
    ui.wpisy = {QStringLiteral("LEFT(, 1)")};
    EXPECT_FALSE(okno->addBand(BandKind::GroupHeader));
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_TRUE(ui.okna()[0].tekst.contains("„,” na pozycji 6"))
        << ui.okna()[0].tekst.toStdString();

    // The page set-up dialog is answered with the current page settings turned to landscape, with
    // width and height swapped to 297 × 210; pageSetup applies them to page 0.
    test::SkryptowaneDialogiDruku dialogi;
    PageSettings s = pageSettingsOf(m().tmpl().pages[0]);
    s.orientation = Orientation::Landscape;
    s.width = 297;
    s.height = 210;
    dialogi.ustawienia = {s};
    ASSERT_TRUE(okno->pageSetup());
    EXPECT_EQ(m().tmpl().pages[0].width, 297);
}

TEST(ProjektantPliku, UszkodzonyWzorNieOtwieraOkna) {
    test::ScriptedUi ui;
    QTemporaryDir katalog;
    const QString plik = katalog.filePath(QStringLiteral("Obcy.fr3"));
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A well-formed XML file whose root element is not the designer's own.
    f.write("<?xml version=\"1.0\"?><TfrxReport/>");
    f.close();
    // designReport returns false without showing a designer, and its one message names the root
    // element it found.
    EXPECT_FALSE(designReport(plik, {}, {}));
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_TRUE(ui.okna()[0].tekst.contains("TfrxReport"));
}

// The preview puts the designed template in the report only while it is shown: a preparation
// that fails says why and the report keeps its own template.
TEST(ProjektantPodglad, PodgladNaDanychRaportuZostawiaJegoWzor) {
    test::ScriptedUi ui;
    // A report of three registers; its own template is copied so it can be compared after the
    // preview.
    test::RaportKas r(3);
    const Template wlasny = r.raport.tmpl();
    Template projekt = wlasny;
    // The object is added only to the page header of a copy, and its expression makes the
    // preparation fail.
    TextObject dzielenie;
    dzielenie.name = QStringLiteral("Dzielenie");
    dzielenie.width = 20;
    dzielenie.height = 5;
    dzielenie.text = QStringLiteral("[1 / 0]");
    projekt.pages[0].pageHeader->objects.push_back(dzielenie);
    // previewOn returns the preview callback bound to this report; calling it with no parent runs
    // the preparation once.
    previewOn(r.raport)(projekt, nullptr);
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_TRUE(ui.okna()[0].tekst.contains("Dzielenie")) << ui.okna()[0].tekst.toStdString();
    EXPECT_EQ(r.raport.tmpl(), wlasny);
}

}  // namespace
