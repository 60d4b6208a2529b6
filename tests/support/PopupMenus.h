#pragma once

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace rpr::test {

// A key of the keyboard with its name.
struct NamedKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};
// The keys that open a control's pop-up menu, and a drop-down button's menu.
inline const NamedKey kPopupMenuKeys[] = {{"Menu", Qt::Key_Menu}, {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}};
inline const NamedKey kDropDownKeys[] = {
    {"Enter", Qt::Key_Return}, {"Space", Qt::Key_Space}, {"Alt+Down", Qt::Key_Down, Qt::AltModifier}};

// What a key opened: the pop-up menu (read, then closed) or, in its place, a window (closed).
struct Popup {
    bool opened = false;
    const QMenu* menu = nullptr;  // only to compare with: closed, maybe freed
    QStringList entries;          // "Caption\tkey", a submenu as "Caption: entry, entry"
    QList<QAction*> actions;      // the visible actions, those of the submenus too
    QStringList windows;          // windows the key opened instead
};

inline QStringList popupEntries(const QMenu* m) {
    QStringList entries;
    for (QAction* a : m->actions()) {
        if (!a->isVisible() || a->isSeparator()) continue;
        QString e = a->text();
        if (QMenu* sub = a->menu())
            e += QStringLiteral(": ") + popupEntries(sub).join(QStringLiteral(", "));
        else if (!a->shortcut().isEmpty())
            e += QLatin1Char('\t') + a->shortcut().toString();
        entries << e;
    }
    return entries;
}

inline void popupActions(const QMenu* m, QList<QAction*>& into) {
    for (QAction* a : m->actions()) {
        if (!a->isVisible() || a->isSeparator()) continue;
        into << a;
        if (QMenu* sub = a->menu()) popupActions(sub, into);
    }
}

// Presses the key in `target` and reads the pop-up menu it opened, whether the menu runs a loop of
// its own or not; a window opened instead is closed, so the test goes on.
inline Popup pressForPopup(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Popup seen;
    const QPointer<QWidget> modalBefore = QApplication::activeModalWidget();
    const auto look = [&] {
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget()); m && !seen.opened) {
            seen.opened = true;
            seen.menu = m;
            seen.entries = popupEntries(m);
            popupActions(m, seen.actions);
            m->close();
        }
        QWidget* w = QApplication::activeModalWidget();
        if (w && w != modalBefore && w->isVisible()) {
            seen.windows << w->objectName();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        }
    };
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, look);
    timer.start();
    QTest::keyClick(target, key, mods);
    look();  // a menu shown without a loop of its own
    timer.stop();
    QCoreApplication::processEvents();
    return seen;
}

}  // namespace rpr::test
