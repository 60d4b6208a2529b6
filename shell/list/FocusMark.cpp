/*
 * Attaches to an item view a filter object, parented to the view so it is deleted with it, that
 * recolours the view's Highlight and HighlightedText on each focus change. It uses the
 * application's palette for the view while the view is focused, and the inactiveSelection()
 * colours otherwise.
 */
#include "shell/list/FocusMark.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>

#include "shell/list/ListGrid.h"

namespace rpr::list {

namespace {

class SelectionByFocus : public QObject {
public:
    explicit SelectionByFocus(QAbstractItemView* view) : QObject(view), view_(view) {
        view->installEventFilter(this);
        // Applying once at construction sets the right colours before any focus event arrives.
        apply(view->hasFocus());
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            apply(e->type() == QEvent::FocusIn);
        // Returning false lets the view still handle its own focus events.
        return false;
    }

private:
    void apply(bool focused) {
        QPalette p = view_->palette();
        // The focused colours come from the application's palette for this view, because earlier
        // unfocused calls have already overwritten them in `p`.
        const QPalette normal = QApplication::palette(view_);
        const CellColours unfocused = inactiveSelection();
        // Setting both the Active and the Inactive groups keeps the colours whether or not the
        // window is active; the Disabled group is left alone.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(g, QPalette::Highlight, focused ? normal.color(g, QPalette::Highlight) : unfocused.background);
            p.setColor(g, QPalette::HighlightedText,
                       focused ? normal.color(g, QPalette::HighlightedText) : unfocused.text);
        }
        view_->setPalette(p);
    }
    QAbstractItemView* view_;
};

}  // namespace

void markFocusBySelection(QAbstractItemView* view) {
    new SelectionByFocus(view);
}

}  // namespace rpr::list
