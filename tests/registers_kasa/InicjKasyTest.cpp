// The installation window on the module's test database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "OknaKasy.h"
#include "core/moduly/TdmKasaData.h"
#include "registers/InicjKasy.h"
#include "registers/Kasy.h"

#include <QLabel>

namespace rpr::test {
namespace {

class InicjKasy : public OknaKasy {
protected:
    // okno is a QPointer, so a window that a test has already deleted gives null here, and
    // deleting null does nothing.
    void TearDown() override {
        delete okno.data();
        OknaKasy::TearDown();
    }
    // Moves the module's register data set to the row with the given Id, opening the data set
    // first if needed. A failed locate ends the helper before any window is created. The
    // new-installation flag is set before show(), so each test picks between a new installation
    // and a correction.
    void otworz(qint64 kasa, bool nowa) {
        db::DataSet& k = *modul->ADSKasy;
        if (!k.active()) k.open();
        ASSERT_TRUE(k.locate(QStringLiteral("Id"), kasa));
        okno = new TfrmInicjKasy;
        okno->bInitNew = nowa;
        okno->show();
    }
    // Fields come from the data module's fqKasy query that the window edits, not from
    // modul->ADSKasy. The tests check ADSKasy separately to see what reached the register row.
    db::Field& pole(const char* n) {
        return dmKasaData->fqKasy->fieldByName(QString::fromLatin1(n));
    }
    void ok() { okno->findChild<QPushButton*>(QStringLiteral("btnOK"))->click(); }
    // The installation-date test shows that typing 2025-12-01 saves 45992, so this is that day as
    // a serial number.
    void zDataInstalacji() { pole("kDataInstal").setAsFloat(45992); }
    // Reads straight from the database for register 1, bypassing any unsaved edits. The column
    // name is spliced into the SQL text, so only literal column names are passed.
    QVariant kolumna(const char* k) {
        return wartosc(QStringLiteral("SELECT %1 FROM kasy WHERE Id = 1").arg(QString::fromLatin1(k)));
    }

    QPointer<TfrmInicjKasy> okno;
};

// A new installation saves at once. Version 2 becomes 3, one history row is added, and the seal
// confirmation 'x' is replaced by the fixed sentence. ADSKasy is not left in edit.
TEST_F(InicjKasy, NowaInstalacjaZapisujeZWersja) {
    con().execute(QStringLiteral(
        "UPDATE kasy SET kWersja = 2, kWlascicielKasy = 'Stary', kPotwCalosciPlomb = 'x' "
        "WHERE Id = 1"));
    otworz(1, true);
    EXPECT_EQ(pole("kPotwCalosciPlomb").asString(),
              QStringLiteral("Potwierdzam, że wszystkie plomby są całe i nienaruszone"));
    pole("kStanLicznInst").setAsFloat(5);
    zDataInstalacji();
    ok();
    EXPECT_EQ(okno->result(), QDialog::Accepted);
    EXPECT_EQ(kolumna("kWersja").toInt(), 3);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM hin_HistInst")).toInt(), 1);
    EXPECT_EQ(kolumna("kPotwCalosciPlomb").toString(),
              QStringLiteral("Potwierdzam, że wszystkie plomby są całe i nienaruszone"));
    EXPECT_FALSE(modul->ADSKasy->editing());
}

// A correction writes only into the ADSKasy row, which stays in edit. The database keeps version 2
// and no history row, and the owner survives untouched. The closing cancel drops that pending
// edit.
TEST_F(InicjKasy, PoprawkaZostawiaWierszDoZapisuOknaKasy) {
    con().execute(QStringLiteral(
        "UPDATE kasy SET kWersja = 2, kWlascicielKasy = 'Jan Żak', tKasyStanLicznInst = 9, "
        "tKasyDataInstal = 45000 WHERE Id = 1"));
    otworz(1, false);
    EXPECT_EQ(pole("kWlascicielKasy").asString(), QStringLiteral("Jan Żak"));
    pole("kStanLicznInst").setAsFloat(11);
    ok();
    EXPECT_EQ(okno->result(), QDialog::Accepted);
    EXPECT_TRUE(modul->ADSKasy->editing());
    EXPECT_EQ(modul->ADSKasy->fieldByName(QStringLiteral("tKasyStanLicznInst")).asInteger(), 11);
    EXPECT_EQ(modul->ADSKasy->fieldByName(QStringLiteral("kWlascicielKasy")).asString(),
              QStringLiteral("Jan Żak"));
    EXPECT_EQ(kolumna("kWersja").toInt(), 2);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM hin_HistInst")).toInt(), 0);
    modul->ADSKasy->cancel();
}

// The trigger aborts every insert into the history table, so the save fails. The window stays open
// and the version column keeps 2.
TEST_F(InicjKasy, NieudanyZapisZostawiaOknoOtwarte) {
    con().execute(QStringLiteral("UPDATE kasy SET kWersja = 2 WHERE Id = 1"));
    con().execute(QStringLiteral("CREATE TRIGGER psuj BEFORE INSERT ON hin_HistInst BEGIN "
                                 "SELECT RAISE(ABORT, 'zepsute'); END"));
    otworz(1, true);
    zDataInstalacji();
    ok();
    EXPECT_TRUE(okno->isVisible());
    EXPECT_EQ(kolumna("kWersja").toInt(), 2);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM hin_HistInst")).toInt(), 0);
    modul->ADSKasy->cancel();
}

// Without the installation date OK refuses and says so at the date: nothing is written and the
// register keeps its fiscalisation date, for a new installation and a correction alike.
TEST_F(InicjKasy, BezDatyInstalacjiOdmowa) {
    con().execute(QStringLiteral(
        "UPDATE kasy SET kWersja = 2, DataFiskalizacji = 45000, tKasyDataInstal = 45000 WHERE Id = 1"));
    // Each pass clears the recorded messages, then deletes the window and cancels any edit, so the
    // second pass starts like the first.
    for (const bool nowa : {true, false}) {
        SCOPED_TRACE(nowa);
        ui.wyczysc();
        otworz(1, nowa);
        pole("kDataInstal").clear();
        ok();
        EXPECT_TRUE(okno->isVisible());
        const auto d = dymki();
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].tekst, QStringLiteral("Data instalacji nie może być pusta!"));
        EXPECT_EQ(kolumna("kWersja").toInt(), 2);
        EXPECT_EQ(kolumna("DataFiskalizacji").toDouble(), 45000);
        EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM hin_HistInst")).toInt(), 0);
        delete okno.data();
        if (modul->ADSKasy->editing()) modul->ADSKasy->cancel();
    }
}

// The window is found in the global registry by its class name as a modal window.
TEST_F(InicjKasy, ZarejestrowaneWRejestrzeOkien) {
    ZarejestrujInicjKasy();
    EXPECT_TRUE(WindowRegistry::global().hasModal(QStringLiteral("TfrmInicjKasy")));
}

// With the register record window open: its technician label follows the choice; a new
// installation tells so at its save button and leaves the row in edit for that window.
TEST_F(InicjKasy, ZOknemKasy) {
    // A correction shows no message. A new installation shows exactly one, "Zapisano dane kasy".
    // Only the new installation writes technician 2 to the database; a correction leaves the
    // stored 1.
    const struct {
        bool nowa;
        bool dymek;
    } przypadki[] = {{false, false}, {true, true}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nowa);
        ui.wyczysc();
        db::DataSet& k = *modul->ADSKasy;
        k.open();
        ASSERT_TRUE(k.locate(QStringLiteral("Id"), 1));
        k.edit();
        // The record window is opened over a row already in edit, as the installation window
        // expects when that window is present.
        FormKasy = new TFormKasy;
        FormKasy->FormShow();
        okno = new TfrmInicjKasy;
        okno->bInitNew = p.nowa;
        okno->show();
        pole("kIReparantID").setAsInteger(2);
        zDataInstalacji();
        ok();
        EXPECT_EQ(okno->result(), QDialog::Accepted);
        // Ewa Lis is the technician with Id 2 in the test data.
        EXPECT_EQ(FormKasy->findChild<QLabel*>(QStringLiteral("IReparant"))->text(),
                  QStringLiteral("Ewa Lis"));
        EXPECT_TRUE(k.editing());
        const auto d = dymki();
        ASSERT_EQ(d.size(), p.dymek ? 1u : 0u);
        if (p.dymek) EXPECT_EQ(d[0].tekst, QStringLiteral("Zapisano dane kasy"));
        EXPECT_EQ(kolumna("IReparantID").toInt(), p.nowa ? 2 : 1);
        delete okno.data();
        delete FormKasy.data();
        if (k.editing()) k.cancel();
    }
}

}  // namespace
}  // namespace rpr::test

namespace rpr::test {
namespace {

// The installation date and time are typed as a clerk types them and saved as a day and a time.
TEST_F(InicjKasy, InstallationDateAndTimeAreTyped) {
    // Two spellings of the same day, and times with and without seconds. The time is a fraction of
    // a day: 10:30 gives 10.5/24 = 0.4375, and 08:15:00 gives 8.25/24 = 0.34375.
    const struct {
        const char* data;
        const char* godzina;
        double serial;   // the day
        double godz;     // the time of day
    } przypadki[] = {{"2025-12-01", "10:30", 45992, 10.5 / 24}, {"01122025", "08:15:00", 45992, 8.25 / 24}};
    for (const auto& p : przypadki) {
        otworz(1, true);
        // The window is made active so that focus changes are real and the focus check after
        // Return can pass.
        QApplication::setActiveWindow(okno);
        auto* data = okno->findChild<QLineEdit*>(QStringLiteral("deEditDataInstalacji"));
        auto* godz = okno->findChild<QLineEdit*>(QStringLiteral("deGodzInstal"));
        ASSERT_TRUE(data && godz);
        data->setFocus();
        data->selectAll();
        QTest::keyClicks(data, QString::fromLatin1(p.data));
        QTest::keyClick(data, Qt::Key_Return);
        EXPECT_EQ(data->text(), QStringLiteral("01.12.2025")) << p.data;
        // Return in the date field moves focus to the time field.
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(godz)) << p.data;
        godz->selectAll();
        QTest::keyClicks(godz, QString::fromLatin1(p.godzina));
        QTest::keyClick(godz, Qt::Key_Return);
        // Seconds are not shown: "08:15:00" displays as "08:15".
        EXPECT_EQ(godz->text(), QString::fromLatin1(p.godzina).left(5)) << p.godzina;
        ok();
        EXPECT_EQ(okno->result(), QDialog::Accepted) << p.godzina;
        // No message window may appear. On failure the text of the first one is printed.
        EXPECT_TRUE(ui.okna().empty()) << (ui.okna().empty() ? std::string() : ui.okna()[0].tekst.toStdString());
        EXPECT_DOUBLE_EQ(kolumna("tKasyDataInstal").toDouble(), p.serial) << p.data;
        // The stored time is compared with a tolerance, since it is a fraction of a day.
        EXPECT_NEAR(kolumna("tKasyGodzInstal").toDouble(), p.godz, 1e-6) << p.godzina;
        delete okno.data();
    }
}

}  // namespace
}  // namespace rpr::test
