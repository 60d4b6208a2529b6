/*
 * A drop-down lookup box that stores a key value (FValue) and shows the matching row of a list
 * dataset as its text. A change of key goes through AfterKeyValueChange, which tries the separate
 * key row first (ShowKeyRow) and otherwise reads the list and locates the key; ShowRow or
 * ShowKeyRow then fill FColumns, FText and FAlignment for paintEvent. DropDown copies the box's
 * settings into the popup TQVPopupDataList, sizes and places it, and CloseUp takes the popup's
 * value back through SelectKeyValue and clears any filter. FResetValue, taken on focus-in and on
 * syncing with the field, is what Esc restores.
 */
#include "shell/lookup/QVDBLookupCombo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>

#include "core/Wyjatki.h"
#include "core/db/TekstPL.h"

namespace rpr {

using db::DataSet;

namespace {

// Upper bound of visible rows in DropDownRows, whatever FDropDownCount asks for.
constexpr int kMaksWierszyListy = 50;
// Duration of the growing animation of the popup in DropDown.
constexpr int kCzasRozwijaniaMs = 150;

// The edited dataset shows rows of the list dataset or of a master of it.
bool powiazany(DataSet* edytowany, DataSet* lista) {
    // Walks up the master-source chain at most 16 steps, stopping early when a dataset has no
    // master.
    for (int i = 0; edytowany && i < 16; ++i) {
        if (edytowany == lista) return true;
        db::DataSource* m = edytowany->masterSource();
        edytowany = m ? m->dataSet() : nullptr;
    }
    return false;
}

}  // namespace

// The popup list is a child created at once and kept hidden; with key compression off each typed
// character reaches HandleKey as its own event.
TQVDBLookupCombo::TQVDBLookupCombo(QWidget* parent)
    : TQVLookupControl(parent), FDataList(new TQVPopupDataList(this)) {
    FDataList->hide();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_KeyCompression, false);
}

// Closes an open list without accepting its value, so nothing is selected while the box is
// destroyed.
TQVDBLookupCombo::~TQVDBLookupCombo() {
    CloseQuietly();
}

// Unlike CloseUp, selects nothing, runs no OnCloseUp and swallows any exception from clearing the
// list filter.
void TQVDBLookupCombo::CloseQuietly() {
    if (!FListVisible) return;
    FListVisible = false;
    FDataList->StopDelayFilter();
    FDataList->hide();
    FDataList->setLookupSource(nullptr);
    if (FUseFilter) {
        try {
            ClearListFilter(ListDataSet());
        } catch (...) {
        }
    }
}

// Height is the larger of font height and item height, plus both frames and 4 pixels, for example
// max(16, 18) + 2 * 2 + 4 = 26.
QSize TQVDBLookupCombo::sizeHint() const {
    const int ramka = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    return {145, std::max(fontMetrics().height(), ItemHeight()) + 2 * ramka + 4};
}

// Keeps room for the button plus 20 pixels of text, for example 16 + 20 = 36 pixels wide.
QSize TQVDBLookupCombo::minimumSizeHint() const {
    const QSize s = sizeHint();
    return {style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 20, s.height()};
}

void TQVDBLookupCombo::setDisplayAllFields(bool b) {
    if (b == FDisplayAllFields) return;
    FDisplayAllFields = b;
    // Re-shows the current key so FText switches between one field and all fields.
    AfterKeyValueChange();
}

// --- Behaviour of the descendant ----------------------------------------------------------

void TQVDBLookupCombo::SetListStyle(TLookupListStyle s) {
    TQVLookupControl::SetListStyle(s);
    // The combined text depends on the list style only when all fields are shown.
    if (FDisplayAllFields) AfterKeyValueChange();
}

void TQVDBLookupCombo::SetFieldsDelimiter(QChar c) {
    TQVLookupControl::SetFieldsDelimiter(c);
    if (FDisplayAllFields && FListStyle == TLookupListStyle::lsDelimited) AfterKeyValueChange();
}

// A negative row shows FDisplayEmpty and leaves FDisplayValue as it was; AfterKeyValueChange
// clears it before calling here. In lookup mode the text is always the single display value.
void TQVDBLookupCombo::ShowRow(int row) {
    if (row >= 0) {
        FColumns = RowTexts(row);
        FDisplayValue = RowDisplay(row);
        FText = FDisplayAllFields && !FLookupMode ? FormatRow(FColumns) : FDisplayValue;
        FAlignment = FDisplayField ? FieldAlignment(*FDisplayField) : Qt::AlignLeft;
    } else {
        FColumns.clear();
        FText = FDisplayEmpty;
        FAlignment = Qt::AlignLeft;
    }
    RequestPicture(row < 0, FPicture, FTextMargin);
    update();
}

void TQVDBLookupCombo::setKeyRow(db::DataSource* row, std::function<bool(db::DataSet&)> listed) {
    // Drops every connection from the previous key-row source to this box before taking the new
    // one.
    if (FKeyRow) disconnect(FKeyRow, nullptr, this, nullptr);
    FKeyRow = row;
    FKeyRowListed = std::move(listed);
    if (row) {
        // The row may come after the key: shown then, with no list read for it.
        const auto nowy = [this] {
            // Only while the list is not read and a key is set, so an open list is never
            // overridden.
            if (!ListActive() && !ValueIsEmpty(FValue)) ShowKeyRow();
        };
        connect(row, &db::DataSource::dataSetChanged, this, nowy);
        connect(row, &db::DataSource::scrolled, this, nowy);
        connect(row, &db::DataSource::recordChanged, this, nowy);
    }
    if (!ListActive()) AfterKeyValueChange();
}

// Shows the row of the key-row source without reading the list, when that row holds FValue in its
// lookup field and FKeyRowListed, if given, accepts it. Text keys compare exactly or ignoring
// case; others compare as numbers after turning a comma into a dot, so FValue "12,5" matches a raw
// 12.5.
bool TQVDBLookupCombo::ShowKeyRow() {
    DataSet* d = FKeyRow ? FKeyRow->dataSet() : nullptr;
    if (FLookupMode || !d || !d->active() || d->isEmpty()) return false;
    const db::Field* klucz = d->findField(FLookupFieldName);
    if (!klucz || klucz->isNull()) return false;
    const bool tekst = klucz->dataType() == db::FieldType::String || klucz->dataType() == db::FieldType::Memo;
    const bool rowny =
        tekst ? (FIgnoreCase ? db::RowneBezWielkosci(klucz->text(), FValue) : klucz->text() == FValue)
              : klucz->rawValue().toDouble() == QString(FValue).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    if (!rowny || (FKeyRowListed && !FKeyRowListed(*d))) return false;
    const QStringList nazwy = FLookupDisplay.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    FColumns.clear();
    const db::Field* wyswietlane = nullptr;
    for (int i = 0; i < nazwy.size(); ++i) {
        const db::Field* f = d->findField(nazwy[i].trimmed());
        FColumns << (f ? f->displayText() : QString());
        // The display field is the first field found, replaced by the one at FLookupDisplayIndex
        // if present: with "A;B;C" and index 1 it is B, or A when B is missing.
        if (f && (i == FLookupDisplayIndex || !wyswietlane)) wyswietlane = f;
    }
    // With no display field found, the key field itself is shown.
    if (!wyswietlane) wyswietlane = klucz;
    FDisplayValue = wyswietlane->displayText();
    FText = FDisplayAllFields ? FormatRow(FColumns) : FDisplayValue;
    FAlignment = FieldAlignment(*wyswietlane);
    RequestPicture(false, FPicture, FTextMargin);
    update();
    return true;
}

// The key row is tried first to avoid reading the list; only when it fails is the list read and
// the key located, and a key not found shows the empty text.
void TQVDBLookupCombo::AfterKeyValueChange() {
    if (!ValueIsEmpty(FValue) && !ListActive() && ShowKeyRow()) return;
    if (!ValueIsEmpty(FValue)) NeedList();
    const int r = ListActive() ? LocateKey() : -1;
    if (r < 0) FDisplayValue.clear();
    ShowRow(r);
}

void TQVDBLookupCombo::AfterDisplayValueChange() {
    // Finds the row by its shown text; on success moves the list there and takes that row's key,
    // otherwise the key becomes FEmptyValue.
    const int r = ListActive() ? FindDisplayRow(FDisplayValue, false) : -1;
    if (r >= 0) {
        MoveListTo(r);
        FValue = RowKey(r);
    } else {
        FValue = FEmptyValue;
    }
    ShowRow(r);
}

QString TQVDBLookupCombo::FieldValueForReset() const {
    // While bound to an active master field, the reset value is that field's text, not the box's
    // own key.
    if (FMasterField && FDataLink.active()) return FMasterField->text();
    return FValue;
}

void TQVDBLookupCombo::SyncWithDataField() {
    // While the box writes its own value (FWriting) the reset value keeps the value from before
    // that write.
    if (!FWriting) {
        FResetValue = FieldValueForReset();
        FHasResetValue = true;
    }
    TQVLookupControl::SyncWithDataField();
}

void TQVDBLookupCombo::StoreToDataField() {
    // After storing, the current field value becomes what Esc restores.
    FResetValue = FieldValueForReset();
    FHasResetValue = true;
}

void TQVDBLookupCombo::RebuildListFields() {
    TQVLookupControl::RebuildListFields();
    // New list fields may change how the bound value maps to a row, so the field is synced again
    // before re-showing.
    if (FDataLink.dataSource()) SyncWithDataField();
    AfterKeyValueChange();
}

void TQVDBLookupCombo::AfterListDataChange() {
    // FInListChange blocks re-entry from the sync below; list changes matter only when the edited
    // dataset is the list dataset or lies under it through masters.
    if (FInListChange || !FDataLink.active() || !powiazany(FDataLink.dataSet(), ListDataSet()))
        return;
    FInListChange = true;
    SyncWithDataField();
    FInListChange = false;
}

void TQVDBLookupCombo::RequestPicture(bool isEmpty, QPixmap& picture, int& textMargin) {
    TQVLookupControl::RequestPicture(isEmpty, picture, textMargin);
}

void TQVDBLookupCombo::AfterDisplayEmptyChange(const QString& oldText) {
    // Only a box that was showing the old empty caption takes the new one; other texts stay.
    if (FText == oldText) {
        FText = FDisplayEmpty;
        update();
    }
}

void TQVDBLookupCombo::ResetField() {
    // The list is closed without accepting before the field is reset, and the row picture is
    // dropped.
    CloseUp(false);
    TQVLookupControl::ResetField();
    FPicture = QPixmap();
    update();
}

// --- Drop-down ----------------------------------------------------------------------------

int TQVDBLookupCombo::DropDownRows() const {
    int wiersze = FDropDownCount;
    DataSet* d = ListDataSet();
    if (FUseRecordCount && d && d->active())
        wiersze = std::min(d->recordCount() + (EmptyRowVisible() ? 1 : 0), FDropDownCount);
    return std::clamp(wiersze, 1, kMaksWierszyListy);
}

int TQVDBLookupCombo::DropDownListWidth(int screenWidth) const {
    // Positive width is fixed and 0 means the box's width; a negative width sums each list field's
    // display width in 'M' widths plus 4, plus a scroll bar, at least the box's width and at most
    // the screen's.
    if (FDropDownWidth > 0) return FDropDownWidth;
    if (FDropDownWidth == 0) return width();
    const int m = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    int suma = 0;
    // For example fields of 10 and 5 characters with an 8-pixel 'M' give 84 + 44 before the scroll
    // bar.
    for (db::Field* f : FListFields) suma += FieldDisplayWidth(*f) * m + 4;
    suma += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return std::min(std::max(width(), suma), screenWidth);
}

QPoint TQVDBLookupCombo::DropDownPosition(const QRect& combo, const QSize& list,
                                          const QRect& screen, TDropDownAlign align, bool* above) {
    int x = combo.left();
    if (align == TDropDownAlign::daRight)
        x = combo.right() + 1 - list.width();
    else if (align == TDropDownAlign::daCenter)
        x = combo.left() + (combo.width() - list.width()) / 2;
    int y = combo.bottom() + 1;
    const bool wGore = y + list.height() > screen.bottom() + 1;
    if (wGore) y = combo.top() - list.height();
    if (x + list.width() > screen.right() + 1) x = screen.right() + 1 - list.width();
    if (x < screen.left()) x = screen.left();
    if (above) *above = wGore;
    return {x, y};
}

void TQVDBLookupCombo::DropDown() {
    // Reading the list may already fail; an open list or a box that cannot be modified is left
    // alone.
    if (!FListVisible) NeedList();
    if (FListVisible || !CanModify()) return;
    FollowSearchSettings();
    if (OnDropDown) OnDropDown();
    // OnDropDown may change what can be modified, so the check is repeated after it.
    if (!CanModify()) return;
    TQVPopupDataList* l = FDataList;
    l->setPalette(palette());
    l->setFont(font());
    l->FItemHeight = FItemHeight;
    l->SetReadOnly(ReadOnly());
    l->FEmptyValue = FEmptyValue;
    l->FDisplayEmpty = FDisplayEmpty;
    l->FEmptyItemColor = FEmptyItemColor;
    l->FDisplayFieldsHeader = FDisplayFieldsHeader;
    l->FUseRecordCount = FUseRecordCount;
    l->FLookupFieldName = FKeyField ? FKeyField->fieldName() : FLookupFieldName;
    l->FLookupFormat = FLookupFormat;
    l->FListStyle = FListStyle;
    l->FFieldsDelimiter = FFieldsDelimiter;
    l->FIgnoreCase = FIgnoreCase;
    l->FIndexSwitch = FIndexSwitch;
    l->OnGetImage = OnGetImage;
    l->FDropDownLookupWidth = FDropDownLookupWidth;
    l->FDelayFilterTime = FDelayFilterTime;
    l->FUseFilter = FUseFilter;
    QString pola;
    int indeks = 0;
    // List fields are joined with a trailing ';' each, and the index of the display field among
    // them goes with them.
    for (size_t i = 0; i < FListFields.size(); ++i) {
        pola += FListFields[i]->fieldName() + QLatin1Char(';');
        if (FListFields[i] == FDisplayField) indeks = static_cast<int>(i);
    }
    l->FLookupDisplay = pola;
    l->FLookupDisplayIndex = indeks;
    l->ClearSearchText();
    l->FValue = FValue;
    l->FTop = 0;
    // With the same source already attached only the fields are rebuilt; otherwise attaching the
    // source rebuilds them.
    if (l->FLookupLink.dataSource() == FLookupLink.dataSource())
        l->RebuildListFields();
    else
        l->FLookupLink.setDataSource(FLookupLink.dataSource());

    QScreen* ekran = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without any screen a 1024 by 768 area is assumed.
    const QRect obszar = ekran ? ekran->availableGeometry() : QRect(0, 0, 1024, 768);
    const int wysokosc = DropDownRows() * l->ItemHeight() + 2 * l->FrameWidth();
    const QSize rozmiar(DropDownListWidth(obszar.width()), wysokosc);
    bool wGore = false;
    const QPoint miejsce = DropDownPosition(QRect(mapToGlobal(QPoint(0, 0)), size()), rozmiar,
                                            obszar, FDropDownAlign, &wGore);
    const QRect cel(miejsce, rozmiar);
    // Set before showing, so BoxText and painting already treat the list as open.
    FListVisible = true;
    if (QApplication::isEffectEnabled(Qt::UI_AnimateCombo)) {
        // The animation starts one pixel tall on the edge next to the box and grows to the target;
        // it deletes itself when done.
        const QRect start = wGore ? QRect(cel.left(), cel.bottom(), cel.width(), 1)
                                  : QRect(cel.topLeft(), QSize(cel.width(), 1));
        l->setGeometry(start);
        l->show();
        auto* animacja = new QPropertyAnimation(l, "geometry", l);
        animacja->setDuration(kCzasRozwijaniaMs);
        animacja->setStartValue(start);
        animacja->setEndValue(cel);
        animacja->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        l->setGeometry(cel);
        l->show();
    }
    l->UpdateLayout();
    update();
}

void TQVDBLookupCombo::CloseUp(bool accept) {
    if (!FListVisible) return;
    TQVPopupDataList* l = FDataList;
    // A delayed filter still pending is applied on accept, so the list's value matches the typed
    // text.
    if (accept && FUseFilter && FDelayFilterTime > 0 && l->DelayFilter().aktywny()) l->DoFilter();
    l->StopDelayFilter();
    // A typed text that left no row in the list takes nothing: the row the list last stood on
    // is not what the box shows.
    DataSet* d = ListDataSet();
    if (FUseFilter && l->FFilteredSet && d && d->active() && d->isEmpty()) accept = false;
    FListVisible = false;
    // PopupFocusReason keeps focusInEvent from taking a new reset value when focus comes back from
    // the popup.
    if (window()->isVisible()) setFocus(Qt::PopupFocusReason);
    l->hide();
    // The list's value is read before its source is detached.
    const QString wartoscListy = l->Value();
    l->FLookupLink.setDataSource(nullptr);
    ClearSearchText();
    l->ClearSearchText();
    update();
    // Only a changed value is selected.
    if (accept && CanModify() && wartoscListy != FValue) SelectKeyValue(wartoscListy);
    if (FUseFilter) {
        WriteGuarded([&] { ClearListFilter(ListDataSet()); });
        l->FFilteredSet = nullptr;
        // Clearing the filter moves the list dataset, so a set key is located and shown again.
        if (!FValue.isEmpty()) AfterKeyValueChange();
    }
    // OnCloseUp runs on cancel as well as on accept.
    if (OnCloseUp) OnCloseUp();
}

void TQVDBLookupCombo::ListHidden() {
    // A list hidden by other means counts as cancelled.
    CloseUp(false);
}

QString TQVDBLookupCombo::BoxText() const {
    // While open, the box shows the typed search text, else the empty caption for the empty value,
    // else the list's current text.
    if (!FListVisible) return FText;
    if (!FDataList->SearchText().isEmpty()) return FDataList->SearchText();
    if (FDataList->Value() == FDataList->EmptyValue()) return FDisplayEmpty;
    return FDataList->DisplayValue();
}

// --- Keys and mouse -----------------------------------------------------------------------

void TQVDBLookupCombo::MoveAndSelect(int delta) {
    if (!CanModify()) return;
    DataSet* d = ListDataSet();
    const int n = d->recordCount();
    if (n == 0) return;
    // With no key the selection goes to row 0 whatever the delta; otherwise it moves by delta
    // within the rows, e.g. row 9 of 10 plus 1 stays at 9.
    const int r = ValueIsEmpty(FValue) ? -1 : FindKeyRow(FValue);
    const int cel = r < 0 ? 0 : std::clamp(r + delta, 0, n - 1);
    WriteGuarded([&] { MoveListTo(cel); });
    SelectKeyValue(RowKey(cel));
}

void TQVDBLookupCombo::RestoreValue() {
    if (!FHasResetValue) return;
    const QString wartosc = FResetValue;
    if (FDataLink.dataSource() && FMasterField) {
        // A bound field already holding the reset value, a box that cannot be modified or a field
        // that cannot enter editing is left as it is.
        if (FMasterField->text() == wartosc || !CanModify() || !FDataLink.edit()) return;
        WriteGuarded([&] {
            if (wartosc.isEmpty() && FEmptyValue.isEmpty() && FEmptyStrIsNull)
                WriteMaster(FEmptyValue);
            else
                WriteMaster(wartosc);
        });
    } else {
        // Without a bound master field the reset value is selected as a key.
        SelectKeyValue(wartosc);
    }
}

void TQVDBLookupCombo::HandleKey(QKeyEvent* e) {
    const int k = e->key();
    const Qt::KeyboardModifiers m = e->modifiers();
    // Accepted at first; keys the window should still handle are ignored again below.
    e->accept();
    // Alt+Up or Alt+Down opens the list or, when open, closes it accepting its value.
    if ((k == Qt::Key_Up || k == Qt::Key_Down) && (m & Qt::AltModifier)) {
        if (FListVisible)
            CloseUp(true);
        else
            DropDown();
        return;
    }
    if (FListVisible) {
        switch (k) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                CloseUp(true);
                return;
            case Qt::Key_Escape:
                CloseUp(false);
                return;
            case Qt::Key_Tab:
                // With FTabSelects, Tab accepts the list's value and keeps focus; otherwise it
                // cancels and moves focus on.
                if (FTabSelects) {
                    CloseUp(true);
                    return;
                }
                CloseUp(false);
                focusNextPrevChild(true);
                return;
            case Qt::Key_Backtab:
                CloseUp(false);
                focusNextPrevChild(false);
                return;
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                FDataList->KeyNavigate(k, m);
                break;
            case Qt::Key_Backspace:
                // Backspace goes to the list search as a "\b" character.
                FDataList->ProcessSearchKey(QStringLiteral("\b"));
                break;
            default: {
                const QString znak = TekstKlawisza(e);
                if (!znak.isEmpty()) FDataList->ProcessSearchKey(znak);
                break;
            }
        }
        update();
        return;
    }
    // With the list closed, Up and Down step through the list rows and select at once.
    switch (k) {
        case Qt::Key_Up:
            MoveAndSelect(-1);
            return;
        case Qt::Key_Down:
            MoveAndSelect(1);
            return;
        case Qt::Key_Delete:
            if (m == Qt::NoModifier && FDeleteKeyClear) {
                ResetField();
                return;
            }
            break;
        case Qt::Key_Escape:
            ClearSearchText();
            if (FEscapeKeyReset) RestoreValue();
            // The reset runs here, but the event goes on so the window still gets its Esc.
            e->ignore();  // the window's own Esc follows
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            e->ignore();
            return;
        default:
            break;
    }
    const QString znak = TekstKlawisza(e);
    if (znak.isEmpty()) {
        e->ignore();
        return;
    }
    // A printable key opens the list and starts its search with that character.
    DropDown();
    if (FListVisible) {
        FDataList->ProcessSearchKey(znak);
        update();
    }
}

void TQVDBLookupCombo::keyPressEvent(QKeyEvent* e) {
    HandleKey(e);
}

bool TQVDBLookupCombo::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Tab and Backtab are taken here while the list is open, before focus would move.
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && FListVisible) {
            HandleKey(k);
            return true;
        }
    }
    // While open, shortcuts are overridden so every key reaches the list.
    if (e->type() == QEvent::ShortcutOverride && FListVisible) {
        e->accept();
        return true;
    }
    return TQVLookupControl::event(e);
}

void TQVDBLookupCombo::HandleWheel(QWheelEvent* e) {
    // Horizontal wheels count when there is no vertical turn.
    const int d = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
    if (d == 0) return;
    e->accept();
    if (e->modifiers() & Qt::AltModifier) {
        if (FListVisible)
            CloseUp(true);
        else
            DropDown();
        return;
    }
    if (FListVisible) {
        FDataList->WheelScroll(d > 0 ? 1 : -1, e->modifiers());
        update();
        return;
    }
    // Without focus the event goes on, so a parent can scroll.
    if (!hasFocus()) {
        e->ignore();
        return;
    }
    // A turn up (positive) steps to the previous row.
    MoveAndSelect(d > 0 ? -1 : 1);
}

void TQVDBLookupCombo::wheelEvent(QWheelEvent* e) {
    HandleWheel(e);
}

void TQVDBLookupCombo::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    // A left press toggles the list; pressing again while it is open cancels it.
    if (FListVisible)
        CloseUp(false);
    else
        DropDown();
}

void TQVDBLookupCombo::focusInEvent(QFocusEvent* e) {
    // Returning from the popup does not replace the reset value.
    NeedList();
    if (e->reason() != Qt::PopupFocusReason) {
        FResetValue = FieldValueForReset();
        FHasResetValue = true;
    }
    update();
    TQVLookupControl::focusInEvent(e);
}

void TQVDBLookupCombo::focusOutEvent(QFocusEvent* e) {
    // Focus passing to the popup keeps the list open and the search text.
    if (e->reason() != Qt::PopupFocusReason) {
        CloseUp(false);
        ClearSearchText();
    }
    update();
    TQVLookupControl::focusOutEvent(e);
}

// --- Drawing ------------------------------------------------------------------------------

QRect TQVDBLookupCombo::ButtonRect() const {
    const int ramka = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int szer = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QRect wnetrze = rect().adjusted(ramka, ramka, -ramka, -ramka);
    if (layoutDirection() == Qt::RightToLeft)
        return {wnetrze.left(), wnetrze.top(), szer, wnetrze.height()};
    return {wnetrze.right() + 1 - szer, wnetrze.top(), szer, wnetrze.height()};
}

QRect TQVDBLookupCombo::TextRect() const {
    const int ramka = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // The text area sits one pixel inside the frame and ends 2 pixels before the button.
    QRect r = rect().adjusted(ramka + 1, ramka + 1, -ramka - 1, -ramka - 1);
    const QRect przycisk = ButtonRect();
    if (layoutDirection() == Qt::RightToLeft)
        r.setLeft(przycisk.right() + 2);
    else
        r.setRight(przycisk.left() - 2);
    return r;
}

void TQVDBLookupCombo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    QStyleOptionFrame ramka;
    ramka.initFrom(this);
    ramka.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &ramka, this);
    ramka.midLineWidth = 0;
    ramka.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &ramka, &p, this);

    QStyleOptionButton przycisk;
    przycisk.initFrom(this);
    przycisk.rect = ButtonRect();
    przycisk.state &= ~QStyle::State_HasFocus;
    // The button looks pressed while the list is open.
    if (FListVisible)
        przycisk.state |= QStyle::State_Sunken;
    else
        przycisk.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &przycisk, &p, this);
    QStyleOption strzalka;
    strzalka.initFrom(this);
    // The arrow is a square of half the button's shorter side, e.g. 8 for a 16 by 20 button,
    // centred in it.
    const int bok = std::min(przycisk.rect.width(), przycisk.rect.height()) / 2;
    strzalka.rect = QRect(0, 0, bok, bok);
    strzalka.rect.moveCenter(przycisk.rect.center());
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &strzalka, &p, this);

    QRect tekst = TextRect();
    // The text area is highlighted only while focused, closed and enabled.
    const bool zaznaczony = hasFocus() && !FListVisible && isEnabled();
    QColor kolor = pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    if (zaznaczony) {
        p.fillRect(tekst, pal.color(QPalette::Highlight));
        kolor = pal.color(QPalette::HighlightedText);
    }
    p.setClipRect(tekst);
    p.setPen(kolor);
    if (!FListVisible && !FPicture.isNull()) {
        p.drawPixmap(tekst.left() + 1, tekst.top() + (tekst.height() - FPicture.height()) / 2,
                     FPicture);
        // Text starts after the larger of FTextMargin and the picture's width plus 4.
        tekst.setLeft(tekst.left() + std::max(FTextMargin, FPicture.width() + 4));
    }
    // Fixed-style columns are drawn field by field instead of as one text.
    if (!FListVisible && FDisplayAllFields && !FLookupMode &&
        FListStyle == TLookupListStyle::lsFixed && !FColumns.isEmpty()) {
        DrawColumns(p, tekst, FColumns, FListFields, ColumnLayout(tekst.width(), false));
        return;
    }
    // While open the box shows search text, always aligned left.
    const Qt::Alignment a = FListVisible ? Qt::AlignLeft : FAlignment;
    QRect r = tekst;
    if (a == Qt::AlignRight)
        r.adjust(0, 0, -3, 0);
    else if (a == Qt::AlignLeft)
        r.adjust(2, 0, 0, 0);
    p.drawText(r,
               static_cast<int>(QStyle::visualAlignment(layoutDirection(), a) | Qt::AlignVCenter) |
                   Qt::TextSingleLine,
               BoxText());
}

}  // namespace rpr
