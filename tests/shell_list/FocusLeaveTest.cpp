// Leaving a control: the focus going to another control of its window runs the handler; the
// window closing, hiding or losing its activation does not. A visit, whose entering set something
// up, is undone also when the window goes with the focus in it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "shell/list/FocusLeave.h"

namespace {

struct Window {
    QDialog dialog;
    QLineEdit* left = new QLineEdit(&dialog);
    QLineEdit* other = new QLineEdit(&dialog);
    QPushButton* save = new QPushButton(QStringLiteral("Zapisz"), &dialog);
    QPushButton* cancel = new QPushButton(QStringLiteral("Anuluj"), &dialog);
    int leavings = 0;

    // With `refuse` the handler takes the focus back, as a check refusing what was typed does.
    explicit Window(bool refuse = false) {
        auto* layout = new QVBoxLayout(&dialog);
        for (QWidget* w : {static_cast<QWidget*>(left), static_cast<QWidget*>(other),
                           static_cast<QWidget*>(save), static_cast<QWidget*>(cancel)})
            layout->addWidget(w);
        for (QPushButton* b : {save, cancel}) b->setAutoDefault(false);
        QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
        rpr::list::cancelTakesNoFocus(cancel);
        rpr::list::whenFocusLeaves(left, [this, refuse] {
            ++leavings;
            if (refuse) left->setFocus(Qt::OtherFocusReason);
        });
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        left->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(left, QStringLiteral("typed"));
    }
};

TEST(FocusLeave, OnlyAMoveToAnotherControlOfTheWindowLeaves) {
    const struct {
        const char* way;
        std::function<void(Window&)> act;
        bool leaves;
        bool closes;
    } ways[] = {
        {"Tab", [](Window& w) { QTest::keyClick(w.left, Qt::Key_Tab); }, true, false},
        {"Backtab", [](Window& w) { QTest::keyClick(w.left, Qt::Key_Backtab); }, true, false},
        {"a click on another control",
         [](Window& w) { QTest::mouseClick(w.other, Qt::LeftButton); }, true, false},
        {"the window's code moving it to its button",
         [](Window& w) { w.save->setFocus(Qt::OtherFocusReason); }, true, false},
        {"Esc", [](Window& w) { QTest::keyClick(w.left, Qt::Key_Escape); }, false, true},
        {"a click on \"Anuluj\"", [](Window& w) { QTest::mouseClick(w.cancel, Qt::LeftButton); },
         false, true},
        {"the window hidden", [](Window& w) { w.dialog.hide(); }, false, true},
        {"another window activated",
         [](Window& w) {
             QWidget another;
             another.show();
             QApplication::setActiveWindow(&another);
             QApplication::setActiveWindow(&w.dialog);
         },
         false, false},
        {"a pop-up menu",
         [](Window& w) {
             QMenu menu;
             menu.addAction(QStringLiteral("Kopiuj"));
             menu.popup(w.left->mapToGlobal(QPoint()));
             menu.close();
         },
         false, false},
    };
    for (const auto& c : ways) {
        Window w;
        c.act(w);
        EXPECT_EQ(w.leavings, c.leaves ? 1 : 0) << c.way;
        EXPECT_EQ(w.dialog.isVisible(), !c.closes) << c.way;
        if (c.leaves || c.closes) continue;
        // The control kept the focus: leaving it now counts once.
        EXPECT_EQ(QApplication::focusWidget(), w.left) << c.way;
        QTest::keyClick(w.left, Qt::Key_Tab);
        EXPECT_EQ(w.leavings, 1) << c.way;
    }
}

// A handler that refuses what was typed takes the focus back; the control is left again later.
TEST(FocusLeave, HandlerMayKeepTheFocus) {
    Window w(true);
    QTest::keyClick(w.left, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.left);
    EXPECT_EQ(w.leavings, 1);
    QTest::mouseClick(w.other, Qt::LeftButton);
    EXPECT_EQ(w.leavings, 2);
    EXPECT_EQ(QApplication::focusWidget(), w.left);
}

// A control whose entering sets something up outside it (a shared list narrowed to it) and whose
// leaving takes it back.
struct Visit {
    std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>();
    QLineEdit* box = new QLineEdit(dialog.get());
    QLineEdit* other = new QLineEdit(dialog.get());
    QPushButton* cancel = new QPushButton(QStringLiteral("Anuluj"), dialog.get());
    int entries = 0;
    int undos = 0;

    Visit() {
        auto* layout = new QVBoxLayout(dialog.get());
        for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(other),
                           static_cast<QWidget*>(cancel)})
            layout->addWidget(w);
        cancel->setAutoDefault(false);
        QObject::connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
        rpr::list::cancelTakesNoFocus(cancel);
        rpr::list::whileFocused(box, [this] { ++entries; }, [this] { ++undos; });
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        other->setFocus(Qt::TabFocusReason);
        entries = undos = 0;  // the window's showing put the focus in the box first
        box->setFocus(Qt::TabFocusReason);
    }
};

TEST(FocusLeave, AVisitIsUndoneWhenLeftAndWhenItsWindowGoes) {
    const struct {
        const char* way;
        std::function<void(Visit&)> act;
        bool undone;
    } ways[] = {
        {"Tab", [](Visit& v) { QTest::keyClick(v.box, Qt::Key_Tab); }, true},
        {"a click on another control",
         [](Visit& v) { QTest::mouseClick(v.other, Qt::LeftButton); }, true},
        {"Esc", [](Visit& v) { QTest::keyClick(v.box, Qt::Key_Escape); }, true},
        {"a click on \"Anuluj\"", [](Visit& v) { QTest::mouseClick(v.cancel, Qt::LeftButton); },
         true},
        {"the window hidden", [](Visit& v) { v.dialog->hide(); }, true},
        {"the window deleted while shown", [](Visit& v) { v.dialog.reset(); }, true},
        {"another window activated",
         [](Visit& v) {
             QWidget another;
             another.show();
             QApplication::setActiveWindow(&another);
             QApplication::setActiveWindow(v.dialog.get());
         },
         false},
        {"a pop-up menu",
         [](Visit& v) {
             QMenu menu;
             menu.addAction(QStringLiteral("Kopiuj"));
             menu.popup(v.box->mapToGlobal(QPoint()));
             menu.close();
         },
         false},
    };
    for (const auto& c : ways) {
        Visit v;
        ASSERT_EQ(v.entries, 1) << c.way;
        c.act(v);
        EXPECT_EQ(v.undos, c.undone ? 1 : 0) << c.way;
        EXPECT_EQ(v.entries, 1) << c.way;
        if (c.undone) continue;
        // Still the same visit: leaving the control now ends it once.
        EXPECT_EQ(QApplication::focusWidget(), v.box) << c.way;
        QTest::keyClick(v.box, Qt::Key_Tab);
        EXPECT_EQ(v.undos, 1) << c.way;
    }
}

// Entering again starts a new visit; a window closed after the control was left undoes nothing more.
TEST(FocusLeave, EachVisitIsUndoneOnce) {
    Visit v;
    QTest::keyClick(v.box, Qt::Key_Tab);
    v.box->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(v.entries, 2);
    QTest::keyClick(v.box, Qt::Key_Tab);
    EXPECT_EQ(v.undos, 2);
    v.dialog->hide();
    EXPECT_EQ(v.undos, 2);
}

}  // namespace
