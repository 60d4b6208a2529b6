/*
 * Adapts a Qt window to the data module's OknoModulu interface. Each request names an object by
 * its objectName; find resolves that name against the window itself or its descendants, and the
 * method then acts by the object's Qt type, tried in a fixed order. A name that resolves to
 * nothing, or to a type no branch handles, is ignored, and wartosc then falls back to extraValue.
 * Registration under an OknoListy id lasts until registerAs replaces it or the destructor removes
 * it. The window is held by QPointer, so once it is destroyed every lookup returns null.
 */
#include "shell/list/NamedWindow.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>

#include "shell/db/Kontrolki.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/StatusPanels.h"
#include "shell/lookup/QVDBLookupCombo.h"

namespace rpr::list {

NamedWindow::NamedWindow(QWidget* window) : window_(window) {}

// Unregisters under the last id given, so the data module is not left pointing at a destroyed
// view.
NamedWindow::~NamedWindow() {
    if (registered_) WyrejestrujOkno(*registered_, this);
}

void NamedWindow::registerAs(OknoListy id) {
    // A second registerAs first drops the earlier id, so this object holds at most one
    // registration at a time.
    if (registered_) WyrejestrujOkno(*registered_, this);
    registered_ = id;
    ZarejestrujOkno(id, this);
}

QObject* NamedWindow::find(const QString& name) const {
    if (!window_ || name.isEmpty()) return nullptr;
    // The window itself can be addressed by its own name, which findChild would miss because it
    // searches only descendants.
    if (window_->objectName() == name) return window_;
    return window_->findChild<QObject*>(name);
}

bool NamedWindow::widoczne() const {
    return window_ && window_->isVisible();
}

void NamedWindow::ustawWlaczone(const QString& nazwa, bool wlaczone) {
    QObject* o = find(nazwa);
    if (auto* a = qobject_cast<QAction*>(o))
        a->setEnabled(wlaczone);
    else if (auto* w = qobject_cast<QWidget*>(o))
        w->setEnabled(wlaczone);
}

void NamedWindow::ustawTekst(const QString& nazwa, const QString& tekst) {
    QObject* o = find(nazwa);
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setText(tekst);
    } else if (auto* e = qobject_cast<QLineEdit*>(o)) {
        // When the editor already holds this text, textChanged is emitted by hand, so connected
        // handlers run as they would for a new text.
        if (e->text() == tekst)
            Q_EMIT e->textChanged(tekst);
        else
            e->setText(tekst);
    } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        b->setText(tekst);
    } else if (auto* l = qobject_cast<QLabel*>(o)) {
        l->setText(tekst);
    } else if (auto* sp = qobject_cast<QSpinBox*>(o)) {
        // The text is read as an integer; text that is not a number sets 0.
        sp->setValue(tekst.toInt());
    }
}

void NamedWindow::ustawAkcje(const QString& element, const QString& akcja) {
    auto* a = qobject_cast<QAction*>(find(akcja));
    QObject* o = find(element);
    if (!a || !o) return;
    // QToolButton is tried before QAbstractButton because it is a subclass with its own
    // default-action binding.
    if (auto* t = qobject_cast<QToolButton*>(o)) {
        t->setDefaultAction(a);
    } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        // Every receiver of clicked is disconnected first, so repeated calls leave the button
        // triggering only the latest action. Caption and enabled state are copied once and do not
        // follow later changes of the action.
        QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
        QObject::connect(b, &QAbstractButton::clicked, a, &QAction::trigger);
        b->setText(a->text());
        b->setEnabled(a->isEnabled());
    } else if (auto* item = qobject_cast<QAction*>(o); item && item != a) {
        // A menu item that carries another action: its caption, state and click.
        if (!item->property("carriedAction").isValid())
            QObject::connect(item, &QAction::triggered, item, [item] {
                QObject* carried = item->property("carriedAction").value<QObject*>();
                if (auto* target = qobject_cast<QAction*>(carried)) target->trigger();
            });
        // The triggered handler is connected only while this property is unset, so later calls
        // just repoint it, and a click triggers only the latest action.
        item->setProperty("carriedAction", QVariant::fromValue<QObject*>(a));
        item->setText(a->text());
        item->setEnabled(a->isEnabled());
    }
}

void NamedWindow::ustawSkrot(const QString& akcja, const QString& skrot) {
    if (auto* a = qobject_cast<QAction*>(find(akcja))) bindKey(a, QKeySequence(skrot));
}

void NamedWindow::ustawPanelStatusu(const QString& pasek, int panel, const QString& tekst) {
    QObject* o = find(pasek);
    // StatusPanels addresses a panel by its index; a plain QStatusBar has one message, so there
    // the panel number is ignored.
    if (auto* s = qobject_cast<StatusPanels*>(o))
        s->setPanelText(panel, tekst);
    else if (auto* b = qobject_cast<QStatusBar*>(o))
        b->showMessage(tekst);
}

void NamedWindow::ustawKolumneSiatki(const QString& siatka, const QString& pole) {
    auto* g = qobject_cast<db::DBGrid*>(find(siatka));
    if (!g) return;
    const int c = g->dataSetModel()->columnOf(pole);
    // A negative column means the grid's dataset has no such field, and nothing changes.
    if (c < 0) return;
    // With no current row (row -1), the first row is used. An empty model leaves the grid as it
    // is: with rowCount 0, the test 0 < 0 fails.
    const int row = std::max(0, g->currentIndex().row());
    if (row < g->model()->rowCount()) g->setCurrentIndex(g->model()->index(row, c));
}

void NamedWindow::ustawFokus(const QString& nazwa) {
    if (auto* w = qobject_cast<QWidget*>(find(nazwa))) w->setFocus(Qt::OtherFocusReason);
}

QVariant NamedWindow::wartosc(const QString& nazwa) const {
    QObject* o = find(nazwa);
    // An action answers with its checked state. A combo answers with its index, not its text.
    if (auto* a = qobject_cast<QAction*>(o)) return a->isChecked();
    if (auto* l = qobject_cast<TQVLookupControl*>(o)) return l->KeyValue();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->isChecked();
    if (auto* s = qobject_cast<QSpinBox*>(o)) return s->value();
    if (auto* d = qobject_cast<QDoubleSpinBox*>(o)) return d->value();
    if (auto* c = qobject_cast<QComboBox*>(o)) return c->currentIndex();
    if (auto* e = qobject_cast<QLineEdit*>(o)) return e->text();
    // extraValue is asked only for names no control here answers, including names not found at
    // all.
    return extraValue ? extraValue(nazwa) : QVariant();
}

QObject* NamedWindow::kotwica(const QString& nazwa) {
    QObject* o = find(nazwa);
    // For a grid, the anchor is the widget showing the current cell: an open cell editor first,
    // then a focused descendant, else the viewport.
    if (auto* g = qobject_cast<db::DBGrid*>(o)) {
        if (QWidget* editor = g->indexWidget(g->currentIndex())) return editor;
        if (QWidget* f = g->focusWidget(); f && g->isAncestorOf(f)) return f;
        return g->viewport();
    }
    return o;
}

}  // namespace rpr::list
