#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/db/DataSource.h"
#include "shell/lookup/ZegarJednorazowy.h"

class QKeyEvent;
class QScrollBar;

namespace rpr {

class TQVLookupControl;
class TQVDBLookupCombo;

enum class TLookupListStyle { lsFixed, lsDelimited };
// The text a key press types, empty for keys that type nothing.
QString TekstKlawisza(const QKeyEvent* e);
enum class TDropDownAlign { daLeft, daRight, daCenter };

// The link of a lookup control to the field it edits.
class TQVDataSourceLink : public QObject {
    Q_OBJECT
public:
    explicit TQVDataSourceLink(TQVLookupControl* control);
    void setDataSource(db::DataSource* ds);
    db::DataSource* dataSource() const { return src_; }
    db::DataSet* dataSet() const;
    bool active() const;
    bool readOnly = false;
    // Puts the edited dataset into edit mode when its source allows it; true when editing.
    bool edit();
    // Leaves the source without telling the control (while it is destroyed).
    void detach();

private:
    void layoutChanged();
    TQVLookupControl* control_;
    QPointer<db::DataSource> src_;
    bool wasActive_ = false;
};

// The link of a lookup control to its list dataset.
class TQVLookupSourceLink : public QObject {
    Q_OBJECT
public:
    explicit TQVLookupSourceLink(TQVLookupControl* control);
    void setDataSource(db::DataSource* ds);
    db::DataSource* dataSource() const { return src_; }
    db::DataSet* dataSet() const;
    bool active() const;
    void detach();

private:
    void layoutChanged();
    TQVLookupControl* control_;
    QPointer<db::DataSource> src_;
    bool wasActive_ = false;
};

// Column layout of a row: left edges and widths in pixels.
struct KolumnaWiersza {
    int x = 0;
    int szerokosc = 0;
};

// The data-aware lookup control: holds a key of the list dataset, writes it into the edited
// field, locates, searches and filters the list dataset.
class TQVLookupControl : public QWidget {
    Q_OBJECT
public:
    explicit TQVLookupControl(QWidget* parent = nullptr);
    ~TQVLookupControl() override;

    // --- Edited field and list
    db::DataSource* DataSource() const { return FDataLink.dataSource(); }
    void setDataSource(db::DataSource* ds);
    const QString& DataField() const { return FDataFieldName; }
    void setDataField(const QString& name);
    // Empty in lookup-field mode.
    db::DataSource* LookupSource() const;
    void setLookupSource(db::DataSource* ds);
    const QString& LookupField() const { return FLookupFieldName; }
    void setLookupField(const QString& name);
    const QString& LookupDisplay() const { return FLookupDisplay; }
    void setLookupDisplay(const QString& names);
    int LookupDisplayIndex() const { return FLookupDisplayIndex; }
    void setLookupDisplayIndex(int i);
    const QString& LookupFormat() const { return FLookupFormat; }
    // Throws Wyjatek for a directive other than %s.
    void setLookupFormat(const QString& format);

    // --- Look
    TLookupListStyle ListStyle() const { return FListStyle; }
    void setListStyle(TLookupListStyle s) { SetListStyle(s); }
    QChar FieldsDelimiter() const { return FFieldsDelimiter; }
    void setFieldsDelimiter(QChar c) { SetFieldsDelimiter(c); }
    const QString& DisplayEmpty() const { return FDisplayEmpty; }
    void setDisplayEmpty(const QString& t);
    const QString& EmptyValue() const { return FEmptyValue; }
    void setEmptyValue(const QString& v);
    bool EmptyStrIsNull() const { return FEmptyStrIsNull; }
    void setEmptyStrIsNull(bool b) { FEmptyStrIsNull = b; }
    QColor EmptyItemColor() const;
    void setEmptyItemColor(const QColor& c);
    bool IgnoreCase() const { return FIgnoreCase; }
    void setIgnoreCase(bool b) { FIgnoreCase = b; }
    bool IndexSwitch() const { return FIndexSwitch; }
    void setIndexSwitch(bool b) { FIndexSwitch = b; }
    bool RightTrimmedLookup() const { return FRightTrimmedLookup; }
    void setRightTrimmedLookup(bool b) { FRightTrimmedLookup = b; }
    int ItemHeight() const;
    void setItemHeight(int h);
    bool ReadOnly() const { return GetReadOnly(); }
    void setReadOnly(bool b) { SetReadOnly(b); }
    bool UseFilter() const { return FUseFilter; }
    void setUseFilter(bool b) { FUseFilter = b; }
    int DelayFilterTime() const { return FDelayFilterTime; }
    void setDelayFilterTime(int ms) { FDelayFilterTime = ms < 0 ? 0 : ms; }
    bool DisplayFieldsHeader() const { return FDisplayFieldsHeader; }
    void setDisplayFieldsHeader(bool b);
    const QString& DropDownLookupWidth() const { return FDropDownLookupWidth; }
    void setDropDownLookupWidth(const QString& w);
    bool UseRecordCount() const { return FUseRecordCount; }
    void setUseRecordCount(bool b);

    // --- Values
    const QString& Value() const { return FValue; }
    void setValue(const QString& v);
    const QString& DisplayValue() const { return FDisplayValue; }
    void setDisplayValue(const QString& v);
    // Null for the empty value when EmptyStrIsNull and EmptyValue is empty, else the key text.
    QVariant KeyValue() const;
    void setKeyValue(const QVariant& v);
    virtual void ResetField();

    // --- Events
    std::function<void()> OnChange;
    std::function<void()> OnClick;
    std::function<void(bool isEmpty, QPixmap& picture, int& textMargin)> OnGetImage;
    // A list read only when needed: called while the list dataset is closed and the control needs
    // its rows (it gets the focus, drops down, or is to show a key); the owner may open it then.
    std::function<void()> OnListNeeded;

    // --- State
    bool ListActive() const;
    bool LookupMode() const { return FLookupMode; }
    // List active, not read-only and, with an edited dataset, its receiving field modifiable.
    bool CanModify() const;
    db::DataSet* ListDataSet() const;
    db::Field* KeyField() const { return FKeyField; }
    db::Field* DisplayField() const { return FDisplayField; }
    db::Field* MasterField() const { return FMasterField; }
    const std::vector<db::Field*>& ListFields() const { return FListFields; }
    const QString& SearchText() const { return FSearchText; }
    // The filter built over the shown text fields for a typed text.
    QString FilterText(const QString& typed) const;
    ZegarJednorazowy& DelayFilter() { return *FDelayFilter; }
    bool EmptyRowVisible() const;

    // Columns of a row of the given width: from DropDownLookupWidth when `lookupWidths` and set,
    // else display width x width of "M" + 4; the last column takes the rest.
    std::vector<KolumnaWiersza> ColumnLayout(int width, bool lookupWidths) const;
    // Display texts of the shown fields in a row of the list dataset's view.
    QStringList RowTexts(int row) const;
    // One row's text in delimited style (the format, or the fields joined).
    QString FormatRow(const QStringList& texts) const;
    static Qt::Alignment FieldAlignment(const db::Field& f);
    static int FieldDisplayWidth(const db::Field& f);
    // Places ("%s") in a format.
    static int FormatPlaces(const QString& format);

    // Called by the links.
    void DataLinkLayoutChanged();
    void DataLinkRecordChanged(db::Field* f);
    void DataLinkUpdateData() { StoreToDataField(); }
    void ListLinkLayoutChanged() { RebuildListFields(); }
    void ListLinkDataChanged() { AfterListDataChange(); }

protected:
    friend class TQVDBLookupCombo;
    virtual void SetListStyle(TLookupListStyle s);
    virtual void SetFieldsDelimiter(QChar c);
    virtual bool GetReadOnly() const { return FDataLink.readOnly; }
    virtual void SetReadOnly(bool b);
    virtual void AfterKeyValueChange() {}
    virtual void AfterDisplayValueChange() {}
    virtual void SyncWithDataField();
    virtual void StoreToDataField() {}
    virtual void RebuildListFields();
    virtual void AfterListDataChange() {}
    virtual void RequestPicture(bool isEmpty, QPixmap& picture, int& textMargin);
    virtual void AfterDisplayEmptyChange(const QString& oldText) { Q_UNUSED(oldText); }
    // Row height, first row or record-count sizing changed.
    virtual void LayoutChanged() { update(); }
    // A box the preferences' search page names takes its list's search mode and delay, once:
    // when it is first shown or dropped down.
    void FollowSearchSettings();
    void showEvent(QShowEvent* e) override;

    // Calls OnListNeeded when the list dataset is closed.
    void NeedList();
    // Holds a key without writing it and tells the descendants.
    void SetValueKey(const QString& v);
    // Selects a key as the user's choice (written when editable).
    void SelectKeyValue(const QString& v);
    // Selects the empty value without moving the list.
    void SelectEmpty();
    // Writes a key into the receiving field.
    void WriteMaster(const QString& v);
    bool ValueIsEmpty(const QString& v) const { return v == FEmptyValue; }
    // Key text of a row of the list dataset's view.
    QString RowKey(int row) const;
    QString RowDisplay(int row) const;
    bool KeyMatches(int row, const QString& key) const;
    // Index of the first row whose key / display text matches, or -1.
    int FindKeyRow(const QString& key) const;
    int FindDisplayRow(const QString& text, bool prefix) const;
    // Moves the list dataset to the row of Value; its row, or -1 when there is none.
    int LocateKey();
    void MoveListTo(int row);

    // Typing: one character (or backspace as "\b") of the user.
    void ProcessSearchKey(const QString& key);
    void SearchText(const QString& s);
    void ClearSearchText();
    // Applies the filter of FSearchTText to the list dataset now.
    void DoFilter();
    void StopDelayFilter();
    // Switches a filter of this control off the list dataset.
    static void ClearListFilter(db::DataSet* ds);

    // Draws texts in columns, separated by vertical lines.
    void DrawColumns(QPainter& p, const QRect& r, const QStringList& texts,
                     const std::vector<db::Field*>& fields,
                     const std::vector<KolumnaWiersza>& cols) const;
    QColor SeparatorColor() const;
    bool IsPopupList() const { return FPopup; }
    void WriteGuarded(const std::function<void()>& f);

    TQVDataSourceLink FDataLink;
    TQVLookupSourceLink FLookupLink;
    QPointer<db::DataSource> FLookupSource;
    db::DataSource FLookupModeSource;  // the lookup field's list in lookup-field mode
    QString FDataFieldName;
    db::Field* FDataField = nullptr;
    db::Field* FMasterField = nullptr;
    QString FLookupFieldName;
    db::Field* FKeyField = nullptr;
    QString FLookupDisplay;
    std::vector<db::Field*> FListFields;
    int FLookupDisplayIndex = 0;
    db::Field* FDisplayField = nullptr;
    QString FLookupFormat;
    TLookupListStyle FListStyle = TLookupListStyle::lsFixed;
    QChar FFieldsDelimiter = QLatin1Char(',');
    QString FValue;
    QString FDisplayValue;
    QString FDisplayEmpty;
    QString FEmptyValue;
    bool FEmptyStrIsNull = true;
    QColor FEmptyItemColor;
    bool FIgnoreCase = true;
    bool FIndexSwitch = true;
    bool FRightTrimmedLookup = false;
    int FItemHeight = 0;
    bool FUseFilter = false;
    int FDelayFilterTime = 0;
    bool FDisplayFieldsHeader = false;
    QString FDropDownLookupWidth;
    bool FUseRecordCount = false;
    QString FSearchText;
    QString FSearchTText;
    std::unique_ptr<ZegarJednorazowy> FDelayFilter;
    bool FLookupMode = false;
    bool FPopup = false;
    bool FLockPosition = false;
    bool FWriting = false;  // the control itself writes the edited field
    bool FStartCursor = false;
    bool FSearchSettingsFollowed = false;
    bool FButtonsSettled = false;
    QPointer<db::DataSet> FFilteredSet;  // the list dataset this control filtered
    QString FAppliedFilter;
};

// A list of the rows of the list dataset with a key selected.
class TQVDBLookupList : public TQVLookupControl {
    Q_OBJECT
public:
    explicit TQVDBLookupList(QWidget* parent = nullptr);
    ~TQVDBLookupList() override;

    QSize sizeHint() const override;
    // Rows that fit, the first row included; data rows shown; the first shown data row.
    int RowCount() const;
    int DataRowCount() const;
    int TopRow() const { return FTop; }
    QScrollBar* ScrollBar() const { return FScrollBar; }
    // The first row's texts: column titles or DisplayEmpty.
    QStringList FirstRowTexts() const;
    // Text of one row as drawn (delimited style) or the field texts in columns.
    virtual void DrawItemText(QPainter& p, const QRect& r, int row, bool selected);
    ZegarJednorazowy& ScrollTimer() { return *FScrollTimer; }
    // Interval of automatic scrolling with the mouse `distance` pixels outside the rows.
    static int ScrollInterval(int distance);
    void KeyNavigate(int key, Qt::KeyboardModifiers mods);
    void WheelScroll(int steps, Qt::KeyboardModifiers mods);

protected:
    friend class TQVDBLookupCombo;
    void AfterKeyValueChange() override;
    void AfterDisplayValueChange() override;
    void SyncWithDataField() override;
    void RebuildListFields() override;
    void AfterListDataChange() override;
    void AfterDisplayEmptyChange(const QString& oldText) override;
    void LayoutChanged() override;

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;

    int FrameWidth() const { return FPopup ? 1 : 2; }
    QRect RowsRect() const;
    // Row under a point: -1 for the first row, a view row, or INT_MIN outside the rows.
    int RowAt(const QPoint& pos) const;
    void SelectRowAt(const QPoint& pos);
    void ScrollTick();
    virtual void RowClicked() {}
    void UpdateLayout();
    void UpdateScrollBar();
    void ScrollBarAction(int action);
    bool KeySelected() const;

    QScrollBar* FScrollBar;
    std::unique_ptr<ZegarJednorazowy> FScrollTimer;
    int FTop = 0;
    int FScrollDirection = 0;
    int FScrollDistance = 0;
    bool FMousePressed = false;
    bool FUpdatingScrollBar = false;
};

// The drop-down list of a combo: a pop-up that never takes the activation.
class TQVPopupDataList : public TQVDBLookupList {
    Q_OBJECT
public:
    explicit TQVPopupDataList(TQVDBLookupCombo* combo);
    TQVDBLookupCombo* Combo() const { return FCombo; }
    using TQVLookupControl::ClearSearchText;
    using TQVLookupControl::DoFilter;
    using TQVLookupControl::ProcessSearchKey;
    using TQVLookupControl::StopDelayFilter;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void RowClicked() override;

private:
    TQVDBLookupCombo* FCombo;
    bool FPressedInside = false;
};

// An edit-like box showing the chosen row, with a button that drops down the list.
class TQVDBLookupCombo : public TQVLookupControl {
    Q_OBJECT
public:
    explicit TQVDBLookupCombo(QWidget* parent = nullptr);
    ~TQVDBLookupCombo() override;

    int DropDownCount() const { return FDropDownCount; }
    void setDropDownCount(int n) { FDropDownCount = n; }
    int DropDownWidth() const { return FDropDownWidth; }
    void setDropDownWidth(int w) { FDropDownWidth = w; }
    TDropDownAlign DropDownAlign() const { return FDropDownAlign; }
    void setDropDownAlign(TDropDownAlign a) { FDropDownAlign = a; }
    bool EscapeKeyReset() const { return FEscapeKeyReset; }
    void setEscapeKeyReset(bool b) { FEscapeKeyReset = b; }
    bool DeleteKeyClear() const { return FDeleteKeyClear; }
    void setDeleteKeyClear(bool b) { FDeleteKeyClear = b; }
    // The older name of DeleteKeyClear.
    void setEscapeClear(bool b) { FDeleteKeyClear = b; }
    bool DisplayAllFields() const { return FDisplayAllFields; }
    void setDisplayAllFields(bool b);
    bool TabSelects() const { return FTabSelects; }
    void setTabSelects(bool b) { FTabSelects = b; }

    std::function<void()> OnDropDown;
    std::function<void()> OnCloseUp;

    // A box whose list is read only when needed (OnListNeeded) shows its key meanwhile from
    // `row`: a dataset standing on the key's row (a detail of the edited record) whose fields
    // carry the list's names and show as the list's do, while `listed`, when given, says the list
    // holds that row. Showing the key then reads no list.
    void setKeyRow(db::DataSource* row, std::function<bool(db::DataSet&)> listed = {});
    // Shows the key again, from the list or from the key row (whose `listed` may answer otherwise
    // now).
    void ShowKey() { AfterKeyValueChange(); }

    // The shown text.
    const QString& Text() const { return FText; }
    // What the box draws now (the typed text or the list's row while the list is open).
    QString BoxText() const;
    const QStringList& BoxColumns() const { return FColumns; }
    TQVDataSourceLink& GetDataLink() { return FDataLink; }
    TQVPopupDataList* DataList() const { return FDataList; }
    bool ListVisible() const { return FListVisible; }

    virtual void DropDown();
    void CloseUp(bool accept);
    void ResetField() override;

    // Rows, width and place of the drop-down.
    int DropDownRows() const;
    int DropDownListWidth(int screenWidth) const;
    static QPoint DropDownPosition(const QRect& combo, const QSize& list, const QRect& screen,
                                   TDropDownAlign align, bool* above = nullptr);
    QRect ButtonRect() const;
    QRect TextRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Keys of the combo, also those its open list passes on.
    void HandleKey(QKeyEvent* e);
    void HandleWheel(QWheelEvent* e);

protected:
    void SetListStyle(TLookupListStyle s) override;
    void SetFieldsDelimiter(QChar c) override;
    void AfterKeyValueChange() override;
    void AfterDisplayValueChange() override;
    void SyncWithDataField() override;
    void StoreToDataField() override;
    void RebuildListFields() override;
    void AfterListDataChange() override;
    void RequestPicture(bool isEmpty, QPixmap& picture, int& textMargin) override;
    void AfterDisplayEmptyChange(const QString& oldText) override;

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    friend class TQVPopupDataList;
    // Shows a row of the list dataset's view, or DisplayEmpty for -1.
    void ShowRow(int row);
    // Shows the key from the key row while the list is unread; false when it cannot.
    bool ShowKeyRow();
    void MoveAndSelect(int delta);
    void ListHidden();
    void CloseQuietly();
    QString FieldValueForReset() const;
    void RestoreValue();

    TQVPopupDataList* FDataList;
    int FDropDownCount = 8;
    int FDropDownWidth = 0;
    TDropDownAlign FDropDownAlign = TDropDownAlign::daLeft;
    bool FEscapeKeyReset = true;
    bool FDeleteKeyClear = true;
    bool FDisplayAllFields = false;
    bool FTabSelects = false;
    bool FListVisible = false;
    QString FText;
    QStringList FColumns;
    QPointer<db::DataSource> FKeyRow;
    std::function<bool(db::DataSet&)> FKeyRowListed;
    Qt::Alignment FAlignment = Qt::AlignLeft;
    QPixmap FPicture;
    int FTextMargin = 0;
    QString FResetValue;  // the edited field's value to restore with Esc
    bool FHasResetValue = false;
    bool FInListChange = false;
};

}  // namespace rpr
