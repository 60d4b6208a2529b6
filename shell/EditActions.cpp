/*
 * Keeps three edit actions in step with the focused widget and carries each one out on it. StanDla
 * decides from the widget's type what can work. update applies that state on every focus change
 * and before the owner's context menu. run recomputes the state before acting, so a shortcut
 * pressed with a stale state does nothing. Text editors get their own cut, copy or paste slot,
 * called by name; an item view copies the display text of its current index.
 */
#include "shell/EditActions.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace rpr {

namespace {

// Paste is offered only for clipboard text; a clipboard holding only an image, or nothing, counts
// as empty.
bool JestTekstWSchowku() {
    const QClipboard* s = QApplication::clipboard();
    return s && !s->text().isEmpty();
}

struct Stan {
    bool wytnij = false, kopiuj = false, wklej = false;
};

Stan StanDla(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // A line edit with any echo mode other than Normal never enables cut or copy, so masked
        // text cannot be copied.
        const bool zaznaczone = e->hasSelectedText() && e->echoMode() == QLineEdit::Normal;
        return {zaznaczone && !e->isReadOnly(), zaznaczone, !e->isReadOnly() && JestTekstWSchowku()};
    }
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        const bool zaznaczone = e->textCursor().hasSelection();
        return {zaznaczone && !e->isReadOnly(), zaznaczone, !e->isReadOnly() && JestTekstWSchowku()};
    }
    if (auto* e = qobject_cast<QTextEdit*>(w)) {
        const bool zaznaczone = e->textCursor().hasSelection();
        return {zaznaczone && !e->isReadOnly(), zaznaczone, !e->isReadOnly() && JestTekstWSchowku()};
    }
    // Item views allow only copy, and only while there is a current index; cut and paste stay off.
    if (auto* g = qobject_cast<QAbstractItemView*>(w)) return {false, g->currentIndex().isValid(), false};
    // Any other widget, or no focus widget at all (null), disables all three actions.
    return {};
}

}  // namespace

EditActions::EditActions(QWidget* menuOwner) : QObject(menuOwner) {
    const auto akcja = [&](const char* nazwa, const char* tekst, QKeySequence::StandardKey klawisz) {
        auto* a = new QAction(QString::fromUtf8(tekst), menuOwner);
        a->setObjectName(QString::fromLatin1(nazwa));
        a->setShortcut(klawisz);
        // The keys reach the owner only; editors keep their own.
        a->setShortcutContext(Qt::WidgetShortcut);
        // The lambda captures the action, so one slot, run, can tell the three apart.
        connect(a, &QAction::triggered, this, [this, a] { run(a); });
        menuOwner->addAction(a);
        return a;
    };
    cut_ = akcja("EditCut1", "Wytnij", QKeySequence::Cut);
    copy_ = akcja("EditCopy1", "Kopiuj", QKeySequence::Copy);
    paste_ = akcja("EditPaste1", "Wklej", QKeySequence::Paste);
    menuOwner->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
    update();
}

void EditActions::update() {
    const Stan s = StanDla(QApplication::focusWidget());
    cut_->setEnabled(s.wytnij);
    copy_->setEnabled(s.kopiuj);
    paste_->setEnabled(s.wklej);
}

bool EditActions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu) update();
    // The event is never consumed, so the menu still opens after the refresh.
    return QObject::eventFilter(watched, event);
}

void EditActions::run(QAction* action) {
    // A selection change does not emit focusChanged, so the state may be stale here; recomputing
    // stops, for example, Ctrl+X in a read-only editor.
    update();
    if (!action->isEnabled()) return;
    QWidget* w = QApplication::focusWidget();
    if (auto* g = qobject_cast<QAbstractItemView*>(w)) {
        QApplication::clipboard()->setText(g->currentIndex().data(Qt::DisplayRole).toString());
        return;
    }
    // An enabled action here means w is one of the three editor types, and each of them has cut,
    // copy and paste slots.
    const char* metoda = action == cut_ ? "cut" : action == copy_ ? "copy" : "paste";
    QMetaObject::invokeMethod(w, metoda);
}

}  // namespace rpr
