#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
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
