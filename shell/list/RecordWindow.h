#pragma once

#include <QList>
#include <QPointer>
#include <functional>

#include "core/db/DataSource.h"
#include "shell/FormaBazowa.h"
#include "shell/list/PostalCodes.h"

class QAbstractButton;
namespace rpr {
class TQVDBLookupCombo;
}
class QAction;
class QLineEdit;

namespace rpr {
class TQVDBLookupCombo;
}

namespace rpr::list {

// Enter in an input control of the form (an editor, a check box, a choice, a grid that only shows
// its rows; not a multi-line memo) moves the focus to the next input control that Tab reaches,
// passing by buttons and page tabs, and is consumed. A memo the form marks with the property
// "enterMovesOn" (a name or an address typed on one line) is left by Enter the same way and takes
// no line break from it; other memos make a new line. Enter on a focused button presses it. Tab
// leaves the form's memos and read-only grids. Installed on every control the form has now.
void installEnterAsTab(QWidget* form);
// The same rule for the given controls of `form` alone, where the form's other controls keep keys
// of their own.
void installEnterAsTab(QWidget* form, const QList<QWidget*>& controls);

// On leaving the editor, a NIP that PoprawnyNIP refuses shows the warning balloon "Ten NIP jest
// niepoprawny!" ("Błędny NIP") at the editor for 3000 ms; entering the editor again cancels it.
// Never refuses anything. An empty text is checked only with `checkEmpty`.
void watchNip(QLineEdit* editor, bool checkEmpty);

// On leaving a postal-code editor, fills the empty target fields of the edited record from the
// postal-code dictionary (fillFromPostalCode).
void watchPostalCode(QLineEdit* editor, db::DataSource* src, const PostalTargets& targets);

// Binds every data control of `form` whose name is its kind and a field ("DBEditNazwa",
// "DBSpinEditRabatNaCzesci", "DBMemoUwagi", "DBCheckBoxGlSerwisKas", "DBTextWWW", "DBComboBoxTyp",
// "DBDateEditDataOtrzym") to that field of `src`. A control already bound keeps its binding.
// With a `prefix` only the controls whose kind is followed by it ("DBTextFirmaUlica").
void bindFieldsByName(QWidget* form, db::DataSource* src, const QString& prefix = {});

// Binds a lookup combo: the edited field of `src` (null source: the combo only holds a key)
// takes the key of `list`; `display` names the shown fields ("KodProducenta;Nazwa"); then the
// text of the empty choice.
void bindLookup(TQVDBLookupCombo* combo, db::DataSource* src, const QString& field,
                db::DataSource* list, const QString& key, const QString& display,
                const QString& emptyText = {});

// The province, district and commune combos of an address, bound to WojewodztwoID, PowiatID and
// GminaID of `src` over the three dictionaries (key "ID").
struct RegionLookups {
    TQVDBLookupCombo* province;
    TQVDBLookupCombo* district;
    TQVDBLookupCombo* commune;
};
void bindRegions(const RegionLookups& combos, db::DataSource* src, db::DataSource* provinces,
                 db::DataSource* districts, db::DataSource* communes);

// The window's action `name` behind a button: its click triggers the action, the button follows
// the action's state, and `run` does the work. Named, so that rights apply to it.
QAction* buttonAction(QAbstractButton* button, const QString& name, std::function<void()> run);

// A window created on first use into its global instance, owned by `owner`.
template <class W>
W& createdOnFirstUse(QPointer<W>& global, QWidget* owner) {
    if (!global) global = new W(owner);
    return *global;
}

// The record window: edits the current row of a list's shared dataset, which the caller has put
// into insert or edit state. Its form is a .ui; the derived window calls setUpRecord after
// setupUi. "Zapisz" (ActionZapiszEdit, Ctrl+Enter) saves and closes, "Anuluj" (ActionAnuluj,
// Esc) cancels and closes; closing otherwise cancels too unless the window says not to.
class RecordWindow : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit RecordWindow(QWidget* parent = nullptr);
    ~RecordWindow() override;

    QAction* saveAction() const { return save_; }
    QAction* cancelAction() const { return cancel_; }
    db::DataSource* dataSource() const { return src_; }

    // Moves the focus to the save button (the editor's exit checks run and its text reaches the
    // field), runs the window's checks, posts and closes. A failure keeps the window and the
    // typed data and shows "Błąd Zapisu do bazy danych!!!" (or the failure itself). False then.
    bool save();
    // Cancels the insert or edit and closes.
    void cancelRecord();

protected:
    void setUpRecord(db::DataSource* src, QAbstractButton* saveButton,
                     QAbstractButton* cancelButton);
    // Checks of what the editors hold, before their text reaches the fields (a rule of the data
    // module may act on that write); Przerwij() after telling the user refuses the save.
    virtual void checkEditorsBeforeSave() {}
    // Checks before the post; throw Wyjatek to refuse with its text.
    virtual void checkBeforeSave() {}
    // Writes the record; by default posts the dataset when it is in insert or edit. A window
    // that writes more (other rows in the same transaction) does it here.
    virtual void postRecord();
    // After a successful post, before the window closes (a requery keeping the row...).
    virtual void afterSave() {}
    // As the save begins: the focused editor is left (its exit checks run and its text reaches
    // the field) and every editor's text is written into the record; then the focus goes back
    // to that editor, unless a check put it elsewhere. For a write after which the window stays.
    void writeFocusedEditor();

    // A successful save closes the window; false: it stays open on the saved record, with the
    // focus back where the user was.
    bool closeAfterSave = true;
    // Closing by any way cancels an insert or edit; false: only "Anuluj" does.
    bool cancelOnAnyClose = true;
    // The box of a failed save; empty: the failure's own text (the application's handler).
    QString saveErrorText = QStringLiteral("Błąd Zapisu do bazy danych!!!");

    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void cancelPending();
    // The focus back to the control the user was in, when nothing took it but the save button.
    void giveFocusBack(QWidget* typedIn);
    QAction* save_ = nullptr;
    QAction* cancel_ = nullptr;
    QPointer<QAbstractButton> saveButton_;
    QPointer<db::DataSource> src_;
    bool byCancel_ = false;
};

}  // namespace rpr::list
