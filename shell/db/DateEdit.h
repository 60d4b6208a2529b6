#pragma once

#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QTime>

#include <QCalendarWidget>

namespace rpr::db {

// Reads a typed date: dd.mm.rrrr, dd-mm-rrrr, dd/mm/rrrr, rrrr-mm-dd, rrrr.mm.dd, ddmmrrrr and
// rrrrmmdd (one-digit days and months too). An empty text is a null date with `ok` true; a text
// that names no real day after 1899-12-30 is a null date with `ok` false.
QDate parseTypedDate(const QString& text, bool* ok);
// Reads a typed time of day: hh:mm, hh:mm:ss, h:mm, hhmm, hh.mm. Empty: null time, `ok` true.
QTime parseTypedTime(const QString& text, bool* ok);

// A value typed as text and shown back in a display format: the base of the date and the time
// editor. Leaving the field (or Enter) takes the text; a text that is no value shows a message
// naming the caption, keeps the focus and the text. With allowEmpty an empty text means "no
// value"; otherwise leaving an empty field brings the last value back. Esc takes back what was
// typed.
class TypedEdit : public QLineEdit {
    Q_OBJECT
public:
    bool allowEmpty() const { return allowEmpty_; }
    void setAllowEmpty(bool b) { allowEmpty_ = b; }
    const QString& displayFormat() const { return format_; }
    // Every window shows dates as dd.mm.rrrr and times as hh:mm: a form's own display format is
    // ignored, as its calendar pop-up setting is.
    void setDisplayFormat(const QString&) {}
    // The caption named by the message about a bad value (by default the control's label).
    void setCaption(const QString& c) { caption_ = c; }
    // Takes the typed text: true when it is a value (or an allowed empty text), then shown in the
    // display format; otherwise the message is shown (once for the same text), the focus stays
    // here and false is returned.
    bool acceptText();
    // Never narrower than a whole value in the display format (or the typing hint) beside the
    // edit's own buttons, whatever its layout gives it.
    QSize minimumSizeHint() const override;

protected:
    TypedEdit(QString format, QString what, QString form, QWidget* parent);
    // The value in the display format; empty for none.
    virtual QString shownText() const = 0;
    // Reads a text; true and the value taken (a null one for an empty text) when it is one.
    virtual bool take(const QString& text, bool keepEmpty) = 0;
    void showValue();
    void forgetRefusal() { refused_.clear(); }
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    QString format_;
    QString what_;  // "data", "godzina"
    QString form_;  // how to type it, for the message
    QString caption_;
    QString refused_;  // the text last refused with a message
    bool allowEmpty_ = false;
    bool checking_ = false;
};

// The one date editor of every window: the date is typed in any form parseTypedDate reads and
// shown in the display format (dd.MM.yyyy); F4 or Alt+Down opens
// a calendar (today's month for an empty field).
class DateEdit : public TypedEdit {
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The date shown; null when the field holds none.
    QDate date() const { return date_; }
    // A null date, or one not after minimumDate(), empties the field.
    void setDate(const QDate& d);
    bool isEmptyDate() const { return date_.isNull(); }
    void clearDate() { setDate(QDate()); }
    // The last day that means "no date" (the day serial 0).
    QDate minimumDate() const { return QDate(1899, 12, 30); }
    void setMinimumDate(const QDate&) {}
    void setCalendarPopup(bool) {}

    // The calendar (null until first opened).
    QCalendarWidget* calendarWidget() const { return calendar_; }
    void showCalendar();

Q_SIGNALS:
    void dateChanged(const QDate& date);

protected:
    QString shownText() const override;
    bool take(const QString& text, bool keepEmpty) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void pick(const QDate& d);
    QDate date_;
    bool buttonsSettled_ = false;
    QPointer<QCalendarWidget> calendar_;
};

// The one time-of-day editor: typed as hh:mm or hh:mm:ss, shown as hh:mm.
class TimeEdit : public TypedEdit {
    Q_OBJECT
    Q_PROPERTY(QTime time READ time WRITE setTime NOTIFY timeChanged USER true)
public:
    explicit TimeEdit(QWidget* parent = nullptr);

    // Null when the field holds no time.
    QTime time() const { return time_; }
    void setTime(const QTime& t);

Q_SIGNALS:
    void timeChanged(const QTime& time);

protected:
    QString shownText() const override;
    bool take(const QString& text, bool keepEmpty) override;

private:
    QTime time_;
};

// The small buttons ("...", "+", "D") right after a lookup box or a date in its layout row take
// no focus, so Enter as Tab never stops on them; keys and the mouse still reach their work.
void buttonsBesideTakeNoFocus(QWidget* control);

// The caption a user knows a control by: its form label or buddy label, without "&" and ":";
// empty when it has none.
QString captionOf(const QWidget* control);

}  // namespace rpr::db
