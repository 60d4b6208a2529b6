#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTableView>
#include <functional>

#include "core/db/DataSetModel.h"
#include "core/db/DataSource.h"
#include "shell/db/DateEdit.h"

namespace rpr::db {

// The link of one control to one field of a data source.
class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QWidget* control);
    void setDataSource(DataSource* ds);
    DataSource* dataSource() const { return src_; }
    void setFieldName(const QString& name);
    const QString& fieldName() const { return name_; }
    Field* field() const;
    // Puts the dataset into edit mode when the control may change it.
    bool edit();
    bool canEdit() const;
    bool editing() const;
    // Runs a write into the field; a refusal that names the field names the control's caption
    // instead (or no field at all), never an internal field name.
    void write(const std::function<void(Field&)>& w);
    // Never edits the field; a control made read-only on its form keeps that whatever binds it,
    // and takes the focus only from a click.
    bool readOnly = false;

Q_SIGNALS:
    void load();    // show the field's value again
    void commit();  // write the control's pending value now

private:
    void reload();
    void readFormReadOnly();
    QWidget* control_;
    QPointer<DataSource> src_;
    QString name_;
    bool entering_ = false;  // the control itself is starting the edit
    bool formReadOnlyRead_ = false;
};

class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    FieldLink& link() { return link_; }
    void setDataSource(DataSource* ds) { link_.setDataSource(ds); }
    void setDataField(const QString& f) { link_.setFieldName(f); }
    void updateRecord();  // writes the typed text into the field

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // A number with a display format of its own ("0.00 %") shows it while the editor has no
    // focus, and the plain number to type while it has.
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // A click into a masked editor past what is typed puts the caret at the first empty place.
    void mousePressEvent(QMouseEvent* e) override;

private:
    // A value loaded into a masked editor leaves the caret at the first empty place, so what is
    // typed next fills the mask from there.
    void loadValue();
    bool formattedNumber() const;
    // The mask's first empty place, or -1 (no mask, or nothing left to type).
    int firstBlank() const;
    FieldLink link_;
    bool dirty_ = false;
};

class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    FieldLink& link() { return link_; }
    void setDataSource(DataSource* ds) { link_.setDataSource(ds); }
    void setDataField(const QString& f) { link_.setFieldName(f); }
    void updateRecord();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void loadValue();
    FieldLink link_;
    bool dirty_ = false;
    bool loading_ = false;
};

class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    FieldLink& link() { return link_; }
    void setDataSource(DataSource* ds) { link_.setDataSource(ds); }
    void setDataField(const QString& f) { link_.setFieldName(f); }

private:
    void loadValue();
    FieldLink link_;
    bool loading_ = false;
};

// A combo box whose text is the field's value (a list of choices or free text).
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);
    FieldLink& link() { return link_; }
    void setDataSource(DataSource* ds) { link_.setDataSource(ds); }
    void setDataField(const QString& f) { link_.setFieldName(f); }
    void updateRecord();

private:
    void loadValue();
    FieldLink link_;
    bool loading_ = false;
    bool dirty_ = false;
};

// The date editor bound to a date field: an empty text stores no date.
class DBDateEdit : public DateEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);
    FieldLink& link() { return link_; }
    void setDataSource(DataSource* ds) { link_.setDataSource(ds); }
    void setDataField(const QString& f) { link_.setFieldName(f); }
    // Writes the typed date into the field; a date that does not exist is refused with a message
    // (a silent refusal then stops the save).
    void updateRecord();

private:
    void loadValue();
    FieldLink link_;
    bool loading_ = false;
    bool dirty_ = false;
};

// The time-of-day editor bound to a time field (a day serial's fraction).
class DBTimeEdit : public TimeEdit {
    Q_OBJECT
public:
    explicit DBTimeEdit(QWidget* parent = nullptr);
    FieldLink& link() { return link_; }
    void setDataSource(DataSource* ds) { link_.setDataSource(ds); }
    void setDataField(const QString& f) { link_.setFieldName(f); }
    void updateRecord();

private:
    void loadValue();
    FieldLink link_;
    bool loading_ = false;
    bool dirty_ = false;
};

class DBSpinEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit DBSpinEdit(QWidget* parent = nullptr);
    FieldLink& link() { return link_; }
    void setDataSource(DataSource* ds) { link_.setDataSource(ds); }
    void setDataField(const QString& f) { link_.setFieldName(f); }
    void updateRecord();

private:
    void loadValue();
    FieldLink link_;
    bool loading_ = false;
    bool dirty_ = false;
};

// Shows the field's display text. A stored text may be of any length: the label asks for the
// room of its text but makes do with the room of a few characters, so a long value is wrapped or
// cut and never widens its window.
class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);
    FieldLink& link() { return link_; }
    void setDataSource(DataSource* ds) { link_.setDataSource(ds); }
    void setDataField(const QString& f) { link_.setFieldName(f); }
    QSize minimumSizeHint() const override;

private:
    FieldLink link_;
};

class ColumnWidths;

// A grid over a data source: the selected row is the dataset's current record.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;
    void setDataSource(DataSource* ds);
    DataSource* dataSource() const { return model_->dataSource(); }
    DataSetModel* dataSetModel() const { return model_; }
    void setReadOnly(bool ro);
    bool readOnly() const { return model_->readOnly(); }
    // Moving down from the last row of an editable grid appends a record: off by default; the
    // insert right switches it on for a grid the window lets the user edit.
    void setCanAppend(bool b) { canAppend_ = b; }
    bool canAppend() const { return canAppend_; }

    // Columns open as wide as their title and the rows the grid shows first (at most 320 pixels)
    // and widen when rows read, added or changed later need it. The fields of the columns sized
    // otherwise (by the user's hand): the grid leaves those alone. A stored layout gives them
    // back after its widths, which the grid then treats as its own.
    QStringList handSizedColumns() const;
    void setHandSizedColumns(const QStringList& fields);

    // Writes what is typed in the open cell editor into its row, as a post of the row does first.
    // An editor nothing was typed in writes nothing. False when the field refused the text (the
    // user was told why, or the refusal was a silent one): the editor stays open with it.
    bool commitEditor();

protected:
    // A cell editor opened: the first letter typed in it puts the row into edit, as typing in an
    // editor does, so the row's save and cancel are there at once.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // Only an editor the user typed in writes its cell, however it is left.
    void commitData(QWidget* editor) override;
    // An editor being typed in keeps its text when its row changes under it (the row put into
    // edit, another field of it set).
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Tab goes along the cells of a grid that takes it; from its last cell (Shift+Tab: its
    // first) it leaves the grid for the next (previous) control instead of starting over.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // Fits the widths of the shown columns (and of the row numbers) to their titles and rows.
    void fitTitles();

private:
    void syncFromDataSet(int row);
    void watchTyping(QWidget* editor);
    void typedIn(QWidget* editor);
    bool canAppend_ = false;
    DataSetModel* model_;
    ColumnWidths* widths_;
    bool syncing_ = false;
    bool resetting_ = false;  // the rows are read again: the view's own choice of a current row is not the user's
};

// Binds any data-aware control above to a field; false for a control without a field link.
bool bindField(QWidget* control, DataSource* ds, const QString& field);

// A row just added to `ds` by an action of `window`: the shown grid of the window that edits `ds`
// in place takes the focus at the row's first cell the clerk types in (in the order shown).
void focusNewRow(QWidget* window, const DataSet* ds);

}  // namespace rpr::db
