// The dual list from the keyboard: Tab into a list shows its current item, and ">" (or "<")
// reached by Tab and pressed with Enter moves that item when none is selected; selected items
// move as they are.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <memory>

#include "shell/list/DualListDialog.h"
#include "support/Klawisze.h"

namespace rpr::test {
namespace {

// The dialog as the entitlements show it: three models without and one with the entitlement.
std::unique_ptr<list::DualListDialog> shown() {
    auto d = std::make_unique<list::DualListDialog>();
    d->setItems({{QStringLiteral("1    Elzab Alfa"), 1}, {QStringLiteral("2    Elzab Beta"), 2},
                 {QStringLiteral("3    Elzab Gamma"), 3}},
                {{QStringLiteral("4    Elzab Delta"), 4}});
    d->show();
    QApplication::setActiveWindow(d.get());
    return d;
}

// Tab from where the focus is until `name` has it.
void tabTo(const char* name) {
    for (int i = 0; i < 12 && QApplication::focusWidget()->objectName() != QLatin1String(name); ++i)
        kliknij(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(name));
}

TEST(DualList, TheArrowMovesTheCurrentItemTabShows) {
    const struct {
        const char* opis;
        const char* list;
        const char* arrow;
        QList<QVariant> left, right;
    } cases[] = {
        {"> from the left list", "SrcList", "IncBtn", {2, 3}, {1, 4}},
        {"< from the right list", "DstList", "ExclBtn", {1, 2, 3, 4}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opis);
        const auto dialog = shown();
        tabTo(c.list);
        auto* list = qobject_cast<QListWidget*>(QApplication::focusWidget());
        ASSERT_TRUE(list && list->currentItem()) << "Tab shows the list's first item";
        ASSERT_TRUE(list->selectedItems().isEmpty());
        tabTo(c.arrow);
        kliknij(Qt::Key_Return);
        EXPECT_EQ(dialog->leftValues(), c.left);
        EXPECT_EQ(dialog->rightValues(), c.right);
    }
}

TEST(DualList, SelectedItemsMoveRatherThanTheCurrentOne) {
    const auto dialog = shown();
    tabTo("SrcList");
    kliknij(Qt::Key_End);                        // the last item current and selected
    kliknij(Qt::Key_Home, Qt::ControlModifier);  // the first one current, the last still selected
    auto* left = qobject_cast<QListWidget*>(QApplication::focusWidget());
    ASSERT_EQ(left->currentItem()->data(Qt::UserRole), 1);
    tabTo("IncBtn");
    kliknij(Qt::Key_Return);
    EXPECT_EQ(dialog->leftValues(), QList<QVariant>({1, 2}));
    EXPECT_EQ(dialog->rightValues(), QList<QVariant>({3, 4}));
}

}  // namespace
}  // namespace rpr::test
