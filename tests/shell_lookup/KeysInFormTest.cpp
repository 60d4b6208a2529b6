#include <QAction>
#include <QLineEdit>
#include <QVBoxLayout>

#include "LookupFixture.h"
#include "shell/list/RecordWindow.h"
#include "support/Klawisze.h"

using namespace rpr;
using namespace rpr::test;

namespace {

// A combo between two editors of a form where Enter acts as Tab and Esc is the window's cancel.
class KeysInForm : public LookupTest {
protected:
    QLineEdit* before = new QLineEdit(&okno);
    TQVDBLookupCombo* c = nullptr;
    QLineEdit* after = new QLineEdit(&okno);
    QAction* cancel = new QAction(&okno);
    int cancelled = 0;

    void SetUp() override {
        LookupTest::SetUp();
        c = combo();
        auto* lay = new QVBoxLayout(&okno);
        lay->addWidget(before);
        lay->addWidget(c);
        lay->addWidget(after);
        QWidget::setTabOrder(before, c);
        QWidget::setTabOrder(c, after);
        cancel->setShortcut(QKeySequence(Qt::Key_Escape));
        okno.addAction(cancel);
        QObject::connect(cancel, &QAction::triggered, [this] { ++cancelled; });
        list::installEnterAsTab(&okno);
        pokaz(c);
    }

    // A key as the desktop delivers it: to the open list while it is shown, else to the focus.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { test::kliknij(key, mods); }
    void openList() {
        press(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(c->ListVisible());
    }
};

}  // namespace

TEST_F(KeysInForm, EnterInAnOpenListAcceptsTheRowClosesItAndMovesOn) {
    ASSERT_EQ(podatnikKasy().toInt(), 1);
    wpisz(c, QStringLiteral("A"));  // "ABC Handel"
    ASSERT_TRUE(c->ListVisible());
    press(Qt::Key_Return);
    EXPECT_FALSE(c->ListVisible());
    EXPECT_EQ(podatnikKasy().toInt(), 2);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(cancelled, 0);
}

TEST_F(KeysInForm, UpAndDownMoveTheHighlightOfAnOpenList) {
    openList();
    const QString first = c->DataList()->Value();
    press(Qt::Key_Down);
    const QString second = c->DataList()->Value();
    EXPECT_NE(second, first);
    press(Qt::Key_Down);
    EXPECT_NE(c->DataList()->Value(), second);
    press(Qt::Key_Up);
    EXPECT_EQ(c->DataList()->Value(), second);
    EXPECT_TRUE(c->ListVisible());
    EXPECT_EQ(podatnikKasy().toInt(), 1);  // nothing chosen until Enter
    press(Qt::Key_Enter);
    EXPECT_EQ(podatnikKasy().toString(), second);
}

TEST_F(KeysInForm, EscAndTabCloseAnOpenListKeepingTheValue) {
    const struct {
        int key;
        const char* focused;
    } cases[] = {{Qt::Key_Escape, "combo"}, {Qt::Key_Tab, "after"}};
    for (const auto& k : cases) {
        c->setFocus();
        openList();
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        press(k.key);
        EXPECT_FALSE(c->ListVisible()) << k.focused;
        EXPECT_EQ(podatnikKasy().toInt(), 1) << k.focused;
        EXPECT_EQ(cancelled, 0) << k.focused;  // the window's own Esc does not follow
        EXPECT_EQ(QApplication::focusWidget(), std::string(k.focused) == "combo"
                                                   ? static_cast<QWidget*>(c)
                                                   : static_cast<QWidget*>(after))
            << k.focused;
    }
    // With the list closed, Esc is the window's again.
    c->setFocus();
    press(Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
}
