#include "shell/list/RecordWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>

#include "core/Edycja.h"
#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/Connection.h"
#include "core/db/ZajetaBaza.h"
#include "shell/Uprawnienia.h"
#include "shell/app/SafeApplication.h"
#include "shell/db/Kontrolki.h"
#include "shell/list/FocusLeave.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/lookup/QVDBLookupCombo.h"

namespace rpr::list {

namespace {

// A control Enter as Tab passes by: a button that is pressed (it may open another window) or a
// page tab (a page control gives its focus to its tabs). Tab still stops there, and a button
// keeps its keys.
bool passedByEnter(const QWidget* w) {
    while (w->focusProxy()) w = w->focusProxy();
    return isPressedButton(w) || qobject_cast<const QTabBar*>(w);
}

class EnterAsTab : public QObject {
public:
    explicit EnterAsTab(QWidget* form) : QObject(form), form_(form) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        // Tab leaves a grid that only shows its rows.
        if (auto* g = qobject_cast<db::DBGrid*>(o); g && e->type() == QEvent::FocusIn)
            g->setTabKeyNavigation(!g->readOnly());
        if (e->type() != QEvent::KeyPress || !isPlainEnter(static_cast<QKeyEvent*>(e))) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !form_) return false;
        // A grid whose rows are edited takes Enter itself.
        if (auto* g = qobject_cast<db::DBGrid*>(w); g && !g->readOnly()) return false;
        // A focused button is pressed by Enter (the application's rule for every window).
        if (passedByEnter(w)) return false;
        // An open list takes Enter itself (a plain combo), or accepts its row and then moves on.
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->view() && c->view()->isVisible())
            return false;
        if (auto* l = qobject_cast<TQVDBLookupCombo*>(w); l && l->ListVisible()) l->CloseUp(true);
        // A date or time that does not exist keeps the focus (its editor says why).
        if (auto* d = qobject_cast<db::DateEdit*>(w); d && !d->acceptText()) return true;
        if (auto* t = qobject_cast<db::TimeEdit*>(w); t && !t->acceptText()) return true;
        // The next input the focus chain gives Tab; a control's own parts (a spin box's or combo's
        // line edit) pass the focus back to it.
        QWidget* next = w->nextInFocusChain();
        while (next && next != w &&
               (!(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled() ||
                !next->isVisibleTo(form_) || !form_->isAncestorOf(next) || w->isAncestorOf(next) ||
                passedByEnter(next)))
            next = next->nextInFocusChain();
        if (next && next != w) next->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    QPointer<QWidget> form_;
};

// The balloon shown on leaving, hidden again on entering.
class NipWatch : public QObject {
public:
    NipWatch(QLineEdit* editor, bool checkEmpty)
        : QObject(editor), editor_(editor), checkEmpty_(checkEmpty) {
        editor->installEventFilter(this);
        whenFocusLeaves(editor, [this] { check(); });
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn && shown_) {
            shown_ = false;
            ui().balloonHint(editor_, RodzajDymka::Ostrzezenie, QString(), QString(), 0);
        }
        return false;
    }

private:
    void check() {
        const QString t = editor_->text();
        if ((checkEmpty_ || !t.trimmed().isEmpty()) && !PoprawnyNIP(t)) {
            ui().balloonHint(editor_, RodzajDymka::Ostrzezenie, QStringLiteral("Błędny NIP"),
                             QStringLiteral("Ten NIP jest niepoprawny!"), 3000);
            shown_ = true;
        }
    }
    QLineEdit* editor_;
    bool checkEmpty_;
    bool shown_ = false;
};

bool isEditor(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           qobject_cast<QComboBox*>(w) || w->inherits("rpr::TQVLookupControl");
}

// The form's rule, under `name`: "enterAsTab" when it covers every input of the form (the walks
// of the windows look for it by that name), another name when it covers chosen controls.
EnterAsTab* enterAsTabRule(QWidget* form, const QString& name) {
    auto* filter =
        dynamic_cast<EnterAsTab*>(form->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
    if (!filter) {
        filter = new EnterAsTab(form);
        filter->setObjectName(name);
    }
    return filter;
}

bool isMemo(const QWidget* w) {
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

void takeEnterAsTab(QWidget* w, EnterAsTab* filter) {
    if (isEditor(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<db::DBGrid*>(w) ||
        (isMemo(w) && w->property("enterMovesOn").toBool()))
        w->installEventFilter(filter);
    // Tab leaves a memo; Enter makes a new line there unless the memo moves on.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) memo->setTabChangesFocus(true);
    if (auto* memo = qobject_cast<QTextEdit*>(w)) memo->setTabChangesFocus(true);
}

}  // namespace

void installEnterAsTab(QWidget* form) {
    EnterAsTab* filter = enterAsTabRule(form, QStringLiteral("enterAsTab"));
    // Not a pop-up of a control (an open lookup list passes its keys to its combo).
    for (QWidget* w : form->findChildren<QWidget*>())
        if (!w->isWindow()) takeEnterAsTab(w, filter);
}

void installEnterAsTab(QWidget* form, const QList<QWidget*>& controls) {
    EnterAsTab* filter = enterAsTabRule(form, QStringLiteral("enterAsTabInSome"));
    for (QWidget* w : controls) takeEnterAsTab(w, filter);
}

void bindRegions(const RegionLookups& combos, db::DataSource* src, db::DataSource* provinces,
                 db::DataSource* districts, db::DataSource* communes) {
    const QString id = QStringLiteral("ID");
    bindLookup(combos.province, src, QStringLiteral("WojewodztwoID"), provinces, id,
               QStringLiteral("Wojewodztwo"), QStringLiteral("Wybierz województwo"));
    bindLookup(combos.district, src, QStringLiteral("PowiatID"), districts, id,
               QStringLiteral("Powiat"), QStringLiteral("Wybierz powiat"));
    bindLookup(combos.commune, src, QStringLiteral("GminaID"), communes, id,
               QStringLiteral("Gmina"), QStringLiteral("Wybierz gminę"));
}

QAction* buttonAction(QAbstractButton* button, const QString& name, std::function<void()> run) {
    QWidget* window = button->window();
    auto* a = new QAction(button->text(), window);
    a->setObjectName(name);
    window->addAction(a);
    QObject::connect(a, &QAction::triggered, window, [run = std::move(run)] { run(); });
    QObject::connect(button, &QAbstractButton::clicked, a, &QAction::trigger);
    QObject::connect(a, &QAction::changed, button, [a, button] { button->setEnabled(a->isEnabled()); });
    button->setEnabled(a->isEnabled());
    return a;
}

namespace {
template <class Control>
void bindKind(QWidget* form, db::DataSource* src, const QString& kind) {
    for (Control* c : form->findChildren<Control*>())
        if (c->objectName().startsWith(kind) && c->objectName().size() > kind.size() &&
            !c->link().dataSource()) {  // a control the window bound itself keeps its binding
            c->setDataSource(src);
            c->setDataField(c->objectName().mid(kind.size()));
        }
}
}  // namespace

void bindFieldsByName(QWidget* form, db::DataSource* src, const QString& prefix) {
    bindKind<db::DBEdit>(form, src, QStringLiteral("DBEdit") + prefix);
    bindKind<db::DBSpinEdit>(form, src, QStringLiteral("DBSpinEdit") + prefix);
    bindKind<db::DBMemo>(form, src, QStringLiteral("DBMemo") + prefix);
    bindKind<db::DBCheckBox>(form, src, QStringLiteral("DBCheckBox") + prefix);
    bindKind<db::DBText>(form, src, QStringLiteral("DBText") + prefix);
    bindKind<db::DBComboBox>(form, src, QStringLiteral("DBComboBox") + prefix);
    bindKind<db::DBDateEdit>(form, src, QStringLiteral("DBDateEdit") + prefix);
    bindKind<db::DBTimeEdit>(form, src, QStringLiteral("DBTimeEdit") + prefix);
    bindKind<db::DBTimeEdit>(form, src, QStringLiteral("DBEdit") + prefix);  // a time field's editor
}

void bindLookup(TQVDBLookupCombo* combo, db::DataSource* src, const QString& field,
                db::DataSource* list, const QString& key, const QString& display,
                const QString& emptyText) {
    if (src) {
        combo->setDataSource(src);
        combo->setDataField(field);
    }
    combo->setLookupSource(list);
    combo->setLookupField(key);
    combo->setLookupDisplay(display);
    if (!emptyText.isEmpty()) combo->setDisplayEmpty(emptyText);
}

void watchNip(QLineEdit* editor, bool checkEmpty) {
    new NipWatch(editor, checkEmpty);
}

void watchPostalCode(QLineEdit* editor, db::DataSource* src, const PostalTargets& targets) {
    whenFocusLeaves(editor, [editor, src = QPointer<db::DataSource>(src), targets] {
        if (src && src->dataSet() && src->dataSet()->editing())
            fillFromPostalCode(*src->dataSet(), editor->text(), targets);
    });
}

RecordWindow::RecordWindow(QWidget* parent) : Tforma_bazowa(parent) {
    save_ = new QAction(QStringLiteral("Zapisz"), this);
    save_->setObjectName(QStringLiteral("ActionZapiszEdit"));
    cancel_ = new QAction(QStringLiteral("Anuluj"), this);
    cancel_->setObjectName(QStringLiteral("ActionAnuluj"));
    addAction(save_);
    addAction(cancel_);
    bindKey(save_, QKeySequence(Qt::CTRL | Qt::Key_Return));
    bindKey(cancel_, QKeySequence(Qt::Key_Escape));
    connect(save_, &QAction::triggered, this, [this] { save(); });
    connect(cancel_, &QAction::triggered, this, &RecordWindow::cancelRecord);
}

RecordWindow::~RecordWindow() = default;

void RecordWindow::setUpRecord(db::DataSource* src, QAbstractButton* saveButton,
                               QAbstractButton* cancelButton) {
    src_ = src;
    if (db::DataSet* ds = src ? src->dataSet() : nullptr; ds && !ds->active()) ds->open();
    bindFieldsByName(this, src);
    saveButton_ = saveButton;
    for (auto [b, a] : {std::pair{saveButton, save_}, std::pair{cancelButton, cancel_}}) {
        if (!b) continue;
        b->setText(a->text());
        if (auto* p = qobject_cast<QPushButton*>(b)) p->setAutoDefault(false);
        connect(b, &QAbstractButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::enabledChanged, b, &QWidget::setEnabled);  // the rights disable both
    }
    if (cancelButton) cancelTakesNoFocus(cancelButton);
    installEnterAsTab(this);
    // Every input holds the record: without the right the window only shows it.
    requireRightForInputs(this, Right::Edit);
    FormCreate();
}

bool RecordWindow::save() {
    if (deniedByRights(save_)) return false;  // without the right the window only shows its data
    const QPointer<QWidget> typedIn = focusWidget();
    // A refused save leaves the focus where the check put it, else where the user was typing.
    const auto refused = [&] {
        giveFocusBack(typedIn);
        return false;
    };
    try {
        checkEditorsBeforeSave();
    } catch (const Przerwanie&) {
        return refused();
    }
    if (saveButton_) saveButton_->setFocus(Qt::OtherFocusReason);
    db::DataSet* ds = src_ ? src_->dataSet() : nullptr;
    // Another workstation holding the database: the record stays as typed and the user may try
    // again.
    const bool saved = ZapiszPonawiajac(
        [&] {
            if (ds && ds->editing()) Q_EMIT ds->updateDataRequested();  // typed text reaches the fields
            checkBeforeSave();
            postRecord();
            afterSave();
        },
        [this](const std::exception& e) {
            if (saveErrorText.isEmpty())
                ObsluzWyjatek(e);
            else
                ui().messageBox(saveErrorText, BiezacaEdycja().tytul, mb::Ok);
        });
    if (!saved) return refused();
    if (closeAfterSave)
        accept();
    else
        giveFocusBack(typedIn);  // the window stays: the user goes on where he was
    return true;
}

void RecordWindow::writeFocusedEditor() {
    const QPointer<QWidget> typedIn = focusWidget();
    if (saveButton_) saveButton_->setFocus(Qt::OtherFocusReason);
    db::DataSet* ds = src_ ? src_->dataSet() : nullptr;
    if (ds && ds->editing()) Q_EMIT ds->updateDataRequested();
    giveFocusBack(typedIn);
}

void RecordWindow::giveFocusBack(QWidget* typedIn) {
    if (typedIn && typedIn != saveButton_ && (!focusWidget() || focusWidget() == saveButton_))
        typedIn->setFocus(Qt::OtherFocusReason);
}

void RecordWindow::postRecord() {
    db::DataSet* ds = src_ ? src_->dataSet() : nullptr;
    if (ds && ds->editing()) ds->post();
}

void RecordWindow::cancelRecord() {
    byCancel_ = true;
    reject();
}

void RecordWindow::cancelPending() {
    db::DataSet* ds = src_ ? src_->dataSet() : nullptr;
    if (ds && ds->editing() && (cancelOnAnyClose || byCancel_)) Bezpiecznie([&] { ds->cancel(); });
    byCancel_ = false;
}

void RecordWindow::done(int r) {
    cancelPending();
    Tforma_bazowa::done(r);
}

void RecordWindow::closeEvent(QCloseEvent* e) {
    cancelPending();
    Tforma_bazowa::closeEvent(e);
}

}  // namespace rpr::list
