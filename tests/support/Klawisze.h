#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace rpr::test {

// A key as the desktop delivers it: to the open pop-up list while one is shown, else to the
// focused control.
inline void nacisnij(int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                     const QString& tekst = {}) {
    QWidget* cel = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                     : QApplication::focusWidget();
    ASSERT_NE(cel, nullptr) << "no control has the focus";
    QKeyEvent wcisniety(QEvent::KeyPress, key, mods, tekst);
    QApplication::sendEvent(cel, &wcisniety);
}

// The same key clicked through QTest (press and release, shortcut overrides first), so the
// window's shortcuts (Ins, Ctrl+Enter) take it as they take a typed key.
inline void kliknij(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* cel = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                     : QApplication::focusWidget();
    ASSERT_NE(cel, nullptr) << "no control has the focus";
    QTest::keyClick(cel, static_cast<Qt::Key>(key), mods);
}

// Leaves `control` with Tab as a user does: its window active, the control focused first.
inline void opusc(QWidget* control) {
    QApplication::setActiveWindow(control->window());
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control->hasFocus()) << "the control takes no focus";
    nacisnij(Qt::Key_Tab);
}

// Types text key by key, Polish letters included.
inline void napisz(const QString& tekst) {
    for (QChar c : tekst) nacisnij(0, Qt::NoModifier, QString(c));
}

}  // namespace rpr::test
