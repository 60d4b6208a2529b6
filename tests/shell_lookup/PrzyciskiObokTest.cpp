// The small buttons beside a lookup box or a date take no focus: Enter as Tab goes from the box
// to the next editor, while the mouse still presses them.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "LookupFixture.h"
#include "shell/db/DateEdit.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/RecordWindow.h"
#include "support/Klawisze.h"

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
    QToolButton* modele = nullptr;    // a captioned button whose work F3 in its box does
    QToolButton* inne = nullptr;      // a captioned button after it, without a key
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
        auto* trzeci = new QHBoxLayout;
        auto* c2 = combo();
        modele = new QToolButton(&okno);
        modele->setDefaultAction(new QAction(QStringLiteral("Modele kas"), &okno));
        list::keyInControl(c2, QKeySequence(Qt::Key_F3), modele->defaultAction());
        inne = new QToolButton(&okno);
        inne->setDefaultAction(new QAction(QStringLiteral("Inne okno"), &okno));
        trzeci->addWidget(c2);
        trzeci->addWidget(modele);
        trzeci->addWidget(inne);
        siatka->addLayout(trzeci, 3, 0, 1, 2);
        QObject::connect(wgPoprzedniej, &QToolButton::clicked, [this] { ++klikniecia; });
        list::installEnterAsTab(&okno);
        pokaz(c);
    }
};

}  // namespace

TEST_F(PrzyciskiObok, EnterOmijaMalePrzyciskiObokPolaIDaty) {
    ASSERT_TRUE(c->hasFocus());
    nacisnij(Qt::Key_Return);
    EXPECT_TRUE(data->hasFocus()) << QApplication::focusWidget()->metaObject()->className();
    data->setText(QStringLiteral("14.12.2026"));
    nacisnij(Qt::Key_Return);
    EXPECT_TRUE(przelacznik->hasFocus()) << QApplication::focusWidget()->metaObject()->className();
    EXPECT_EQ(data->date(), QDate(2026, 12, 14));
    for (QWidget* w : {static_cast<QWidget*>(lista), static_cast<QWidget*>(wgPoprzedniej),
                       static_cast<QWidget*>(dzis)})
        EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(zapisz->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(wgPoprzedniej, Qt::LeftButton);
    EXPECT_EQ(klikniecia, 1);
}

// A captioned button beside a box takes no focus either when a key of the box does its work; one
// without such a key keeps its focus.
TEST_F(PrzyciskiObok, ButtonReachedByAKeyOfTheBoxTakesNoFocus) {
    EXPECT_EQ(modele->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(inne->focusPolicy(), Qt::NoFocus);
}
