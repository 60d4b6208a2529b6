/*
 * Checks data-bound edits against a fixture database: how typed dates, times and masked texts are
 * parsed, stored in the dataset field and shown back, and how a value that does not fit is refused
 * with a box naming the control's caption. It also checks how Tab, Shift+Tab and Enter move
 * through a form where Enter acts as Tab. The fixture builds one form whose name and date are
 * bound to the firm dataset and whose time is bound to a date-time column of the register dataset;
 * ScriptedUi collects the boxes instead of showing them. The last two tests check a plain
 * DateEdit's layout and its shared icon.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>

#include "core/db/DataSet.h"
#include "core/db/DzienSerial.h"
#include "shell/db/Kontrolki.h"
#include "shell/list/RecordWindow.h"
#include "support/FixtureDb.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"

using namespace rpr;
using namespace rpr::db;

namespace {

// Sends one key click per character; a character outside Latin-1 would become a zero key, so
// callers pass only Latin-1 text.
void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) QTest::keyClick(w, c.toLatin1());
}

// A form with captions over a taxpayer (name, date) and a register (a time in a date-time
// column) and a button; Enter acts as Tab.
class TypedControlsTest : public ::testing::Test {
protected:
    // Declared first so that the connection outlives the datasets, which C++ destroys in reverse
    // order before it.
    test::FixtureDb db;
    test::ScriptedUi ui;
    DataSet ds;
    DataSource src{nullptr, &ds};
    DataSet registers;
    DataSource registerSrc{nullptr, &registers};
    QWidget form;
    // These controls are made without a parent; the form's layout takes them in SetUp, and from
    // then on the form owns and deletes them.
    DBEdit* name = new DBEdit;
    DBDateEdit* date = new DBDateEdit;
    DBTimeEdit* time = new DBTimeEdit;
    QPushButton* button = new QPushButton(QStringLiteral("Zapisz"));

    // Both datasets are opened before any binding. The form is then shown and made active so that
    // key clicks reach the focused control.
    void SetUp() override {
        ds.setConnection(&db.conn());
        ds.setCommandText(QStringLiteral("SELECT * FROM TFirmy ORDER BY Id"));
        ds.open();
        registers.setConnection(&db.conn());
        registers.setCommandText(QStringLiteral("SELECT * FROM kasy ORDER BY Id"));
        registers.open();
        auto* lay = new QFormLayout(&form);
        lay->addRow(QStringLiteral("Nazwa:"), name);
        lay->addRow(QStringLiteral("Data wpisu:"), date);
        lay->addRow(QStringLiteral("Godzina wpisu:"), time);
        lay->addRow(button);
        bindField(name, &src, QStringLiteral("Nazwa"));
        bindField(date, &src, QStringLiteral("DataWpisu"));
        bindField(time, &registerSrc, QStringLiteral("DataPrzegl"));
        // From here on, Return in a field moves the focus as Tab does; the date tests press it to
        // leave the field.
        list::installEnterAsTab(&form);
        form.show();
        QApplication::setActiveWindow(&form);
    }

    // Looks up fields of the firm dataset only; the register's field is read through registers
    // directly.
    Field& field(const char* n) { return ds.fieldByName(QString::fromLatin1(n)); }
    // Clears the date as a user would and leaves it.
    void emptyDate() {
        // The focus stays in the date afterwards; callers leave it with Tab or Return.
        date->setFocus();
        date->selectAll();
        QTest::keyClick(date, Qt::Key_Delete);
    }
};

}  // namespace

// Each form is typed into an emptied field of the first record in edit mode and left with Tab. It
// must be stored as that date, shown as dd.MM.yyyy and raise no box; for example, "5.1.2025" shows
// as "05.01.2025" and "20251201" as "01.12.2025".
TEST_F(TypedControlsTest, EveryDateFormTypedIntoAnEmptyFieldIsStoredAndShownBack) {
    const struct {
        const char* typed;
        QDate stored;
    } cases[] = {
        {"15.01.2025", QDate(2025, 1, 15)}, {"15-01-2025", QDate(2025, 1, 15)},
        {"2025-01-15", QDate(2025, 1, 15)}, {"15012025", QDate(2025, 1, 15)},
        {"2025-12-01", QDate(2025, 12, 1)}, {"20251201", QDate(2025, 12, 1)},
        {"5.1.2025", QDate(2025, 1, 5)},    {"29.02.2024", QDate(2024, 2, 29)},
    };
    for (const auto& c : cases) {
        ds.first();
        ds.edit();
        field("DataWpisu").clear();
        ASSERT_TRUE(date->text().isEmpty()) << c.typed;
        date->setFocus();
        typeText(date, QString::fromLatin1(c.typed));
        QTest::keyClick(date, Qt::Key_Tab);
        EXPECT_FALSE(date->hasFocus()) << c.typed;
        EXPECT_EQ(date->text(), c.stored.toString(QStringLiteral("dd.MM.yyyy"))) << c.typed;
        EXPECT_EQ(field("DataWpisu").asDate(), c.stored) << c.typed;
        EXPECT_TRUE(ui.okna().empty()) << c.typed;
        // Cancelling drops the edit, so the next case starts again from the stored record.
        ds.cancel();
    }
}

// Each text is refused when Enter leaves the field: exactly one box appears, naming the quoted
// caption "Data wpisu" and quoting the typed text, and the focus and the typed text stay in the
// date.
TEST_F(TypedControlsTest, ADateThatDoesNotExistIsRefusedWithTheCaptionAndKeepsTheFocusAndText) {
    for (const char* typed : {"31.02.2020", "2020-13-01", "32012020", "1.1.1800", "15.01"}) {
        // Cleared for each case so the size check counts only this case's box.
        ui.wyczysc();
        ds.first();
        const QDate before = field("DataWpisu").asDate();
        emptyDate();
        typeText(date, QString::fromLatin1(typed));
        QTest::keyClick(date, Qt::Key_Return);  // Enter as Tab
        ASSERT_EQ(ui.okna().size(), 1u) << typed;
        EXPECT_TRUE(ui.okna()[0].tekst.contains(QStringLiteral("\"Data wpisu\""))) << typed;
        EXPECT_TRUE(ui.okna()[0].tekst.contains(QString::fromLatin1(typed))) << typed;
        EXPECT_TRUE(date->hasFocus()) << typed;
        EXPECT_EQ(date->text(), QString::fromLatin1(typed));
        // The save that follows stops silently: the field keeps the last good date.
        EXPECT_THROW(Q_EMIT ds.updateDataRequested(), Przerwanie) << typed;
        EXPECT_EQ(field("DataWpisu").asDate(), before) << typed;
        ds.cancel();
    }
}

TEST_F(TypedControlsTest, AnEmptyDateStoresNoDateAndTabLeavesItBothWays) {
    // The first record must hold a date, so a null after Tab shows that the emptying was stored.
    ASSERT_TRUE(field("DataWpisu").asDate().isValid());
    emptyDate();
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_TRUE(time->hasFocus());
    EXPECT_TRUE(field("DataWpisu").isNull());
    // Shift+Tab goes from the time back to the date and then on to the name, so an empty date
    // holds the focus in neither direction.
    QTest::keyClick(time, Qt::Key_Backtab);
    ASSERT_TRUE(date->hasFocus());
    QTest::keyClick(date, Qt::Key_Backtab);
    EXPECT_TRUE(name->hasFocus());
    EXPECT_TRUE(ui.okna().empty());
}

TEST_F(TypedControlsTest, TheCalendarOfAnEmptyFieldOpensAtTodaysMonthAndPicksADay) {
    emptyDate();
    // F4 opens the calendar; with no date it must show the year and month of the clock ScriptedUi
    // supplies.
    QTest::keyClick(date, Qt::Key_F4);
    QCalendarWidget* cal = date->calendarWidget();
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(cal->yearShown(), ui.teraz.date().year());
    EXPECT_EQ(cal->monthShown(), ui.teraz.date().month());
    // Activating a day closes the calendar, shows the day as "20.03.2026" and stores it in the
    // field.
    Q_EMIT cal->activated(QDate(2026, 3, 20));
    EXPECT_FALSE(cal->isVisible());
    EXPECT_EQ(date->text(), QStringLiteral("20.03.2026"));
    EXPECT_EQ(field("DataWpisu").asDate(), QDate(2026, 3, 20));
}

// The register column holds a date and time as a serial number, read back with ZSerialu. Typed
// seconds are stored but not shown, so "23:59:30" keeps its 30 seconds and shows "23:59"; "0745"
// without a colon becomes 07:45.
TEST_F(TypedControlsTest, TimesAreTypedAsHoursAndMinutesOrWithSeconds) {
    const struct {
        const char* typed;
        QTime stored;
        const char* shown;
    } cases[] = {{"10:30", QTime(10, 30), "10:30"},
                 {"10:30:00", QTime(10, 30), "10:30"},
                 {"9:05", QTime(9, 5), "09:05"},
                 {"0745", QTime(7, 45), "07:45"},
                 {"23:59:30", QTime(23, 59, 30), "23:59"}};
    for (const auto& c : cases) {
        time->setFocus();
        time->selectAll();
        typeText(time, QString::fromLatin1(c.typed));
        QTest::keyClick(time, Qt::Key_Tab);
        EXPECT_EQ(time->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(ZSerialu(registers.fieldByName(QStringLiteral("DataPrzegl")).asFloat()).time(), c.stored)
            << c.typed;
    }
    // An hour past 23, a minute past 59 or letters each give one box naming "Godzina wpisu", and
    // the focus stays in the time.
    for (const char* bad : {"25:00", "10:61", "godz"}) {
        ui.wyczysc();
        time->setFocus();
        time->selectAll();
        typeText(time, QString::fromLatin1(bad));
        QTest::keyClick(time, Qt::Key_Tab);
        ASSERT_EQ(ui.okna().size(), 1u) << bad;
        EXPECT_TRUE(ui.okna()[0].tekst.contains(QStringLiteral("\"Godzina wpisu\""))) << bad;
        EXPECT_TRUE(time->hasFocus()) << bad;
    }
}

TEST_F(TypedControlsTest, AValueThatDoesNotFitNamesTheCaptionNotTheField) {
    auto* kod = new DBEdit;
    // The caption is given with an accelerator ampersand and a colon; the box must name "Urząd"
    // without either.
    static_cast<QFormLayout*>(form.layout())->addRow(QStringLiteral("&Urząd:"), kod);
    bindField(kod, &src, QStringLiteral("USID"));
    kod->show();
    kod->setFocus();
    kod->selectAll();
    typeText(kod, QStringLiteral("abc"));
    QTest::keyClick(kod, Qt::Key_Tab);
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst, QStringLiteral("Wartość \"abc\" nie pasuje do pola \"Urząd\"."));

    // A grid names the column's title.
    ui.wyczysc();
    DBGrid grid;
    grid.setDataSource(&src);
    grid.dataSetModel()->setColumnTitle(QStringLiteral("USID"), QStringLiteral("Urząd skarbowy"));
    const int col = grid.dataSetModel()->columnOf(QStringLiteral("USID"));
    // The grid's model refuses "xyz" in row 1 by returning false, and the box names the column
    // title set just above instead of the field name.
    EXPECT_FALSE(grid.model()->setData(grid.model()->index(1, col), QStringLiteral("xyz")));
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst, QStringLiteral("Wartość \"xyz\" nie pasuje do pola \"Urząd skarbowy\"."));
}

TEST_F(TypedControlsTest, AFieldReadOnlyOnItsFormStaysReadOnlyWhenBound) {
    // Set read-only before binding; binding, typing and moving to the next record must not make it
    // editable, and typing must not put the dataset into editing.
    DBEdit number;
    number.setReadOnly(true);
    bindField(&number, &src, QStringLiteral("Kodfirmy"));
    const QString before = number.text();
    EXPECT_TRUE(number.isReadOnly());
    typeText(&number, QStringLiteral("19"));
    EXPECT_EQ(number.text(), before);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    ds.next();  // a reload keeps it read-only
    EXPECT_TRUE(number.isReadOnly());
}

// A read-only edit shows its field as the data module displays it; an editor shows what it edits.
TEST_F(TypedControlsTest, AReadOnlyEditShowsTheFieldsDisplayText) {
    // The handler adds a prefix only when asked for the display text, so the read-only edit shows
    // "kod ŻAK" while the editor shows the bare value; after next(), the read-only edit follows
    // the new record.
    ds.fieldByName(QStringLiteral("Kodfirmy")).onGetText = [](Field& f, QString& t, bool shown) {
        if (shown) t = QStringLiteral("kod ") + f.asString();
    };
    DBEdit shown;
    shown.setReadOnly(true);
    bindField(&shown, &src, QStringLiteral("Kodfirmy"));
    DBEdit editor;
    bindField(&editor, &src, QStringLiteral("Kodfirmy"));
    EXPECT_EQ(shown.text(), QStringLiteral("kod ŻAK"));
    EXPECT_EQ(editor.text(), QStringLiteral("ŻAK"));
    ds.next();
    EXPECT_EQ(shown.text(), QStringLiteral("kod ABC"));
}

// Whatever display format a form gives them, dates show as dd.mm.rrrr and times as hh:mm.
TEST_F(TypedControlsTest, FormsDisplayFormatsGiveWayToTheProgramsOwn) {
    // Each format set on the form is overridden: 14 December 2026 always shows as 14.12.2026, and
    // 9:05:30 shows as 09:05.
    for (const char* format : {"yyyy-MM-dd", "dd-MM-yyyy", "dd.MM.yyyy"}) {
        DateEdit date;
        date.setDisplayFormat(QString::fromLatin1(format));
        date.setDate(QDate(2026, 12, 14));
        EXPECT_EQ(date.text(), QStringLiteral("14.12.2026")) << format;
    }
    TimeEdit time;
    time.setDisplayFormat(QStringLiteral("HH:mm:ss"));
    time.setTime(QTime(9, 5, 30));
    EXPECT_EQ(time.text(), QStringLiteral("09:05"));
}

TEST_F(TypedControlsTest, EnterOnAFocusedButtonPressesIt) {
    int pressed = 0;
    // Although Enter acts as Tab on this form, Return and then Enter on the focused button must
    // each press it once.
    QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    QTest::keyClick(button, Qt::Key_Enter);
    EXPECT_EQ(pressed, 2);
}

// A check box or a button Enter moves the focus to shows its focus frame, as after Tab: the style
// draws it only for a focus the keyboard moved.
TEST_F(TypedControlsTest, AControlEnterReachesShowsItsFocusFrame) {
    auto* box = new QCheckBox(QStringLiteral("Poczta za kodem pocztowym"));
    // Row 1 puts the check box right after the name, and the tab order below makes it the next
    // stop from the name.
    static_cast<QFormLayout*>(form.layout())->insertRow(1, box);
    box->show();
    QWidget::setTabOrder(name, box);
    // A non-keyboard focus reason, so any focus frame seen later can only come from the Enter.
    name->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), box);
    QStyleOptionButton drawn;
    // initFrom copies the widget's focus and keyboard-focus-change state, which the style reads to
    // decide whether to draw the frame.
    drawn.initFrom(box);
    EXPECT_TRUE(drawn.state & QStyle::State_HasFocus);
    EXPECT_TRUE(drawn.state & QStyle::State_KeyboardFocusChange);
}

TEST_F(TypedControlsTest, TabAndShiftTabLeaveAMemoWhereEnterMakesANewLine) {
    auto* memo = new DBMemo;
    static_cast<QFormLayout*>(form.layout())->insertRow(1, QStringLiteral("Uwagi:"), memo);
    memo->show();
    bindField(memo, &src, QStringLiteral("Nip"));
    QWidget::setTabOrder(name, memo);
    QWidget::setTabOrder(memo, date);
    // Editing is started so that the text typed into the memo is written to the Nip field when the
    // memo is left.
    ds.edit();
    memo->setFocus();
    memo->selectAll();
    typeText(memo, QStringLiteral("ab"));
    // Return inside the memo adds a newline instead of moving on; only Tab leaves it, going to the
    // date.
    QTest::keyClick(memo, Qt::Key_Return);
    typeText(memo, QStringLiteral("c"));
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), date);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("ab\nc"));
    memo->setFocus();
    // Shift+Tab from the memo goes back to the name, and the field then holds both lines.
    QTest::keyClick(memo, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_EQ(field("Nip").asString(), QStringLiteral("ab\nc"));
}

TEST_F(TypedControlsTest, AClickIntoAMaskedEditPutsTheCaretAtTheFirstEmptyPlace) {
    auto* postal = new DBEdit;
    static_cast<QFormLayout*>(form.layout())->addRow(QStringLiteral("Kod pocztowy:"), postal);
    postal->show();
    bindField(postal, &src, QStringLiteral("Nip"));
    // Set after binding; each digit place shows as an underscore until it is filled.
    postal->setInputMask(QStringLiteral("99-999;_"));
    postal->resize(200, postal->height());
    // A click near the right end must put the caret at the first empty place: 0 for an empty code,
    // and 3 for "90" because the dash at 2 is skipped. Typing "001" there then completes "90-001".
    for (const auto& [start, caret] : {std::pair{QString(), 0}, std::pair{QStringLiteral("90"), 3}}) {
        postal->setText(start);
        QTest::mouseClick(postal, Qt::LeftButton, Qt::NoModifier, QPoint(postal->width() - 10, 5));
        EXPECT_EQ(postal->cursorPosition(), caret) << start.toStdString();
    }
    typeText(postal, QStringLiteral("001"));
    EXPECT_EQ(postal->text(), QStringLiteral("90-001"));
}

// A masked editor emptied by the user keeps only the mask's separators on screen; the field gets
// no text, not the separators.
TEST_F(TypedControlsTest, AMaskedEditEmptiedStoresNoText) {
    auto* postal = new DBEdit;
    static_cast<QFormLayout*>(form.layout())->addRow(QStringLiteral("Kod pocztowy:"), postal);
    postal->setInputMask(QStringLiteral("00-000;_"));
    postal->show();
    bindField(postal, &src, QStringLiteral("Nip"));
    // Typing "32020" must store "32-020" with the separator, and deleting everything must store an
    // empty text, not the lone dash the mask leaves on screen. The field is written when the focus
    // moves to the name.
    for (const auto& [typed, stored] : {std::pair{QStringLiteral("32020"), QStringLiteral("32-020")},
                                        std::pair{QString(), QString()}}) {
        postal->setFocus();
        postal->selectAll();
        QTest::keyClick(postal, Qt::Key_Delete);
        typeText(postal, typed);
        name->setFocus();
        EXPECT_EQ(field("Nip").asString(), stored) << typed.toStdString();
    }
}

// A date squeezed in a row of other controls still shows all of itself: its first digit is not
// scrolled out of sight beside its calendar button.
TEST(TypedControlsLayout, ASqueezedDateShowsTheWholeDate) {
    test::ScriptedUi ui;
    QWidget row;
    auto* lay = new QHBoxLayout(&row);
    auto* caption = new QLabel(QStringLiteral("Data podpisania formularza:"));
    auto* date = new DateEdit;
    lay->addWidget(caption);
    lay->addWidget(date);
    lay->addWidget(new QPushButton(QStringLiteral("Data fiskalizacji")));
    lay->addStretch();
    row.resize(10, 40);  // narrower than anything fits: the layout gives each its minimum
    row.show();
    date->setDate(QDate(2026, 12, 28));
    ASSERT_EQ(date->text(), QStringLiteral("28.12.2026"));
    date->setCursorPosition(date->text().size());
    date->grab();  // painted: scrolled to show the caret
    // The point four pixels inside the left edge must still map to position 0, so the first digit
    // is in sight after the edit has scrolled to the caret at the end.
    const QPoint left(date->contentsRect().left() + 4, date->height() / 2);
    EXPECT_EQ(date->cursorPositionAt(left), 0) << date->width();
}

// Date boxes share their calendar button's arrow: a form of many dates reads its image once.
TEST(TypedControlsLayout, DateBoxesShareTheirCalendarArrow) {
    test::ScriptedUi ui;
    DateEdit a, b;
    // The calendar button is looked up as a child action; 0 means none was found, which the assert
    // rules out before the keys are compared.
    const auto arrow = [](const DateEdit& d) {
        const QAction* button = d.findChild<QAction*>(QStringLiteral("calendarButton"));
        return button ? button->icon().cacheKey() : 0;
    };
    ASSERT_NE(arrow(a), 0);
    // Equal cache keys mean both boxes hold the same icon image.
    EXPECT_EQ(arrow(a), arrow(b));
}
