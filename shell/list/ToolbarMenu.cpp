#include "shell/list/ToolbarMenu.h"

#include <QAbstractItemView>
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include "shell/list/FocusShortcuts.h"

namespace rpr::list {

namespace {

// Adds to `menu` what `bar` shows, as the pop-up menu lists it.
void addToolbarActions(QMenu* menu, const QToolBar* bar) {
    for (QAction* a : bar->actions()) {
        if (!a->isVisible()) continue;
        if (a->isSeparator()) {
            menu->addSeparator();
            continue;
        }
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
        // A widget placed on the bar stands for its button's action; other widgets are no action.
        QAction* own = qobject_cast<QWidgetAction*>(a) ? (button ? button->defaultAction() : nullptr) : a;
        QMenu* drop = button ? button->menu() : nullptr;
        if (drop && own && own->menu() == drop) drop = nullptr;  // shown as the action's submenu
        if (!drop) {
            if (own) menu->addAction(own);
            continue;
        }
        QMenu* sub = menu->addMenu(own ? own->text() : button->text());
        sub->setEnabled(button->isEnabled());
        if (own) {
            sub->addAction(own);
            sub->addSeparator();
        }
        sub->addActions(drop->actions());
    }
}

// Opens the grid's pop-up menu on a context-menu request of the grid (keys) or its viewport (mouse).
class ToolbarMenuWatch : public QObject {
public:
    ToolbarMenuWatch(QAbstractItemView* grid, QToolBar* bar) : QObject(grid), grid_(grid), bar_(bar) {
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ContextMenu) return false;
        auto* request = static_cast<QContextMenuEvent*>(e);
        auto* menu = new QMenu(grid_);
        menu->setObjectName(QStringLiteral("ContextMenu"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (bar_) addToolbarActions(menu, bar_);
        for (QAction* a : grid_->actions())
            if (a->isSeparator() || (!a->text().isEmpty() && !keyTarget(a))) menu->addAction(a);
        if (menu->isEmpty()) {
            delete menu;
            return false;
        }
        // From the keyboard the menu opens under the current cell.
        QPoint at = request->globalPos();
        if (request->reason() == QContextMenuEvent::Keyboard) {
            const QRect cell = grid_->visualRect(grid_->currentIndex());
            at = grid_->viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint(0, 0));
        }
        menu->popup(at);
        return true;
    }

private:
    QAbstractItemView* grid_;
    QPointer<QToolBar> bar_;
};

}  // namespace

void attachToolbar(QAbstractItemView* grid, QToolBar* bar) {
    new ToolbarMenuWatch(grid, bar);
}

}  // namespace rpr::list
