// A record window that refuses its save for a missing value or a taken code stays open, says
// why, puts the focus on the control and keeps what was typed; closed with Esc or "Anuluj" it says
// nothing. Each window is opened the way the user opens it (its list's action, the real modal
// loop) on a generated company.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "OknaNaFirmie.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/GlowneForm.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"

using namespace rpr;

namespace {

// One refusal: the list and the actions that open the record window (each in the window the
// one before opened), the text put into `pole` (empty: the editor is cleared), the text
// typed into `inne` that must stay, the message and the control that gets the focus.
struct Odmowa {
    const char* opis;
    const char* lista;
    std::vector<const char*> akcje;
    const char* pole;
    // Called only once the record window is open, so a query in it sees the rows as they are then.
    // Left empty, it leaves the control cleared.
    std::function<QString()> wpis;
    // May name the same control as pole; the value of pole is then the one expected to stay.
    const char* inne;
    const char* komunikat;
    const char* fokus;
};

// How zamknij leaves the control: Tab away from it, Esc on it, or a mouse click on btnAnuluj.
enum class Sposob { Tab, Esc, Anuluj };

class OdmowyZapisu : public test::OknaZGlownymOknem {
protected:
    bool zave() const override { return true; }

    void SetUp() override {
        OknaZGlownymOknem::SetUp();
        ui.tak = true;  // "Tak" to the question before a new place
    }

    // Puts tekst into w by keys. A combo box is stepped Down at most count() times until its text
    // matches, and stays on whatever item it reached if none does. Any other control is emptied
    // with Ctrl+A and Delete and then typed into, so an empty tekst leaves it empty.
    static void wpisz(QWidget* w, const QString& tekst) {
        w->setFocus();
        if (auto* c = qobject_cast<QComboBox*>(w)) {  // a list: Down to the item
            for (int i = 0; i < c->count() && c->currentText() != tekst; ++i)
                QTest::keyClick(w, Qt::Key_Down);
            return;
        }
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        if (!tekst.isEmpty()) QTest::keyClicks(w, tekst);
    }
    // Returns the text shown by a line edit, plain text edit or combo box; any other kind gives an
    // empty string, so for those kinds the text checks compare two empty strings.
    static QString tekstW(QWidget* w) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
        return {};
    }

    // Runs inside the opened record window. It fills the controls, clicks btnZapisz and checks the
    // refusal, then triggers the window's cancel action so that the window ends neither saved nor
    // editing.
    void sprawdz(const Odmowa& o, QWidget* okno) {
        auto* rekord = qobject_cast<list::RecordWindow*>(okno);
        ASSERT_TRUE(rekord) << okno->objectName().toStdString();
        QApplication::setActiveWindow(okno);
        auto* pole = okno->findChild<QWidget*>(QString::fromLatin1(o.pole));
        auto* inne = okno->findChild<QWidget*>(QString::fromLatin1(o.inne));
        ASSERT_TRUE(pole && inne);
        const QString wpisane = QStringLiteral("Wpis1");
        // Drops the messages shown before this point, so only those raised by this save are
        // searched.
        ui.wyczysc();
        wpisz(pole, o.wpis ? o.wpis() : QString());
        // What the control shows after the typing is what must survive the refusal, not the raw
        // text: a combo box may not reach the wanted item, and an editor may reshape the keys.
        const QString wPolu = tekstW(pole);
        // When inne is the same control as pole it is not typed again, and the check below expects
        // it to keep wPolu.
        if (inne != pole) wpisz(inne, wpisane);
        const QPointer<QWidget> zostalo = okno;
        okno->findChild<QAbstractButton*>(QStringLiteral("btnZapisz"))->click();
        QCoreApplication::processEvents();

        // The refusal must return to the window: both the guarded pointer and isVisible hold, or
        // the checks below would touch a window that is gone.
        ASSERT_TRUE(zostalo && okno->isVisible()) << "the window closed";
        bool jest = false;
        // The expected text may be only a part of a message: it is matched as a substring of any
        // text shown.
        for (const auto& p : ui.pokazane) jest = jest || p.tekst.contains(QString::fromUtf8(o.komunikat));
        EXPECT_TRUE(jest) << ui.teksty().join(QStringLiteral(" | ")).toStdString();
        // The window's focus widget must be named o.fokus and must also be the application's focus
        // widget, so the focus really sits there and is not merely remembered by the window.
        EXPECT_EQ(okno->focusWidget() ? okno->focusWidget()->objectName() : QString(),
                  QString::fromLatin1(o.fokus));
        EXPECT_EQ(QApplication::focusWidget(), okno->focusWidget());
        EXPECT_EQ(tekstW(inne), inne == pole ? wPolu : wpisane);
        EXPECT_EQ(tekstW(pole), wPolu);
        ASSERT_TRUE(rekord->dataSource() && rekord->dataSource()->dataSet());
        // The dataset still reports editing, so the refusal kept the record open.
        EXPECT_TRUE(rekord->dataSource()->dataSet()->editing());
        rekord->cancelAction()->trigger();
    }

    // Types the taken value into pole and leaves it by sposob. Tab must show the leaving rule's
    // message and keep the window. Esc and btnAnuluj must close the window with no message at all
    // and leave the dataset not editing.
    void zamknij(const Odmowa& o, Sposob sposob, QWidget* okno) {
        auto* rekord = qobject_cast<list::RecordWindow*>(okno);
        ASSERT_TRUE(rekord) << okno->objectName().toStdString();
        QApplication::setActiveWindow(okno);
        // Looked up only as a QLineEdit, so the pole of each case must be a line edit.
        auto* pole = okno->findChild<QLineEdit*>(QString::fromLatin1(o.pole));
        ASSERT_TRUE(pole);
        // Focusing with the tab reason gives the control its focus as if it were reached by Tab;
        // the assert stops the case if the control did not take it.
        pole->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(pole->hasFocus());
        // Ctrl+A selects the current text, so the typed value replaces it instead of being
        // appended.
        QTest::keyClick(pole, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pole, o.wpis());
        // Cleared after the typing, so only the messages raised by the leaving are counted, not
        // any raised by the keys themselves.
        ui.wyczysc();
        const QPointer<QWidget> zostalo = okno;
        switch (sposob) {
            case Sposob::Tab:
                QTest::keyClick(pole, Qt::Key_Tab);
                break;
            case Sposob::Esc:
                QTest::keyClick(pole, Qt::Key_Escape);
                break;
            case Sposob::Anuluj:
                QTest::mouseClick(okno->findChild<QAbstractButton*>(QStringLiteral("btnAnuluj")),
                                  Qt::LeftButton);
                break;
        }
        bool jest = false;
        for (const auto& p : ui.pokazane)
            jest = jest || p.tekst.contains(QString::fromUtf8(o.komunikat));
        if (sposob == Sposob::Tab) {
            EXPECT_TRUE(jest) << ui.teksty().join(QStringLiteral(" | ")).toStdString();
            ASSERT_TRUE(zostalo && okno->isVisible());
            // The focus must come back to the refused control, checked by its name.
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(o.fokus));
            rekord->cancelAction()->trigger();
            return;
        }
        // Esc and Anuluj must show nothing at all, not merely leave out the refusal.
        EXPECT_TRUE(ui.pokazane.empty()) << ui.teksty().join(QStringLiteral(" | ")).toStdString();
        // The check holds whether the window was deleted or only hidden.
        EXPECT_FALSE(zostalo && okno->isVisible());
        ASSERT_TRUE(rekord->dataSource() && rekord->dataSource()->dataSet());
        // The edit was abandoned: the dataset is neither saved nor left in edit.
        EXPECT_FALSE(rekord->dataSource()->dataSet()->editing());
    }
};

}  // namespace

TEST_F(OdmowyZapisu, TheWindowStaysOpenWithWhatWasTypedAndTheFocusOnTheControl) {
    // Returns a place code already used by the taxpayer that comes first by Kodfirmy; it is typed
    // as the new place's code.
    const auto firmaZMiejscem = [] {
        return sql(QStringLiteral("SELECT KodMInst FROM TMInstal WHERE FirmaID = (SELECT Id FROM "
                                  "TFirmy ORDER BY Kodfirmy LIMIT 1) AND KodMInst <> '' LIMIT 1"));
    };
    const std::vector<Odmowa> odmowy = {
        {"nowy podatnik bez kodu", "TFormListaFirm", {"AcInsertFirme"}, "DBEditKodFirmy", {},
         "DBMemoNazwaFirmy", "KOD FIRMY nie może być pusty!!!", "DBEditKodFirmy"},
        {"nowy podatnik z zajętym kodem", "TFormListaFirm", {"AcInsertFirme"}, "DBEditKodFirmy",
         [] { return sql(QStringLiteral("SELECT Kodfirmy FROM TFirmy LIMIT 1")); },
         "DBMemoNazwaFirmy", "Taki KOD FIRMY już istnieje!!!", "DBEditKodFirmy"},
        {"nowe miejsce bez kodu", "TFormListaFirm", {"AcPoprawFirme", "ActionInsertMinst"},
         "DBEditKodMInst", {}, "DBEditUlica", "KOD Miejsca instalacji kasy nie może być pusty",
         "DBEditKodMInst"},
        {"nowe miejsce z zajętym kodem", "TFormListaFirm", {"AcPoprawFirme", "ActionInsertMinst"},
         "DBEditKodMInst", firmaZMiejscem, "DBEditUlica", "Taki KOD Miejsca instalacji już istnieje",
         "DBEditKodMInst"},
        {"nowy towar bez nazwy", "TFormListaTowarow", {"AcNowy"}, "DBMemoNazwa", {},
         "DBEditJednostka", "Brak nazwy towaru", "DBMemoNazwa"},
        {"nowy towar z zajętym kodem", "TFormListaTowarow", {"AcNowy"}, "DBEditKodTowaru",
         [] { return sql(QStringLiteral("SELECT KodTowaru FROM TTowary LIMIT 1")); },
         "DBMemoNazwa", "Taki KOD TOWARU już istnieje!!!", "DBEditKodTowaru"},
        {"druga legitymacja producenta", "TFormReparanci", {"AcNowaLegitymacja"}, "cbProducent",
         [] {
             // Returns the producer code of a badge already held by the person current in ADSSerw,
             // read while the badge window is open.
             return sql(QStringLiteral(
                            "SELECT KodProducenta FROM Producent WHERE Id = (SELECT IDProducenta "
                            "FROM Legitymacje WHERE IDOsoby = %1 LIMIT 1)")
                            .arg(Modul_bazy->ADSSerw->fieldByName(QStringLiteral("ID")).asLargeInt()));
         },
         "DBEditNrLegitymacji", "ma już legitymację producenta", "cbProducent"},
        {"kasa bez numeru seryjnego", "TFrmListaKasTC", {"AcPoprawKase"}, "DBEditNrSeryjny", {},
         "DBEditNrGwar", "Brak numeru seryjnego", "DBEditNrSeryjny"},
        {"urządzenie bez numeru seryjnego", "TFormListaUrzadzen", {"ActionPoprawUrzadzenie"},
         "DBEditNrSeryjny", {}, "DBMemoUwagi", "Brak numeru seryjnego", "DBEditNrSeryjny"},
        {"nowy rodzaj bez nazwy", "TFormRodzUrzadzen", {"AcNowyRodzaj"}, "DBEditRodzajUrzadzenia",
         {}, "DBEditRodzajUrzadzenia", "Rodzaj urządzenia nie może być pusty",
         "DBEditRodzajUrzadzenia"},
        {"nowy rodzaj z zajętą nazwą", "TFormRodzUrzadzen", {"AcNowyRodzaj"},
         "DBEditRodzajUrzadzenia",
         [] { return sql(QStringLiteral("SELECT Nazwa FROM TRodzUrzadzen LIMIT 1")); },
         "DBEditRodzajUrzadzenia", "Taki rodzj urządzenia już istnieje", "DBEditRodzajUrzadzenia"},
        {"nowy model bez nazwy", "TFormRodzUrzadzen", {"AcNowyModel"}, "DBEditModelUrzadzenia", {},
         "DBEditModelUrzadzenia", "Model urządzenia nie może być pusty", "DBEditModelUrzadzenia"},
    };
    // For each case, przezAkcje embeds the list, triggers the actions one window inside another,
    // and runs sprawdz in the last window.
    for (const Odmowa& o : odmowy) {
        SCOPED_TRACE(o.opis);
        przezAkcje(o.lista, o.akcje, [&](QWidget* w) { sprawdz(o, w); });
    }
}

// A record window closed while a control holds a value its leaving rule refuses: Esc or "Anuluj"
// closes it at once, says nothing and keeps nothing, while Tab away from the control still says
// why and keeps the window.
TEST_F(OdmowyZapisu, EscOrCancelClosesWithoutTheLeavingRule) {
    // Returns a place code of the taxpayer current in ADSFirmyAll at the moment of typing, so the
    // code is already taken within that same taxpayer.
    const auto miejsceFirmy = [] {
        return sql(
            QStringLiteral("SELECT KodMInst FROM TMInstal WHERE FirmaID = %1 AND KodMInst "
                           "<> '' LIMIT 1")
                .arg(Modul_bazy->ADSFirmyAll->fieldByName(QStringLiteral("Id")).asLargeInt()));
    };
    // Returns a unique number held by a register other than the one current in ADSKasy, so the
    // number is taken, but not by the register being edited.
    const auto innejKasy = [] {
        return sql(QStringLiteral("SELECT NrUnikatowy FROM kasy WHERE Id <> %1 AND NrUnikatowy "
                                  "<> '' LIMIT 1")
                       .arg(Modul_bazy->ADSKasy->fieldByName(QStringLiteral("Id")).asLargeInt()));
    };
    // Only the control is typed in: it is also the one that keeps the focus.
    const std::vector<Odmowa> odmowy = {
        {"nowe miejsce z zajętym kodem",
         "TFormListaFirm",
         {"AcPoprawFirme", "ActionInsertMinst"},
         "DBEditKodMInst",
         miejsceFirmy,
         "DBEditKodMInst",
         "Taki KOD Miejsca instalacji już istnieje",
         "DBEditKodMInst"},
        {"nowy podatnik z zajętym kodem",
         "TFormListaFirm",
         {"AcInsertFirme"},
         "DBEditKodFirmy",
         [] { return sql(QStringLiteral("SELECT Kodfirmy FROM TFirmy LIMIT 1")); },
         "DBEditKodFirmy",
         "Taki KOD FIRMY już istnieje!!!",
         "DBEditKodFirmy"},
        {"kasa z zajętym numerem unikatowym",
         "TFrmListaKasTC",
         {"AcPoprawKase"},
         "DBEditNrUnikatowy",
         innejKasy,
         "DBEditNrUnikatowy",
         "Taki NR UNIKATOWY już istnieje",
         "DBEditNrUnikatowy"},
    };
    // Each case runs once per way of leaving, with the window opened afresh each time.
    const std::pair<Sposob, const char*> sposoby[] = {
        {Sposob::Tab, "Tab"}, {Sposob::Esc, "Esc"}, {Sposob::Anuluj, "Anuluj"}};
    for (const Odmowa& o : odmowy)
        for (const auto& [sposob, nazwa] : sposoby) {
            SCOPED_TRACE(std::string(o.opis) + ", " + nazwa);
            // The structured binding is copied in through an init-capture, because a C++17 lambda
            // cannot capture a structured binding by name.
            przezAkcje(o.lista, o.akcje,
                       [&, sposob = sposob](QWidget* w) { zamknij(o, sposob, w); });
        }
}
