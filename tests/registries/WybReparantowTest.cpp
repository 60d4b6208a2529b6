// The technicians of a register: the frame on a fixture register, its dialogs and the cards edited
// from it.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "OknaRejestrow.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/SerwisanciKasy.h"
#include "registries/Legitymacje.h"
#include "registries/Reparanci.h"
#include "registries/WybReparantow.h"
#include "shell/db/DateEdit.h"
#include "shell/list/ListGrid.h"

namespace rpr::test {
namespace {

// A fixture register and its manufacturer.
struct Kasa : ZrodloKasy {
    // Both ids are 1, so the window works on register 1 of manufacturer 1, which is why the
    // queries below filter on sksKasaID = 1.
    qint64 id = 1, producent = 1;
    qint64 KasaID() const override { return id; }
    qint64 ProducentID() const override { return producent; }
};

// Each test opens a fresh technicians window over register 1, and the destructor deletes it
// through the QPointer, so a window already destroyed is skipped rather than deleted twice.
class Ramka : public OknaRejestrow {
protected:
    // The members are declared kasa, dane, okno, so the window is built after both of the objects
    // it is handed.
    Ramka() : dane(&con()) {
        okno = new TfrmWybierzReparantow(dane, kasa);
        okno->show();
    }
    ~Ramka() override { delete okno.data(); }
    TframWybReparantow& ramka() { return *okno->ramka(); }
    // A fatal assertion in a void helper returns only from the helper, so a failed locate ends
    // this call while the test goes on from the row that was current.
    void naReparanta(qint64 id) { ASSERT_TRUE(dane.fqReparanci->locate(QStringLiteral("ID"), id)); }
    // Clicks save and returns the dialog's result code, the value a modal handler hands back.
    static int zapisz(QDialog& d) {
        dziecko<QPushButton>(&d, "btnZapisz")->click();
        return d.result();
    }
    Kasa kasa;
    SerwisanciKasy dane;
    QPointer<TfrmWybierzReparantow> okno;
};

// Technician 1 is already assigned, so only striking off is enabled. Technician 3 is not assigned
// and has no card, so only assigning is enabled, and his row shows the red warning with an
// unchecked box.
TEST_F(Ramka, ListsTheManufacturersTechniciansWithTheirAssignment) {
    EXPECT_EQ(okno->windowTitle(), QStringLiteral("Wybór reparantów dla kasy"));
    EXPECT_EQ(dane.fqReparanci->recordCount(), 3);
    naReparanta(1);
    EXPECT_TRUE(ramka().akcja(QStringLiteral("AcWykreslReparanta"))->isEnabled());
    EXPECT_FALSE(ramka().akcja(QStringLiteral("AcDopiszReparanta"))->isEnabled());
    naReparanta(3);
    EXPECT_FALSE(ramka().akcja(QStringLiteral("AcWykreslReparanta"))->isEnabled());
    EXPECT_TRUE(ramka().akcja(QStringLiteral("AcDopiszReparanta"))->isEnabled());
    auto* g = dziecko<list::ListGrid>(okno, "DBGridReparanci");
    // recNo counts from 1 while model rows count from 0, so record 3 is row 2.
    const int wiersz = dane.fqReparanci->recNo() - 1;
    const QModelIndex nr = g->model()->index(wiersz, 3);
    EXPECT_EQ(nr.data().toString(), QStringLiteral("Brak uprawnień!"));
    EXPECT_EQ(g->coloursAt(nr, false).text, QColor(Qt::red));
    EXPECT_EQ(g->model()->index(wiersz, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

// Technician 1 already has a current row for this register. After assigning him again the pair has
// two rows, and only one of them has no strike-off date and carries manager 2.
TEST_F(Ramka, AssigningTwiceLeavesOneCurrentRowWithTheManager) {
    naReparanta(1);
    modalnie = [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Dopisz reparanta"));
        EXPECT_EQ(dziecko<QComboBox>(&d, "cbKierownik")->currentText(), QStringLiteral("Ewa Lis"));
        // The dialog opens on 16 March 2026, and the test moves the date back to 10 March before
        // saving.
        EXPECT_EQ(dziecko<rpr::db::DateEdit>(&d, "DateTimePicker1")->date(), QDate(2026, 3, 16));
        dziecko<rpr::db::DateEdit>(&d, "DateTimePicker1")->setDate(QDate(2026, 3, 10));
        return zapisz(d);
    };
    ramka().DopiszReparanta();
    EXPECT_EQ(biezace(1, 1), 1);
    EXPECT_EQ(ile(QStringLiteral("sks_SerwKas WHERE sksKasaID = 1 AND sksReparantID = 1")), 2);
    EXPECT_EQ(
        wartosc(
            QStringLiteral(
                "SELECT sksKierID || ' ' || sksKierImieNazwisko FROM sks_SerwKas WHERE sksKasaID = "
                "1 AND sksReparantID = 1 AND sksDataSkreslenia IS NULL"))
            .toString(),
        QStringLiteral("2 Ewa Lis"));
    // The register's assignment list still counts one row, not two.
    EXPECT_EQ(dane.fqReparanciKasy->recordCount(), 1);
}

TEST_F(Ramka, TechnicianWithoutACardIsAssignedAndStruckOffByTheCheckBox) {
    naReparanta(3);
    auto* g = dziecko<list::ListGrid>(okno, "DBGridReparanci");
    modalnie = [](QDialog& d) {
        auto* nr = dziecko<QLabel>(&d, "LabelLegitymacja");
        EXPECT_EQ(nr->text(), QStringLiteral("Brak uprawnień!"));
        EXPECT_TRUE(nr->styleSheet().contains(QLatin1String("red")));
        return zapisz(d);
    };
    // A click in column 0, the check-box column, on the current row opens the dialog for whichever
    // action the row allows: assigning here, striking off in the second click below.
    Q_EMIT g->clicked(g->model()->index(dane.fqReparanci->recNo() - 1, 0));
    EXPECT_EQ(biezace(1, 3), 1);
    EXPECT_EQ(
        wartosc(
            QStringLiteral(
                "SELECT sksLegitymacja FROM sks_SerwKas WHERE sksKasaID = 1 AND sksReparantID = 3"))
            .toString(),
        QString());
    // The saved assignment enables striking off, so the same check box now opens the strike-off
    // dialog.
    naReparanta(3);
    EXPECT_TRUE(ramka().akcja(QStringLiteral("AcWykreslReparanta"))->isEnabled());
    // An early date is refused with the message, then a later one ends it.
    modalnie = [this](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Wykreśl reparanta"));
        dziecko<rpr::db::DateEdit>(&d, "DateTimePicker1")->setDate(QDate(2020, 1, 1));
        dziecko<QPushButton>(&d, "btnZapisz")->click();
        // The refusal leaves the dialog open, so the same handler can set a valid date and save.
        EXPECT_EQ(ui.teksty().last(),
                  QStringLiteral("Data skreślenia nie może być wcześniejsza niż data wpisania!"));
        dziecko<rpr::db::DateEdit>(&d, "DateTimePicker1")->setDate(QDate(2026, 3, 16));
        return zapisz(d);
    };
    Q_EMIT g->clicked(g->model()->index(dane.fqReparanci->recNo() - 1, 0));
    EXPECT_EQ(biezace(1, 3), 0);
    EXPECT_EQ(pokazanych, 2);
}

// The clerk's keys in the two dialogs: the date typed, Enter on to the manager ("Dopisz", where
// the next typing chooses him) or staying in the dialog's only input ("Wykreśl"), Ctrl+Enter saves.
TEST_F(Ramka, EnterLeavesTheDateAndCtrlEnterSaves) {
    const struct {
        const char* opis;
        qint64 reparant;
        const char* akcja;
        const char* data;
        const char* dalej;  // the control Enter moves on to
        int biezacych;      // his current assignments afterwards
    } przypadki[] = {
        {"Dopisz reparanta", 3, "AcDopiszReparanta", "10.03.2026", "cbKierownik", 1},
        {"Wykreśl reparanta", 1, "AcWykreslReparanta", "16.03.2026", "DateTimePicker1", 0},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        naReparanta(p.reparant);
        // The flag is captured by reference and set inside the handler, then checked once trigger
        // returns.
        bool zamkniete = false;
        modalnie = [&](QDialog& d) {
            // The dialog has to be the active window for focusWidget to report its controls and
            // for the key clicks to follow focus.
            QApplication::setActiveWindow(&d);
            auto* data = dziecko<rpr::db::DateEdit>(&d, "DateTimePicker1");
            data->setFocus(Qt::TabFocusReason);
            // Selecting all lets the typed keys replace the shown date instead of being inserted
            // into it.
            data->selectAll();
            QTest::keyClicks(data, QString::fromLatin1(p.data));
            QTest::keyClick(data, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(p.dalej));
            EXPECT_EQ(data->text(), QLatin1String(p.data));
            // Ctrl+Enter goes to whichever control Enter left focused, so the shortcut is tested
            // from there.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
            zamkniete = !d.isVisible();
            return d.result();
        };
        ramka().akcja(QString::fromLatin1(p.akcja))->trigger();
        EXPECT_TRUE(zamkniete) << "Ctrl+Enter saved";
        EXPECT_EQ(biezace(1, p.reparant), p.biezacych);
    }
    // Only the Dopisz case stores a date, 10.03.2026, kept as its DoSerialu serial, and exactly
    // one row of technician 3 matches it.
    EXPECT_EQ(ile(QStringLiteral("sks_SerwKas WHERE sksReparantID = 3 AND sksDataPrzydzielenia = %1")
                      .arg(db::DoSerialu(QDate(2026, 3, 10)))),
              1);
}

TEST_F(Ramka, CardAddedThroughTheEntitlementsShowsAtOnce) {
    naReparanta(3);
    modalnie = [](QDialog& d) {
        // One handler serves both dialogs: first the technicians list, then the card editor that
        // NowaLegitymacja opens from it.
        if (auto* lista = qobject_cast<TFormReparanci*>(&d)) {
            EXPECT_EQ(Modul_bazy->ADSSerw->fieldByName(QStringLiteral("ID")).asInteger(), 3);
            lista->NowaLegitymacja();
            lista->findChild<QAction*>(QStringLiteral("AcWybierz"))->trigger();
            return d.result();
        }
        auto* p = dziecko<QComboBox>(&d, "cbProducent");
        p->setCurrentIndex(p->findData(1));
        // setCurrentIndex does not emit activated, which Qt sends only for user picks, so the
        // signal is emitted by hand.
        Q_EMIT p->activated(p->currentIndex());
        tekst(&d, "DBEditNrLegitymacji", QStringLiteral("N-777"));
        d.findChild<QAction*>(QStringLiteral("ActionZapiszEdit"))->trigger();
        return d.result();
    };
    ramka().akcja(QStringLiteral("AcEdycjaUprawnien"))->trigger();
    EXPECT_EQ(pokazanych, 2);
    // Locating technician 3 again reads his new card number from the window's query without
    // reopening the window.
    naReparanta(3);
    EXPECT_EQ(dane.fqReparanci->fieldByName(QStringLiteral("lgNrLegitymacji")).asString(),
              QStringLiteral("N-777"));
    // Deleting the list window held in FormReparanci keeps it from outliving this test.
    delete FormReparanci.data();
}

}  // namespace
}  // namespace rpr::test
