// The keys of a window: bound to a button or an action, they do what a click does and nothing
// while that button or action is disabled or hidden; the keypad's Enter is the main keyboard's;
// a text editor keeps no standard key from a window key; a page's keys follow the page shown;
// a window's showing focuses the control it names.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "ListFixture.h"
#include "shell/FormaBazowa.h"
#include "shell/list/FocusShortcuts.h"
#include "support/Klawisze.h"

namespace rpr::test {
namespace {

// A dialog with an editor, a save button and a default "Zamknij" button.
class Okno : public Tforma_bazowa {
public:
    QLineEdit* edycja = new QLineEdit(this);
    QPlainTextEdit* notatka = new QPlainTextEdit(this);
    QPushButton* zapisz = new QPushButton(QStringLiteral("Zapisz"), this);
    QPushButton* zamknij = new QPushButton(QStringLiteral("Zamknij"), this);
    QStringList nacisniete;

    Okno() {
        setAttribute(Qt::WA_DeleteOnClose, false);
        auto* uklad = new QVBoxLayout(this);
        for (QWidget* w : std::initializer_list<QWidget*>{edycja, notatka, zapisz, zamknij}) uklad->addWidget(w);
        edycja->setObjectName(QStringLiteral("edycja"));
        zapisz->setObjectName(QStringLiteral("zapisz"));
        zapisz->setAutoDefault(false);
        zamknij->setDefault(true);
        connect(zapisz, &QPushButton::clicked, this, [this] { nacisniete << QStringLiteral("Zapisz"); });
        connect(zamknij, &QPushButton::clicked, this, [this] { nacisniete << QStringLiteral("Zamknij"); });
    }
    void pokaz() {
        show();
        QApplication::setActiveWindow(this);
        edycja->setFocus();
    }
    QAction* akcja(const QKeySequence& k) {
        auto* a = new QAction(this);
        connect(a, &QAction::triggered, this, [this] { nacisniete << QStringLiteral("akcja"); });
        list::bindKey(a, k);
        return a;
    }
};

TEST(WindowKeys, AKeyClicksItsButtonOnlyWhileItIsEnabledAndShown) {
    const struct {
        const char* opis;
        bool wlaczony;
        bool widoczny;
        bool klika;
    } przypadki[] = {
        {"enabled and shown", true, true, true},
        {"disabled", false, true, false},
        {"hidden", true, false, false},
    };
    for (const auto& p : przypadki) {
        Okno okno;
        list::bindKey(okno.zapisz, QKeySequence(Qt::CTRL | Qt::Key_S));
        okno.zapisz->setEnabled(p.wlaczony);
        okno.zapisz->setVisible(p.widoczny);
        okno.pokaz();
        nacisnij(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(okno.nacisniete, p.klika ? QStringList{QStringLiteral("Zapisz")} : QStringList()) << p.opis;
        // As a mouse click: the button took the focus, so the editor left ran its checks.
        EXPECT_EQ(QApplication::focusWidget(), p.klika ? static_cast<QWidget*>(okno.zapisz) : okno.edycja)
            << p.opis;
    }
}

TEST(WindowKeys, AButtonDisabledAfterTheKeyWasBoundStopsIt) {
    Okno okno;
    list::bindKey(okno.zapisz, QKeySequence(Qt::CTRL | Qt::Key_Return));
    okno.pokaz();
    nacisnij(Qt::Key_Return, Qt::ControlModifier);
    okno.zapisz->setEnabled(false);  // as the rights do
    okno.edycja->setFocus();
    nacisnij(Qt::Key_Return, Qt::ControlModifier);
    okno.zapisz->setEnabled(true);
    okno.zapisz->hide();
    okno.edycja->setFocus();
    nacisnij(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(okno.nacisniete, QStringList{QStringLiteral("Zapisz")});
}

// The keypad's Enter, alone or with Ctrl, acts as the main keyboard's: Ctrl+Enter of the keypad
// runs the window's Ctrl+Enter and presses no default button.
TEST(WindowKeys, KeypadEnterIsTheMainKeyboardsEnter) {
    Okno okno;
    okno.akcja(QKeySequence(Qt::CTRL | Qt::Key_Return));
    okno.pokaz();
    nacisnij(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(okno.nacisniete, QStringList{QStringLiteral("akcja")});
    okno.nacisniete.clear();
    okno.zapisz->setFocus();
    nacisnij(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(okno.nacisniete, QStringList{QStringLiteral("Zapisz")}) << "Enter on a focused button presses it";
}

TEST(WindowKeys, KeypadEnterReachesAKeyBoundToAButton) {
    Okno okno;
    list::bindKey(okno.zapisz, QKeySequence(Qt::CTRL | Qt::Key_Return));
    okno.pokaz();
    nacisnij(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(okno.nacisniete, QStringList{QStringLiteral("Zapisz")});
}

// Ctrl+Ins, Ctrl+Del and Ctrl+K are the window's from an editor when the window binds them;
// without such a key the editor copies, deletes the word or the line's end as ever.
TEST(WindowKeys, AnEditorKeepsNoStandardKeyTheWindowBinds) {
    const struct {
        const char* opis;
        int key;
        // What the editor holds when the window has no such key (none: the desktop's key
        // scheme decides; Ctrl+K deletes the line's end on X11 only).
        const char* poBezKlawisza;
    } przypadki[] = {
        {"Ctrl+Ins", Qt::Key_Insert, "ala ma kota"},
        {"Ctrl+Del", Qt::Key_Delete, "ala kota"},
        {"Ctrl+K", Qt::Key_K, nullptr},
    };
    for (const auto& p : przypadki) {
        for (bool zKlawiszem : {true, false}) {
            Okno okno;
            if (zKlawiszem) okno.akcja(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(p.key))));
            okno.pokaz();
            okno.edycja->setText(QStringLiteral("ala ma kota"));
            okno.edycja->setCursorPosition(4);
            nacisnij(p.key, Qt::ControlModifier);
            if (zKlawiszem) {
                EXPECT_EQ(okno.nacisniete, QStringList{QStringLiteral("akcja")}) << p.opis;
                EXPECT_EQ(okno.edycja->text(), QStringLiteral("ala ma kota")) << p.opis;
            } else {
                EXPECT_EQ(okno.nacisniete, QStringList()) << p.opis;
                if (p.poBezKlawisza) {
                    EXPECT_EQ(okno.edycja->text(), QString::fromLatin1(p.poBezKlawisza)) << p.opis;
                }
            }
        }
    }
}

// Keys an editor uses itself stay the editor's: Del, Home, End, the arrows and typing.
TEST(WindowKeys, EditingKeysStayTheEditors) {
    Okno okno;
    for (int k : {Qt::Key_Delete, Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right})
        okno.akcja(QKeySequence(k));
    okno.pokaz();
    okno.edycja->setText(QStringLiteral("abc"));
    okno.edycja->setCursorPosition(1);
    nacisnij(Qt::Key_Delete);
    nacisnij(Qt::Key_End);
    nacisnij(Qt::Key_Left);
    nacisnij(Qt::Key_Home);
    nacisnij(Qt::Key_Right);
    QTest::keyClicks(okno.edycja, QStringLiteral("x"));
    EXPECT_EQ(okno.edycja->text(), QStringLiteral("axc"));
    EXPECT_EQ(okno.nacisniete, QStringList());
}

TEST(WindowKeys, AKeyInAControlActsThereOnlyAndFollowsItsAction) {
    Okno okno;
    auto* a = new QAction(&okno);
    QObject::connect(a, &QAction::triggered, &okno, [&] { okno.nacisniete << QStringLiteral("F3"); });
    list::keyInControl(okno.edycja, QKeySequence(Qt::Key_F3), a);
    okno.pokaz();
    nacisnij(Qt::Key_F3);
    okno.notatka->setFocus();
    nacisnij(Qt::Key_F3);
    okno.edycja->setFocus();
    a->setEnabled(false);
    nacisnij(Qt::Key_F3);
    a->setEnabled(true);
    a->setVisible(false);
    nacisnij(Qt::Key_F3);
    EXPECT_EQ(okno.nacisniete, QStringList{QStringLiteral("F3")});
}

// A page's key acts while its page is shown, also with the focus on the pager's tabs.
TEST(WindowKeys, APagesKeyFollowsThePageShown) {
    Tforma_bazowa okno;
    okno.setAttribute(Qt::WA_DeleteOnClose, false);
    auto* uklad = new QVBoxLayout(&okno);
    auto* strony = new QTabWidget(&okno);
    uklad->addWidget(strony);
    auto* pierwsza = new QWidget;
    auto* druga = new QWidget;
    new QLineEdit(pierwsza);
    new QLineEdit(druga);
    strony->addTab(pierwsza, QStringLiteral("Pierwsza"));
    strony->addTab(druga, QStringLiteral("Druga"));
    int wymian = 0;
    auto* wymien = new QAction(&okno);
    QObject::connect(wymien, &QAction::triggered, [&] { ++wymian; });
    list::bindKey(wymien, QKeySequence(Qt::CTRL | Qt::Key_Return), druga);
    okno.show();
    QApplication::setActiveWindow(&okno);
    strony->tabBar()->setFocus();
    nacisnij(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(wymian, 0) << "its page is hidden";
    strony->setCurrentIndex(1);
    strony->tabBar()->setFocus();
    nacisnij(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(wymian, 1) << "from the tabs";
    druga->findChild<QLineEdit*>()->setFocus();
    nacisnij(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(wymian, 2) << "from the page's editor";
}

class ListKeys : public ListTest {};

// Shown, a list focuses its grid (or the control it names), and its keys work from the first
// press whichever of its controls has the focus, the search box included.
TEST_F(ListKeys, ShowingFocusesTheGridAndTheKeysWorkFromEveryControl) {
    auto& l = lista([](list::ListDeclaration& d) {
        d.refreshShortcut = QKeySequence(Qt::CTRL | Qt::Key_Insert);  // an editor's copy key too
    });
    klienci.open();
    int odswiezono = 0, anulowano = 0;
    QObject::connect(l.action(QStringLiteral("AcDSRefresh")), &QAction::triggered, [&] { ++odswiezono; });
    QObject::connect(l.action(QStringLiteral("ActionAnulujFiltr")), &QAction::triggered, [&] { ++anulowano; });
    l.show();
    QApplication::setActiveWindow(&l);
    ASSERT_EQ(QApplication::focusWidget(), l.grid());
    nacisnij(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(odswiezono, 1) << "from the grid";
    pole()->setFocus();
    nacisnij(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(odswiezono, 2) << "from the search box";
    nacisnij(Qt::Key_F8);
    EXPECT_EQ(anulowano, 1) << "F8 from the search box";

    auto& inna = lista([](list::ListDeclaration& d) { d.focusOnShow = QStringLiteral("EdWyszukaj"); });
    inna.show();
    QApplication::setActiveWindow(&inna);
    EXPECT_EQ(QApplication::focusWidget(), pole());
}

// An embedded list brought to the front takes the focus again where its showing puts it.
TEST_F(ListKeys, BroughtToTheFrontTheListFocusesItsGridAgain) {
    QWidget glowne;
    auto* pole = new QLineEdit(&glowne);
    auto* l = new ListaKlientow(&klienci, {}, &glowne);
    l->setWindowFlags(Qt::Widget);
    glowne.resize(900, 500);
    glowne.show();
    QApplication::setActiveWindow(&glowne);
    EXPECT_EQ(QApplication::focusWidget(), l->grid());
    pole->setFocus();
    l->focusShown();
    EXPECT_EQ(QApplication::focusWidget(), l->grid());
}

}  // namespace
}  // namespace rpr::test
