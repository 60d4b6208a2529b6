/*
 * Answers the data module's requests about a window by looking up the root widget's children by
 * object name. findChild searches all descendants and uses the first match. The constructor
 * registers this object under okno and the destructor unregisters it. root_ is a QPointer, so
 * every call becomes a no-op once the root widget is gone.
 */
#include "shell/ControlsByName.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>

#include "shell/db/Kontrolki.h"
#include "shell/lookup/QVDBLookupCombo.h"

namespace rpr {

ControlsByName::ControlsByName(QWidget* root, OknoListy okno) : root_(root), okno_(okno) {
    ZarejestrujOkno(okno_, this);
}

ControlsByName::~ControlsByName() {
    WyrejestrujOkno(okno_, this);
}

bool ControlsByName::widoczne() const {
    return root_ && root_->isVisible();
}

void ControlsByName::ustawWlaczone(const QString& nazwa, bool wlaczone) {
    if (!root_) return;
    // An action with the name wins over a widget with the same name.
    if (auto* a = root_->findChild<QAction*>(nazwa))
        a->setEnabled(wlaczone);
    else if (auto* w = root_->findChild<QWidget*>(nazwa))
        w->setEnabled(wlaczone);
}

// Types are tried in order: action, line edit, button, spin box. A name that matches none is
// ignored.
void ControlsByName::ustawTekst(const QString& nazwa, const QString& tekst) {
    if (!root_) return;
    if (auto* a = root_->findChild<QAction*>(nazwa)) {
        a->setText(tekst);
    } else if (auto* e = root_->findChild<QLineEdit*>(nazwa)) {
        // When the text is already the same, textChanged is emitted by hand so listeners still
        // react as if it had been set.
        if (e->text() == tekst)
            Q_EMIT e->textChanged(tekst);
        else
            e->setText(tekst);
    } else if (auto* b = root_->findChild<QAbstractButton*>(nazwa)) {
        b->setText(tekst);
    } else if (auto* s = root_->findChild<QSpinBox*>(nazwa)) {
        // Text that is not a number gives 0.
        s->setValue(tekst.toInt());
    }
}

void ControlsByName::ustawAkcje(const QString& element, const QString& akcja) {
    if (!root_) return;
    auto* b = root_->findChild<QToolButton*>(element);
    auto* a = root_->findChild<QAction*>(akcja);
    if (b && a) b->setDefaultAction(a);
}

void ControlsByName::ustawSkrot(const QString& akcja, const QString& skrot) {
    if (!root_) return;
    if (auto* a = root_->findChild<QAction*>(akcja)) a->setShortcut(QKeySequence(skrot));
}

// The panel index is ignored. The message replaces whatever the whole status bar shows.
void ControlsByName::ustawPanelStatusu(const QString& pasek, int, const QString& tekst) {
    if (!root_) return;
    if (auto* s = root_->findChild<QStatusBar*>(pasek)) s->showMessage(tekst);
}

void ControlsByName::ustawKolumneSiatki(const QString& siatka, const QString& pole) {
    if (!root_) return;
    auto* g = root_->findChild<db::DBGrid*>(siatka);
    // A grid without a model is skipped.
    if (!g || !g->dataSetModel()) return;
    const int c = g->dataSetModel()->columnOf(pole);
    // Keeps the current row and moves only the column. An unknown field gives -1, which is
    // ignored.
    if (c >= 0) g->setCurrentIndex(g->dataSetModel()->index(g->currentIndex().row(), c));
}

// The first type the object casts to decides the answer. Combos give their index, not their text.
// No object, or an unlisted type, gives an invalid QVariant.
QVariant ControlsByName::wartosc(const QString& nazwa) const {
    if (!root_) return {};
    QObject* o = root_->findChild<QObject*>(nazwa);
    if (auto* a = qobject_cast<QAction*>(o)) return a->isChecked();
    if (auto* l = qobject_cast<TQVLookupControl*>(o)) return l->KeyValue();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->isChecked();
    if (auto* s = qobject_cast<QSpinBox*>(o)) return s->value();
    if (auto* d = qobject_cast<QDoubleSpinBox*>(o)) return d->value();
    if (auto* c = qobject_cast<QComboBox*>(o)) return c->currentIndex();
    if (auto* e = qobject_cast<QLineEdit*>(o)) return e->text();
    return {};
}

// Returns null when the root is gone or no child has the name.
QObject* ControlsByName::kotwica(const QString& nazwa) {
    return root_ ? root_->findChild<QObject*>(nazwa) : nullptr;
}

}  // namespace rpr
