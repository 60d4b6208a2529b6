/*
 * Exercises the printout windows for registers, register orders, additional lists and companies
 * against the test company, and their entries in the window registry. The fixture fills the
 * templates folder with the factory templates, sets the layout preference and opens the registers
 * list before any window is built. Drukuj sends a print from a window into a fresh PDF file and
 * reads its text back. Most tests drive a window, then check the template name it picks, the
 * variables and datasets the shared report gets from DMRaporty->CoDrukowac, or the counters and
 * protocol rows written to the database.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "Czytniki.h"
#include "OknoTestowe.h"
#include "Wydruki.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/OknaListy.h"
#include "printouts/Rejestracja.h"
#include "printouts/WydrDodat.h"
#include "printouts/WydrZlecDlaKas.h"
#include "printouts/WydrukiKas.h"
#include "printouts/WydrukiFirm.h"
#include "printouts/WzorceDomyslne.h"
#include "printouts/engine/DataSetSource.h"
#include "shell/ToggleSwitch.h"
#include "shell/WindowRegistry.h"
#include "shell/db/DateEdit.h"
#include "support/Klawisze.h"
#include "support/StatementCount.h"

namespace rpr::test {

namespace {

// A control of a window by its name.
template <class T>
T* k(QWidget& okno, const char* nazwa) {
    // findChild searches all descendants, not only direct children. A missing control is recorded
    // as a non-fatal failure tagged with the name, and null is returned.
    T* c = okno.findChild<T*>(QString::fromLatin1(nazwa));
    EXPECT_NE(c, nullptr) << nazwa;
    return c;
}
template <class T>
T* k(QWidget* okno, const char* nazwa) {
    // Pointer form for windows held by pointer. It dereferences okno, so okno must not be null.
    return k<T>(*okno, nazwa);
}

// The printout windows on the test company, with the default templates in the templates folder;
// printing goes to a PDF file instead of a printer.
class OknaWydrukowTest : public WydrukiTest {
protected:
    // The values put in preferencje.wartosci are what the windows read as the preferences form's
    // controls. Tests change ComboBoxWydrukiUSEdit and CzyPokwitNaDoleEdit there and see the
    // chosen template follow at once.
    OknaWydrukowTest() : preferencje(OknoListy::FormPreferencje) {
        // Runs in the constructor, before any window exists, because the windows look up their
        // templates by file name in this folder.
        UzupelnijFolderWzorcow(QStringLiteral(RPR_WZORCE_FABRYCZNE), folderWzorcow());
        // Starts every test on the one-page portrait layout of the taxpayer notification;
        // TekstDodatkowyIUkladFormularza later switches it to an index and to other texts.
        preferencje.wartosci["ComboBoxWydrukiUSEdit"] = QStringLiteral("Pionowo - 1 strona");
        // The registers list must be open so that tests can locate a row in it and the windows can
        // take its query, sort and filter.
        modul->ADSKasy->open();
    }

    // Reads one counter of one register. coalesce turns NULL into 0, so a register never counted
    // reads 0. The column name is spliced into the SQL as given, e.g. Licznik(1,
    // "tKasyLiczbaZgloszSerw") runs SELECT coalesce(tKasyLiczbaZgloszSerw, 0) FROM kasy WHERE Id =
    // 1.
    int Licznik(int id, const char* kolumna) {
        return modul->ADOConReparant
            .scalar(QStringLiteral("SELECT coalesce(%1, 0) FROM kasy WHERE Id = %2").arg(kolumna).arg(id))
            .toInt();
    }

    // Prints through the window's action into a PDF file; its text.
    QString Drukuj(PrintoutWindow& okno) {
        // Every check box anywhere in the window whose object name ends in PRNDialog is cleared
        // before the print; a window with none is left as it is.
        for (QCheckBox* c : okno.findChildren<QCheckBox*>())
            if (c->objectName().endsWith("PRNDialog")) c->setChecked(false);
        // Pre-incrementing wydrukow gives wydruk1.pdf, wydruk2.pdf and so on, so each print of a
        // test gets its own file in the test directory.
        const QString pdf = QDir(dir.path()).filePath(QStringLiteral("wydruk%1.pdf").arg(++wydrukow));
        // The output file is set on the report held by DMRaporty, which every printout window
        // shares, so it must be set again before each print.
        DMRaporty->frxReport1.printOptions().outputFileName = pdf;
        // A print that fails returns an empty string, so any contains check on the result fails.
        if (!okno.ActionDrukujExecute()) return {};
        // pdftotext writes the text to standard output when "-" is given as its output. Without
        // the tool "?" is returned, and the content checks on it then fail.
        return jestProgram("pdftotext") ? narzedzie("pdftotext", {pdf, "-"}) : QStringLiteral("?");
    }

    OknoTestowe preferencje;
    // Counts the prints of the current test, only to number the PDF files.
    int wydrukow = 0;
};

// --- Register printouts --------------------------------------------------------------------------

TEST_F(OknaWydrukowTest, LicznikJednejKasyToKasaOknaNieBiezacyWiersz) {
    // The list stands on register 2 while the window is built for register 1, so the counter must
    // follow the window's register and not the list's row.
    ASSERT_TRUE(modul->ADSKasy->locate("Id", 2));
    TFormWydruki okno(1);
    // The option to print the ticked registers is enabled only when some register is ticked, as
    // ZawiadomieniePodatnikaZaznaczonychKasPodnosiKazda shows.
    EXPECT_FALSE(okno.slDrukZaznaczonych()->isEnabled());  // nothing ticked
    EXPECT_EQ(okno.NazwaWzorca(), "Zg_kasy.fr3");
    okno.ActionPodgladExecute();
    EXPECT_EQ(Licznik(1, "tKasyLiczbaZgloszSerw"), 0);  // a preview raises nothing
    // The export action is found by its text among the shared report menu's actions. The target
    // PDF path is given before Eksportuj runs with that action's object name.
    for (QAction* a : DMRaporty->PopupMenu(&okno)->actions())
        if (a->text() == "Eksport do PDF") {
            ui.pliki = {QDir(dir.path()).filePath("eksport.pdf")};
            EXPECT_TRUE(okno.Eksportuj(a->objectName()));
        }
    EXPECT_EQ(Licznik(1, "tKasyLiczbaZgloszSerw"), 0);  // nor does an export
    // Only a real print raises the counter: register 1 goes from 0 to 1 and register 2, the list's
    // row, stays 0.
    const QString tekst = Drukuj(okno);
    EXPECT_TRUE(tekst.contains("BCA12345678")) << tekst.toStdString();
    EXPECT_EQ(Licznik(1, "tKasyLiczbaZgloszSerw"), 1);
    EXPECT_EQ(Licznik(2, "tKasyLiczbaZgloszSerw"), 0);
    // Printing another item leaves the notification counter at 1.
    okno.WybierzPozycje(TFormWydruki::ProtokolWdrozenia);  // not a notification
    Drukuj(okno);
    EXPECT_EQ(Licznik(1, "tKasyLiczbaZgloszSerw"), 1);
}

// The window opens with the focus on its list of printouts: Down chooses the next one at once,
// and the list's selected row shows where the keys go (the highlight only while it has the focus).
TEST_F(OknaWydrukowTest, OtwieraSieNaLiscieWydrukow) {
    TFormWydruki okno(1);
    okno.show();
    QApplication::setActiveWindow(&okno);
    auto* lista = k<QListWidget>(okno, "AdvVerticalPolyList1");
    // Before any key is pressed the focus must already be on the list, so the Down that follows
    // moves through the printouts.
    ASSERT_EQ(QApplication::focusWidget(), lista);
    kliknij(Qt::Key_Down);
    EXPECT_EQ(okno.pozycja(), TFormWydruki::ZawiadomieniePodatnika);
    // Samples the pixel two columns in from the right edge of the current item, at its vertical
    // middle, from a grab of the viewport. That is where the selection highlight shows and item
    // text does not.
    const auto tlo = [lista] {
        const QRect r = lista->visualItemRect(lista->currentItem());
        return lista->viewport()->grab().toImage().pixelColor(r.right() - 2, r.center().y());
    };
    const QColor zFokusem = tlo();
    // Tab moves the focus off the list, and the sampled colour must change. Shift+Tab brings it
    // back, and the colour must match the first sample.
    kliknij(Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), lista);
    EXPECT_NE(tlo(), zFokusem);
    kliknij(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), lista);
    EXPECT_EQ(tlo(), zFokusem);
}

// A window whose printouts are chosen by radio buttons on a page of tabs opens on the chosen one,
// not on the tabs, and Down chooses the next.
TEST_F(OknaWydrukowTest, FormularzeZlecenOtwierajaSieNaWyborze) {
    // The orders dataset is opened before the window is built, because the window opens on the
    // chosen order's form.
    modul->ADSZlecKas->open();
    TFormWydrZlecKas okno;
    okno.show();
    QApplication::setActiveWindow(&okno);
    auto* wybrany = qobject_cast<QRadioButton*>(QApplication::focusWidget());
    ASSERT_TRUE(wybrany);
    EXPECT_TRUE(wybrany->isChecked());
    // Down must move the focus to another radio button and check it in the same step.
    kliknij(Qt::Key_Down);
    auto* nastepny = qobject_cast<QRadioButton*>(QApplication::focusWidget());
    ASSERT_TRUE(nastepny);
    EXPECT_NE(nastepny, wybrany);
    EXPECT_TRUE(nastepny->isChecked());
}

TEST_F(OknaWydrukowTest, ZawiadomieniePodatnikaZaznaczonychKasPodnosiKazda) {
    // Ticking registers 1 and 2 is what enables the option to print the ticked ones.
    modul->ADOConReparant.execute("UPDATE kasy SET Wybrana = 1 WHERE Id IN (1, 2)");
    TFormWydruki okno(1);
    ASSERT_TRUE(okno.slDrukZaznaczonych()->isEnabled());
    okno.UstawDrukZaznaczonych(true);
    okno.WybierzPozycje(TFormWydruki::ZawiadomieniePodatnika);
    EXPECT_EQ(okno.NazwaWzorca(), "Zawiadomienie_podatnika.fr3");
    EXPECT_TRUE(Drukuj(okno).contains("ABA11111111"));
    // With the ticked print on, each ticked register is counted once, and register 3, not ticked,
    // is not counted.
    EXPECT_EQ(Licznik(1, "tKasyLiczbaZgloszPod"), 1);
    EXPECT_EQ(Licznik(2, "tKasyLiczbaZgloszPod"), 1);
    EXPECT_EQ(Licznik(3, "tKasyLiczbaZgloszPod"), 0);
}

TEST_F(OknaWydrukowTest, TekstDodatkowyIUkladFormularza) {
    // The second argument is the additional text; "Brak tekstu" yields an empty DodText.
    TFormWydruki okno(1, QStringLiteral("Brak tekstu"));
    // CoDrukowac fills the shared report's template and variables without printing, so the
    // variables can be read after it.
    ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
    EXPECT_EQ(DMRaporty->frxReport1.variable("DodText").toString(), "");
    EXPECT_EQ(DMRaporty->frxReport1.variable("var_data").toString(), "");
    // Once the signing date is ticked, var_data holds it as dd.MM.yyyy, e.g. 2026-03-02 becomes
    // "02.03.2026".
    k<QCheckBox>(okno, "chkDataPodpisaniaForm")->setChecked(true);
    k<rpr::db::DateEdit>(okno, "dePodpisanieFormularza")->setDate(QDate(2026, 3, 2));
    ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
    EXPECT_EQ(DMRaporty->frxReport1.variable("var_data").toString(), "02.03.2026");
    // This item keeps a date of its own, separate from the signing date set above.
    okno.WybierzPozycje(TFormWydruki::WniosekOOdczyt);  // its own date, ticked by default
    ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
    EXPECT_EQ(DMRaporty->frxReport1.variable("var_data").toString(), "16.03.2026");
    okno.WybierzPozycje(TFormWydruki::KartaKasy);
    ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
    // The registers card leaves var_data null rather than setting it to an empty string.
    EXPECT_TRUE(DMRaporty->frxReport1.variable("var_data").isNull());
    okno.WybierzPozycje(TFormWydruki::ZawiadomienieSerwisu);
    // The typed text reaches both DodText and TrybTxt in upper case, with the apostrophe kept.
    k<QComboBox>(okno, "cbTekstDodatkowy")->setEditText("Zmiana u O'Neila");
    ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
    EXPECT_EQ(DMRaporty->frxReport1.variable("DodText").toString(), "ZMIANA U O'NEILA");
    EXPECT_EQ(DMRaporty->frxReport1.variable("TrybTxt").toString(), "ZMIANA U O'NEILA");

    // The preferences window itself gives the combo's index.
    preferencje.wartosci["ComboBoxWydrukiUSEdit"] = 1;
    okno.WybierzPozycje(TFormWydruki::ZawiadomieniePodatnika);
    EXPECT_EQ(okno.NazwaWzorca(), "Zg_podatn_land_1.fr3");
    preferencje.wartosci["ComboBoxWydrukiUSEdit"] = QStringLiteral("Poziomo - 2 strony");
    okno.WybierzPozycje(TFormWydruki::ZawiadomieniePodatnika);
    EXPECT_EQ(okno.NazwaWzorca(), "Zg_podatn_land.fr3");
    // Prepares once with a real template loaded, so the next step shows that template is dropped
    // and not reused.
    ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
    // The empty fourth layout: no template, the one loaded before is not printed.
    preferencje.wartosci["ComboBoxWydrukiUSEdit"] = QString();
    ui.wyczysc();
    // With no template, preparing fails, one message is shown, and both the loaded template name
    // and the report's pages are emptied.
    EXPECT_FALSE(DMRaporty->CoDrukowac(&okno));
    EXPECT_EQ(ui.teksty(), QStringList{"Brak pliku wzoru wydruku"});
    EXPECT_TRUE(DMRaporty->WczytanyWzorzec().isEmpty());
    EXPECT_TRUE(DMRaporty->frxReport1.tmpl().pages.empty());
}

// The window takes the list's query, values, filter and sort for its table of registers when it
// opens, and reads the registers only when a printout is prepared.
TEST_F(OknaWydrukowTest, TheRegistersTableIsReadWhenPrintedNotWhenTheWindowOpens) {
    db::DataSet& lista = *modul->ADSKasy;
    // The sort is set on the list before the window opens, so the window's table must carry it
    // over.
    lista.setSort("NrUnikatowy DESC");
    // Counts the statements run on the registers connection from here on, so reads of the list's
    // query can be told apart by their text.
    test::StatementCount odczyty(modul->ADOConReparant.handle());
    TFormWydruki okno(1);
    // Opening the window must not run the list's query; preparing the table printout runs it
    // exactly once.
    EXPECT_EQ(odczyty.count(lista.commandText()), 0);
    okno.WybierzPozycje(TFormWydruki::TabelaKasProsta);
    ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
    EXPECT_EQ(odczyty.count(lista.commandText()), 1);
    db::DataSet& tabela = *DMRaporty->ADSKasyI;
    ASSERT_EQ(tabela.recordCount(), lista.recordCount());
    EXPECT_EQ(tabela.sort(), lista.sort());
    // The same rows in the same order, compared by Id, show that the table took the list's filter
    // and sort.
    for (int i = 0; i < lista.recordCount(); ++i)
        EXPECT_EQ(tabela.rowValue(i, tabela.fieldByName("Id").index()),
                  lista.rowValue(i, lista.fieldByName("Id").index()));
}

TEST_F(OknaWydrukowTest, TabelaKasZeStronyDoPrzegladuNiesieTrybyZawiadomien) {
    // A bare widget serves as the open registers list, and its StronaDoPrzegladu operation answers
    // true. That makes the window pick the review-page template TabelaKasDPrzegl.fr3.
    auto* lista = new QWidget;
    WindowRegistry& r = WindowRegistry::global();
    r.registerList("TFrmListaKasTC", [lista](QWidget*) { return lista; });
    r.registerOperation("TFrmListaKasTC", "StronaDoPrzegladu",
                        [](QWidget*, const QVariantList&) { return QVariant(true); });
    r.open("TFrmListaKasTC", nullptr);
    // The list form's CheckBox1 and CheckBox3 are the notification modes. TrybTxt joins their
    // texts, each followed by "; ".
    OknoTestowe listaKas(OknoListy::FrmListaKasTC);
    listaKas.wartosci["CheckBox1"] = true;
    listaKas.wartosci["CheckBox3"] = true;
    {
        TFormWydruki okno(1, QStringLiteral("Wymiana pamięci fiskalnej"));
        okno.WybierzPozycje(TFormWydruki::TabelaKasProsta);
        EXPECT_EQ(okno.NazwaWzorca(), "TabelaKasDPrzegl.fr3");
        ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
        EXPECT_EQ(DMRaporty->frxReport1.variable("TrybTxt").toString(),
                  "Na wezwanie podatnika; Po uprzednim telefonie; ");
        // Choosing a technician's table drops the review-page template for TblKas.fr3 and filters
        // on IReparantID together with the next-review date.
        okno.WybierzTabele(1, 1, true);  // a technician's registers: the list's page no longer
        EXPECT_EQ(okno.NazwaWzorca(), "TblKas.fr3");
        EXPECT_EQ(DMRaporty->ADSKasyI->filter(),
                  "IReparantID = 1 AND DataNastPrzegladu < #2026-03-16#");
    }
    r.unregister("TFrmListaKasTC");
    // The registry lambdas only hold the pointer, so the test deletes the widget itself.
    delete lista;
}

TEST_F(OknaWydrukowTest, WniosekOOdczytBezProtokoluNicNieZapisuje) {
    // All protocol rows ordered by ID, so equality means no row was added, removed or changed.
    auto wiersze = [&] {
        return modul->ADOConReparant.rows("SELECT * FROM TProtokolOdczytu ORDER BY ID");
    };
    const auto przed = wiersze();
    ASSERT_TRUE(modul->ADSKasy->locate("Id", 2));  // a register without a protocol
    {
        TFormWydruki okno(2);
        okno.WybierzPozycje(TFormWydruki::WniosekOOdczyt);
        // With no protocol for the register, the reason box is disabled. Choosing a reason, typing
        // one, preparing and leaving the item must all write nothing.
        EXPECT_FALSE(k<QWidget>(okno, "rboxPowodOdczytu")->isEnabled());
        okno.WybierzPowodOdczytu(3);
        okno.WpiszInnyPowod("awaria");
        ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
        // Leaving the read-out request for another item is the point at which its changes get
        // written, as the second half of the test shows.
        okno.WybierzPozycje(TFormWydruki::Koperta);
    }
    EXPECT_EQ(wiersze(), przed);
    // Register 1 has one: shown and left unchanged it stays as it was; a change is written.
    ASSERT_TRUE(modul->ADSKasy->locate("Id", 1));
    TFormWydruki okno(1);
    okno.WybierzPozycje(TFormWydruki::WniosekOOdczyt);
    // Showing the request and leaving it unchanged writes nothing.
    okno.WybierzPozycje(TFormWydruki::Koperta);
    EXPECT_EQ(wiersze(), przed);
    okno.WybierzPozycje(TFormWydruki::WniosekOOdczyt);
    okno.WybierzPowodOdczytu(3);
    okno.WpiszInnyPowod("awaria zasilacza");
    // Leaving after a change writes reason 3 and its text into the existing row. The row count
    // stays the same, so the row is updated in place.
    okno.WybierzPozycje(TFormWydruki::KartaKasy);
    EXPECT_EQ(modul->ADOConReparant.scalar("SELECT IDPwodu || ':' || Powod FROM TProtokolOdczytu").toString(),
              "3:awaria zasilacza");
    EXPECT_EQ(wiersze().size(), przed.size());
}

// The read-out request's dates show what the protocol holds: empty ones show empty, as the request
// prints them, and a date entered is the one written.
TEST_F(OknaWydrukowTest, DatyWnioskuOOdczytPokazaneJakZapisane) {
    // Reads one column of register 1's protocol row.
    const auto zapisana = [&](const char* kolumna) {
        return modul->ADOConReparant.scalar(
            QStringLiteral("SELECT %1 FROM TProtokolOdczytu WHERE KasaID = 1").arg(kolumna));
    };
    ASSERT_TRUE(modul->ADSKasy->locate("Id", 1));
    // Both dates start empty, so the empty edits checked below reflect the stored values.
    ASSERT_FALSE(db::JestData(zapisana("DataZakDzialnosci")));
    ASSERT_FALSE(db::JestData(zapisana("tProtOdczytuDataKoncaModulu")));
    TFormWydruki okno(1);
    okno.WybierzPozycje(TFormWydruki::WniosekOOdczyt);
    auto* koniec = k<db::DateEdit>(okno, "deDataZakonDzialalnosci");
    auto* pelny = k<db::DateEdit>(okno, "deDataZapelModulu");
    EXPECT_EQ(koniec->text(), QString());
    EXPECT_EQ(pelny->text(), QString());
    // Only the edited date is written, as a date serial; the untouched one stays empty.
    koniec->setDate(QDate(2026, 3, 2));
    okno.WybierzPozycje(TFormWydruki::KartaKasy);
    EXPECT_EQ(zapisana("DataZakDzialnosci").toDouble(), db::DoSerialu(QDate(2026, 3, 2)));
    EXPECT_FALSE(db::JestData(zapisana("tProtOdczytuDataKoncaModulu")));
}

TEST_F(OknaWydrukowTest, WniosekOOdczytToProtokolKasyOknaNieBiezacegoWiersza) {
    // Gives register 2 a protocol of its own, newID 5002 with reason 1, beside register 1's.
    modul->ADOConReparant.execute(
        "INSERT INTO TProtokolOdczytu (ID, newID, KasaID, ReparantID, IDPwodu, Powod) "
        "VALUES (2, 5002, 2, 1, 1, 'wymianą pamięci fiskalnej kasy')");
    const auto protokol = [&](int kasa) {
        return modul->ADOConReparant
            .scalar(QStringLiteral("SELECT coalesce(IDPwodu, -1) || ':' || coalesce(Powod, '') "
                                   "FROM TProtokolOdczytu WHERE KasaID = %1")
                        .arg(kasa))
            .toString();
    };
    const QString protokolA = protokol(1);
    // The list and the shared protocol dataset stand on register 1, and the window is built for
    // register 2.
    ASSERT_TRUE(modul->ADSKasy->locate("Id", 1));  // the list on A, the window for B
    modul->ADSProtOdczytu->open();
    TFormWydruki okno(2);
    okno.WybierzPozycje(TFormWydruki::WniosekOOdczyt);
    EXPECT_TRUE(k<QWidget>(okno, "rboxPowodOdczytu")->isEnabled());
    // The reason buttons show the protocol's stored IDPwodu, here 1.
    EXPECT_TRUE(k<QRadioButton>(okno, "rbPowod1")->isChecked());
    okno.WybierzPowodOdczytu(3);
    okno.WpiszInnyPowod("awaria zasilacza");
    okno.WybierzPozycje(TFormWydruki::KartaKasy);
    // Only register 2's protocol changes. The shared dataset stays on register 1, not editing and
    // with nothing pending.
    EXPECT_EQ(protokol(2), "3:awaria zasilacza");
    EXPECT_EQ(protokol(1), protokolA);
    EXPECT_EQ(modul->ADSProtOdczytu->fieldValue("KasaID").toInt(), 1);
    EXPECT_FALSE(modul->ADSProtOdczytu->editing());
    EXPECT_FALSE(modul->ADSProtOdczytu->hasPendingChanges());
    // The request and the protocol print the window's register's protocol with its lines, not
    // the one of the list's row; the other printouts keep the shared protocol.
    okno.WybierzPozycje(TFormWydruki::WniosekOOdczyt);
    const QString wniosek = Drukuj(okno);
    EXPECT_TRUE(wniosek.contains("awaria zasilacza")) << wniosek.toStdString();
    // The detail line is added for protocol 5002 after the write, so the protocol printout must
    // read its lines when it is prepared.
    modul->ADOConReparant.execute(
        "INSERT INTO TProtOdSzczeg (newIDProtokolu, LiteraStawki, Wartosc) VALUES (5002, 'G', 123.45)");
    okno.WybierzPozycje(TFormWydruki::ProtokolOdczytu);
    ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
    // Both report sources for the protocol and its lines point at datasets other than the shared
    // ones.
    for (const char* nazwa : {"frDBDSProtOdczytu", "frxDBDSProtOdSzczeg"}) {
        const auto* zrodlo = dynamic_cast<report::DataSetSource*>(DMRaporty->frxReport1.dataSource(nazwa));
        ASSERT_NE(zrodlo, nullptr) << nazwa;
        EXPECT_NE(zrodlo->dataSet(), modul->ADSProtOdczytu) << nazwa;
        EXPECT_NE(zrodlo->dataSet(), modul->ADSProtOdSzczeg) << nazwa;
    }
    const QString protokolB = Drukuj(okno);
    EXPECT_TRUE(protokolB.contains("awaria zasilacza")) << protokolB.toStdString();
    EXPECT_TRUE(protokolB.contains("G")) << protokolB.toStdString();
    // The amount 123.45 prints with a decimal comma.
    EXPECT_TRUE(protokolB.contains("123,45")) << protokolB.toStdString();
    // Any other printout goes back to the shared protocol dataset.
    okno.WybierzPozycje(TFormWydruki::KartaKasy);
    ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
    const auto* zrodlo =
        dynamic_cast<report::DataSetSource*>(DMRaporty->frxReport1.dataSource("frDBDSProtOdczytu"));
    ASSERT_NE(zrodlo, nullptr);
    EXPECT_EQ(zrodlo->dataSet(), modul->ADSProtOdczytu);
}

TEST_F(OknaWydrukowTest, ZamkniecieZRozpoczetaZmianaReparantaDoPrzegladu) {
    // Register 3's reviewing technician, 1 before any change here.
    const auto serwisant = [&] {
        return modul->ADOConReparant.scalar("SELECT IDSerwDoPrzegl FROM kasy WHERE Id = 3");
    };
    ASSERT_TRUE(modul->ADSKasy->locate("Id", 1));  // the list stands on another register
    // Each answer to the question on close is tried on a new window; only Yes must write the
    // change.
    for (int odpowiedz : {mrCancel, mrNo, mrYes}) {
        SCOPED_TRACE(odpowiedz);
        // The window is on the heap and watched by a QPointer, because a close that goes through
        // may destroy it.
        QPointer<TFormWydruki> okno = new TFormWydruki(3);
        okno->kasa().edit();
        okno->kasa().fieldByName("IDSerwDoPrzegl").setValue(2);
        ui.wyczysc();
        // Queues the answer the close question will get.
        ui.odpowiedzi.push_back(odpowiedz);
        okno->close();
        ASSERT_EQ(ui.okna().size(), 1u);
        EXPECT_EQ(ui.okna()[0].tekst, "Przypisano lub zmieniono reparanta do przeglądu!\r\nCzy zapisać?");
        EXPECT_EQ(ui.okna()[0].tytul, "Pytanie");
        // Cancel keeps the edit open and the window alive and still usable for preparing. The test
        // cancels the edit itself before the next round.
        if (odpowiedz == mrCancel) {
            EXPECT_TRUE(okno->kasa().editing());
            EXPECT_FALSE(okno->testAttribute(Qt::WA_DeleteOnClose));
            EXPECT_TRUE(DMRaporty->CoDrukowac(okno));  // still works
            okno->kasa().cancel();
        }
        EXPECT_EQ(serwisant().toInt(), odpowiedz == mrYes ? 2 : 1);
        // The QPointer is null if the window was already destroyed, and deleting null does
        // nothing.
        delete okno.data();
    }
    // A choice in the combo is written at once for the window's register.
    TFormWydruki okno(3);
    // Choosing in the combo writes at once and leaves no edit open, so closing asks nothing.
    okno.UstawReparantaDoPrzegladu(2);
    EXPECT_EQ(serwisant().toInt(), 2);
    EXPECT_FALSE(okno.kasa().editing());
}

TEST_F(OknaWydrukowTest, PismoZListyIKoperta) {
    TFormWydruki okno(1);
    // The letters list has three titles, the first being the instructions one.
    ASSERT_EQ(okno.pisma().tytuly.value(0), "Instrukcja konstruowania pism");
    EXPECT_EQ(okno.pisma().tytuly.size(), 3);
    okno.WybierzPozycje(TFormWydruki::InneZawiadomienia);
    const QString pismo = Drukuj(okno);
    EXPECT_TRUE(pismo.contains("Pisma z listy")) << pismo.toStdString();
    okno.WybierzPozycje(TFormWydruki::Koperta);
    ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
    // Every page of the envelope template takes the envelope's set width and height.
    for (const report::Page& p : DMRaporty->frxReport1.tmpl().pages) {
        EXPECT_EQ(p.width, okno.koperta().pgSzerokosc);
        EXPECT_EQ(p.height, okno.koperta().pgWysokosc);
    }
}

// --- Register orders -----------------------------------------------------------------------------

TEST_F(OknaWydrukowTest, ZlecenieZUpustemIWzorcePokwitowania) {
    // Every order line gets a discount of 5, so the order's window reports a discount.
    modul->ADOConReparant.execute("UPDATE PozDZlec SET CenaNetto = 100, Upust = 5, Ilosc = 2, VAT = 23");
    modul->ADSZlecKas->open();
    ASSERT_TRUE(modul->ADSZlecKas->locate("newID", 1001));
    {
        TFormWydrZlecKas okno;
        EXPECT_TRUE(okno.CzyUpust());
        EXPECT_EQ(okno.NazwaWzorca(), "ZlecKasZP.fr3");
        // The receipt-at-the-bottom preference is read as the name is asked for: ZlecKasZP.fr3
        // becomes ZlecKasZPD.fr3 without reopening the window.
        preferencje.wartosci["CzyPokwitNaDoleEdit"] = true;
        EXPECT_EQ(okno.NazwaWzorca(), "ZlecKasZPD.fr3");
        okno.WybierzFormularz(TFormWydrZlecKas::ProtokolZWycenaF);
        EXPECT_TRUE(okno.ProtokolZWycena());
        const QString tekst = Drukuj(okno);
        EXPECT_TRUE(tekst.contains("Nie drukuje")) << tekst.toStdString();
        EXPECT_EQ(DMRaporty->frxReport1.variable("CzyUpust").toBool(), true);
        EXPECT_EQ(DMRaporty->frxReport1.variable("CzyTekst").toInt(), 1);
    }
    // With every discount back at 0, a new window for the same order reports none.
    modul->ADOConReparant.execute("UPDATE PozDZlec SET Upust = 0");
    TFormWydrZlecKas okno;
    EXPECT_FALSE(okno.CzyUpust());
}

TEST_F(OknaWydrukowTest, ListyFirmISerwisowWKolumnach) {
    TFormWydrZlecKas okno;
    okno.show();
    for (const auto& [nazwa, szerokosc] :
         {std::pair{"QVDBLookupComboListaFirm", 575}, {"dblokupFirmy", 575}, {"JvDBLookupCombo1", 350}}) {
        auto* c = k<QComboBox>(okno, nazwa);
        // Enabled first so that the popup can be opened whatever state the window gave the combo.
        c->setEnabled(true);
        c->showPopup();
        EXPECT_GE(c->view()->window()->width(), szerokosc) << nazwa;
        c->hidePopup();
        EXPECT_GT(c->count(), 1) << nazwa;
        EXPECT_TRUE(c->itemText(1).contains(" - ")) << nazwa;  // the box still shows "code - name"
    }
}

TEST_F(OknaWydrukowTest, TabeleZlecenWedlugWarunkow) {
    TFormWydrZlecKas okno;
    // false gives the plain orders table TblZlecen.fr3, and true the TblZlecenR.fr3 variant.
    okno.WybierzTabele(false);
    EXPECT_EQ(okno.NazwaWzorca(), "TblZlecen.fr3");
    wydruki::WarunkiZlecen w;
    w.rodzaj = 1;
    // The conditions are mirrored on the own-template page: rodzaj 1 sets cboxZakonczone to index
    // 1 and leaves one order.
    okno.UstawWarunki(w);
    // The own-template page mirrors the conditions.
    EXPECT_EQ(k<QComboBox>(okno, "cboxZakonczone")->currentIndex(), 1);
    ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
    EXPECT_EQ(DMRaporty->ADSZlecenia->recordCount(), 1);  // order 1002
    w.rodzaj = 2;
    // A null start date means the range is open from its start; passing a range ticks the date
    // box.
    w.daty = wydruki::ZakresDat{QDate(), QDate(2026, 3, 8)};  // from the start of the scale
    okno.UstawWarunki(w);
    EXPECT_TRUE(k<QCheckBox>(okno, "chboxDatyODDO")->isChecked());
    // Applies the set conditions to the orders dataset without preparing a printout.
    okno.UstawWarunkiZlecen();
    EXPECT_EQ(DMRaporty->ADSZlecenia->recordCount(), 1);  // 1002 of 2026-03-08 (1003 is a device's)
    okno.WybierzTabele(true);
    EXPECT_EQ(okno.NazwaWzorca(), "TblZlecenR.fr3");
}

// --- Additional lists and taxpayers --------------------------------------------------------------

TEST_F(OknaWydrukowTest, ZestawieniePrzegladowPoprzedniegoMiesiaca) {
    TFormWydrDodatk okno;
    // The range starts on the previous month, here 1 to 28 February 2026.
    EXPECT_EQ(k<rpr::db::DateEdit>(okno, "DataOD")->date(), QDate(2026, 2, 1));
    EXPECT_EQ(k<rpr::db::DateEdit>(okno, "DataDO")->date(), QDate(2026, 2, 28));
    EXPECT_EQ(okno.NazwaWzorca(), "Zamowienie.fr3");
    wydruki::WarunkiPrzegladow w;
    w.reparant = 1;
    // Setting a technician switches the default Zamowienie.fr3 to the reviews table, whose query
    // then filters on the ReparantID parameter.
    okno.UstawWarunki(w);
    EXPECT_EQ(okno.NazwaWzorca(), "TblPrzegladow.fr3");
    ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
    EXPECT_TRUE(DMRaporty->ADSPrzeglady->commandText().endsWith(
        " WHERE HistPrzegladow.ReparantID = :ReparantID"));
}

// A date typed into "Do daty" and the export to PDF chosen from "Eksport" with the focus still in
// the date: the export takes the typed date, as the preview does.
TEST_F(OknaWydrukowTest, EksportBierzeWpisanaDate) {
    TFormWydrDodatk okno;
    okno.show();
    QApplication::setActiveWindow(&okno);
    // Ticking the box enables the date range so that the typed end date is used.
    k<QCheckBox>(okno, "ChBoxOdDatyDoDaty")->click();
    auto* doDaty = k<rpr::db::DateEdit>(okno, "DataDO");
    doDaty->setFocus();
    doDaty->selectAll();
    napisz(QStringLiteral("15.02.2026"));
    ui.pliki = {QDir(dir.path()).filePath("zestawienie.pdf")};
    // Zero interval, so it fires inside the menu's own event loop; it stops once a popup menu is
    // active. It then makes the PDF entry active and presses Return.
    QTimer wybor;  // the export menu runs a loop of its own: its PDF entry is chosen there
    wybor.setInterval(0);
    QObject::connect(&wybor, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        wybor.stop();
        for (QAction* a : menu->actions())
            if (a->text() == "Eksport do PDF") menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    wybor.start();
    QTest::mouseClick(k<QToolButton>(okno, "btnEksport"), Qt::LeftButton);
    // A timer still running means no popup menu ever appeared.
    EXPECT_FALSE(wybor.isActive()) << "no export menu";
    // The DataDo parameter holds the typed 15.02.2026 as a serial, so the text still being edited
    // was taken before the export ran.
    EXPECT_EQ(DMRaporty->ADSPrzeglady->parameter("DataDo").toDouble(), db::DoSerialu(QDate(2026, 2, 15)));
    EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath("zestawienie.pdf")));
}

TEST_F(OknaWydrukowTest, FirmyZAktywnymiKasamiIZmienne) {
    TFormWydrukiFirm okno;
    okno.Wybierz(TFormWydrukiFirm::TabelaRozbudowana);
    // Ticked on the extended table, then left ticked when the simple table disables the box.
    k<QCheckBox>(okno, "CheckBoxKasy")->setChecked(true);
    okno.Wybierz(TFormWydrukiFirm::TabelaProsta);
    EXPECT_FALSE(k<QCheckBox>(okno, "CheckBoxKasy")->isEnabled());
    ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
    // The disabled box still counts: Kasy is 1, and Oddzialy, never ticked, is 0.
    EXPECT_EQ(DMRaporty->frxReport1.variable("Kasy").toInt(), 1);  // ticked while disabled
    EXPECT_EQ(DMRaporty->frxReport1.variable("Oddzialy").toInt(), 0);
    EXPECT_EQ(DMRaporty->ADSFirmyAll->recordCount(), 2);
    // ABC's only register is liquidated.
    k<QCheckBox>(okno, "chboxFirmyZKasami")->setChecked(true);
    const QString tekst = Drukuj(okno);
    EXPECT_EQ(DMRaporty->ADSFirmyAll->recordCount(), 1);
    EXPECT_TRUE(tekst.contains("Żak")) << tekst.toStdString();
    EXPECT_FALSE(tekst.contains("ABC Handel"));
}

TEST_F(OknaWydrukowTest, OknaWRejestrze) {
    // Registers the four printout windows as modal entries in the global registry.
    ZarejestrujWydruki();
    WindowRegistry& r = WindowRegistry::global();
    for (const char* n : {"TFormWydruki", "TFormWydrZlecKas", "TFormWydrDodatk", "TFormWydrukiFirm"})
        EXPECT_TRUE(r.hasModal(n)) << n;
    // The caller's reason and id in either order.
    QString tekst;
    qint64 id = 0;
    int pozycja = -1;
    // Gets each modal dialog the registry runs and answers Rejected, so run returns without
    // printing after the window's state is read.
    odpowiedzOkna = [&](QDialog& d) {
        if (auto* w = qobject_cast<TFormWydruki*>(&d)) {
            pozycja = w->pozycja();
            tekst = k<QComboBox>(w, "cbTekstDodatkowy")->currentText();
            id = w->KasaDoLicznikow().toLongLong();
        }
        return int(QDialog::Rejected);
    };
    // Arguments by shape: a text and an id, an id alone, an id with an empty text and a position,
    // or an id followed by a position.
    r.run("TFormWydruki", nullptr, {QStringLiteral("Wymiana pamięci fiskalnej"), 2});
    EXPECT_EQ(tekst, "Wymiana pamięci fiskalnej");
    EXPECT_EQ(id, 2);
    r.run("TFormWydruki", nullptr, {3});
    EXPECT_EQ(id, 3);
    EXPECT_EQ(tekst, "");
    r.run("TFormWydruki", nullptr, {2, QString(), 9});
    EXPECT_EQ(id, 2);
    EXPECT_EQ(pozycja, 9);
    r.run("TFormWydruki", nullptr, {1, 6});
    EXPECT_EQ(id, 1);
    EXPECT_EQ(pozycja, 6);
    // The order by its newID with a form chosen.
    modul->ADSZlecKas->open();
    // The orders dataset is moved to its last row first, and after the runs it must stand on order
    // 1001, the one passed.
    modul->ADSZlecKas->last();
    QString wzorzec;
    odpowiedzOkna = [&](QDialog& d) {
        if (auto* w = qobject_cast<TFormWydrZlecKas*>(&d)) wzorzec = w->NazwaWzorca();
        return int(QDialog::Rejected);
    };
    // The choice numbers the callers pass (the items window passes 4).
    const struct {
        int wybor;
        const char* wzorzec;
    } wybory[] = {{0, "ZlecKasZP.fr3"}, {1, "ZlecKas.fr3"}, {2, "ZlecKasP.fr3"},
                  {3, "ZlecKasSZ.fr3"}, {4, "ZlecKasProt.fr3"}};
    // Each choice number passed with order 1001 must select its own template.
    for (const auto& w : wybory) {
        r.run("TFormWydrZlecKas", nullptr, {1001, w.wybor});
        EXPECT_EQ(wzorzec, w.wzorzec) << w.wybor;
    }
    EXPECT_EQ(modul->ADSZlecKas->fieldByName("newID").asInteger(), 1001);
    // kProjektantRaportu is removed with the four windows, so none of these names stays registered
    // for later tests.
    for (const QString& n : {QStringLiteral("TFormWydruki"), QStringLiteral("TFormWydrZlecKas"),
                             QStringLiteral("TFormWydrDodatk"), QStringLiteral("TFormWydrukiFirm"),
                             kProjektantRaportu})
        r.unregister(n);
}

}  // namespace

}  // namespace rpr::test
