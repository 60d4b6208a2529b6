#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include "core/Edycja.h"
#include "core/Wyjatki.h"
#include "shell/app/SafeApplication.h"
#include "support/PopupMenus.h"
#include "support/ScriptedUi.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace rpr;

namespace {

// A click whose slot throws unwinds through Qt's mouse delivery, which is built without cleanups:
// the copy of the event Qt makes there is never freed, so the leak checker looks away for the
// click only. The queued case below runs the same handler with the checker on.
void klikniecieZWyjatkiem(QWidget* w) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler bezSprawdzania;
#endif
    QTest::mouseClick(w, Qt::LeftButton);
}

}  // namespace

// A failure thrown from a slot reaches the exception box; the window and what was typed in it
// stay, and the program goes on handling events.
TEST(SafeApplication, WyjatekZeSlotuDoOknaBledu) {
    ASSERT_TRUE(qobject_cast<SafeApplication*>(QCoreApplication::instance()));
    test::ScriptedUi ui;
    QWidget okno;
    auto* edycja = new QLineEdit(&okno);
    auto* zapisz = new QPushButton(QStringLiteral("Zapisz"), &okno);
    auto* uklad = new QVBoxLayout(&okno);
    uklad->addWidget(edycja);
    uklad->addWidget(zapisz);
    int wywolania = 0;
    QObject::connect(zapisz, &QPushButton::clicked, &okno, [&] {
        ++wywolania;
        throw Wyjatek(QStringLiteral("Baza danych jest zajęta przez inne stanowisko."));
    });
    okno.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    edycja->setText(QStringLiteral("Nie drukuje paragonów"));

    struct Przypadek {
        const char* droga;
        std::function<void()> wywolaj;
    } przypadki[] = {
        {"mouse click", [&] { klikniecieZWyjatkiem(zapisz); }},
        {"queued call",
         [&] {
             QMetaObject::invokeMethod(zapisz, &QPushButton::click, Qt::QueuedConnection);
             QCoreApplication::processEvents();
         }},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.droga);
        ui.wyczysc();
        const int przed = wywolania;
        p.wywolaj();
        EXPECT_EQ(wywolania, przed + 1);
        ASSERT_EQ(ui.okna().size(), 1u);
        EXPECT_EQ(ui.okna()[0].tekst, QStringLiteral("Baza danych jest zajęta przez inne stanowisko."));
        EXPECT_EQ(ui.okna()[0].tytul, BiezacaEdycja().tytul);
        EXPECT_TRUE(ui.okna()[0].flagi & mb::IconStop);
        EXPECT_TRUE(okno.isVisible());
        EXPECT_EQ(edycja->text(), QStringLiteral("Nie drukuje paragonów"));
    }
}

// A silent refusal escaping a slot shows nothing.
TEST(SafeApplication, PrzerwanieBezOkna) {
    test::ScriptedUi ui;
    QPushButton przycisk;
    QObject::connect(&przycisk, &QPushButton::clicked, &przycisk, [] { Przerwij(); });
    przycisk.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&przycisk));
    klikniecieZWyjatkiem(&przycisk);
    EXPECT_TRUE(ui.okna().empty());
}

namespace {

// A panel that counts the pop-up menu requests that reach it.
class Panel : public QWidget {
public:
    QList<QContextMenuEvent::Reason> requests;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override { requests << e->reason(); }
};

}  // namespace

// The Menu key and Shift+F10 ask the focused control for its pop-up menu, as a right click does;
// a control without one leaves the request to its window. F10 alone and Ctrl+F10 ask nothing.
TEST(SafeApplication, KlawiszMenuIShiftF10ProszaOMenuPodreczne) {
    Panel okno;
    auto* przycisk = new QPushButton(QStringLiteral("Zapisz"), &okno);
    (new QVBoxLayout(&okno))->addWidget(przycisk);
    okno.show();
    QApplication::setActiveWindow(&okno);
    const struct {
        const char* klawisz;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int prosb;
    } przypadki[] = {
        {"Menu", Qt::Key_Menu, Qt::NoModifier, 1},
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, 1},
        {"F10", Qt::Key_F10, Qt::NoModifier, 0},
        {"Ctrl+F10", Qt::Key_F10, Qt::ControlModifier, 0},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.klawisz);
        okno.requests.clear();
        przycisk->setFocus();
        QTest::keyClick(przycisk, p.key, p.mods);
        ASSERT_EQ(okno.requests.size(), p.prosb);
        if (p.prosb) EXPECT_EQ(okno.requests.front(), QContextMenuEvent::Keyboard);
    }
}

// Enter (the keypad's too), Space and Alt+Down on a focused button with a drop-down menu open the
// menu; none of them clicks the button, whose click does something else.
TEST(SafeApplication, KlawiszeOtwierajaMenuPrzyciskuRozwijanego) {
    QWidget okno;
    auto* uklad = new QVBoxLayout(&okno);
    int klikniec = 0;
    const auto przycisk = [&](QToolButton::ToolButtonPopupMode tryb, bool menuAkcji) {
        auto* b = new QToolButton(&okno);
        auto* menu = new QMenu(b);
        menu->addAction(QStringLiteral("Formularz likwidacji"));
        if (menuAkcji) {
            auto* a = new QAction(QStringLiteral("Dodatk. opcje"), b);
            a->setMenu(menu);
            b->setDefaultAction(a);
            QObject::connect(a, &QAction::triggered, [&] { ++klikniec; });
        } else {
            b->setText(QStringLiteral("Narzędzia"));
            b->setMenu(menu);
        }
        b->setPopupMode(tryb);
        QObject::connect(b, &QToolButton::clicked, [&] { ++klikniec; });
        uklad->addWidget(b);
        return std::pair<QToolButton*, QMenu*>(b, menu);
    };
    const struct {
        const char* opis;
        std::pair<QToolButton*, QMenu*> przycisk;
    } przyciski[] = {
        {"a click of its own", przycisk(QToolButton::MenuButtonPopup, false)},
        {"the menu at once", przycisk(QToolButton::InstantPopup, false)},
        {"an action's menu", przycisk(QToolButton::MenuButtonPopup, true)},
    };
    std::vector<test::NamedKey> klawisze(std::begin(test::kDropDownKeys), std::end(test::kDropDownKeys));
    klawisze.push_back({"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier});
    okno.show();
    QApplication::setActiveWindow(&okno);
    for (const auto& b : przyciski)
        for (const auto& k : klawisze) {
            SCOPED_TRACE(std::string(b.opis) + ", " + k.name);
            b.przycisk.first->setFocus(Qt::TabFocusReason);
            const test::Popup menu = test::pressForPopup(b.przycisk.first, k.key, k.mods);
            EXPECT_TRUE(menu.opened);
            EXPECT_EQ(menu.menu, b.przycisk.second);
            EXPECT_EQ(menu.entries, QStringList{QStringLiteral("Formularz likwidacji")});
            EXPECT_EQ(klikniec, 0);
        }
}

// Enter (the keypad's too) on a focused button of any window presses it once, as Space does: a
// button of a toolbar reached by Tab (a toggle one too), a push button of a plain dialog whose
// window binds Enter to another button. A check box holds a state: Enter ticks nothing, and the window's Enter acts.
TEST(SafeApplication, EnterNaPrzyciskuZFokusemGoNaciska) {
    QDialog okno;
    auto* uklad = new QVBoxLayout(&okno);
    auto* pasek = new QToolBar(&okno);
    auto* eksport = pasek->addAction(QStringLiteral("Eksportuj XML dla Elzab"));
    auto* przyciskPaska = qobject_cast<QToolButton*>(pasek->widgetForAction(eksport));
    przyciskPaska->setFocusPolicy(Qt::TabFocus);
    // A toggle button (a list's button on the ribbon): pressed too.
    auto* lista = pasek->addAction(QStringLiteral("Producenci"));
    lista->setCheckable(true);
    auto* przyciskListy = qobject_cast<QToolButton*>(pasek->widgetForAction(lista));
    przyciskListy->setFocusPolicy(Qt::TabFocus);
    auto* zwykly = new QPushButton(QStringLiteral("Pokaż"), &okno);
    auto* anuluj = new QPushButton(QStringLiteral("Anuluj"), &okno);
    auto* zapisz = new QPushButton(QStringLiteral("Zapisz"), &okno);
    auto* pole = new QCheckBox(QStringLiteral("Sprzedaż kasy"), &okno);
    for (QWidget* w : std::initializer_list<QWidget*>{pasek, zwykly, anuluj, zapisz, pole}) uklad->addWidget(w);
    // The window's Enter saves wherever the focus is, but on another button.
    auto* klawiszZapisu = new QAction(&okno);
    klawiszZapisu->setShortcut(Qt::Key_Return);
    okno.addAction(klawiszZapisu);
    QObject::connect(klawiszZapisu, &QAction::triggered, zapisz, &QPushButton::click);
    QStringList nacisniete;
    for (QAction* a : {eksport, lista})
        QObject::connect(a, &QAction::triggered, [&nacisniete, a] { nacisniete << a->text(); });
    for (QPushButton* b : {zwykly, anuluj, zapisz})
        QObject::connect(b, &QPushButton::clicked, [&nacisniete, b] { nacisniete << b->text(); });
    okno.show();
    QApplication::setActiveWindow(&okno);
    const struct {
        const char* opis;
        QWidget* przycisk;
        QStringList nacisniete;
    } przypadki[] = {
        {"a toolbar's button", przyciskPaska, {QStringLiteral("Eksportuj XML dla Elzab")}},
        {"a toggle button", przyciskListy, {QStringLiteral("Producenci")}},
        {"a push button", zwykly, {QStringLiteral("Pokaż")}},
        {"another push button", anuluj, {QStringLiteral("Anuluj")}},
        {"a check box", pole, {QStringLiteral("Zapisz")}},
    };
    for (const auto& p : przypadki)
        for (const auto& [klawisz, mods] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers()},
                                            std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)}}) {
            SCOPED_TRACE(std::string(p.opis) + (klawisz == Qt::Key_Enter ? ", keypad" : ""));
            nacisniete.clear();
            p.przycisk->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(p.przycisk->hasFocus());
            QTest::keyClick(p.przycisk, klawisz, mods);
            EXPECT_EQ(nacisniete, p.nacisniete);
            EXPECT_FALSE(pole->isChecked());
        }
}
