/*
 * Exercises the lookup list control on its own, bound to the fixture's taxpayer dataset: its first
 * row (empty entry or header), column widths and the lines drawn between them, incremental search,
 * the scroll bar, keyboard, wheel and mouse choice, and auto-scroll while dragging. Each test
 * builds a list with lista, sizes it with wysokosc, and asserts on the control's accessors and on
 * the current taxpayer or register record. Timers come from the fixture's hand-fired factory, so
 * auto-scroll steps happen only on odpal, and advancing ui.tick models the pause that ends a
 * search.
 */
#include <QImage>
#include <QScrollBar>

#include "LookupFixture.h"

using namespace rpr;
using namespace rpr::test;

namespace {

class ListaTest : public LookupTest {
protected:
    // Parented to the fixture window and keyed on the taxpayer Id; pola is a semicolon-separated
    // field list. The loops below delete each list themselves so the cases do not pile up in the
    // window.
    TQVDBLookupList* lista(const QString& pola = QStringLiteral("Nazwa")) {
        auto* l = new TQVDBLookupList(&okno);
        l->setObjectName(QStringLiteral("DBLookupListFirmyEdit"));
        l->setLookupSource(&srcFirmy);
        l->setLookupField(QStringLiteral("Id"));
        l->setLookupDisplay(pola);
        l->show();
        return l;
    }
    // Height of a list with `wiersze` rows.
    static int wysokosc(TQVDBLookupList* l, int wiersze) { return wiersze * l->ItemHeight() + 4; }
    // Gives three fields their own display labels, so a header row shows these instead of titles
    // made from field names.
    void etykiety() {
        firmy.fieldByName(QStringLiteral("Kodfirmy")).displayLabel = QStringLiteral("Kod");
        firmy.fieldByName(QStringLiteral("Nazwa")).displayLabel = QStringLiteral("Nazwa firmy");
        firmy.fieldByName(QStringLiteral("Nip")).displayLabel = QStringLiteral("NIP");
    }
};

}  // namespace

TEST_F(ListaTest, PierwszyWierszPustyAlboNaglowek) {
    etykiety();
    struct Przypadek {
        QString displayEmpty;
        bool naglowek;
        QString szerokosci;
        QStringList pierwszy;
    };
    // Each case is empty text, header flag, width string and expected first row. The third case
    // shows the empty-text row winning over a header, and the fourth shows that widths alone bring
    // no first row.
    const Przypadek przypadki[] = {
        {QStringLiteral("(brak)"), false, {}, {QStringLiteral("(brak)")}},
        {{},
         true,
         QStringLiteral("230;150;"),
         {QStringLiteral("Kod"), QStringLiteral("Nazwa firmy"), QStringLiteral("NIP")}},
        {QStringLiteral("(brak)"), true, {}, {QStringLiteral("(brak)")}},
        {{}, false, QStringLiteral("230;150;"), {}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.displayEmpty.toStdString() + (p.naglowek ? " header " : " ") +
                     p.szerokosci.toStdString());
        TQVDBLookupList* l = lista(QStringLiteral("Kodfirmy;Nazwa;Nip"));
        l->resize(600, wysokosc(l, 5));
        l->setDisplayEmpty(p.displayEmpty);
        l->setDisplayFieldsHeader(p.naglowek);
        l->setDropDownLookupWidth(p.szerokosci);
        EXPECT_EQ(l->EmptyRowVisible(), !p.pierwszy.isEmpty());
        EXPECT_EQ(l->FirstRowTexts(), p.pierwszy);
        // At five rows of height, a shown first row leaves four rows for data, otherwise all five
        // hold data.
        EXPECT_EQ(l->DataRowCount(), p.pierwszy.isEmpty() ? 5 : 4);
        delete l;
    }
}

// Fields without a label of their own get titles spelled as words, not their raw names.
TEST_F(ListaTest, NaglowekBezEtykietPokazujeCzytelneTytuly) {
    // Reopens the taxpayer dataset with aliased columns, so two fields carry compound names and
    // none has a label.
    firmy.close();
    firmy.setCommandText(QStringLiteral(
        "SELECT Id, Kodfirmy, Nazwa AS NazwaFirmy, Nip, Kodfirmy AS KodMInst FROM TFirmy"));
    firmy.open();
    TQVDBLookupList* l = lista(QStringLiteral("Kodfirmy;NazwaFirmy;Nip;KodMInst"));
    l->setDisplayFieldsHeader(true);
    l->setDropDownLookupWidth(QStringLiteral("90;200;100;"));
    EXPECT_EQ(l->FirstRowTexts(), (QStringList{QStringLiteral("Kod firmy"), QStringLiteral("Nazwa firmy"),
                                               QStringLiteral("NIP"), QStringLiteral("Kod miejsca")}));
    // A label set by the dataset wins.
    firmy.fieldByName(QStringLiteral("Nip")).displayLabel = QStringLiteral("NIP firmy");
    // The label is read again when the texts are asked for, so setting it after the list was built
    // still takes effect.
    EXPECT_EQ(l->FirstRowTexts().value(2), QStringLiteral("NIP firmy"));
}

TEST_F(ListaTest, SzerokosciKolumnZDropDownLookupWidth) {
    TQVDBLookupList* l = lista(QStringLiteral("Kodfirmy;Nazwa;Nip"));
    l->setDropDownLookupWidth(QStringLiteral("230;150;"));
    // Widths 230 and 150 come from the string and x accumulates 0, 230, 380; the last column gets
    // what remains of 600, so 600 - 380 = 220.
    const auto kolumny = l->ColumnLayout(600, true);
    ASSERT_EQ(kolumny.size(), 3u);
    EXPECT_EQ(kolumny[0].x, 0);
    EXPECT_EQ(kolumny[0].szerokosc, 230);
    EXPECT_EQ(kolumny[1].x, 230);
    EXPECT_EQ(kolumny[1].szerokosc, 150);
    EXPECT_EQ(kolumny[2].x, 380);
    EXPECT_EQ(kolumny[2].szerokosc, 220);

    // Without the widths: display width in "M"s plus 4 pixels.
    firmy.fieldByName(QStringLiteral("Kodfirmy")).displayWidth = 6;
    const int m = l->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    // With false the width string is ignored and each column follows its field's display width in
    // M characters plus 4.
    const auto bez = l->ColumnLayout(600, false);
    EXPECT_EQ(bez[0].szerokosc, 6 * m + 4);
    EXPECT_EQ(bez[1].szerokosc, 100 * m + 4);  // a text field is as wide as its size
    EXPECT_EQ(bez[2].szerokosc, 0);            // nothing remains for the last one

    // Drawn: lines between the columns, none inside them.
    l->resize(600 + 4, wysokosc(l, 3));
    pokaz(l);
    const QImage obraz = l->grab().toImage();
    // The separator uses the Button colour, or Mid when Button equals the background, so the line
    // would not vanish into Base.
    const QColor linia = l->palette().color(QPalette::Base) == l->palette().color(QPalette::Button)
                             ? l->palette().color(QPalette::Mid)
                             : l->palette().color(QPalette::Button);
    const int y = 2 + l->ItemHeight() + l->ItemHeight() / 2;  // the second data row
    // 229 and 379 are the last pixels of the first two columns (230 - 1 and 380 - 1), where
    // separators are expected; 370 lies inside the second column.
    EXPECT_EQ(obraz.pixelColor(2 + 229, y), linia);
    EXPECT_EQ(obraz.pixelColor(2 + 379, y), linia);
    EXPECT_NE(obraz.pixelColor(2 + 370, y), linia);
}

TEST_F(ListaTest, WyszukiwanieOdPoczatkuINowyTekstPoPrzerwie) {
    TQVDBLookupList* l = lista();
    pokaz(l);
    // Lower-case input still matches; the search text is kept upper-cased and the taxpayer dataset
    // moves to the found record 4.
    wpisz(l, QStringLiteral("z"));
    EXPECT_EQ(l->Value(), QStringLiteral("4"));
    EXPECT_EQ(l->SearchText(), QStringLiteral("Z"));
    EXPECT_EQ(biezacaFirma(), 4);
    // Only the failing letter is dropped: the E that still matched stays in the search text.
    wpisz(l, QStringLiteral("Ex"));  // "Zex" matches nothing: the text stays
    EXPECT_EQ(l->SearchText(), QStringLiteral("Ze"));
    EXPECT_EQ(l->Value(), QStringLiteral("4"));

    // A gap of 2001 ticks starts a fresh search, so the next letter replaces the text instead of
    // extending it, landing on taxpayer 1.
    ui.tick += 2001;
    wpisz(l, QStringLiteral("ż"));
    EXPECT_EQ(l->Value(), QStringLiteral("1"));
    EXPECT_EQ(l->SearchText(), QStringLiteral("Ż"));

    // A gap of 1500 still extends the text, which puts the reset threshold somewhere between 1500
    // and 2001.
    ui.tick += 1500;
    wpisz(l, QStringLiteral("a"));
    EXPECT_EQ(l->SearchText(), QStringLiteral("Ża"));
    // Each Backspace drops one character; emptying the text keeps the chosen row, and searching
    // moves the record without filtering the dataset.
    klawisz(l, Qt::Key_Backspace);
    klawisz(l, Qt::Key_Backspace);
    EXPECT_EQ(l->SearchText(), QString());
    EXPECT_EQ(l->Value(), QStringLiteral("1"));
    EXPECT_FALSE(firmy.filtered());
}

TEST_F(ListaTest, PasekPrzewijaniaWedlugLiczbyRekordow) {
    struct Przypadek {
        bool useRecordCount;
        int wiersze;
        bool widoczny;
        int maksimum;
    };
    // With four taxpayers: by record count the bar shows only when fewer rows fit than records and
    // its maximum is 4; otherwise it uses a fixed 0..2 range, still shown at four rows and hidden
    // at six.
    const Przypadek przypadki[] = {
        {false, 3, true, 2}, {true, 3, true, 4},   {false, 4, true, 2},
        {true, 4, false, 0}, {false, 6, false, 0},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::to_string(p.wiersze) + (p.useRecordCount ? " by record count" : ""));
        TQVDBLookupList* l = lista();
        l->setUseRecordCount(p.useRecordCount);
        l->resize(200, wysokosc(l, p.wiersze));
        pokaz();
        EXPECT_EQ(l->ScrollBar()->isVisible(), p.widoczny);
        if (p.widoczny) {
            EXPECT_EQ(l->ScrollBar()->maximum(), p.maksimum);
            firmy.setRecNo(3);
            // By record count the bar's value is the record number; otherwise record 3 maps to 1
            // and the last record to 2.
            EXPECT_EQ(l->ScrollBar()->value(), p.useRecordCount ? 3 : 1);
            firmy.last();
            EXPECT_EQ(l->ScrollBar()->value(), p.useRecordCount ? 4 : 2);
            // At the last record the view ends on it, e.g. top row 1 for three visible rows.
            EXPECT_EQ(l->TopRow(), 4 - l->DataRowCount());
        }
        delete l;
    }
}

TEST_F(ListaTest, KlawiszeWybierajaAKolkoPrzewija) {
    TQVDBLookupList* l = lista();
    // The empty-text row makes an empty value the starting choice.
    l->setDisplayEmpty(QStringLiteral("(brak)"));
    l->resize(200, wysokosc(l, 4));
    pokaz(l);
    EXPECT_EQ(l->Value(), QString());
    struct Krok {
        int klawisz;
        QString wartosc;
    };
    // With the empty row and three data rows, Down and Up step one row, Home goes to the first
    // data row, Up from there reaches the empty row and stops; paging moves two rows, and PageUp
    // stops at taxpayer 1 rather than the empty row.
    const Krok kroki[] = {
        {Qt::Key_Down, QStringLiteral("1")},
        {Qt::Key_Down, QStringLiteral("2")},
        {Qt::Key_End, QStringLiteral("4")},
        {Qt::Key_Home, QStringLiteral("1")},
        {Qt::Key_Up, QString()},
        {Qt::Key_Up, QString()},
        {Qt::Key_PageDown, QStringLiteral("2")},
        {Qt::Key_PageDown, QStringLiteral("4")},
        {Qt::Key_PageUp, QStringLiteral("2")},
        {Qt::Key_PageUp, QStringLiteral("1")},
    };
    for (const auto& k : kroki) {
        klawisz(l, k.klawisz);
        EXPECT_EQ(l->Value(), k.wartosc) << "after key " << k.klawisz;
    }
    // The wheel moves through the dataset without choosing.
    kolko(l, -120);
    EXPECT_EQ(biezacaFirma(), 2);
    kolko(l, -120, Qt::ControlModifier);
    EXPECT_EQ(biezacaFirma(), 4);
    kolko(l, 120, Qt::ShiftModifier);
    EXPECT_EQ(biezacaFirma(), 1);
    EXPECT_EQ(l->Value(), QStringLiteral("1"));

    // A read-only list does not choose.
    l->setReadOnly(true);
    klawisz(l, Qt::Key_Down);
    EXPECT_EQ(l->Value(), QStringLiteral("1"));
}

TEST_F(ListaTest, MyszWybieraWierszIPustaWartosc) {
    TQVDBLookupList* l = lista();
    // Bound to the register's PodatnikID, a click writes the chosen key into the current register
    // record.
    l->setDataSource(&srcKasy);
    l->setDataField(QStringLiteral("PodatnikID"));
    l->setDisplayEmpty(QStringLiteral("(brak)"));
    l->resize(200, wysokosc(l, 5));
    pokaz(l);
    int klikniecia = 0;
    l->OnClick = [&] { ++klikniecia; };
    const int ih = l->ItemHeight();
    // The third data row lies at 3 * ih because row 0 is the empty-text row.
    QTest::mouseClick(l, Qt::LeftButton, {},
                      QPoint(20, 2 + 3 * ih + ih / 2));  // the third data row
    EXPECT_EQ(podatnikKasy().toInt(), 3);
    EXPECT_EQ(l->Value(), QStringLiteral("3"));
    // Clicking the empty row writes null into the register field.
    QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(20, 2 + ih / 2));  // the first row
    EXPECT_TRUE(podatnikKasy().isNull());
    EXPECT_EQ(biezacaFirma(), 3);  // choosing nothing leaves the list where it was
    // OnClick fires for the empty-row click as well.
    EXPECT_EQ(klikniecia, 2);
}

TEST_F(ListaTest, PrzeciaganiePozaListePrzewijaSamo) {
    // The interval shrinks as the pointer goes further past the rows: 200 at 0, 140 at 4, and 10
    // far away.
    EXPECT_EQ(TQVDBLookupList::ScrollInterval(0), 200);
    EXPECT_EQ(TQVDBLookupList::ScrollInterval(4), 140);
    EXPECT_EQ(TQVDBLookupList::ScrollInterval(100), 10);

    TQVDBLookupList* l = lista();
    l->resize(200, wysokosc(l, 2));
    pokaz(l);
    const int ih = l->ItemHeight();
    QTest::mousePress(l, Qt::LeftButton, {}, QPoint(20, 2 + ih / 2));
    EXPECT_EQ(l->Value(), QStringLiteral("1"));
    // A move with the left button held, 2 pixels below the bottom edge of the widget.
    QMouseEvent ruch(QEvent::MouseMove, QPointF(20, l->height() + 2),
                     l->mapToGlobal(QPointF(20, l->height() + 2)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(l, &ruch);
    auto& zegar = reczny(l->ScrollTimer());
    ASSERT_TRUE(zegar.aktywny());
    EXPECT_EQ(zegar.interwal(), TQVDBLookupList::ScrollInterval(5));  // 5 pixels below the rows
    // The second odpal passes its running check only because each step starts the timer again.
    zegar.odpal();
    EXPECT_EQ(l->Value(), QStringLiteral("2"));
    zegar.odpal();
    EXPECT_EQ(l->Value(), QStringLiteral("3"));
    // Two rows fit, so with record 3 chosen the view has scrolled down by one.
    EXPECT_EQ(l->TopRow(), 1);
    QTest::mouseRelease(l, Qt::LeftButton, {}, QPoint(20, l->height() + 2));
    // Releasing the button stops the auto-scroll.
    EXPECT_FALSE(zegar.aktywny());
}
