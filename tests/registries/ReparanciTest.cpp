// The technicians list, the card record and the entitlements' dual list.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "OknaRejestrow.h"
#include "core/UiServices.h"
#include "core/db/DzienSerial.h"
#include "registries/Legitymacje.h"
#include "registries/Reparanci.h"
#include "shell/WindowRegistry.h"
#include "shell/db/DateEdit.h"
#include "shell/list/DualListDialog.h"
#include "shell/list/ListGrid.h"
#include "shell/list/StatusPanels.h"

namespace rpr::test {
namespace {

// Unlike the manufacturers fixture, this one shows the window at once, because the tests read its
// status bar and grids.
class Reparanci : public OknaRejestrow {
protected:
    Reparanci() {
        okno = new TFormReparanci;
        okno->show();
    }
    ~Reparanci() override { delete okno.data(); }
    // An ASSERT inside a helper returns only from the helper, so a failed locate lets the test
    // continue on the old record. Its failure is still reported.
    void naReparanta(qint64 id) { ASSERT_TRUE(modul->ADSSerw->locate(QStringLiteral("ID"), id)); }
    void naKarte(qint64 id) { ASSERT_TRUE(modul->ADSLegitym->locate(QStringLiteral("ID"), id)); }
    void akcja(const char* nazwa) { okno->action(QString::fromLatin1(nazwa))->trigger(); }
    // The card record: manufacturer, number, then save.
    std::function<int(QDialog&)> karta(qint64 producent, const QString& numer) {
        return [=](QDialog& d) {
            auto* p = dziecko<QComboBox>(&d, "cbProducent");
            p->setCurrentIndex(p->findData(producent));
            Q_EMIT p->activated(p->currentIndex());
            tekst(&d, "DBEditNrLegitymacji", numer);
            d.findChild<QAction*>(QStringLiteral("ActionZapiszEdit"))->trigger();
            return d.result();
        };
    }
    QPointer<TFormReparanci> okno;
};

TEST_F(Reparanci, SideLabelNamesTheRegistry) {
    EXPECT_EQ(dziecko<QLabel>(okno, "LabelBoczny")->text(), QStringLiteral(" Reparanci i uprawnienia"));
}

// Technician 1 has 2 registers, both active; technician 3 has 2 registers, of which 1 is active.
TEST_F(Reparanci, CountsOfAssignedRegistersInTheStatusBar) {
    naReparanta(1);
    EXPECT_EQ(okno->statusBar()->panelText(0), QStringLiteral("Liczba przypisanych kas:"));
    EXPECT_EQ(okno->statusBar()->panelText(1), QStringLiteral("2 kas ogólnie"));
    EXPECT_EQ(okno->statusBar()->panelText(2), QStringLiteral("z tego 2 kas aktywnych."));
    naReparanta(3);
    EXPECT_EQ(okno->statusBar()->panelText(1), QStringLiteral("2 kas ogólnie"));
    EXPECT_EQ(okno->statusBar()->panelText(2), QStringLiteral("z tego 1 kas aktywnych."));
}

TEST_F(Reparanci, SecondCardOfAManufacturerRefusedResavingAllowed) {
    // Technician 1 already holds a card of manufacturer 1, so the new card is refused with one
    // error and the card count stays at 2. The card window stays alive and in edit mode, so the
    // test cancels it through the window's own cancel action.
    naReparanta(1);
    modalnie = karta(1, QStringLiteral("N-999"));
    akcja("AcNowaLegitymacja");
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst,
              QStringLiteral("Reparant Jan Nowak ma już legitymację producenta NOVITUS"));
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Błąd"));
    EXPECT_EQ(ile(QStringLiteral("Legitymacje WHERE IDOsoby = 1")), 2);
    ASSERT_TRUE(FormLegitymacja);
    FormLegitymacja->cancelAction()->trigger();
    EXPECT_FALSE(modul->ADSLegitym->editing());
    ui.wyczysc();
    // Saving an existing card again with its unchanged number gives no message.
    naKarte(1);
    modalnie = karta(1, QStringLiteral("N-100"));
    akcja("AcPoprawLegitymacje");
    EXPECT_TRUE(ui.okna().empty());
    EXPECT_FALSE(modul->ADSLegitym->editing());
    // A card of another manufacturer is new.
    modalnie = karta(5, QStringLiteral("P-1"));
    akcja("AcNowaLegitymacja");
    EXPECT_EQ(ile(QStringLiteral(
                  "Legitymacje WHERE IDOsoby = 1 AND IDProducenta = 5 AND NrLegitymacji = 'P-1'")),
              1);
}

TEST_F(Reparanci, RenumberingAskedAndDoneOnlyOnYes) {
    // Each round shows the question once, and the card takes its new number either way. Only the
    // history rows depend on the answer.
    for (const int odpowiedz : {mrNo, mrYes}) {
        naReparanta(1);
        naKarte(1);
        const QString numer =
            odpowiedz == mrYes ? QStringLiteral("N-300") : QStringLiteral("N-200");
        ui.odpowiedzi = {odpowiedz};
        modalnie = karta(1, numer);
        akcja("AcPoprawLegitymacje");
        ASSERT_EQ(ui.okna().size(), 1u);
        EXPECT_EQ(
            ui.okna()[0].tekst,
            QStringLiteral("Zmienił się nr legitymacji reparanta. Czy zaktualizować go również "
                           "w danych historycznych?"));
        EXPECT_EQ(
            ile(QStringLiteral("Legitymacje WHERE ID = 1 AND NrLegitymacji = '%1'").arg(numer)), 1);
        ui.wyczysc();
    }
    // No: nothing rewritten (the history still holds N-100); Yes: N-200 was in no history row.
    EXPECT_EQ(ile(QStringLiteral("HistPrzegladow WHERE hpRprLegitymacja <> 'N-100'")), 0);
    naKarte(1);
    ui.odpowiedzi = {mrYes};
    modalnie = karta(1, QStringLiteral("N-400"));
    // The card holds N-300 now; its history still N-100: renumber back first.
    con().execute(QStringLiteral(
        "UPDATE HistPrzegladow SET hpRprLegitymacja = 'N-300' WHERE ReparantID = 1"));
    akcja("AcPoprawLegitymacje");
    EXPECT_EQ(ile(QStringLiteral("HistPrzegladow WHERE hpRprLegitymacja = 'N-400'")),
              2);  // registers 1 and 3
    EXPECT_EQ(
        ile(QStringLiteral("HistPrzegladow WHERE ReparantID = 2 AND hpRprLegitymacja = 'N-100'")),
        1);
}

TEST_F(Reparanci, IssueDateGivesTheExpiryOnce) {
    // DataOtrzymExit is called directly after editing finishes. The first issue date fills the
    // expiry one year later; the second issue date leaves that expiry unchanged. pokazanych
    // confirms that only the card dialog was shown.
    naReparanta(2);
    modalnie = [](QDialog& d) {
        auto* od = dziecko<rpr::db::DateEdit>(&d, "DBDateEditDataOtrzym");
        od->setDate(QDate(2024, 2, 29));
        Q_EMIT od->editingFinished();
        static_cast<TFormLegitymacja&>(d).DataOtrzymExit();
        EXPECT_EQ(dziecko<rpr::db::DateEdit>(&d, "DBDateEditDataWygasn")->date(), QDate(2025, 2, 28));
        od->setDate(QDate(2024, 5, 1));
        Q_EMIT od->editingFinished();
        static_cast<TFormLegitymacja&>(d).DataOtrzymExit();
        EXPECT_EQ(dziecko<rpr::db::DateEdit>(&d, "DBDateEditDataWygasn")->date(), QDate(2025, 2, 28));
        d.findChild<QAction*>(QStringLiteral("ActionAnuluj"))->trigger();
        return d.result();
    };
    akcja("AcNowaLegitymacja");
    EXPECT_EQ(pokazanych, 1);
}

// A new card's issue date is typed into the empty field; an impossible one is refused there.
TEST_F(Reparanci, IssueDateTypedIntoANewCard) {
    naReparanta(2);
    // The runner shows and activates the dialog so that QTest keys and Tab move focus. An
    // impossible date keeps focus in the field and records one message. Digits typed without
    // separators are formatted as 15.01.2025, focus leaves the field and the expiry is filled.
    modalnie = [this](QDialog& d) {
        d.show();
        QApplication::setActiveWindow(&d);
        auto* od = dziecko<rpr::db::DateEdit>(&d, "DBDateEditDataOtrzym");
        EXPECT_TRUE(od->text().isEmpty());
        od->setFocus();
        QTest::keyClicks(od, QStringLiteral("31.02.2024"));
        QTest::keyClick(od, Qt::Key_Tab);
        EXPECT_TRUE(od->hasFocus());
        EXPECT_EQ(ui.okna().size(), 1u);
        od->selectAll();
        QTest::keyClicks(od, QStringLiteral("15012025"));
        QTest::keyClick(od, Qt::Key_Tab);
        EXPECT_FALSE(od->hasFocus());
        EXPECT_EQ(od->text(), QStringLiteral("15.01.2025"));
        EXPECT_EQ(od->date(), QDate(2025, 1, 15));
        EXPECT_TRUE(dziecko<rpr::db::DateEdit>(&d, "DBDateEditDataWygasn")->date().isValid());
        d.findChild<QAction*>(QStringLiteral("ActionAnuluj"))->trigger();
        return d.result();
    };
    akcja("AcNowaLegitymacja");
    EXPECT_EQ(pokazanych, 1);
}

TEST_F(Reparanci, CardColours) {
    const QDate dzis = ui.teraz.date();
    // Relative to ui.teraz, card 1 expires in 10 days, card 2 expires today, and a new card for
    // manufacturer 5 expires in 20 days.
    con().execute(QStringLiteral("UPDATE Legitymacje SET DataWygasn = CASE ID WHEN 1 THEN :a WHEN "
                                 "2 THEN :b END WHERE ID "
                                 "IN (1, 2)"),
                  db::Params{{QStringLiteral("a"), db::DoSerialu(dzis.addDays(10))},
                             {QStringLiteral("b"), db::DoSerialu(dzis)}});
    con().execute(
        QStringLiteral(
            "INSERT INTO Legitymacje (IDOsoby, IDProducenta, NrLegitymacji, DataWygasn) VALUES (1, "
            "5, 'P', :c)"),
        db::Params{{QStringLiteral("c"), db::DoSerialu(dzis.addDays(20))}});
    // Moving to another technician and back makes the cards dataset reload with the changed rows.
    naReparanta(2);
    naReparanta(1);
    auto* g = dziecko<list::ListGrid>(okno, "DBGridLegitymacje");
    db::DataSet& k = *modul->ADSLegitym;
    for (int r = 0; r < k.recordCount(); ++r) {
        const QString nr =
            k.rowValue(r, k.fieldByName(QStringLiteral("NrLegitymacji")).index()).toString();
        // The text colour of column 1 is purple for N-100 and red for E-7. Every other row gets an
        // invalid colour, which means the default.
        const QColor c = g->coloursAt(g->model()->index(r, 1), false).text;
        if (nr == QLatin1String("N-100"))
            EXPECT_EQ(c, QColor(128, 0, 128));
        else if (nr == QLatin1String("E-7"))
            EXPECT_EQ(c, QColor(Qt::red));
        else
            EXPECT_FALSE(c.isValid()) << nr.toStdString();
    }
}

TEST_F(Reparanci, CardDeleteAsksTwiceWhenHeServicesTheManufacturersRegisters) {
    // Technician 1 services manufacturer 1's registers, so deleting card 1 asks twice. Cancel on
    // the second question keeps the card; OK deletes it along with its entitlements. Card 2 asks
    // only once.
    naReparanta(1);
    naKarte(1);
    ui.odpowiedzi = {mrYes, mrCancel};
    akcja("AcUsunLegitymacje");
    ASSERT_EQ(ui.okna().size(), 2u);
    EXPECT_EQ(ui.okna()[1].tytul, QStringLiteral("Usuwanie Legitymacji"));
    EXPECT_EQ(ile(QStringLiteral("Legitymacje WHERE ID = 1")), 1);
    ui.wyczysc();
    ui.odpowiedzi = {mrYes, mrOk};
    akcja("AcUsunLegitymacje");
    EXPECT_EQ(ile(QStringLiteral("Legitymacje WHERE ID = 1")), 0);
    EXPECT_EQ(ile(QStringLiteral("Uprawnienia WHERE IDLegitymacji = 1")), 0);
    // ELZAB: he services none of its registers, one question.
    ui.wyczysc();
    naKarte(2);
    ui.odpowiedzi = {mrYes};
    akcja("AcUsunLegitymacje");
    EXPECT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ile(QStringLiteral("Legitymacje WHERE ID = 2")), 0);
}

TEST_F(Reparanci, TechnicianDelete) {
    // Technician 1 is refused with one error. Technician 3 is deleted after a Yes, his current
    // register rows are ended, and the list shrinks to 2 rows.
    naReparanta(1);
    akcja("AcUsunReparanta");
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Błąd"));
    EXPECT_EQ(ile(QStringLiteral("Reparanci WHERE ID = 1")), 1);
    ui.wyczysc();
    naReparanta(3);
    ui.odpowiedzi = {mrYes};
    akcja("AcUsunReparanta");
    EXPECT_EQ(ile(QStringLiteral("Reparanci WHERE ID = 3")), 0);
    EXPECT_EQ(
        ile(QStringLiteral("sks_SerwKas WHERE sksReparantID = 3 AND (sksDataSkreslenia IS NULL OR "
                           "sksDataSkreslenia = 0)")),
        0);
    EXPECT_EQ(modul->ADSSerw->recordCount(), 2);
}

TEST_F(Reparanci, EntitlementsByModelIds) {
    // Moving 12 to the left removes it under every card, including the card 2 row inserted below.
    // Moving 99999 to the right grants it under card 1, and 100000 is kept.
    naReparanta(1);
    naKarte(1);
    modalnie = [](QDialog& d) {
        auto& l = static_cast<list::DualListDialog&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Jan Nowak - kasy firmy NOVITUS"));
        EXPECT_EQ(l.leftTexts(), QStringList{"99999Alfa"});
        EXPECT_EQ(l.rightTexts(), (QStringList{"100000Mega", "12   Bravo"}));
        l.moveToLeft({QVariant(qint64(12))});
        l.moveToRight({QVariant(qint64(99999))});
        d.accept();
        return d.result();
    };
    con().execute(QStringLiteral(
        "INSERT INTO Uprawnienia (IDOsoby, IDKasy, IDLegitymacji) VALUES (1, 12, 2)"));
    okno->findChild<QPushButton*>(QStringLiteral("BtnUprawnienia"))->click();
    EXPECT_EQ(ile(QStringLiteral("Uprawnienia WHERE IDOsoby = 1 AND IDKasy = 12")), 0);
    EXPECT_EQ(ile(QStringLiteral(
                  "Uprawnienia WHERE IDOsoby = 1 AND IDKasy = 99999 AND IDLegitymacji = 1")),
              1);
    EXPECT_EQ(ile(QStringLiteral("Uprawnienia WHERE IDOsoby = 1 AND IDKasy = 100000")), 1);
    EXPECT_EQ(modul->ADSUprawn->recordCount(), 2);
}

}  // namespace
}  // namespace rpr::test

namespace rpr::test {
namespace {

using Rejestracja = OknaRejestrow;

TEST_F(Rejestracja, ListsOpenByClassNameAndPickTechnicians) {
    // After registration, open returns the global FormReparanci instance. Picking returns the
    // chosen id 2, but returns 0 when CanEdit is false. The window left at the end is deleted
    // through its QPointer.
    ZarejestrujReparantow();
    WindowRegistry& r = WindowRegistry::global();
    QWidget* okno = r.open(QStringLiteral("TFormReparanci"), nullptr);
    ASSERT_NE(okno, nullptr);
    EXPECT_EQ(okno, FormReparanci.data());
    EXPECT_EQ(okno->objectName(), QStringLiteral("FormReparanci"));
    delete okno;
    modalnie = [](QDialog& d) {
        d.findChild<QAction*>(QStringLiteral("AcWybierz"))->trigger();
        return d.result();
    };
    EXPECT_EQ(r.pick(QStringLiteral("TFormReparanci"), QStringLiteral("Execute"), nullptr, 2),
              QVariant(2));
    PrawaUzytkownika.CanEdit = false;
    EXPECT_EQ(r.pick(QStringLiteral("TFormReparanci"), QStringLiteral("Execute"), nullptr, 2),
              QVariant(0));
    delete FormReparanci.data();
}

}  // namespace
}  // namespace rpr::test
