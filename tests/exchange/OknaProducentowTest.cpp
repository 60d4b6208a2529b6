/*
 * Tests the manufacturer export windows on the export fixture: the hub TFormTransferDProd and the
 * TfrmElzabXMLExport, TfrmEmarEksport and TfrmTransPosnet windows. The fixture fixes the
 * ScriptedUi clock, so file names can be predicted, and points FolderEksportuDomyslny at a
 * temporary folder. Afterwards it restores the folder, the modal runner and the window registry
 * entries. list::setModalRunner hands each modal dialog to a test lambda whose return value is
 * used as the dialog's result, and ui.odpowiedzi queues the answers to questions. The tests cover
 * which windows the hub opens, file names, encoding and content, options kept between openings,
 * the layout under a long name, and the partner id prompt.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>

#include "BazaEksportu.h"
#include "core/Globalne.h"
#include "core/moduly/TModul_bazy.h"
#include "exchange/hub/TransferDProd.h"
#include "exchange/okna/ElzabXMLExport.h"
#include "exchange/okna/EmarEksport.h"
#include "exchange/okna/TransPosnet.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ModalRun.h"
#include "shell/lookup/QVDBLookupCombo.h"

using namespace rpr;

namespace {

// The destructor removes these names from WindowRegistry::global(), so registrations made during
// one test do not carry into the next.
const char* const kWpisy[] = {"TFormTransferDProd", "acNovitusCzynn", "acNovitusInstal", "TfrmElzabXMLExport",
                              "TfrmEmarEksport", "TfrmTransPosnet", "TfrmTransferRZS"};

// The export folder in a temporary folder; the clock at 2024-05-15 09:08:07.
class OknaProducentowTest : public test::BazaEksportu {
protected:
    // The clock 2024-05-15 09:08:07 shows up in file names as 240515090807. The previous export
    // folder is saved, so the destructor can restore it.
    OknaProducentowTest() {
        ui.teraz = QDateTime(QDate(2024, 5, 15), QTime(9, 8, 7));
        poprzedniFolder = FolderEksportuDomyslny;
        FolderEksportuDomyslny = folder.path() + QLatin1Char('/');
    }
    ~OknaProducentowTest() override {
        // The runner is cleared, because the lambdas capture locals of a test that has already
        // ended.
        list::setModalRunner(nullptr);
        for (const char* w : kWpisy) WindowRegistry::global().unregister(QString::fromLatin1(w));
        FolderEksportuDomyslny = poprzedniFolder;
    }
    // Finds a named child of type T. A missing child is recorded with its name, and nullptr is
    // returned.
    template <class T>
    static T* c(QWidget* okno, const char* nazwa) {
        T* w = okno->findChild<T*>(QString::fromLatin1(nazwa));
        EXPECT_NE(w, nullptr) << nazwa;
        return w;
    }
    // Reads a file's raw bytes from the temporary export folder, recording a failure that names
    // the file.
    QByteArray bajty(const QString& nazwa) {
        QFile f(QDir(folder.path()).filePath(nazwa));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nazwa.toStdString();
        return f.readAll();
    }
    QString plik(const QString& nazwa) { return QString::fromUtf8(bajty(nazwa)); }
    QTemporaryDir folder;
    QString poprzedniFolder;
};

}  // namespace

TEST_F(OknaProducentowTest, HubButtonsOpenTheWindowsForItsManufacturer) {
    ZarejestrujEksport();
    TFormTransferDProd hub;
    // After setKeyValue, the change handler is called explicitly, so the hub takes manufacturer 1
    // before its actions are checked.
    c<TQVDBLookupCombo>(&hub, "JvDBLookupComboKodProducenta")->setKeyValue(1);
    hub.JvDBLookupComboKodProducentaChange();
    QStringList otwarte;
    int wierszeKsiazki = -1;
    // Records each dialog's object name and the row count of its gridKsiazka, then rejects the
    // dialog.
    list::setModalRunner([&](QDialog& d) {
        otwarte << d.objectName();
        if (auto* g = d.findChild<QTableView*>(QStringLiteral("gridKsiazka")))
            wierszeKsiazki = g->model()->rowCount();
        return int(QDialog::Rejected);
    });
    for (const char* a : {"acElzabZlec", "acEmarXML", "acPosnetZbiorczy", "acRZSZlecenia"}) {
        QAction* akcja = hub.akcja(QString::fromLatin1(a));
        ASSERT_TRUE(akcja->isEnabled()) << a;
        akcja->trigger();
    }
    // The four windows open in the order of the actions.
    EXPECT_EQ(otwarte, (QStringList{"frmElzabXMLExport", "frmEmarEksport", "frmTransPosnet", "frmTransferRZS"}));
    // Registers 1 and 2... of manufacturer 1 installed in the hub's range (February to April 2024).
    EXPECT_EQ(wierszeKsiazki, ile(QStringLiteral("kasy WHERE ProducentID = 1 AND tKasyDataInstal BETWEEN %1 AND %2")
                                      .arg(hub.DataOd())
                                      .arg(hub.DataDo())));
    // The global frmElzabXMLExport is null once its dialog has been rejected.
    EXPECT_TRUE(frmElzabXMLExport.isNull());
    EXPECT_TRUE(hub.akcja(QStringLiteral("acNovitusCzynn"))->isEnabled());
    EXPECT_TRUE(hub.akcja(QStringLiteral("acNovitusInstal"))->isEnabled());
}

TEST_F(OknaProducentowTest, ElzabFileOfTheTickedSectionsAndItsErrors) {
    TfrmElzabXMLExport okno(nullptr, 1, 45300, 45400);
    // One No answer to the question after export; exactly one window is shown.
    ui.odpowiedzi = {mrNo};
    const QString sciezka = okno.acEksportXMLExecute();
    // The name is "ekkr", then the tax number digits, then yyMMddhhmmss from ui.teraz
    // (240515090807), then ".xml".
    EXPECT_EQ(QFileInfo(sciezka).fileName(), QStringLiteral("ekkr1234563218240515090807.xml"));
    const QString xml = plik(QFileInfo(sciezka).fileName());
    // The file starts with the UTF-8 BOM and uses CR LF line ends.
    EXPECT_TRUE(bajty(QFileInfo(sciezka).fileName()).startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ekkr>\r\n")));
    const QString memo = c<QPlainTextEdit>(&okno, "XMLMemo")->toPlainText();
    EXPECT_TRUE(memo.contains(QStringLiteral("<ksiazka sn=\"S-1\"")));
    // Serial numbers such as "S-1" fail ELZAB's check: logged, and written while errors are ignored.
    EXPECT_TRUE(c<QPlainTextEdit>(&okno, "memErrorLog")->toPlainText().contains(QStringLiteral("Nr seryjny S-1 jest nieprawidłowy!")));
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Export do XML"));

    // With the skip-faulty choice and all four sections unticked, no book section and no serial
    // number is written. The error log still has entries.
    c<QRadioButton>(&okno, "rdbtPominBlendne")->setChecked(true);
    for (const char* b : {"chkZgloszKas", "chkReparanciKas", "chkZmianyKas", "chkInterwSerwis"})
        c<QCheckBox>(&okno, b)->setChecked(false);
    ui.odpowiedzi = {mrNo};
    okno.acEksportXMLExecute();
    const QString pominiete = c<QPlainTextEdit>(&okno, "XMLMemo")->toPlainText();
    EXPECT_FALSE(pominiete.contains(QStringLiteral("<ksiazka")));
    EXPECT_FALSE(pominiete.contains(QStringLiteral("sn=\"S-")));
    EXPECT_FALSE(c<QPlainTextEdit>(&okno, "memErrorLog")->toPlainText().isEmpty());
}

// A taxpayer's name of 100 characters in one word neither widens the ELZAB window nor pushes its
// buttons out of it: the address under the grid is cut.
TEST_F(OknaProducentowTest, ElzabWindowKeepsItsWidthForALongName) {
    // Each call builds a fresh window, shows it and processes events, so the layout is done before
    // the buttons are measured. It returns the width and the fAdres label text.
    const auto otwarte = [&] {
        TfrmElzabXMLExport okno(nullptr, 1, 45300, 45400);
        okno.show();
        QApplication::processEvents();
        for (const char* b : {"btnZamknij", "btnEksportXML"}) {
            QWidget* w = c<QWidget>(&okno, b);
            EXPECT_TRUE(okno.rect().contains(QRect(w->mapTo(&okno, QPoint()), w->size()))) << b;
        }
        return std::pair{okno.width(), c<QLabel>(&okno, "fAdres")->text()};
    };
    const int zwykla = otwarte().first;
    // One 100-character word with no place to break it.
    const QString nazwa(100, QLatin1Char('W'));
    // The named parameter updates every TFirmy row.
    con().execute(QStringLiteral("UPDATE TFirmy SET NazwaFirmy = :n"), db::Params{{QStringLiteral("n"), nazwa}});
    const auto [szerokosc, adres] = otwarte();
    // The label's text keeps the whole name; only the window width is compared.
    ASSERT_TRUE(adres.startsWith(nazwa));
    EXPECT_EQ(szerokosc, zwykla);
}

TEST_F(OknaProducentowTest, EmarFileOfTheTickedKindsAndOptionsKept) {
    {
        // The block destroys the first window before the second is built. The second must show the
        // check boxes and the radio choice set in the first.
        TfrmEmarEksport okno(nullptr, 1, 45300, 45400);
        c<QCheckBox>(&okno, "chkPrzegl")->setChecked(false);
        ui.odpowiedzi = {mrNo};
        const QString sciezka = okno.acEksportXMLExecute();
        // The name is "Emar_", the tax number digits, '_', then yyMMddhhmmss from the fixed clock.
        EXPECT_EQ(QFileInfo(sciezka).fileName(), QStringLiteral("Emar_1234563218_240515090807.xml"));
        const QString xml = plik(QFileInfo(sciezka).fileName());
        EXPECT_TRUE(xml.contains(QStringLiteral("interwencja serwisowa")));
        EXPECT_FALSE(xml.contains(QStringLiteral("Przegląd okresowy")));
        c<QRadioButton>(&okno, "rdbtPominBlendne")->setChecked(true);
    }
    TfrmEmarEksport ponownie(nullptr, 1, 45300, 45400);
    EXPECT_FALSE(c<QCheckBox>(&ponownie, "chkPrzegl")->isChecked());
    EXPECT_TRUE(c<QCheckBox>(&ponownie, "chkInterwSerwis")->isChecked());
    EXPECT_TRUE(c<QRadioButton>(&ponownie, "rdbtPominBlendne")->isChecked());
}

TEST_F(OknaProducentowTest, PosnetGridsShowTheWorkbooksRows) {
    TfrmTransPosnet okno(nullptr, 1, 45300, 45400);
    const std::pair<const char*, qsizetype> siatki[] = {
        {"dbgridInstal", okno.wiersze().instalacje.size()},
        {"dbgridInterwencje", okno.wiersze().zbiorczy.size()},
        {"dbgridInstal2Interwencje", okno.wiersze().zbiorczyInstalacje.size()}};
    // Each grid shows as many rows as the matching list from okno.wiersze(). The interventions
    // grid's headers follow kKolumnyInterwencji in order.
    for (const auto& [nazwa, wierszy] : siatki)
        EXPECT_EQ(c<QTableView>(&okno, nazwa)->model()->rowCount(), wierszy) << nazwa;
    EXPECT_GT(okno.wiersze().zbiorczy.size(), 0);
    QAbstractItemModel* m = c<QTableView>(&okno, "dbgridInterwencje")->model();
    for (int k = 0; k < eksport::posnet::kKolumnyInterwencji.size(); ++k)
        EXPECT_EQ(m->headerData(k, Qt::Horizontal).toString(), eksport::posnet::kKolumnyInterwencji.at(k));
    // Yes, then No. The three workbooks go into a subfolder named from the clock's date.
    ui.odpowiedzi = {mrYes, mrNo};
    EXPECT_TRUE(okno.acEksportXLSExecute());
    for (const char* p : {"posnet_instalacje.xls", "posnet_zbiorczy.xls", "posnet_zbiorczy_instalacje.xls"})
        EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("posnet_20240515/") + QLatin1String(p))))
            << p;
}

TEST_F(OknaProducentowTest, PartnerIdAskedUntilGivenOrCancelled) {
    TFormTransferDProd hub;
    // coalesce makes a NULL id read as an empty string.
    const QString sql = QStringLiteral("SELECT coalesce(tSerwisPartnerID, '') FROM TSerwisy");
    con().execute(QStringLiteral("UPDATE TSerwisy SET tSerwisPartnerID = NULL"));
    // The module's dataset is requeried after the direct SQL, so it sees the NULL id.
    Modul_bazy->ADSSerwis->requery();
    // Cancelled: nothing asked, no file.
    list::setModalRunner([](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("tSerwisPartnerID"))->setText(QStringLiteral("X"));
        return int(QDialog::Rejected);
    });
    hub.EksportCzynnosciNovitus();
    EXPECT_TRUE(ui.pokazane.empty());
    EXPECT_EQ(wartosc(sql).toString(), QString());
    EXPECT_FALSE(Modul_bazy->ADSSerwis->editing());
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("czynnosci.csv"))));
    // An empty answer asks again; then the id is stored.
    QStringList odpowiedzi{QString(), QStringLiteral("P-77")};
    int pytania = 0;
    list::setModalRunner([&](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("tSerwisPartnerID"))->setText(odpowiedzi.at(pytania++));
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(hub.UzupelnijIDPartnera());
    EXPECT_EQ(pytania, 2);
    EXPECT_EQ(wartosc(sql).toString(), QStringLiteral("P-77"));
    EXPECT_TRUE(hub.UzupelnijIDPartnera());
    EXPECT_EQ(pytania, 2);
}

// The partner id prompt opens with the focus in its edit: the id is typed at once and Enter
// gives it.
TEST_F(OknaProducentowTest, PartnerIdPromptTakesTypingAtOnce) {
    TFormTransferDProd hub;
    con().execute(QStringLiteral("UPDATE TSerwisy SET tSerwisPartnerID = NULL"));
    Modul_bazy->ADSSerwis->requery();
    int pytania = 0;
    list::setModalRunner([&](QDialog& d) {
        // Only the first prompt is handled. Any second prompt is rejected, and pytania then shows
        // it.
        if (pytania++) return int(QDialog::Rejected);
        // The dialog is shown and activated so focus is real. The typed text and Return go to the
        // focused widget, and the dialog's own result is returned.
        d.show();
        QApplication::setActiveWindow(&d);
        EXPECT_EQ(QApplication::focusWidget(), d.findChild<QLineEdit*>(QStringLiteral("tSerwisPartnerID")));
        if (QWidget* f = QApplication::focusWidget()) {
            QTest::keyClicks(f, QStringLiteral("P-9"));
            QTest::keyClick(f, Qt::Key_Return);
        }
        return d.result();
    });
    EXPECT_TRUE(hub.UzupelnijIDPartnera());
    EXPECT_EQ(pytania, 1);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT tSerwisPartnerID FROM TSerwisy")).toString(),
              QStringLiteral("P-9"));
}

TEST_F(OknaProducentowTest, NovitusInstallationsFromTheHubOptions) {
    ZarejestrujEksport();
    // A partner id is already set, so the installations export does not prompt for it.
    con().execute(QStringLiteral("UPDATE TSerwisy SET tSerwisPartnerID = 'P-1'"));
    Modul_bazy->ADSSerwis->requery();
    TFormTransferDProd hub;
    c<TQVDBLookupCombo>(&hub, "JvDBLookupComboKodProducenta")->setKeyValue(2);
    hub.JvDBLookupComboKodProducentaChange();
    // The radio choice sets datFiskal and the two boxes set nrUnikat and dataInstal. dataSprzed
    // and dataFiskal stay true.
    c<QRadioButton>(&hub, "rbDatFiskal")->setChecked(true);
    c<QCheckBox>(&hub, "chkDodNrUnikat")->setChecked(true);
    c<QCheckBox>(&hub, "chkDataInstal")->setChecked(false);
    const eksport::novitus::Opcje o = hub.OpcjeNovitus();
    EXPECT_TRUE(o.datFiskal && o.nrUnikat && o.dataSprzed && o.dataFiskal && !o.dataInstal);
    // Yes, then No. Two windows are shown, and the first one carries the export title.
    ui.odpowiedzi = {mrYes, mrNo};
    hub.akcja(QStringLiteral("acNovitusInstal"))->trigger();
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("instalacje.csv"))));
    ASSERT_EQ(ui.okna().size(), 2u);
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Export do csv w formacie Novitus"));
}
