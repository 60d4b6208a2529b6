/*
 * Draws the rows of the list dataset, optionally under a first row that holds the empty item or
 * column titles, and turns keys, mouse, wheel and scroll-bar actions into moves of that dataset.
 * Each move runs inside WriteGuarded and, where it is a choice, is followed by SelectKeyValue.
 * UpdateLayout then scrolls FTop so the dataset's current row stays in view, refreshes the scroll
 * bar and repaints. The pop-up variant passes its keys and wheel to its combo and closes the combo
 * on clicks.
 */
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <climits>

#include "core/Wyjatki.h"
#include "core/db/FormatyWyswietlania.h"
#include "shell/lookup/QVDBLookupCombo.h"

namespace rpr {

using db::DataSet;

namespace {

// Result of RowAt outside the rows; INT_MIN cannot clash with -1 (the first row) or with a view
// row, which is 0 or more.
constexpr int kPozaWierszami = INT_MIN;

// Text of a key press that the user typed (letters of AltGr included).
QString znakWpisany(const QKeyEvent* e) {
    const QString t = e->text();
    if (t.isEmpty() || !t[0].isPrint()) return {};
    // Ctrl alone or Alt alone means a shortcut and types nothing, but Ctrl+Alt together passes, so
    // letters typed with AltGr still count.
    const auto m = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (m == Qt::ControlModifier || m == Qt::AltModifier) return {};
    return t;
}

// A column title for a field without a label of its own: its name spelled as words.
QString tytulKolumny(const db::Field& f) {
    // A field's own label always wins over the derived title.
    if (!f.displayLabel.isEmpty()) return f.displayLabel;
    // Names the spelling rule does not split.
    static const QHash<QString, QString> nazwy = {
        {QStringLiteral("kodfirmy"), QStringLiteral("Kod firmy")},
        {QStringLiteral("kodminst"), QStringLiteral("Kod miejsca")},
    };
    // Names are matched lower-cased, so "KodFirmy" also takes "Kod firmy"; any other name is
    // spelled by CzytelnyTytul.
    const auto n = nazwy.constFind(f.fieldName().toLower());
    return n != nazwy.cend() ? *n : db::CzytelnyTytul(f.fieldName());
}

}  // namespace

QString TekstKlawisza(const QKeyEvent* e) {
    return znakWpisany(e);
}

TQVDBLookupList::TQVDBLookupList(QWidget* parent)
    : TQVLookupControl(parent),
      FScrollBar(new QScrollBar(Qt::Vertical, this)),
      FScrollTimer(NowyZegarJednorazowy()) {
    // The bar stays hidden until UpdateScrollBar finds more rows than fit, and takes no focus, so
    // keys stay with the list.
    FScrollBar->hide();
    FScrollBar->setFocusPolicy(Qt::NoFocus);
    connect(FScrollBar, &QScrollBar::actionTriggered, this, &TQVDBLookupList::ScrollBarAction);
    // Each tick moves the list during a drag outside the rows; ScrollTick restarts the timer
    // itself.
    FScrollTimer->poUplywie = [this] { ScrollTick(); };
    setBackgroundRole(QPalette::Base);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TQVDBLookupList::~TQVDBLookupList() {
    // Drops the callback before the members are destroyed, so the timer holds no call into this
    // list while it goes.
    FScrollTimer->poUplywie = nullptr;
}

QSize TQVDBLookupList::sizeHint() const {
    // Seven rows plus the frame on both sides, e.g. ItemHeight 18 in a pop-up (frame 1) gives
    // 7*18+2 = 128.
    return {200, 7 * ItemHeight() + 2 * FrameWidth()};
}

QRect TQVDBLookupList::RowsRect() const {
    // The scroll bar takes its width from the left in right-to-left layout, else from the right.
    QRect r = rect().adjusted(FrameWidth(), FrameWidth(), -FrameWidth(), -FrameWidth());
    if (FScrollBar->isVisible()) {
        if (layoutDirection() == Qt::RightToLeft)
            r.setLeft(r.left() + FScrollBar->width());
        else
            r.setRight(r.right() - FScrollBar->width());
    }
    return r;
}

int TQVDBLookupList::RowCount() const {
    const int h = height() - 2 * FrameWidth();
    // At least one row, even when the widget is shorter than a row; e.g. height 100, frame 2,
    // ItemHeight 18 gives 96/18 = 5.
    return std::max(1, h / ItemHeight());
}

int TQVDBLookupList::DataRowCount() const {
    // The first row (empty item or titles) takes one of the rows that fit, so 5 rows with it leave
    // 4 for data.
    return std::max(0, RowCount() - (EmptyRowVisible() ? 1 : 0));
}

QStringList TQVDBLookupList::FirstRowTexts() const {
    if (!EmptyRowVisible()) return {};
    // Titles need both the header switch and DropDownLookupWidth; otherwise the first row shows
    // DisplayEmpty.
    if (FDisplayFieldsHeader && !FDropDownLookupWidth.isEmpty()) {
        QStringList tytuly;
        for (db::Field* f : FListFields) tytuly << tytulKolumny(*f);
        return tytuly;
    }
    return {FDisplayEmpty};
}

bool TQVDBLookupList::KeySelected() const {
    DataSet* d = ListDataSet();
    // True only when the dataset's current row holds Value and Value is not the empty value.
    return ListActive() && d->currentRow() >= 0 && !ValueIsEmpty(FValue) &&
           KeyMatches(d->currentRow(), FValue);
}

void TQVDBLookupList::UpdateLayout() {
    DataSet* d = ListDataSet();
    const int n = ListActive() ? d->recordCount() : 0;
    const int dr = DataRowCount();
    const int cur = n > 0 ? d->currentRow() : -1;
    // Scrolls just enough to bring the current row into view: with 5 data rows, FTop 0 and current
    // row 7, FTop becomes 3 so rows 3 to 7 show.
    if (cur >= 0 && dr > 0) {
        if (cur < FTop)
            FTop = cur;
        else if (cur >= FTop + dr)
            FTop = cur - dr + 1;
    }
    // The clamp stops scrolling past the end: 6 records and 5 data rows allow FTop 0 or 1 only.
    FTop = std::clamp(FTop, 0, std::max(0, n - dr));
    UpdateScrollBar();
    update();
}

void TQVDBLookupList::UpdateScrollBar() {
    DataSet* d = ListDataSet();
    const int n = ListActive() ? d->recordCount() : 0;
    const int dr = DataRowCount();
    // With record counting the bar shows only when rows overflow; without it, it also shows when
    // the rows just fill the list.
    const bool widoczny = n > 0 && (FUseRecordCount ? n > dr : n >= dr);
    // Set while the bar is reconfigured, so ScrollBarAction ignores any action raised meanwhile.
    FUpdatingScrollBar = true;
    const int szer = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int ramka = FrameWidth();
    const int x = layoutDirection() == Qt::RightToLeft ? ramka : width() - ramka - szer;
    FScrollBar->setGeometry(x, ramka, szer, height() - 2 * ramka);
    if (widoczny) {
        const int cur = std::max(0, d->currentRow());
        if (FUseRecordCount) {
            // Range 1..n matches the 1-based record number, so current row 0 puts the thumb at 1.
            FScrollBar->setRange(1, n);
            FScrollBar->setPageStep(std::max(1, dr));
            FScrollBar->setValue(cur + 1);
        } else {
            // Without a record count the bar has three places: 0 at the first row, 2 at the last,
            // 1 anywhere between.
            FScrollBar->setRange(0, 2);
            FScrollBar->setPageStep(1);
            FScrollBar->setValue(cur == 0 ? 0 : (cur >= n - 1 ? 2 : 1));
        }
    }
    FScrollBar->setVisible(widoczny);
    FUpdatingScrollBar = false;
}

void TQVDBLookupList::ScrollBarAction(int action) {
    if (FUpdatingScrollBar || !ListActive()) return;
    DataSet* d = ListDataSet();
    // A page is one row fewer than the data rows shown, so one row stays visible across the step;
    // never less than 1.
    const int strona = std::max(1, DataRowCount() - 1);
    WriteGuarded([&] {
        switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
                d->next();
                break;
            case QAbstractSlider::SliderSingleStepSub:
                d->prior();
                break;
            case QAbstractSlider::SliderPageStepAdd:
                d->moveBy(strona);
                break;
            case QAbstractSlider::SliderPageStepSub:
                d->moveBy(-strona);
                break;
            case QAbstractSlider::SliderToMinimum:
                d->first();
                break;
            case QAbstractSlider::SliderToMaximum:
                d->last();
                break;
            case QAbstractSlider::SliderMove:
                // Dragging with record counts goes to that record; otherwise only the end places
                // move, the middle place leaves the row as it is.
                if (FUseRecordCount)
                    d->setRecNo(FScrollBar->sliderPosition());
                else if (FScrollBar->sliderPosition() == 0)
                    d->first();
                else if (FScrollBar->sliderPosition() == 2)
                    d->last();
                break;
            default:
                break;
        }
    });
    UpdateLayout();
    // Snaps the thumb back to the value UpdateScrollBar just set, so a drag into the middle of a
    // three-place bar jumps back.
    FScrollBar->setSliderPosition(FScrollBar->value());
}

// --- Behaviour of the descendant ----------------------------------------------------------

void TQVDBLookupList::AfterKeyValueChange() {
    // An unread list has no row for the key, so nothing is shown.
    if (!ListActive()) {
        FDisplayValue.clear();
        update();
        return;
    }
    // LocateKey also moves the list's dataset; when the key has no row the list goes back to its
    // first row unless FLockPosition holds it.
    const int r = LocateKey();
    if (r >= 0) {
        FDisplayValue = RowDisplay(r);
    } else {
        if (!FLockPosition) MoveListTo(0);
        FDisplayValue.clear();
    }
    UpdateLayout();
}

void TQVDBLookupList::AfterDisplayValueChange() {
    if (!ListActive()) return;
    // With filtering, a given display text becomes the search text instead of being located.
    if (FUseFilter) {
        SearchText(FDisplayValue);
        return;
    }
    // Needs the whole display text to match; with no match the key becomes the empty value.
    const int r = FindDisplayRow(FDisplayValue, false);
    if (r >= 0) {
        MoveListTo(r);
        FValue = RowKey(r);
    } else {
        MoveListTo(0);
        FValue = FEmptyValue;
    }
    UpdateLayout();
}

void TQVDBLookupList::SyncWithDataField() {
    DataSet* d = ListDataSet();
    // When the filtered list is empty, the control takes the empty value instead of syncing from
    // the edited field.
    if (FUseFilter && FDataLink.dataSource() && ListActive() && d->isEmpty()) {
        SetValueKey(FEmptyValue);
        return;
    }
    TQVLookupControl::SyncWithDataField();
}

void TQVDBLookupList::RebuildListFields() {
    // The base rebuilds the field lists; the key is then located again so its display text follows
    // the new display field.
    TQVLookupControl::RebuildListFields();
    if (ListActive())
        AfterKeyValueChange();
    else
        FDisplayValue.clear();
    UpdateLayout();
}

void TQVDBLookupList::AfterListDataChange() {
    UpdateLayout();
}

void TQVDBLookupList::AfterDisplayEmptyChange(const QString&) {
    UpdateLayout();
}

void TQVDBLookupList::LayoutChanged() {
    UpdateLayout();
}

// --- Drawing ------------------------------------------------------------------------------

void TQVDBLookupList::DrawItemText(QPainter& p, const QRect& r, int row, bool selected) {
    Q_UNUSED(selected);
    QRect obszar = r;
    if (OnGetImage) {
        QPixmap obraz;
        int margines = 0;
        // The picture is asked for with isEmpty false, since this draws a data row.
        RequestPicture(false, obraz, margines);
        if (!obraz.isNull()) {
            p.drawPixmap(obszar.left() + 2, obszar.top() + (obszar.height() - obraz.height()) / 2,
                         obraz);
            // Text starts after the larger of the margin and the picture's width plus 4: a
            // 16-pixel picture with margin 0 moves it by 20.
            obszar.setLeft(obszar.left() + std::max(margines, obraz.width() + 4));
        }
    }
    const QStringList teksty = RowTexts(row);
    // Fixed style draws each field in its column; delimited style draws one string built by
    // FormatRow.
    if (FListStyle == TLookupListStyle::lsFixed) {
        DrawColumns(p, obszar, teksty, FListFields, ColumnLayout(obszar.width(), true));
    } else {
        p.drawText(obszar.adjusted(2, 0, 0, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FormatRow(teksty));
    }
}

void TQVDBLookupList::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    const bool aktywna = isEnabled();
    p.fillRect(rect(), pal.color(QPalette::Base));
    p.setPen(pal.color(QPalette::Mid));
    // The frame is FrameWidth nested rectangles: one line in a pop-up, two otherwise.
    for (int i = 0; i < FrameWidth(); ++i) p.drawRect(rect().adjusted(i, i, -1 - i, -1 - i));
    const QRect wiersze = RowsRect();
    // Clipping keeps row text off the frame and the scroll bar.
    p.setClipRect(wiersze);
    const int ih = ItemHeight();
    int y = wiersze.top();
    const QColor tekst = pal.color(aktywna ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    if (EmptyRowVisible()) {
        const QRect r(wiersze.left(), y, wiersze.width(), ih);
        // The first row is highlighted exactly when the held key is the empty value.
        const bool zaznaczony = ValueIsEmpty(FValue);
        p.fillRect(r, zaznaczony ? pal.color(QPalette::Highlight) : EmptyItemColor());
        p.setPen(zaznaczony ? pal.color(QPalette::HighlightedText) : tekst);
        const QStringList pierwszy = FirstRowTexts();
        // No fields are passed, so the titles draw without per-field alignment.
        if (FDisplayFieldsHeader && !FDropDownLookupWidth.isEmpty())
            DrawColumns(p, r, pierwszy, {}, ColumnLayout(r.width(), true));
        else
            p.drawText(r.adjusted(2, 0, 0, 0),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, pierwszy.value(0));
        y += ih;
    }
    DataSet* d = ListDataSet();
    const int n = ListActive() ? d->recordCount() : 0;
    const int cur = n > 0 ? d->currentRow() : -1;
    // The pop-up never has the focus, so it always counts as focused and shows the current row's
    // frame.
    const bool fokus = hasFocus() || FPopup;
    for (int i = 0; i < DataRowCount(); ++i, y += ih) {
        const int wiersz = FTop + i;
        const QRect r(wiersze.left(), y, wiersze.width(), ih);
        // Rows past the last record stay blank on the already-filled background.
        if (wiersz >= n) continue;
        // Highlight follows the held key, while the focus frame marks the dataset's current row;
        // the two can differ.
        const bool zaznaczony = !ValueIsEmpty(FValue) && KeyMatches(wiersz, FValue);
        if (zaznaczony) p.fillRect(r, pal.color(QPalette::Highlight));
        p.setPen(zaznaczony ? pal.color(QPalette::HighlightedText) : tekst);
        DrawItemText(p, r, wiersz, zaznaczony);
        if (wiersz == cur && fokus) {
            QStyleOptionFocusRect o;
            o.initFrom(this);
            o.rect = r;
            o.backgroundColor =
                zaznaczony ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
        }
    }
}

void TQVDBLookupList::resizeEvent(QResizeEvent*) {
    UpdateLayout();
}

void TQVDBLookupList::changeEvent(QEvent* e) {
    // The scroll bar's side follows the layout direction, so both changes need a new layout.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::LayoutDirectionChange)
        UpdateLayout();
    QWidget::changeEvent(e);
}

void TQVDBLookupList::focusInEvent(QFocusEvent* e) {
    // Repaints so the current row's focus frame appears or disappears.
    update();
    QWidget::focusInEvent(e);
}

void TQVDBLookupList::focusOutEvent(QFocusEvent* e) {
    update();
    QWidget::focusOutEvent(e);
}

// --- Keys, mouse and wheel ----------------------------------------------------------------

void TQVDBLookupList::KeyNavigate(int key, Qt::KeyboardModifiers) {
    if (!CanModify()) return;
    DataSet* d = ListDataSet();
    // Navigation ends any typed search.
    ClearSearchText();
    const int n = d->recordCount();
    const bool pierwszy = EmptyRowVisible();
    if (n == 0) {
        if (pierwszy) SelectEmpty();
        return;
    }
    const int strona = std::max(1, DataRowCount() - 1);
    const int cur = std::max(0, d->currentRow());
    int p;
    bool bezZaznaczenia = false;
    // The start place p is the current row when it holds the key, -1 (the first row) when the
    // empty value is chosen and shown, else the current row not yet chosen.
    if (KeySelected())
        p = cur;
    else if (pierwszy && ValueIsEmpty(FValue))
        p = -1;
    else {
        p = cur;
        bezZaznaczenia = true;  // nothing chosen yet: the first key chooses the current row
    }
    int t = p;
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            t = p - 1;
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            t = p + 1;
            break;
        case Qt::Key_PageUp:
            t = p - strona;
            break;
        case Qt::Key_PageDown:
            t = p + strona;
            break;
        case Qt::Key_Home:
            // From the first row Home stays there; from any data row it goes to row 0.
            t = p < 0 ? -1 : 0;
            break;
        case Qt::Key_End:
            t = n - 1;
            break;
        default:
            return;
    }
    // With nothing chosen, arrows and page keys choose the current row without moving; only Home
    // and End jump.
    if (bezZaznaczenia && key != Qt::Key_Home && key != Qt::Key_End) t = cur;
    // Going above the top lands on the first row only from p 0 or -1: PageUp from row 3 with a
    // page of 4 gives -1, clamped to row 0.
    if (t < 0) t = (pierwszy && p <= 0) ? -1 : 0;
    if (t > n - 1) t = n - 1;
    if (t < 0) {
        SelectEmpty();
    } else {
        // The move is guarded, then the row's key is chosen as the user's value.
        WriteGuarded([&] { MoveListTo(t); });
        SelectKeyValue(RowKey(t));
    }
    UpdateLayout();
}

void TQVDBLookupList::WheelScroll(int steps, Qt::KeyboardModifiers mods) {
    if (!ListActive() || steps == 0) return;
    DataSet* d = ListDataSet();
    WriteGuarded([&] {
        // Shift or Ctrl with the wheel jumps to an end: forward to the first row, backward to the
        // last.
        if (mods & (Qt::ShiftModifier | Qt::ControlModifier)) {
            if (steps > 0)
                d->first();
            else
                d->last();
        } else {
            // A notch moves half the data rows against its sign, e.g. 8 rows move 4 back for a
            // forward notch; the key is not chosen.
            d->moveBy(-steps * std::max(1, DataRowCount() / 2));
        }
    });
    UpdateLayout();
}

void TQVDBLookupList::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            KeyNavigate(e->key(), e->modifiers());
            return;
        // Esc and Tab stay unhandled so the parent sees them, after the search text is cleared.
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            ClearSearchText();
            e->ignore();
            return;
        case Qt::Key_Backspace:
            // Backspace reaches the search as "\b".
            ProcessSearchKey(QStringLiteral("\b"));
            return;
        default:
            break;
    }
    const QString znak = znakWpisany(e);
    if (znak.isEmpty()) {
        e->ignore();
        return;
    }
    ProcessSearchKey(znak);
}

int TQVDBLookupList::RowAt(const QPoint& pos) const {
    const QRect r = RowsRect();
    if (!r.contains(pos)) return kPozaWierszami;
    // E.g. ItemHeight 18, rows from y 2, click at y 40 gives index 2; with the first row shown
    // that is view row FTop+1.
    int i = (pos.y() - r.top()) / ItemHeight();
    if (i >= RowCount()) return kPozaWierszami;
    if (EmptyRowVisible()) {
        if (i == 0) return -1;
        --i;
    }
    DataSet* d = ListDataSet();
    const int wiersz = FTop + i;
    if (!ListActive() || wiersz >= d->recordCount()) return kPozaWierszami;
    return wiersz;
}

void TQVDBLookupList::SelectRowAt(const QPoint& pos) {
    if (!CanModify()) return;
    const int w = RowAt(pos);
    if (w == kPozaWierszami) return;
    ClearSearchText();
    if (w < 0) {
        SelectEmpty();
    } else {
        WriteGuarded([&] { MoveListTo(w); });
        SelectKeyValue(RowKey(w));
    }
    UpdateLayout();
}

int TQVDBLookupList::ScrollInterval(int distance) {
    // 200 ms at the edge, 15 ms faster per pixel beyond it, at least 10: 5 pixels give 125 ms, 13
    // or more give 10 ms.
    return std::max(10, 200 - 15 * std::max(0, distance));
}

void TQVDBLookupList::ScrollTick() {
    if (FScrollDirection == 0 || !CanModify()) return;
    DataSet* d = ListDataSet();
    WriteGuarded([&] { d->moveBy(FScrollDirection); });
    // Unlike the wheel, automatic scrolling chooses each row it reaches.
    if (!d->isEmpty()) SelectKeyValue(RowKey(d->currentRow()));
    UpdateLayout();
    FScrollTimer->start(ScrollInterval(FScrollDistance));
}

void TQVDBLookupList::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // The pop-up never takes the focus; the combo keeps it.
    if (!FPopup) setFocus(Qt::MouseFocusReason);
    SelectRowAt(e->position().toPoint());
    // OnClick fires only for a press on a row, the first row included.
    if (OnClick && RowAt(e->position().toPoint()) != kPozaWierszami) OnClick();
}

void TQVDBLookupList::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton)) return;
    const QRect r = RowsRect();
    const QPoint pos = e->position().toPoint();
    if (pos.y() < r.top() || pos.y() > r.bottom()) {
        FScrollDirection = pos.y() < r.top() ? -1 : 1;
        FScrollDistance = pos.y() < r.top() ? r.top() - pos.y() : pos.y() - r.bottom();
        // A running timer is left alone; the new distance takes effect at its next tick.
        if (!FScrollTimer->aktywny()) FScrollTimer->start(ScrollInterval(FScrollDistance));
        return;
    }
    FScrollDirection = 0;
    FScrollTimer->stop();
    SelectRowAt(pos);
}

void TQVDBLookupList::mouseReleaseEvent(QMouseEvent* e) {
    FScrollDirection = 0;
    FScrollTimer->stop();
    // A release over any row, the first one included, counts as a click.
    if (e->button() == Qt::LeftButton && RowAt(e->position().toPoint()) != kPozaWierszami)
        RowClicked();
}

void TQVDBLookupList::wheelEvent(QWheelEvent* e) {
    // Horizontal wheels count when there is no vertical delta; only the sign matters, one step per
    // event.
    const int d = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
    if (d == 0) return;
    WheelScroll(d > 0 ? 1 : -1, e->modifiers());
    e->accept();
}

// --- Pop-up list --------------------------------------------------------------------------

TQVPopupDataList::TQVPopupDataList(TQVDBLookupCombo* combo)
    : TQVDBLookupList(combo), FCombo(combo) {
    FPopup = true;
    // Qt::Popup gets the mouse presses outside it, and showing without activation leaves the combo
    // active and focused.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
}

bool TQVPopupDataList::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        // Through the combo, so that what watches the combo's keys (Enter as Tab) sees them too.
        QCoreApplication::sendEvent(FCombo, e);
        return true;
    }
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept();
        // Accepting the override makes shortcut keys arrive as key presses, which the branch above
        // sends on to the combo.
        return true;
    }
    return TQVDBLookupList::event(e);
}

void TQVPopupDataList::keyPressEvent(QKeyEvent* e) {
    // Keys reaching the list itself go through the combo's key handling.
    FCombo->HandleKey(e);
}

void TQVPopupDataList::wheelEvent(QWheelEvent* e) {
    FCombo->HandleWheel(e);
}

void TQVPopupDataList::mousePressEvent(QMouseEvent* e) {
    if (!rect().contains(e->position().toPoint())) {
        // A click outside closes the list; on the combo itself it must not open it again.
        const QPoint wCombo = FCombo->mapFromGlobal(e->globalPosition().toPoint());
        // Without this, Qt would replay the closing click onto the combo, which would open the
        // list again.
        if (FCombo->rect().contains(wCombo)) setAttribute(Qt::WA_NoMouseReplay);
        FCombo->CloseUp(false);
        return;
    }
    TQVDBLookupList::mousePressEvent(e);
    // The combo repaints, since its box draws the list's row while the list is open.
    FCombo->update();
}

void TQVPopupDataList::mouseReleaseEvent(QMouseEvent* e) {
    TQVDBLookupList::mouseReleaseEvent(e);
    FCombo->update();
}

void TQVPopupDataList::RowClicked() {
    // A clicked row closes the list and keeps the choice.
    FCombo->CloseUp(true);
}

void TQVPopupDataList::hideEvent(QHideEvent* e) {
    TQVDBLookupList::hideEvent(e);
    // Only when the combo still counts the list as shown, so a close it started itself is not
    // reported back.
    if (FCombo->ListVisible()) FCombo->ListHidden();
}

}  // namespace rpr
