// The grid's pop-up menu: what the list's toolbar shows, reached from the keyboard.
#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "ListFixture.h"
#include "support/PopupMenus.h"

namespace rpr::test {
namespace {

// The Menu key and Shift+F10 on the grid open its pop-up menu: the toolbar's actions in their
// order with their keys (a drop-down button as a submenu, a hidden action left out), then the
// grid's own actions. Its items are the toolbar's actions themselves.
TEST_F(ListTest, GridPopupMenuListsTheToolbarWithItsKeys) {
    ListaKlientow& l = lista();
    auto* pasek = l.findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    ASSERT_TRUE(pasek);
    pasek->addAction(QStringLiteral("Ukryta"))->setVisible(false);
    auto* historia = new QMenu(&l);
    historia->addAction(QStringLiteral("Wykonane przeglądy"));
    historia->addAction(QStringLiteral("Historia instalacji"));
    auto* dodatki = new QToolButton(&l);
    dodatki->setText(QStringLiteral("Dodatki"));
    dodatki->setMenu(historia);
    dodatki->setPopupMode(QToolButton::InstantPopup);
    pasek->addWidget(dodatki);
    auto* kopiuj = new QAction(QStringLiteral("Kopiuj"), l.grid());
    kopiuj->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    kopiuj->setShortcutContext(Qt::WidgetShortcut);
    l.grid()->addAction(kopiuj);
    l.show();
    QApplication::setActiveWindow(&l);

    for (const NamedKey& k : kPopupMenuKeys) {
        SCOPED_TRACE(k.name);
        l.grid()->setFocus(Qt::TabFocusReason);
        const Popup menu = pressForPopup(l.grid(), k.key, k.mods);
        ASSERT_TRUE(menu.opened);
        EXPECT_EQ(menu.entries, (QStringList{QStringLiteral("Anuluj filtr\tF8"), QStringLiteral("Odśwież"),
                                             QStringLiteral("Dodatki: Wykonane przeglądy, Historia instalacji"),
                                             QStringLiteral("Kopiuj\tCtrl+C")}));
        EXPECT_TRUE(menu.actions.contains(l.action(QStringLiteral("ActionAnulujFiltr"))));
        EXPECT_TRUE(menu.actions.contains(historia->actions().front()));
    }
}

}  // namespace
}  // namespace rpr::test
