// The small buttons beside a lookup box or a date take no focus: Enter as Tab goes from the box
// to the next editor, while the mouse still presses them.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "LookupFixture.h"
#include "shell/db/DateEdit.h"
#include "shell/list/RecordWindow.h"

using namespace rpr;
using namespace rpr::test;

namespace {

class PrzyciskiObok : public LookupTest {
protected:
    TQVDBLookupCombo* c = nullptr;
    QPushButton* lista = nullptr;      // "..." beside the box
    db::DateEdit* data = nullptr;
    QToolButton* wgPoprzedniej = nullptr;  // "..." beside the date
    QToolButton* dzis = nullptr;       // "D"
    QToolButton* przelacznik = nullptr;  // a checkable button keeps its focus
    QLineEdit* po = nullptr;
    QPushButton* zapisz = nullptr;    // a button with a caption keeps its focus
    int klikniecia = 0;

    void SetUp() override {
        LookupTest::SetUp();
        auto* siatka = new QGridLayout(&okno);
        c = combo();
        lista = new QPushButton(QStringLiteral("..."), &okno);
        siatka->addWidget(c, 0, 0);
        siatka->addWidget(lista, 0, 1);
        auto* wiersz = new QHBoxLayout;
        data = new db::DateEdit(&okno);
        wgPoprzedniej = new QToolButton(&okno);
        wgPoprzedniej->setText(QStringLiteral("..."));
        dzis = new QToolButton(&okno);
        dzis->setText(QStringLiteral("&D"));
        przelacznik = new QToolButton(&okno);
        przelacznik->setCheckable(true);
        wiersz->addWidget(data);
        wiersz->addWidget(wgPoprzedniej);
        wiersz->addWidget(dzis);
        wiersz->addWidget(przelacznik);
        siatka->addLayout(wiersz, 1, 0, 1, 2);
        po = new QLineEdit(&okno);
        zapisz = new QPushButton(QStringLiteral("Zapisz"), &okno);
        siatka->addWidget(po, 2, 0);
        siatka->addWidget(zapisz, 2, 1);
        QObject::connect(wgPoprzedniej, &QToolButton::clicked, [this] { ++klikniecia; });
        list::installEnterAsTab(&okno);
        pokaz(c);
    }
    void enter() {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, Qt::Key_Return);
    }
};

}  // namespace

TEST_F(PrzyciskiObok, EnterOmijaMalePrzyciskiObokPolaIDaty) {
    ASSERT_TRUE(c->hasFocus());
    enter();
    EXPECT_TRUE(data->hasFocus()) << QApplication::focusWidget()->metaObject()->className();
    data->setText(QStringLiteral("14.12.2026"));
    enter();
    EXPECT_TRUE(przelacznik->hasFocus()) << QApplication::focusWidget()->metaObject()->className();
    EXPECT_EQ(data->date(), QDate(2026, 12, 14));
    for (QWidget* w : {static_cast<QWidget*>(lista), static_cast<QWidget*>(wgPoprzedniej),
                       static_cast<QWidget*>(dzis)})
        EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(zapisz->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(wgPoprzedniej, Qt::LeftButton);
    EXPECT_EQ(klikniecia, 1);
}
