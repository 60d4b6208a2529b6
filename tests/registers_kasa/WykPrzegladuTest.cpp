// The inspection window, its rule and the correction dialog on the module's test database.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "OknaKasy.h"
#include "core/db/DzienSerial.h"
#include "core/db/FormatyWyswietlania.h"
#include "core/moduly/RegulyKasy.h"
#include "core/moduly/TdmKasaData.h"
#include "registers/PoprDanePrzeglKasy.h"
#include "registers/WykPrzegladu.h"
#include "shell/list/ModalRun.h"

namespace rpr::test {
namespace {

// More reports than the memory holds: the days round toward zero like the positive ones.
TEST(RaportyPrzegladu, ZapelnienieZaPojemnoscia) {
    // Every expected value equals pozostale × 7 ÷ (1 × 5), truncated toward zero. For example, -5
    // gives -7, -0.5 gives 0 and 3 gives 4.
    const struct {
        double pozostale;
        int dni;
    } przypadki[] = {{-1, -1}, {-3, -4}, {-5, -7}, {-0.5, 0}, {1, 1}, {3, 4}};
    // The arguments are reports left, reports per day and working days per week.
    for (const auto& p : przypadki) EXPECT_EQ(DniDoZapelnienia(p.pozostale, 1, 5), p.dni) << p.pozostale;
}

TEST(RaportyPrzegladu, ZapelnienieIPozostale) {
    // 830 × 7 ÷ (1 × 5) = 1162. With 0 and 0 each counts as 1, so 830 × 7 = 5810.
    EXPECT_EQ(DniDoZapelnienia(830, 1, 5), 1162);
    EXPECT_EQ(DniDoZapelnienia(830, 0, 0), 5810);  // 0 counts as 1
    RaportyPrzegladu r;
    r.pojemnosc = 1830;
    r.naDobe = 1;
    r.dniWTygodniu = 5;
    r.iloscRap = 1000;
    r.dataWpisu = 46000;
    // Changing the count gives pozostale = 1830 − 1000 = 830 and a fill date 1162 days after
    // dataWpisu.
    ZmienionoIloscRaportow(r);
    EXPECT_EQ(r.pozostale, 830);
    EXPECT_EQ(r.dataWyliczenia, 46000 + 1162);
    r.pozostale = 30;
    // Working the other way, 30 reports left give a count of 1830 − 30 = 1800.
    ZmienionoPozostale(r);
    EXPECT_EQ(r.iloscRap, 1800);
}

// Fixture with no SetUp override. Each test opens the window on a chosen register through otworz,
// or builds its own dialog.
class WykPrzegladu : public OknaKasy {
protected:
    void TearDown() override {
        // Deleting through the QPointer does nothing when a test has already deleted the window.
        delete okno.data();
        OknaKasy::TearDown();
        WindowRegistry::global().unregister(QStringLiteral("TFormWydruki"));
    }
    void otworz(qint64 kasa) {
        db::DataSet& k = *modul->ADSKasy;
        // The status parameters are set every time, but they take effect only if the dataset is
        // not already open.
        k.setParameter(QStringLiteral("Status"), 1);
        k.setParameter(QStringLiteral("Status2"), 2);
        if (!k.active()) k.open();
        ASSERT_TRUE(k.locate(QStringLiteral("Id"), kasa));
        okno = new TFormWykPrzegladu;
        okno->show();
    }
    db::Field& pole(const char* n) {
        return modul->ADSHPrzegl->fieldByName(QString::fromLatin1(n));
    }
    // Reads a kasy column straight from the database, for register 1 by default. It shows what was
    // committed, not what the dataset holds.
    QVariant kolumna(const char* k, int kasa = 1) {
        return wartosc(QStringLiteral("SELECT %1 FROM kasy WHERE Id = %2")
                           .arg(QString::fromLatin1(k))
                           .arg(kasa));
    }
    int przegladow() {
        return wartosc(QStringLiteral("SELECT count(*) FROM HistPrzegladow")).toInt();
    }

    QPointer<TFormWykPrzegladu> okno;
};

// Outside an order: the row and the register update are written together.
TEST_F(WykPrzegladu, ZapisujeWierszIKase) {
    // One report per day, five working days and a count date of 46000 make the fill date
    // computable once the count changes.
    con().execute(QStringLiteral(
        "UPDATE kasy SET IloscRap = 5, IloscRapNaDobe = 1, DataWpisuIlosciRap = 46000 WHERE Id = 1"));
    con().execute(QStringLiteral("UPDATE TMInstal SET DniWTygodniu = 5 WHERE Id = 1"));
    otworz(1);
    EXPECT_EQ(pole("ReparantID").asInteger(), 2);  // the register's technician for inspections
    EXPECT_EQ(pole("hpReparant").asString(), QStringLiteral("Ewa Lis"));
    EXPECT_EQ(pole("hpRprLegitymacja").asString(), QStringLiteral("N-200"));
    okno->findChild<QSpinBox*>(QStringLiteral("SpinIloscRap"))->setValue(1000);
    // The same 830 as in ZapelnienieIPozostale, which needs a capacity of 1830 for this register.
    EXPECT_EQ(okno->raporty().pozostale, 830);
    // 1162 days after the count of 09.12.2025, shown as every date.
    EXPECT_EQ(okno->findChild<QLabel*>(QStringLiteral("LabelDataZapelnienia"))->text(),
              QStringLiteral("13.02.2029"));
    const int przed = przegladow();
    // WykonajClick reports success. On success the history row and the register are both updated
    // and the dialog is accepted.
    ASSERT_TRUE(okno->WykonajClick());
    EXPECT_EQ(przegladow(), przed + 1);
    const double dzis = db::DoSerialu(ui.teraz.date());
    EXPECT_EQ(kolumna("DataOstPrzegladu").toDouble(), dzis);
    // The next inspection is due 24 months after today's serial.
    EXPECT_EQ(kolumna("DataNastPrzegladu").toDouble(),
              db::DodajDoDaty(QStringLiteral("m"), 24, dzis));
    EXPECT_EQ(kolumna("PozostIloscRap").toInt(), 830);
    // IDSerwDoPrzegl is written as technician 2, the same as ReparantID.
    EXPECT_EQ(kolumna("IDSerwDoPrzegl").toInt(), 2);
    EXPECT_EQ(okno->result(), QDialog::Accepted);
}

// A failure rolls back both, the window stays open with the row as typed, and a retry works.
TEST_F(WykPrzegladu, BladWycofujeObaIZostaje) {
    otworz(1);
    pole("NrFaktury").setAsString(QStringLiteral("FV/1"));
    const int przed = przegladow();
    const QVariant data = kolumna("DataOstPrzegladu");
    // The trigger aborts every update of kasy. A history row must not survive alone, so its insert
    // has to be undone with the update.
    con().executeScript(QStringLiteral(
        "CREATE TRIGGER awaria BEFORE UPDATE ON kasy BEGIN SELECT RAISE(ABORT, 'awaria'); END"));
    // The recorded windows are cleared so that only the error message is counted.
    ui.wyczysc();
    EXPECT_FALSE(okno->WykonajClick());
    EXPECT_EQ(ui.okna().size(), 1u);  // the error
    EXPECT_EQ(przegladow(), przed);
    EXPECT_EQ(kolumna("DataOstPrzegladu"), data);
    EXPECT_NE(okno->result(), QDialog::Accepted);
    // The inspection row stays in Insert state with the invoice number as typed, so the same row
    // can be recorded again.
    EXPECT_EQ(modul->ADSHPrzegl->state(), db::DataSetState::Insert);
    EXPECT_EQ(pole("NrFaktury").asString(), QStringLiteral("FV/1"));
    // Once the trigger is dropped, the retry stores exactly one row carrying FV/1.
    con().executeScript(QStringLiteral("DROP TRIGGER awaria"));
    ASSERT_TRUE(okno->WykonajClick());
    EXPECT_EQ(przegladow(), przed + 1);
    EXPECT_EQ(
        wartosc(QStringLiteral(
                    "SELECT NrFaktury FROM HistPrzegladow ORDER BY IDHistPrzegladow DESC LIMIT 1"))
            .toString(),
        QStringLiteral("FV/1"));
}

// An earlier date than the newest stored inspection: No stores the row only.
TEST_F(WykPrzegladu, WczesniejszaDataNie) {
    otworz(1);
    pole("DataWykonania").setAsFloat(45000);  // the fixture's inspection is 46000
    const QVariant data = kolumna("DataOstPrzegladu");
    const int przed = przegladow();
    // The queued answer No to the date question stores the history row but leaves DataOstPrzegladu
    // unchanged.
    ui.odpowiedzi = {mrNo};
    ASSERT_TRUE(okno->WykonajClick());
    EXPECT_EQ(przegladow(), przed + 1);
    EXPECT_EQ(kolumna("DataOstPrzegladu"), data);
}

// Without an installation place the counts cannot be updated and are written back as loaded.
TEST_F(WykPrzegladu, BezMiejscaInstalacji) {
    con().execute(QStringLiteral(
        "UPDATE kasy SET MInstalacjiID = NULL, IloscRap = 7, PozostIloscRap = 1823 WHERE Id = 2"));
    otworz(2);
    auto* aktualizuj = okno->findChild<QCheckBox*>(QStringLiteral("CheckBoxAktualizuj"));
    EXPECT_FALSE(aktualizuj->isChecked());
    EXPECT_FALSE(aktualizuj->isEnabled());
    EXPECT_EQ(aktualizuj->text(), QStringLiteral("Brak miejsca instalacji"));
    ASSERT_TRUE(okno->WykonajClick());
    EXPECT_EQ(kolumna("IloscRap", 2).toInt(), 7);
    EXPECT_EQ(kolumna("PozostIloscRap", 2).toInt(), 1823);
}

// A register without a count date: "Data aktualizacji" shows none and none is written; the fill
// date needs a count date; a count date set by the clerk is shown and written. What the group
// shows is what the register keeps.
TEST_F(WykPrzegladu, DataAktualizacjiPokazanaJakZapisana) {
    enum class Krok { Nic, Liczba, Dzisiaj };
    const struct {
        const char* opis;
        Krok krok;
        bool pustaData;
    } przypadki[] = {{"nic nie zmienione", Krok::Nic, true},
                     {"liczba raportów wpisana", Krok::Liczba, true},
                     {"data dzisiejsza ustawiona", Krok::Dzisiaj, false}};
    con().execute(QStringLiteral("UPDATE TMInstal SET DniWTygodniu = 5 WHERE Id = 1"));
    // Formats a stored serial the way the window shows dates, and gives an empty string when the
    // value is not a date. Stored values can then be compared as text with the widgets.
    const auto pokazana = [](const QVariant& v) {
        return db::JestData(v) ? db::DataZSerialu(v.toDouble()).toString(db::FormatDatyWyswietlanej())
                               : QString();
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // Register 1 is reset on every pass because the previous pass accepted the window and
        // wrote its dates.
        con().execute(QStringLiteral(
            "UPDATE kasy SET IloscRap = 5, IloscRapNaDobe = 1, DataWpisuIlosciRap = NULL, "
            "DataWyliczRap = NULL WHERE Id = 1"));
        otworz(1);
        QApplication::setActiveWindow(okno);
        auto* data = okno->findChild<QLineEdit*>(QStringLiteral("DateEditDataWpisu"));
        auto* zapelnienie = okno->findChild<QLabel*>(QStringLiteral("LabelDataZapelnienia"));
        auto* liczba = okno->findChild<QSpinBox*>(QStringLiteral("SpinIloscRap"));
        ASSERT_TRUE(data && zapelnienie && liczba);
        EXPECT_EQ(data->text(), QString());
        if (p.krok == Krok::Liczba) {
            liczba->setFocus();
            liczba->selectAll();
            // The number is typed with keys so the spin's edit signals recompute the remaining
            // reports.
            QTest::keyClicks(liczba, QStringLiteral("1000"));
            EXPECT_EQ(okno->raporty().pozostale, okno->raporty().pojemnosc - 1000);
        }
        if (p.krok == Krok::Dzisiaj)
            okno->findChild<QAbstractButton*>(QStringLiteral("BtnDataWpisuDzisiaj"))->click();
        EXPECT_EQ(data->text().isEmpty(), p.pustaData);
        const QString pokazanaData = data->text(), pokazaneZapelnienie = zapelnienie->text();
        liczba->setFocus();
        // Ctrl+Return accepts the window. Plain Enter only moves on, as EnterPrzechodziDalej
        // shows.
        QTest::keyClick(liczba, Qt::Key_Return, Qt::ControlModifier);
        ASSERT_EQ(okno->result(), QDialog::Accepted);
        EXPECT_EQ(pokazana(kolumna("DataWpisuIlosciRap")), pokazanaData);
        EXPECT_EQ(pokazana(kolumna("DataWyliczRap")), pokazaneZapelnienie);
        EXPECT_EQ(pokazaneZapelnienie.isEmpty(), p.pustaData);
        // The window is deleted so the next pass's otworz builds a fresh one. TearDown's delete
        // then does nothing.
        delete okno.data();
    }
}

// The registry entry: the printouts follow when asked; Cancel answers 0 and drops the row.
TEST_F(WykPrzegladu, Rejestr) {
    ZarejestrujWykPrzegladu();
    QVariantList wydruki;
    WindowRegistry::global().registerModal(QStringLiteral("TFormWydruki"),
                                           [&](QWidget*, const QVariantList& a) {
                                               wydruki = a;
                                               return QVariant(true);
                                           });
    modul->ADSKasy->open();
    const int przed = przegladow();
    auto anuluj = list::setModalRunner([](QDialog& d) {
        d.reject();
        return d.result();
    });
    // Rejected, the run answers 0 and adds no history row.
    EXPECT_EQ(
        WindowRegistry::global().run(QStringLiteral("TFormWykPrzegladu"), nullptr, {1}).toInt(), 0);
    EXPECT_EQ(przegladow(), przed);
    list::setModalRunner([](QDialog& d) {
        // With CheckBoxWydrukiKas checked, recording also calls the printouts window. Its argument
        // list is captured in wydruki.
        d.findChild<QCheckBox*>(QStringLiteral("CheckBoxWydrukiKas"))->setChecked(true);
        static_cast<TFormWykPrzegladu&>(d).WykonajClick();
        return d.result();
    });
    EXPECT_EQ(
        WindowRegistry::global().run(QStringLiteral("TFormWykPrzegladu"), nullptr, {1}).toInt(), 1);
    EXPECT_EQ(przegladow(), przed + 1);
    EXPECT_EQ(wydruki, (QVariantList{qint64(1), 6}));
    list::setModalRunner(anuluj);
}

// Enter in an editor moves to the next control; it neither records nor closes the window.
TEST_F(WykPrzegladu, EnterPrzechodziDalej) {
    const int przed = przegladow();
    otworz(1);
    auto* faktura = okno->findChild<QWidget*>(QStringLiteral("DBEditNrFaktury"));
    auto* rodzaj = okno->findChild<QWidget*>(QStringLiteral("ComboRodzajPrzegladu"));
    QApplication::setActiveWindow(okno);
    faktura->setFocus();
    ASSERT_TRUE(faktura->hasFocus());
    // Enter in the invoice edit moves the focus to the next control, ComboRodzajPrzegladu.
    QTest::keyClick(faktura, Qt::Key_Return);
    EXPECT_TRUE(rodzaj->hasFocus());
    EXPECT_TRUE(okno->isVisible());
    EXPECT_NE(okno->result(), QDialog::Accepted);
    EXPECT_EQ(przegladow(), przed);
}

// The correction dialog copies both ways and never posts its copy.
TEST_F(WykPrzegladu, PoprawDane) {
    // The columns are set before kasy is opened, so the dialog's copy in fqKasy reads 10 and 12.
    con().execute(QStringLiteral(
        "UPDATE kasy SET IloscRap = 10, CoIlePrzeglad = 12, IloscRapNaDobe = 2 WHERE Id = 1"));
    db::DataSet& k = *modul->ADSKasy;
    k.open();
    ASSERT_TRUE(k.locate(QStringLiteral("Id"), 1));
    QPointer<TfrmPoprDanePrzeglKasy> d = new TfrmPoprDanePrzeglKasy;
    db::DataSet& fq = *dmKasaData->fqKasy;
    EXPECT_EQ(fq.fieldByName(QStringLiteral("kIloscRap")).asInteger(), 10);
    EXPECT_EQ(fq.fieldByName(QStringLiteral("kCoIlePrzeglad")).asInteger(), 12);
    fq.fieldByName(QStringLiteral("kCoIlePrzeglad")).setAsInteger(13);
    fq.fieldByName(QStringLiteral("kIloscRap")).setAsInteger(20);
    // OK copies the edited values back into ADSKasy and leaves it in edit mode, without posting.
    d->btnOKClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(k.editing());
    EXPECT_EQ(k.fieldByName(QStringLiteral("CoIlePrzeglad")).asInteger(), 13);
    EXPECT_EQ(k.fieldByName(QStringLiteral("IloscRap")).asInteger(), 20);
    EXPECT_EQ(kolumna("CoIlePrzeglad").toInt(), 12);  // nothing written: the record window posts
    // The pending edit is cancelled so the teardown finds no open edit.
    k.cancel();
    delete d.data();
}

}  // namespace
}  // namespace rpr::test
