/*
 * TypedEdit is a line edit that holds a value of its own and shows it formatted. Typed text is
 * checked on Enter and when the focus leaves, through the subclass's take. A refused text raises
 * one message box per distinct text and takes the focus back. DateEdit and TimeEdit supply the
 * parsing and display, and DateEdit adds a calendar popup opened by its button, F4 or Alt+Down.
 * captionOf finds a control's label for that message, and buttonsBesideTakeNoFocus takes the focus
 * away from the buttons laid out just after a control.
 */
#include "shell/db/DateEdit.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QFontMetrics>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/UiServices.h"
#include "core/db/FormatyWyswietlania.h"
#include "shell/db/Typing.h"
#include "shell/list/FocusShortcuts.h"

namespace rpr::db {

namespace {

// A date on or before this one counts as no date, both in validDay and in setDate.
const QDate kNoDate(1899, 12, 30);

QDate validDay(int y, int m, int d) {
    const QDate r(y, m, d);
    // An impossible date, or one not later than kNoDate, becomes a null QDate.
    return r.isValid() && r > kNoDate ? r : QDate();
}

}  // namespace

QDate parseTypedDate(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    *ok = true;
    // Empty or blank input is accepted and gives a null date with ok true.
    if (t.isEmpty()) return {};
    // Day first or year first, with ., -, / or a space between the parts, or eight digits written
    // together.
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})[.\\-/ ](\\d{1,2})[.\\-/ ](\\d{4})$"));
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4})[.\\-/ ](\\d{1,2})[.\\-/ ](\\d{1,2})$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    QDate d;
    if (auto m = dayFirst.match(t); m.hasMatch()) {
        // "5.3.2024" gives 5 March 2024, while "31.02.2024" gives a null date and ok false.
        d = validDay(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    } else if (auto m2 = yearFirst.match(t); m2.hasMatch()) {
        d = validDay(m2.captured(1).toInt(), m2.captured(2).toInt(), m2.captured(3).toInt());
    } else if (auto m3 = digits.match(t); m3.hasMatch()) {
        // "05032024" is read as ddmmyyyy. "20240305" read that way has month 24 and is invalid, so
        // it is read again as 5 March 2024.
        d = validDay(m3.captured(3).toInt(), m3.captured(2).toInt(), m3.captured(1).toInt());
        if (!d.isValid())  // rrrrmmdd
            d = validDay(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
    }
    *ok = d.isValid();
    return d;
}

QTime parseTypedTime(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    *ok = true;
    if (t.isEmpty()) return {};
    // Accepts forms such as "8:05" or "8.05.30"; with no seconds, captured(3) is empty and toInt
    // gives 0.
    static const QRegularExpression parts(QStringLiteral("^(\\d{1,2})[:.](\\d{2})(?:[:.](\\d{2}))?$"));
    // "0805" gives 8:05, and "2500" gives an invalid time, so ok is false.
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})$"));
    QTime r;
    if (auto m = parts.match(t); m.hasMatch())
        r = QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    else if (auto m2 = digits.match(t); m2.hasMatch())
        r = QTime(m2.captured(1).toInt(), m2.captured(2).toInt());
    *ok = r.isValid();
    // A refused text gives ok false and a null time.
    return r.isValid() ? r : QTime();
}

QString captionOf(const QWidget* control) {
    // A control with no parent has no caption.
    const QWidget* parent = control ? control->parentWidget() : nullptr;
    if (!parent) return {};
    QString text;
    // A direct child label whose buddy is this control; if there are several, the last one wins.
    for (const QLabel* l : parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (l->buddy() == control) text = l->text();
    // The label beside it in the form or grid that lays it out.
    for (const QLayout* lay : parent->findChildren<QLayout*>()) {
        // A buddy label or an earlier layout's match stops the search.
        if (!text.isEmpty()) break;
        if (auto* f = qobject_cast<const QFormLayout*>(lay)) {
            if (auto* l = qobject_cast<QLabel*>(f->labelForField(const_cast<QWidget*>(control))))
                text = l->text();
        } else if (auto* g = qobject_cast<const QGridLayout*>(lay)) {
            const int i = g->indexOf(control);
            if (i < 0) continue;
            int row = 0, col = 0, rs = 0, cs = 0;
            g->getItemPosition(i, &row, &col, &rs, &cs);
            // In a grid, the label in the cell to the left in the same row is used.
            if (col > 0)
                if (QLayoutItem* it = g->itemAtPosition(row, col - 1))
                    if (auto* l = qobject_cast<QLabel*>(it->widget())) text = l->text();
        } else if (const int i = lay->indexOf(control); i > 0) {
            // In any other layout, the item just before the control is used.
            if (auto* l = qobject_cast<QLabel*>(lay->itemAt(i - 1)->widget())) text = l->text();
        }
    }
    // For example "&Data od:" becomes "Data od".
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text.trimmed();
}

// --- TypedEdit ----------------------------------------------------------------------------

QSize TypedEdit::minimumSizeHint() const {
    // Each letter of the format becomes '0', so a format such as dd.MM.yyyy measures as
    // "00.00.0000".
    QString sample = format_;
    for (QChar& c : sample)
        if (c.isLetter()) c = QLatin1Char('0');
    const QFontMetrics fm(font());
    // The wider of that sample and the placeholder, plus one pixel.
    const int text = std::max(fm.horizontalAdvance(sample), fm.horizontalAdvance(form_)) + 1;
    // The line edit's own hint is 17 'x' wide plus its frame, margins and buttons.
    const int around = sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
    QSize size = QLineEdit::minimumSizeHint();
    // Never narrower than the line edit's own minimum.
    size.setWidth(std::max(size.width(), around + text));
    return size;
}

TypedEdit::TypedEdit(QString format, QString what, QString form, QWidget* parent)
    : QLineEdit(parent), format_(std::move(format)), what_(std::move(what)), form_(std::move(form)) {
    setPlaceholderText(form_);
    commitTypingBeforeActions();
    // After an edit, even a text refused before raises its message again.
    connect(this, &QLineEdit::textEdited, this, [this] { refused_.clear(); });
    connect(this, &QLineEdit::returnPressed, this, [this] { acceptText(); });
}

void TypedEdit::showValue() {
    const QString t = shownText();
    if (text() != t) setText(t);
}

bool TypedEdit::acceptText() {
    // checking_ stops re-entry while the message box is open. Non-empty text equal to the shown
    // value needs no parsing, but empty text always goes to take.
    if (checking_ || (!text().isEmpty() && text() == shownText())) return true;
    if (take(text(), allowEmpty_)) {
        refused_.clear();
        // Reformats accepted input, so "5.3.2024" is shown in the display format.
        showValue();
        return true;
    }
    // The same refused text, met again on a later focus loss, raises no second box.
    if (refused_ != text()) {
        refused_ = text();
        checking_ = true;
        const QString caption = caption_.isEmpty() ? captionOf(this) : caption_;
        const QString pole = caption.isEmpty() ? QString() : QStringLiteral(" w polu \"%1\"").arg(caption);
        ui().messageBox(QStringLiteral("Niepoprawna %1%2: \"%3\".\r\nWpisz ją w postaci %4.")
                            .arg(what_, pole, text(), form_),
                        QStringLiteral("Błąd"), mb::Ok | mb::IconStop);
        checking_ = false;
    }
    if (isVisible()) setFocus(Qt::OtherFocusReason);
    return false;
}

void TypedEdit::keyPressEvent(QKeyEvent* e) {
    // Esc is consumed only when there is something to take back; otherwise it passes on to the
    // parent class.
    if (e->key() == Qt::Key_Escape && text() != shownText()) {
        refused_.clear();
        showValue();  // Esc takes back what was typed
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TypedEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Losing the focus to a popup such as the calendar does not check the text.
    if (e->reason() != Qt::PopupFocusReason) acceptText();
}

// --- DateEdit -----------------------------------------------------------------------------

namespace {
// The calendar button's arrow: the style reads its image file once, not for every date box.
QIcon calendarArrow(QStyle* style) {
    static QPointer<QStyle> of;
    static QIcon arrow;
    // Fetched again only when the style changes or nothing was loaded yet.
    if (of != style || arrow.isNull()) {
        of = style;
        arrow = style->standardIcon(QStyle::SP_ArrowDown);
    }
    return arrow;
}
}  // namespace

DateEdit::DateEdit(QWidget* parent)
    : TypedEdit(FormatDatyWyswietlanej(), QStringLiteral("data"), QStringLiteral("dd.mm.rrrr"), parent) {
    QAction* open = addAction(calendarArrow(style()), QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("calendarButton"));
    open->setToolTip(QStringLiteral("Kalendarz (F4)"));
    connect(open, &QAction::triggered, this, &DateEdit::showCalendar);
    // A new date box starts at today's date.
    setDate(ui().now().date());
}

void DateEdit::showEvent(QShowEvent* e) {
    // Done once, at the first show, when the siblings in the layout are in place.
    if (!buttonsSettled_) {
        buttonsSettled_ = true;
        buttonsBesideTakeNoFocus(this);
    }
    TypedEdit::showEvent(e);
}

QString DateEdit::shownText() const {
    return date_.isNull() ? QString() : date_.toString(displayFormat());
}

bool DateEdit::take(const QString& text, bool keepEmpty) {
    bool ok = false;
    const QDate d = parseTypedDate(text, &ok);
    if (!ok) return false;
    // Empty text is valid. The date is cleared only when keepEmpty is set; otherwise the old date
    // stays and showValue puts its text back.
    if (!d.isNull() || keepEmpty) setDate(d);
    return true;
}

void DateEdit::setDate(const QDate& d) {
    const QDate nowa = d.isValid() && d > kNoDate ? d : QDate();
    forgetRefusal();
    // dateChanged is emitted only when the value really differs.
    const bool changed = nowa != date_;
    date_ = nowa;
    showValue();
    if (changed) Q_EMIT dateChanged(date_);
}

void DateEdit::pick(const QDate& d) {
    // The popup is hidden even when the box is read-only.
    if (calendar_) calendar_->window()->hide();
    if (isReadOnly()) return;
    setDate(d);
    setFocus(Qt::PopupFocusReason);
    // A picked date ends the editing just as typing and leaving the box does.
    Q_EMIT editingFinished();
}

void DateEdit::showCalendar() {
    // A read-only or disabled box opens no calendar.
    if (isReadOnly() || !isEnabled()) return;
    // The popup is built on first use and reused, and as a child of the box it goes with it.
    if (!calendar_) {
        auto* popup = new QWidget(this, Qt::Popup);
        popup->setObjectName(QStringLiteral("calendarPopup"));
        auto* lay = new QVBoxLayout(popup);
        lay->setContentsMargins(0, 0, 0, 0);
        calendar_ = new QCalendarWidget(popup);
        calendar_->setObjectName(QStringLiteral("calendar"));
        calendar_->setGridVisible(true);
        lay->addWidget(calendar_);
        // Both activating a day (double click or Enter) and a single click pick it.
        connect(calendar_, &QCalendarWidget::activated, this, &DateEdit::pick);
        connect(calendar_, &QCalendarWidget::clicked, this, &DateEdit::pick);
    }
    // The typed date, else the shown one; an empty field opens at today.
    bool ok = false;
    QDate d = parseTypedDate(text(), &ok);
    if (!d.isValid()) d = date_.isValid() && !text().trimmed().isEmpty() ? date_ : ui().now().date();
    calendar_->setSelectedDate(d);
    calendar_->setCurrentPage(d.year(), d.month());
    QWidget* popup = calendar_->window();
    popup->adjustSize();
    // Placed just below the box.
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DateEdit::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier))) {
        showCalendar();
        return;
    }
    TypedEdit::keyPressEvent(e);
}

// --- TimeEdit -----------------------------------------------------------------------------

TimeEdit::TimeEdit(QWidget* parent)
    : TypedEdit(FormatCzasuWyswietlanego(), QStringLiteral("godzina"), QStringLiteral("gg:mm"), parent) {
    // A new time box starts at midnight.
    setTime(QTime(0, 0));
}

QString TimeEdit::shownText() const {
    return time_.isNull() ? QString() : time_.toString(displayFormat());
}

bool TimeEdit::take(const QString& text, bool keepEmpty) {
    bool ok = false;
    const QTime t = parseTypedTime(text, &ok);
    if (!ok) return false;
    // As in DateEdit: empty text keeps the old time unless keepEmpty is set.
    if (!t.isNull() || keepEmpty) setTime(t);
    return true;
}

void TimeEdit::setTime(const QTime& t) {
    // An invalid time is stored as null, so shownText gives empty text.
    const QTime nowa = t.isValid() ? t : QTime();
    forgetRefusal();
    const bool changed = nowa != time_;
    time_ = nowa;
    showValue();
    if (changed) Q_EMIT timeChanged(time_);
}

}  // namespace rpr::db

namespace rpr::db {

namespace {

// The layout holding `w` itself, searched from `l` down through its nested layouts.
QLayout* layoutHolding(QLayout* l, QWidget* w) {
    // Searches depth-first through nested layouts; items that are widgets or spacers give a null
    // layout and stop there.
    if (!l) return nullptr;
    if (l->indexOf(w) >= 0) return l;
    for (int i = 0; i < l->count(); ++i)
        if (QLayout* z = layoutHolding(l->itemAt(i)->layout(), w)) return z;
    return nullptr;
}

// A button beside `control` that takes no focus: a small one ("...", "D"), or one whose work a key
// of the control does (its keys reach it from the control).
bool buttonTakingNoFocus(QWidget* control, QWidget* w) {
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (!b || b->isCheckable()) return false;
    // A label of at most three characters after removing &, such as "..." or "D"; a button with
    // empty text counts too.
    if (b->text().remove(QLatin1Char('&')).trimmed().size() <= 3) return true;
    auto* tool = qobject_cast<QToolButton*>(b);
    const QAction* work = tool ? tool->defaultAction() : nullptr;
    for (const QAction* key : control->actions()) {
        const QObject* target = list::keyTarget(key);
        // A key action of the control whose target is this button or the button's default action.
        if (target && (target == b || target == work)) return true;
    }
    return false;
}

}  // namespace

void buttonsBesideTakeNoFocus(QWidget* control) {
    QWidget* parent = control->parentWidget();
    QLayout* l = parent ? layoutHolding(parent->layout(), control) : nullptr;
    // A control outside its parent's layout changes nothing.
    if (!l) return;
    const int at = l->indexOf(control);
    QList<QWidget*> following;
    if (auto* grid = qobject_cast<QGridLayout*>(l)) {
        int row = 0, col = 0, rows = 0, cols = 0;
        grid->getItemPosition(at, &row, &col, &rows, &cols);
        // Only cells to the right of the control's span in its own row. An empty cell gives
        // nullptr, which ends the run.
        for (int c = col + cols; c < grid->columnCount(); ++c) {
            QLayoutItem* item = grid->itemAtPosition(row, c);
            following << (item ? item->widget() : nullptr);
        }
    } else if (qobject_cast<QBoxLayout*>(l)) {
        // Items after the control; a spacer gives nullptr and ends the run. A layout that is
        // neither a grid nor a box gets no changes.
        for (int i = at + 1; i < l->count(); ++i) following << l->itemAt(i)->widget();
    }
    for (QWidget* w : following) {
        // Only the unbroken run of qualifying buttons right after the control loses the focus.
        if (!buttonTakingNoFocus(control, w)) break;
        w->setFocusPolicy(Qt::NoFocus);
    }
}

}  // namespace rpr::db
