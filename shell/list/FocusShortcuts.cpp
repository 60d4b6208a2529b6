#include "shell/list/FocusShortcuts.h"

#include <QAction>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace rpr::list {

namespace {

class FocusWatch : public QObject {
public:
    FocusWatch(QWidget* w, QList<FocusShortcut> own, QList<FocusShortcut> others)
        : QObject(w), own_(std::move(own)), others_(std::move(others)) {
        apply(w->hasFocus());
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn)
            apply(true);
        else if (e->type() == QEvent::FocusOut)
            apply(false);
        return false;
    }

private:
    void apply(bool focused) {
        for (const FocusShortcut& s : own_)
            if (s.action) s.action->setShortcut(focused ? s.key : QKeySequence());
        for (const FocusShortcut& s : others_)
            if (s.action) s.action->setShortcut(focused ? QKeySequence() : s.key);
    }
    QList<FocusShortcut> own_;
    QList<FocusShortcut> others_;
};

}  // namespace

void shortcutsFollowFocus(QWidget* widget, QList<FocusShortcut> own, QList<FocusShortcut> others) {
    widget->installEventFilter(new FocusWatch(widget, std::move(own), std::move(others)));
}

void keyInControl(QWidget* control, const QKeySequence& key, QAction* action) {
    auto* own = new QAction(control);
    own->setShortcut(key);
    own->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    control->addAction(own);
    QObject::connect(own, &QAction::triggered, action, [action] {
        if (action->isEnabled()) action->trigger();
    });
}

}  // namespace rpr::list
