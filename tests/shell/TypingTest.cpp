// Every action commits what is being typed first, however it is started: a tool button, a key,
// a drop-down menu, a pop-up menu. What the action's handler sees is what the window shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <optional>

#include "core/db/DataSet.h"
#include "shell/db/DateEdit.h"
#include "shell/db/Kontrolki.h"
#include "shell/db/Typing.h"
#include "shell/list/FocusShortcuts.h"
#include "support/FixtureDb.h"
#include "support/Klawisze.h"
#include "support/ScriptedUi.h"

using namespace rpr;
using namespace rpr::db;

namespace {

// What an action's handler saw when it ran.
struct Seen {
    QString name;
    QDate date;
};

class TypingTest : public ::testing::Test {
public:  // the ways of starting an action below reach the window
    test::FixtureDb db;
    test::ScriptedUi ui;
    DataSet ds;
    DataSource src{nullptr, &ds};
    QWidget window;
    DBGrid* grid = new DBGrid(&window);
    DateEdit* date = new DateEdit(&window);
    QToolButton* print = new QToolButton(&window);
    QToolButton* discard = new QToolButton(&window);
    QToolButton* exportButton = new QToolButton(&window);
    QLabel* withMenu = new QLabel(QStringLiteral("Lista"), &window);
    QAction* key = new QAction(&window);
    QAction* escape = new QAction(&window);
    std::optional<Seen> seen;

    void SetUp() override {
        ds.setConnection(&db.conn());
        ds.setCommandText(QStringLiteral("SELECT * FROM TFirmy ORDER BY Id"));
        ds.open();
        grid->setDataSource(&src);
        grid->setReadOnly(false);
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w :
             std::initializer_list<QWidget*>{grid, date, print, discard, exportButton, withMenu})
            layout->addWidget(w);
        const auto look = [this] {
            seen = Seen{ds.fieldByName(QStringLiteral("Nazwa")).asString(), date->date()};
        };
        QObject::connect(print, &QToolButton::clicked, look);
        QObject::connect(discard, &QToolButton::clicked, look);
        setDiscardsTyping(discard);
        auto* menu = new QMenu(exportButton);
        menu->addAction(QStringLiteral("PDF"));
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, look] {
            look();
            QTimer::singleShot(0, menu, &QMenu::close);
        });
        exportButton->setMenu(menu);
        exportButton->setPopupMode(QToolButton::InstantPopup);
        withMenu->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(withMenu, &QWidget::customContextMenuRequested, look);
        QObject::connect(key, &QAction::triggered, look);
        list::bindKey(key, QKeySequence(Qt::CTRL | Qt::Key_P));
        QObject::connect(escape, &QAction::triggered, look);
        list::bindKey(escape, QKeySequence(Qt::Key_Escape));
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // A name typed over the second row's in its cell; the cell editor stays open.
    void typeName(const QString& text) {
        QApplication::setActiveWindow(&window);  // a menu shown before took the activation
        ds.setRecNo(2);
        grid->setFocus();
        grid->setCurrentIndex(
            grid->model()->index(1, grid->dataSetModel()->columnOf(QStringLiteral("Nazwa"))));
        test::napisz(text);
        ASSERT_NE(grid->indexWidget(grid->currentIndex()), nullptr) << "the cell editor is open";
    }
    // A date typed over the date editor's; the editor keeps the focus.
    void typeDate(const QString& text) {
        QApplication::setActiveWindow(&window);
        date->setFocus();
        date->selectAll();
        test::napisz(text);
        ASSERT_TRUE(date->hasFocus());
    }
    void rightClick(QWidget* w) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(1, 1), w->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(w, &e);
    }
};

struct Start {
    const char* how;
    std::function<void(TypingTest&)> run;
};

const Start kStarts[] = {
    {"tool button", [](TypingTest& t) { QTest::mouseClick(t.print, Qt::LeftButton); }},
    {"key", [](TypingTest&) { test::kliknij(Qt::Key_P, Qt::ControlModifier); }},
    {"drop-down menu", [](TypingTest& t) { QTest::mouseClick(t.exportButton, Qt::LeftButton); }},
    {"pop-up menu", [](TypingTest& t) { t.rightClick(t.withMenu); }},
};

TEST_F(TypingTest, ActionSeesTheTypedCell) {
    for (const Start& s : kStarts) {
        SCOPED_TRACE(s.how);
        seen.reset();
        typeName(QStringLiteral("Łąka"));
        s.run(*this);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->name, QStringLiteral("Łąka"));
        ds.cancel();
    }
}

TEST_F(TypingTest, ActionSeesTheTypedDate) {
    for (const Start& s : kStarts) {
        SCOPED_TRACE(s.how);
        seen.reset();
        date->setDate(QDate(2026, 3, 16));
        typeDate(QStringLiteral("1.2.2023"));
        s.run(*this);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->date, QDate(2023, 2, 1));
        EXPECT_EQ(date->text(), QStringLiteral("01.02.2023"));
    }
}

// "Porzuć" and Esc throw the typing away: it is not committed on their way, so a text the field
// would refuse cannot hold them up.
TEST_F(TypingTest, DiscardingCommitsNothing) {
    typeName(QStringLiteral("Łąka"));
    QTest::mouseClick(discard, Qt::LeftButton);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->name, QStringLiteral("ABC Handel"));
    ds.cancel();

    seen.reset();
    date->setDate(QDate(2026, 3, 16));
    typeDate(QStringLiteral("32.13.2023"));
    test::kliknij(Qt::Key_Escape);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->date, QDate(2026, 3, 16));
    EXPECT_TRUE(ui.okna().empty());
}

// A text the field refuses stops the action: the user is told once, the typing stays.
TEST_F(TypingTest, RefusedTypingStopsTheAction) {
    ds.setRecNo(2);
    grid->setFocus();
    grid->setCurrentIndex(
        grid->model()->index(1, grid->dataSetModel()->columnOf(QStringLiteral("USID"))));
    test::napisz(QStringLiteral("abc"));
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_FALSE(seen);
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_TRUE(ui.okna()[0].tekst.contains(QStringLiteral("nie pasuje do pola")));
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("abc"));
    ds.cancel();

    ui.wyczysc();
    typeDate(QStringLiteral("32.13.2023"));
    test::kliknij(Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(seen);
    EXPECT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(date->text(), QStringLiteral("32.13.2023"));
    EXPECT_TRUE(date->hasFocus());
}

}  // namespace
