/*
 * Tests the lookup combo over the fixture's firmy list, with kasy as the record whose PodatnikID
 * it writes, read back through podatnikKasy(). The tests cover the drop-down list's row count,
 * width and position, keys, wheel and mouse clicks on the open and closed list, clearing with
 * Delete, Tab, the painting of several display fields, search settings taken from preferences, and
 * reading the list only when it is needed. Most tests get their combo from combo() and call pokaz
 * before sending keys. The open list's keys and clicks change only the box text, and the value is
 * written when the list closes with a choice.
 */
#include <QImage>
#include <QLineEdit>
#include <QStyle>

#include "LookupFixture.h"
#include "shell/lookup/UstawieniaWyszukiwania.h"

using namespace rpr;
using namespace rpr::test;
using rpr::db::DataSet;
using rpr::db::DataSource;

// The dataset holds the first three companies, so the row count shows whether the empty row and
// the record count are added on top of DropDownCount or are capped by it.
TEST_F(LookupTest, LiczbaWierszyRozwijanejListy) {
    DataSet trzy;
    trzy.setConnection(&db.conn());
    trzy.setCommandText(QStringLiteral("SELECT Id, Nazwa FROM TFirmy WHERE Id < 4 ORDER BY Id"));
    trzy.open();
    DataSource srcTrzy(nullptr, &trzy);
    struct Przypadek {
        bool useRecordCount;
        QString displayEmpty;
        int dropDownCount;
        int wiersze;
    };
    // Traced: 3 rows plus the "(brak)" row gives 4, within 8. Without the record count the list
    // keeps all 8. With no empty text it keeps the 3 rows. A count of 2 cuts 4 down to 2. A count
    // of 80 is capped at 50, and a count of 0 still gives 1 row.
    const Przypadek przypadki[] = {
        {true, QStringLiteral("(brak)"), 8, 4},
        {false, QStringLiteral("(brak)"), 8, 8},
        {true, {}, 8, 3},
        {true, QStringLiteral("(brak)"), 2, 2},
        {false, {}, 80, 50},
        {false, {}, 0, 1},
    };
    pokaz();
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::to_string(p.dropDownCount) +
                     (p.useRecordCount ? " by record count " : " ") + p.displayEmpty.toStdString());
        TQVDBLookupCombo c(&okno);
        c.setLookupSource(&srcTrzy);
        c.setLookupField(QStringLiteral("Id"));
        c.setLookupDisplay(QStringLiteral("Nazwa"));
        c.setUseRecordCount(p.useRecordCount);
        c.setDisplayEmpty(p.displayEmpty);
        c.setDropDownCount(p.dropDownCount);
        c.show();
        // DropDownRows is checked before the list opens, and then the real list must agree with
        // it.
        EXPECT_EQ(c.DropDownRows(), p.wiersze);
        c.DropDown();
        ASSERT_TRUE(c.ListVisible());
        // The list is the rows' height plus two pixels, e.g. 4 rows of 16 pixels give 66.
        EXPECT_EQ(c.DataList()->height(), p.wiersze * c.DataList()->ItemHeight() + 2);
        EXPECT_EQ(c.DataList()->RowCount(), p.wiersze);
        // The list is closed without a choice, so nothing is written before the next case's combo.
        c.CloseUp(false);
    }
}

// Each column is displayWidth widths of 'M' plus 4 pixels, and the scroll bar comes on top. For
// example, with an 'M' of 8 and a scroll bar of 16: 44 + 84 + 16 = 144.
TEST_F(LookupTest, SzerokoscRozwijanejListy) {
    firmy.fieldByName(QStringLiteral("Kodfirmy")).displayWidth = 5;
    firmy.fieldByName(QStringLiteral("Nazwa")).displayWidth = 10;
    TQVDBLookupCombo* c = combo();
    const int m = c->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    const int suma = (5 * m + 4) + (10 * m + 4) +
                     c->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, c);
    c->resize(100, c->height());
    // Before any width is set, the list takes the combo's own width of 100.
    EXPECT_EQ(c->DropDownListWidth(1280), 100);
    c->setDropDownWidth(250);
    EXPECT_EQ(c->DropDownListWidth(1280), 250);
    c->setDropDownWidth(-1);
    // A width of -1 asks for the columns' sum, but never less than the combo, so 144 becomes
    // max(100, 144).
    EXPECT_EQ(c->DropDownListWidth(1280), std::max(100, suma));
    EXPECT_EQ(c->DropDownListWidth(120), 120);  // never wider than the screen
    c->resize(1000, c->height());
    // A combo wider than the columns' sum gives its width to the list.
    EXPECT_EQ(c->DropDownListWidth(1280), 1000);
}

// DropDownPosition is static and works on plain rectangles. Each case fixes the combo's rectangle,
// the 300×200 list, the screen and the alignment, and checks the top-left point and whether the
// list opens upwards.
TEST_F(LookupTest, PolozenieRozwijanejListy) {
    struct Przypadek {
        const char* opis;
        QRect combo;
        TDropDownAlign wyrownanie;
        QRect ekran;
        QPoint miejsce;
        bool wGore;
    };
    const QSize lista(300, 200);
    const QRect ekran(0, 0, 1280, 1024);
    // Traced: left alignment puts the list at x 100 and y 100+24. Right alignment gives
    // 100+200-300 = 0, and centred gives 100+(200-300)/2 = 50. At the bottom, 924+200 passes 1024,
    // so the list goes above at 900-200 = 700. At the right edge, 1200+300 passes 1280, so x
    // becomes 1280-300 = 980. A right-aligned x of -80 is held at 0. On the second screen, 1200 is
    // held at that screen's left edge, 1280.
    const Przypadek przypadki[] = {
        {"below, left", {100, 100, 200, 24}, TDropDownAlign::daLeft, ekran, {100, 124}, false},
        {"below, right", {100, 100, 200, 24}, TDropDownAlign::daRight, ekran, {0, 124}, false},
        {"below, centred", {100, 100, 200, 24}, TDropDownAlign::daCenter, ekran, {50, 124}, false},
        {"above at the bottom",
         {100, 900, 200, 24},
         TDropDownAlign::daLeft,
         ekran,
         {100, 700},
         true},
        {"moved left at the right edge",
         {1200, 100, 60, 24},
         TDropDownAlign::daLeft,
         ekran,
         {980, 124},
         false},
        {"never left of the screen",
         {20, 100, 200, 24},
         TDropDownAlign::daRight,
         ekran,
         {0, 124},
         false},
        {"second screen",
         {1300, 100, 200, 24},
         TDropDownAlign::daRight,
         {1280, 0, 1280, 1024},
         {1280, 124},
         false},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // The flag starts as the opposite of the expected value, so the check proves the function
        // writes it.
        bool wGore = !p.wGore;
        EXPECT_EQ(TQVDBLookupCombo::DropDownPosition(p.combo, lista, p.ekran, p.wyrownanie, &wGore),
                  p.miejsce);
        EXPECT_EQ(wGore, p.wGore);
    }
}

// Alt+Down opens the list as the active popup just under the combo, standing on the current key 1.
// Down inside it changes only the box text, and Alt+Up takes that row, so key 2 is written then.
// Each of the two handlers runs once.
TEST_F(LookupTest, AltStrzalkiOtwierajaIZamykajaListe) {
    TQVDBLookupCombo* c = combo();
    int otwarcia = 0, zamkniecia = 0;
    c->OnDropDown = [&] { ++otwarcia; };
    c->OnCloseUp = [&] { ++zamkniecia; };
    pokaz(c);
    klawisz(c, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(c->ListVisible());
    EXPECT_TRUE(c->DataList()->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), c->DataList());
    EXPECT_EQ(c->DataList()->geometry().topLeft(), c->mapToGlobal(QPoint(0, c->height())));
    EXPECT_EQ(c->DataList()->Value(), QStringLiteral("1"));
    EXPECT_EQ(c->BoxText(), QStringLiteral("Żak Sp. z o.o."));
    klawisz(c, Qt::Key_Down);
    EXPECT_EQ(c->BoxText(), QStringLiteral("ABC Handel"));
    klawisz(c, Qt::Key_Up, Qt::AltModifier);
    EXPECT_FALSE(c->ListVisible());
    EXPECT_FALSE(c->DataList()->isVisible());
    EXPECT_EQ(podatnikKasy().toInt(), 2);
    EXPECT_EQ(otwarcia, 1);
    EXPECT_EQ(zamkniecia, 1);

    c->setReadOnly(true);  // a combo that cannot change its value does not open
    klawisz(c, Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(c->ListVisible());
}

// Delete clears only without modifiers and only when the flag is on. The flag is set through
// setEscapeClear and read back through DeleteKeyClear.
TEST_F(LookupTest, DeleteCzysciWartosc) {
    struct Przypadek {
        Qt::KeyboardModifiers mods;
        bool deleteKeyClear;
        bool czysci;
    };
    const Przypadek przypadki[] = {
        {Qt::NoModifier, true, true},
        {Qt::NoModifier, false, false},
        {Qt::ShiftModifier, true, false},
        {Qt::ControlModifier, true, false},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::to_string(int(p.mods)) + (p.deleteKeyClear ? " clears" : " keeps"));
        // Any pending edit on kasy is cancelled, so each case starts from key 1, Żak.
        kasy.cancel();
        TQVDBLookupCombo* c = combo();
        c->setDisplayEmpty(QStringLiteral("(brak)"));
        c->setEscapeClear(p.deleteKeyClear);
        EXPECT_EQ(c->DeleteKeyClear(), p.deleteKeyClear);
        pokaz(c);
        c->show();
        c->setFocus();
        klawisz(c, Qt::Key_Delete, p.mods);
        EXPECT_EQ(podatnikKasy().isNull(), p.czysci);
        // A cleared combo shows its DisplayEmpty text, and its key is null.
        EXPECT_EQ(c->Text(),
                  p.czysci ? QStringLiteral("(brak)") : QStringLiteral("Żak Sp. z o.o."));
        EXPECT_EQ(c->KeyValue().isNull(), p.czysci);
        delete c;
    }
}

// The list is opened and moved to row 2 before Tab. With TabSelects, Tab takes row 2 and the focus
// stays on the combo. With plain Tab, the list closes without a choice and the focus moves to the
// next line edit.
TEST_F(LookupTest, TabWybieraTylkoZTabSelects) {
    for (bool tabSelects : {true, false}) {
        SCOPED_TRACE(tabSelects ? "TabSelects" : "plain Tab");
        kasy.cancel();
        TQVDBLookupCombo* c = combo();
        auto* nastepny = new QLineEdit(&okno);
        c->show();
        nastepny->show();
        c->setTabSelects(tabSelects);
        pokaz(c);
        klawisz(c, Qt::Key_Down, Qt::AltModifier);
        klawisz(c, Qt::Key_Down);
        klawisz(c, Qt::Key_Tab);
        EXPECT_FALSE(c->ListVisible());
        EXPECT_EQ(podatnikKasy().toInt(), tabSelects ? 2 : 1);
        EXPECT_EQ(QApplication::focusWidget(), tabSelects ? static_cast<QWidget*>(c) : nastepny);
        delete nastepny;
        delete c;
    }
}

// With the list closed, arrows and the wheel write the next or previous row at once and move
// firmy's current record too. Up on the first row stays there.
TEST_F(LookupTest, StrzalkiIKolkoPrzyZamknietejLiscie) {
    TQVDBLookupCombo* c = combo();
    pokaz(c);
    klawisz(c, Qt::Key_Down);
    EXPECT_EQ(podatnikKasy().toInt(), 2);
    EXPECT_EQ(biezacaFirma(), 2);
    klawisz(c, Qt::Key_Up);
    klawisz(c, Qt::Key_Up);
    EXPECT_EQ(podatnikKasy().toInt(), 1);
    c->ResetField();
    EXPECT_TRUE(podatnikKasy().isNull());
    klawisz(c, Qt::Key_Down);  // no key chosen: the first row
    EXPECT_EQ(podatnikKasy().toInt(), 1);
    // One wheel notch down (-120) moves to the next row, like Down.
    kolko(c, -120);
    EXPECT_EQ(podatnikKasy().toInt(), 2);
    kolko(c, -120, Qt::AltModifier);
    EXPECT_TRUE(c->ListVisible());
    kolko(c->DataList(), 120, Qt::AltModifier);  // the open list gets the wheel
    EXPECT_FALSE(c->ListVisible());
}

// With all fields displayed, the text joins the columns with ", ", and the box paints each column
// apart.
TEST_F(LookupTest, WszystkiePolaWKolumnachPola) {
    firmy.fieldByName(QStringLiteral("Kodfirmy")).displayWidth = 4;
    TQVDBLookupCombo* c = combo();
    c->setDisplayAllFields(true);
    EXPECT_EQ(c->Text(), QStringLiteral("ŻAK, Żak Sp. z o.o."));
    EXPECT_EQ(c->BoxColumns(),
              (QStringList{QStringLiteral("ŻAK"), QStringLiteral("Żak Sp. z o.o.")}));
    pokaz();
    const QImage obraz = c->grab().toImage();
    const int m = c->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    const QRect tekst = c->TextRect();
    // The separator is painted in the Button colour, or in Mid when Button matches the Base
    // background and would not show.
    const QColor linia = c->palette().color(QPalette::Base) == c->palette().color(QPalette::Button)
                             ? c->palette().color(QPalette::Mid)
                             : c->palette().color(QPalette::Button);
    // The pixel checked is the last one of the first column, 4 'M' widths plus 4, e.g. left+35 for
    // an 'M' of 8.
    EXPECT_EQ(obraz.pixelColor(tekst.left() + 4 * m + 4 - 1, tekst.center().y()), linia);
}

// Rows begin one pixel down, and the empty row is row 0. So y = 1 + 3·ih + ih/2 falls in the
// middle of the third company, e.g. 57 for ih 16.
TEST_F(LookupTest, KlikniecieWierszaListyWybieraIZamyka) {
    TQVDBLookupCombo* c = combo();
    c->setDisplayEmpty(QStringLiteral("(brak)"));
    pokaz(c);
    c->DropDown();
    ASSERT_TRUE(c->ListVisible());
    const int ih = c->DataList()->ItemHeight();
    QTest::mouseClick(c->DataList(), Qt::LeftButton, {}, QPoint(20, 1 + 3 * ih + ih / 2));
    EXPECT_FALSE(c->ListVisible());
    EXPECT_EQ(podatnikKasy().toInt(), 3);
    EXPECT_EQ(c->Text(), QStringLiteral("Łan i Syn"));

    c->DropDown();
    QTest::mouseClick(c->DataList(), Qt::LeftButton, {}, QPoint(20, 1 + ih / 2));  // the empty row
    EXPECT_FALSE(c->ListVisible());
    EXPECT_TRUE(podatnikKasy().isNull());
    EXPECT_EQ(c->Text(), QStringLiteral("(brak)"));
}

// A press outside the list closes it without a choice. Down had moved the list to row 2, yet key 1
// stays.
TEST_F(LookupTest, KlikniecieObokListyZamykaBezWyboru) {
    TQVDBLookupCombo* c = combo();
    pokaz(c);
    c->DropDown();
    klawisz(c, Qt::Key_Down);
    const QPoint obok(-20, -20);
    QMouseEvent klik(QEvent::MouseButtonPress, QPointF(obok),
                     c->DataList()->mapToGlobal(QPointF(obok)), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(c->DataList(), &klik);
    EXPECT_FALSE(c->ListVisible());
    EXPECT_EQ(podatnikKasy().toInt(), 1);
    EXPECT_EQ(c->Text(), QStringLiteral("Żak Sp. z o.o."));
}

// Keys sent to the open list widget act as the combo's own: End goes to the last row and Return
// takes it, Home and then Escape take nothing.
TEST_F(LookupTest, KlawiszeOtwartejListyTrafiajaDoCombo) {
    TQVDBLookupCombo* c = combo();
    pokaz(c);
    c->DropDown();
    QWidget* lista = c->DataList();
    klawisz(lista, Qt::Key_End);
    EXPECT_EQ(c->BoxText(), QStringLiteral("Zebra 'Kwiaciarnia'"));
    klawisz(lista, Qt::Key_Return);
    EXPECT_FALSE(c->ListVisible());
    EXPECT_EQ(podatnikKasy().toInt(), 4);

    c->DropDown();
    klawisz(lista, Qt::Key_Home);
    klawisz(lista, Qt::Key_Escape);
    EXPECT_FALSE(c->ListVisible());
    EXPECT_EQ(podatnikKasy().toInt(), 4);
    EXPECT_EQ(c->Text(), QStringLiteral("Zebra 'Kwiaciarnia'"));
}

// Before any preferences are set, the taxpayers' list filters with no delay.
TEST_F(LookupTest, UstawieniaWyszukiwaniaZPreferencji) {
    TQVDBLookupCombo* c = combo();
    ZastosujUstawieniaWyszukiwania(*c, ListaWyszukiwania::Podatnicy);
    EXPECT_TRUE(c->UseFilter());
    EXPECT_EQ(c->DelayFilterTime(), 0);

    class Ustawienia : public UstawieniaWyszukiwania {
    public:
        // Towary turns the filter off with a delay of 300, and every other list filters after
        // 1500.
        UstawienieWyszukiwania dla(ListaWyszukiwania l) const override {
            if (l == ListaWyszukiwania::Towary) return {false, 300};
            return {true, 1500};
        }
    } ustawienia;
    UstawUstawieniaWyszukiwania(&ustawienia);
    ZastosujUstawieniaWyszukiwania(*c, ListaWyszukiwania::Towary);
    EXPECT_FALSE(c->UseFilter());
    EXPECT_EQ(c->DelayFilterTime(), 300);
    ZastosujUstawieniaWyszukiwania(*c, ListaWyszukiwania::Kasy);
    EXPECT_TRUE(c->UseFilter());
    EXPECT_EQ(c->DelayFilterTime(), 1500);
    // The settings object is withdrawn before this local goes out of scope.
    WycofajUstawieniaWyszukiwania(&ustawienia);
}

// A list read only when needed: a box over a closed list asks for it when it gets the focus,
// drops down or is to show a key, once, and shows the key's row from it; a box that only shows
// its empty value never asks.
TEST_F(LookupTest, ListaCzytanaGdyPotrzebna) {
    // The ways a box can be used, from only shown to given a key.
    enum class Uzycie { Pokazanie, Fokus, Rozwiniecie, Klucz };
    const struct {
        const char* nazwa;
        Uzycie uzycie;
        int prosby;
        QString tekst;
    } przypadki[] = {{"shown", Uzycie::Pokazanie, 0, QStringLiteral("(brak)")},
                     {"focused", Uzycie::Fokus, 1, QStringLiteral("(brak)")},
                     {"dropped down", Uzycie::Rozwiniecie, 1, QStringLiteral("Żak Sp. z o.o.")},
                     {"given a key", Uzycie::Klucz, 1, QStringLiteral("ABC Handel")}};
    pokaz();
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Each case starts with the list unread, so only OnListNeeded can open it.
        firmy.close();
        TQVDBLookupCombo c(&okno);
        c.setLookupSource(&srcFirmy);
        c.setLookupField(QStringLiteral("Id"));
        // Two fields are displayed, and index 1 makes Nazwa the shown text.
        c.setLookupDisplay(QStringLiteral("Kodfirmy;Nazwa"));
        c.setLookupDisplayIndex(1);
        c.setDisplayEmpty(QStringLiteral("(brak)"));
        int prosby = 0;
        // Opening firmy here is the only way the list gets read, so the count tells how often the
        // box asked.
        c.OnListNeeded = [&] {
            ++prosby;
            firmy.open();
        };
        c.show();
        // Traced: showing alone asks nothing and keeps "(brak)". Focus asks once. Dropping down
        // asks, Down leaves the empty row for the first company and Return takes it. Key 2 asks
        // and shows its name.
        switch (p.uzycie) {
            case Uzycie::Pokazanie:
                break;
            case Uzycie::Fokus:
                c.setFocus(Qt::OtherFocusReason);
                break;
            case Uzycie::Rozwiniecie:
                c.DropDown();
                EXPECT_TRUE(c.ListVisible());
                klawisz(&c, Qt::Key_Down);
                klawisz(&c, Qt::Key_Return);
                break;
            case Uzycie::Klucz:
                c.setKeyValue(2);
                break;
        }
        EXPECT_EQ(prosby, p.prosby);
        EXPECT_EQ(firmy.active(), p.prosby > 0);
        EXPECT_EQ(c.Text(), p.tekst);
        c.setFocus(Qt::OtherFocusReason);
        c.setKeyValue(1);
        EXPECT_EQ(prosby, 1);  // once the list is read, never again
    }
}
