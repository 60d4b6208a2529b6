/*
 * Tests for the printout window and the envelope dialog, built on the WydrukiTest fixture. Before
 * each window test the fixture sets a main window and writes Lista.fr3 into the templates folder.
 * That template has one data band over frDSProducent that prints KodProducenta. Tests then set
 * user rights, register or swap dialogs, and check which actions are enabled, what preview, print
 * and export produce, and what the envelope dialog returns and stores. Dialogs are answered
 * through the UstawPokazywanie hooks, so nothing blocks. Each test restores any global it replaced
 * (main window, print dialogs, window registry entry, display hooks) before it ends.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

#include "Wydruki.h"
#include "core/Uprawnienia.h"
#include "printouts/Rejestracja.h"
#include "printouts/UstawKoperte.h"
#include "printouts/engine/ui/PrintDialogs.h"
#include "printouts/engine/ui/ReportDesigner.h"
#include "shell/FormaBazowa.h"
#include "shell/WindowRegistry.h"
#include "support/TestEnv.h"

namespace rpr::test {

namespace {

// Counts the print dialogs asked for; answers OK.
struct LiczonyDialog : report::PrintDialogs {
    // Number of askPrinter calls, so a test can tell whether printing went through the printer
    // dialog.
    int pytan = 0;
    // Answers true, as if the user confirmed, so printing carries on after the dialog.
    bool askPrinter(QPrinter&, int, QWidget*) override {
        ++pytan;
        return true;
    }
    // Reports the page setup dialog as cancelled, leaving the settings untouched.
    bool askPageSetup(report::PageSettings&, const QString&, QWidget*) override { return false; }
};

class OknoWydrukuTest : public WydrukiTest {
protected:
    // The template is written before any window exists, because each window loads its template by
    // name when it is built.
    OknoWydrukuTest() {
        UstawGlowneOkno(&glowne);
        ZapiszWzorzec(folderWzorcow() + "/Lista.fr3",
                      WzorzecListy("frDSProducent", "[frDSProducent.KodProducenta]"));
    }
    // Clears the main window pointer before the member `glowne` is destroyed, since members die
    // after this body runs.
    ~OknoWydrukuTest() override { UstawGlowneOkno(nullptr); }
    // findChild's result is used without a check, so the action name must exist on the window.
    static bool wlaczona(QWidget& okno, const char* akcja) {
        return okno.findChild<QAction*>(akcja)->isEnabled();
    }
    QWidget glowne;
};

// Runs the same checks without and with the template editing right, so only the EdtPrn actions may
// differ between passes.
TEST_F(OknoWydrukuTest, BezPrawaDoWzorcowAkcjeEdtPrnWylaczoneReszteDziala) {
    for (bool prawo : {false, true}) {
        SCOPED_TRACE(prawo);
        // All rights are reset on each pass so nothing from the previous pass carries over.
        PrawaUzytkownika = {};
        PrawaUzytkownika.CanPrint = true;
        PrawaUzytkownika.CanEditPrn = prawo;
        OknoWydrukuTestowe okno(RodzajOknaWydruku::TFormWydruki, "Lista.fr3", "wlasne/kasy");
        for (const char* a : {"acPrzywrocDomyslne_EdtPrn", "acWybierzWzorzec_EdtPrn",
                              "acKopuj_EdtPrn", "acUsun_EdtPrn"})
            EXPECT_EQ(wlaczona(okno, a), prawo) << a;
        // Without the report designer these stay off whatever the right.
        EXPECT_FALSE(wlaczona(okno, "acProjektuj_EdtPrn"));
        // acNowy_EdtPrn is off too, and acProjektujExecute reports false while no designer is
        // registered.
        EXPECT_FALSE(wlaczona(okno, "acNowy_EdtPrn"));
        EXPECT_FALSE(okno.acProjektujExecute());
        for (const char* a : {"ActionDrukuj", "ActionPodglad", "ActionZamknij"})
            EXPECT_TRUE(wlaczona(okno, a)) << a;
        EXPECT_TRUE(okno.ActionPodgladExecute());
        // podgladow lives in the fixture and is not reset between passes, so it reads 1 after the
        // first pass (prawo false) and 2 after the second.
        EXPECT_EQ(podgladow, prawo ? 2 : 1);
        // The export menu holds what the engine exports, in its order.
        QStringList pozycje;
        for (QAction* a : DMRaporty->PopupMenu(&okno)->actions()) pozycje << a->text();
        EXPECT_EQ(pozycje, (QStringList{"Eksport do csv", "Eksport do rtf", "Eksport do ODS",
                                        "Eksport do ODT", "Eksport do HTML", "Eksport do PDF",
                                        "XLS"}));
        // ui.pliki supplies the file name the save dialog would return, and the first menu action
        // is the csv export.
        const QString csv = dir.filePath("lista.csv");
        ui.pliki = {csv};
        EXPECT_TRUE(okno.Eksportuj(DMRaporty->PopupMenu(&okno)->actions().front()->objectName()));
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The exported file must hold data read from the module's test database, so the export ran
        // on real rows.
        EXPECT_TRUE(f.readAll().contains("NOVITUS"));
    }
}

TEST_F(OknoWydrukuTest, ProjektantZarejestrowanyWlaczaProjektowanie) {
    PrawaUzytkownika.CanEditPrn = true;
    QVariantList otwarte;
    WindowRegistry::global().registerModal(kProjektantRaportu,
                                           [&](QWidget*, const QVariantList& a) {
                                               otwarte = a;
                                               return QVariant(true);
                                           });
    {
        OknoWydrukuTestowe okno(RodzajOknaWydruku::TFormWydruki, "Lista.fr3");
        EXPECT_TRUE(wlaczona(okno, "acProjektuj_EdtPrn"));
        EXPECT_TRUE(okno.acProjektujExecute());
        // The designer gets exactly one argument: the full path of the template the window loaded.
        EXPECT_EQ(otwarte, QVariantList{folderWzorcow() + "/Lista.fr3"});
    }
    // Unregistered after the window's scope ends, so later tests see no designer.
    WindowRegistry::global().unregister(kProjektantRaportu);
}

// The registered designer opens on the template the window loaded, offers the module's sources
// and variables and previews on the module's data; the file stays as it was.
TEST_F(OknoWydrukuTest, ProjektowanieOtwieraProjektantaNaWczytanymWzorcu) {
    PrawaUzytkownika.CanEditPrn = true;
    // The test removes kProjektantRaportu at its end, so ZarejestrujWydruki is expected to have
    // registered the real designer under that name.
    ZarejestrujWydruki();
    const QString plik = folderWzorcow() + "/Lista.fr3";
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The template's bytes are kept so the test can check later that designing without saving left
    // the file as it was.
    const QByteArray przed = f.readAll();
    f.close();
    QString otwarty;
    report::DesignerFields pola;
    // Runs for each dialog shown. For the designer it records the file and fields, presses
    // preview, then rejects so nothing is saved. Any other dialog is simply rejected.
    odpowiedzOkna = [&](QDialog& d) {
        auto* projektant = qobject_cast<report::ReportDesigner*>(&d);
        if (!projektant) return int(QDialog::Rejected);
        otwarty = projektant->model().fileName();
        pola = projektant->model().fields();
        projektant->action(QStringLiteral("actPreview"))->trigger();
        return int(QDialog::Rejected);
    };
    {
        OknoWydrukuTestowe okno(RodzajOknaWydruku::TFormWydruki, "Lista.fr3", "wlasne/kasy");
        EXPECT_TRUE(wlaczona(okno, "acProjektuj_EdtPrn"));
        EXPECT_TRUE(wlaczona(okno, "acNowy_EdtPrn"));
        okno.findChild<QAction*>("acProjektuj_EdtPrn")->trigger();
        EXPECT_EQ(pokazaneOkna, QStringList{"ReportDesigner"});
        EXPECT_EQ(otwarty, plik);
        // The single preview comes from the actPreview trigger inside the designer.
        EXPECT_EQ(podgladow, 1);
        // The preview borrowed the module's report and gave its template back.
        EXPECT_EQ(DMRaporty->frxReport1.tmpl().pages.size(), 1u);
        EXPECT_EQ(DMRaporty->WczytanyWzorzec(), plik);
    }
    // Fields of closed datasets too: columns (qualified where delivered twice) and calculated.
    auto polaZrodla = [&](const char* nazwa) {
        for (const auto& s : pola.sources)
            if (s.name == nazwa) return s.fields;
        ADD_FAILURE() << nazwa;
        return QStringList();
    };
    EXPECT_TRUE(polaZrodla("frDSProducent").contains("KodProducenta"));
    EXPECT_TRUE(polaZrodla("frDBDSKasy").contains("Reparanci_1.Nazwisko"));
    for (const char* pole : {"zlec_kasy.Status", "TMInstal.UlicaNr"})
        EXPECT_TRUE(polaZrodla("frDSZlecenia").contains(pole)) << pole;
    EXPECT_TRUE(polaZrodla("frDSPozDZlecenia").contains("Wartosc"));
    // The exact count pins the whole list of sources offered to the designer.
    EXPECT_EQ(pola.sources.size(), 41u);
    EXPECT_TRUE(pola.variables.contains("CzyDrTyp"));
    EXPECT_TRUE(pola.variables.contains("stStopkaWydruku"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The designer was rejected, so the file's bytes must match the snapshot.
    EXPECT_EQ(f.readAll(), przed);
    WindowRegistry::global().unregister(kProjektantRaportu);
}

TEST_F(OknoWydrukuTest, DrukujBezOknaDrukowaniaProstoDoPliku) {
    LiczonyDialog dialogi;
    // The previous dialog provider is kept and put back after the window is gone.
    report::PrintDialogs* poprzednie = report::setPrintDialogs(&dialogi);
    const QString pdf = dir.filePath("wydruk.pdf");
    {
        OknoWydrukuTestowe okno(RodzajOknaWydruku::TFormWydruki, "Lista.fr3");
        // With an output file name set, printing writes a PDF instead of going to a printer.
        DMRaporty->frxReport1.printOptions().outputFileName = pdf;
        okno.findChild<QCheckBox*>("chkPRNDialog")->setChecked(false);
        EXPECT_TRUE(okno.ActionDrukujExecute());
        // An unchecked chkPRNDialog prints at once, without asking for a printer.
        EXPECT_EQ(dialogi.pytan, 0);
        EXPECT_TRUE(QFile::exists(pdf));
        okno.findChild<QCheckBox*>("chkPRNDialog")->setChecked(true);
        EXPECT_TRUE(okno.ActionDrukujExecute());
        EXPECT_EQ(dialogi.pytan, 1);
        // The box is unchecked again before closing, so the value stored on close is the one the
        // next window must read back.
        okno.findChild<QCheckBox*>("chkPRNDialog")->setChecked(false);
        okno.close();
    }
    report::setPrintDialogs(poprzednie);
    // The box is stored per window.
    OknoWydrukuTestowe nastepne(RodzajOknaWydruku::TFormWydruki, "Lista.fr3");
    EXPECT_FALSE(nastepne.findChild<QCheckBox*>("chkPRNDialog")->isChecked());
}

// "&Podgląd" and "&Drukuj" show their Alt letter, and Alt with it presses the button from any
// control of the window (the press shows at once; the click follows it).
TEST_F(OknoWydrukuTest, PodgladIDrukujZAltILitera) {
    PrawaUzytkownika.CanPrint = true;
    OknoWydrukuTestowe okno(RodzajOknaWydruku::TFormWydruki, "Lista.fr3");
    // Pressing the buttons must not start a real preview or print; only the pressed state is
    // checked.
    for (const char* a : {"ActionPodglad", "ActionDrukuj"})
        QObject::disconnect(okno.findChild<QAction*>(a), &QAction::triggered, nullptr, nullptr);
    okno.show();
    // Alt shortcuts are only delivered to the active window.
    QApplication::setActiveWindow(&okno);
    const struct {
        const char* przycisk;
        const char* tekst;
        Qt::Key litera;
    } przypadki[] = {{"btnPodglad", "&Podgląd", Qt::Key_P}, {"btnDrukuj", "&Drukuj", Qt::Key_D}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.przycisk);
        auto* b = okno.findChild<QAbstractButton*>(QString::fromLatin1(p.przycisk));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf8(p.tekst));
        // Focus is put on another control to show the shortcut works from anywhere in the window.
        okno.findChild<QCheckBox*>("chkPRNDialog")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), p.litera, Qt::AltModifier);
        EXPECT_TRUE(b->isDown());
    }
    okno.close();
}

TEST_F(OknoWydrukuTest, StronaWlasnychWzorcow) {
    PrawaUzytkownika.CanEditPrn = true;
    const QString d = folderWzorcow() + "/wlasne/kasy";
    ZapiszWzorzec(d + "/Moj.fr3",
                  WzorzecListy("frDSProducent", "moj [frDSProducent.KodProducenta]"));
    // Brak.fr3 does not exist, so the standard page has no template file to print.
    OknoWydrukuTestowe okno(RodzajOknaWydruku::TFormWydruki, "Brak.fr3", "wlasne/kasy");
    // On the own-templates page the restore and choose actions are off even with the editing
    // right.
    okno.showOwnPage(true);
    EXPECT_FALSE(wlaczona(okno, "acPrzywrocDomyslne_EdtPrn"));
    EXPECT_FALSE(wlaczona(okno, "acWybierzWzorzec_EdtPrn"));
    // Nothing selected: the balloon, nothing prepared.
    EXPECT_FALSE(DMRaporty->CoDrukowac(&okno));
    // ui.pokazane records each balloon with its text, title and the widget it points at.
    ASSERT_EQ(ui.pokazane.size(), 1u);
    EXPECT_EQ(ui.pokazane[0].tekst, "Zaznacz nazwę wzorca");
    EXPECT_EQ(ui.pokazane[0].tytul, "Zaznacz wzorzec");
    EXPECT_EQ(ui.pokazane[0].kotwica, okno.findChild<QListWidget*>("flbRaporty"));
    // The selected file is printed as it is, without the table.
    okno.selectOwnFile("Moj.fr3");
    ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
    EXPECT_EQ(DMRaporty->WczytanyWzorzec(), d + "/Moj.fr3");
    // Back on the standard page both actions come back on.
    okno.showOwnPage(false);
    EXPECT_TRUE(wlaczona(okno, "acPrzywrocDomyslne_EdtPrn"));
    EXPECT_TRUE(wlaczona(okno, "acWybierzWzorzec_EdtPrn"));
    // The recorded messages are cleared so only the message from the next call is compared.
    ui.wyczysc();
    // The standard page now needs Brak.fr3, which is missing, so preparation fails with a message.
    EXPECT_FALSE(DMRaporty->CoDrukowac(&okno));
    EXPECT_EQ(ui.teksty(), QStringList{"Brak pliku wzoru wydruku"});
}

// --- Envelope dialog ---------------------------------------------------------------------------

QList<report::PaperInfo> Papiery() {
    // Three standard papers with sizes in millimetres, and the user-defined entry whose size is
    // left empty.
    return {{"A4", 9, {210, 297}},
            {"DL", 27, {110, 220}},
            {"Koperta C6", 31, {114.3, 162.6}},
            {report::userDefinedPaperName(), report::kUserDefinedPaper, {}}};
}

TEST(UstawKoperte, PapierStandardowyIWlasny) {
    struct Przypadek {
        const char* opis;
        QString rodzaj;   // stored
        // Example: "ułamki obcięte" picks Koperta C6 (114.3 x 162.6) and expects 114 x 162, so
        // fractions are truncated, not rounded.
        QString wybrany;  // chosen in the dialog (empty: kept)
        bool ok;
        QString wynikRodzaj;
        quint16 szer, wys;
        bool edytowalne;
    } przypadki[] = {
        {"standardowy pokazuje swoje wymiary", "A4", "DL", true, "DL", 110, 220, false},
        {"ułamki obcięte", "A4", "Koperta C6", true, "Koperta C6", 114, 162, false},
        {"własny rozmiar zostaje", report::userDefinedPaperName(), "", true,
         report::userDefinedPaperName(), 250, 125, true},
        {"nieznany papier: bez wyboru", "Letter", "", true, "", 250, 125, true},
        {"anuluj nic nie zmienia", "A4", "DL", false, "A4", 250, 125, false},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // The QPointer tracks the dialog, so the delete at the end is a no-op if the dialog is
        // already gone.
        auto* okno = new TformUstawKoperte(nullptr, Papiery());
        QPointer<TformUstawKoperte> straz = okno;
        auto* combo = okno->findChild<QComboBox*>("ComboBoxRodzPapieru");
        auto* wys = okno->findChild<QDoubleSpinBox*>("EditWys");
        auto* szer = okno->findChild<QDoubleSpinBox*>("EditSzer");
        // The hook replaces exec. It picks the paper when one is given, checks that the size
        // fields are editable only when the case says so, then returns the case's answer.
        PokazywanieWydrukow poprzednie =
            UstawPokazywanie({[&](QDialog&) {
                                  if (!p.wybrany.isEmpty()) combo->setCurrentText(p.wybrany);
                                  EXPECT_EQ(wys->isEnabled(), p.edytowalne);
                                  EXPECT_EQ(szer->isEnabled(), p.edytowalne);
                                  return p.ok ? QDialog::Accepted : QDialog::Rejected;
                              },
                              {}});
        // 250 x 125 are start values. They survive a cancel, a user-defined paper and an unknown
        // paper such as Letter, which also leaves the kind empty.
        quint16 s = 250, w = 125;
        QString rodzaj = p.rodzaj;
        EXPECT_EQ(okno->Execute(s, w, rodzaj), p.ok);
        EXPECT_EQ(rodzaj, p.wynikRodzaj);
        EXPECT_EQ(s, p.ok ? p.szer : 250);
        EXPECT_EQ(w, p.ok ? p.wys : 125);
        UstawPokazywanie(poprzednie);
        delete straz.data();
    }
}

TEST(UstawKoperte, RozmiarPonizej40NieDoWpisania) {
    TformUstawKoperte okno(nullptr, Papiery());
    // Sizes of 10 and 20 are raised to 40 each, the lowest the fields accept.
    okno.Pokaz(10, 20, report::userDefinedPaperName());
    quint16 s = 0, w = 0;
    QString r;
    okno.Odczytaj(s, w, r);
    EXPECT_EQ(s, 40);
    EXPECT_EQ(w, 40);
    // The description is the kind, then "\n\r", then the two sizes in the order passed, each with
    // mm.
    EXPECT_EQ(OpisKoperty("DL", 220, 110), "DL\n\r220mm x 110mm");
}

TEST(UstawKoperte, WartosciOknaZapisaneNiezaleznieOdOdpowiedzi) {
    // TestEnv keeps the stored settings separate from the real ones for this test.
    TestEnv env;
    Koperta k;
    k.Wczytaj("FormWydrukiFirm");
    // With nothing stored yet, the envelope reads as A4, 210 x 297.
    EXPECT_EQ(k.Opis(), "A4\n\r210mm x 297mm");
    // The dialog picks DL in both passes, but the stored kind and width change only when it is
    // accepted.
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        PokazywanieWydrukow poprzednie = UstawPokazywanie(
            {[&](QDialog& d) {
                 d.findChild<QComboBox*>("ComboBoxRodzPapieru")->setCurrentText("DL");
                 return ok ? QDialog::Accepted : QDialog::Rejected;
             },
             {}});
        Koperta wybrana;
        wybrana.Wczytaj("FormWydrukiFirm");
        EXPECT_EQ(WybierzKoperte(wybrana, "FormWydrukiFirm", Papiery()), ok);
        // After WybierzKoperte returns, the global dialog pointer is cleared.
        EXPECT_EQ(formUstawKoperte, nullptr);
        Koperta zapisana;
        zapisana.Wczytaj("FormWydrukiFirm");
        EXPECT_EQ(zapisana.pgRodzaj, ok ? "DL" : "A4");
        EXPECT_EQ(zapisana.pgSzerokosc, ok ? 110 : 210);
        UstawPokazywanie(poprzednie);
        // Saving a default Koperta resets the stored values, so the next pass starts from A4
        // again.
        Koperta{}.Zapisz("FormWydrukiFirm");
    }
}

}  // namespace

}  // namespace rpr::test
