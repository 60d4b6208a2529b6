/*
 * Tests the filter that typing in a lookup list puts on the shared firmy dataset. A grid on a
 * second data source over firmy shows that another window sees the filtered rows while the list is
 * open. Typed text becomes a LIKE filter on every displayed field. It is applied at once, or, with
 * a delay, when a timer fired by hand through reczny goes off, and Enter applies it even while it
 * is still pending. The tests check that the filter is removed when the list closes, when its
 * window is deleted and when a standalone list is deleted, and which value, if any, is taken.
 */
#include <memory>

#include "LookupFixture.h"
#include "shell/db/Kontrolki.h"

using namespace rpr;
using namespace rpr::test;
using rpr::db::DataSource;

namespace {

// Each test owns a fresh grid, created after the base fixture is set up.
class FiltrTest : public LookupTest {
protected:
    DataSource srcSiatki{nullptr, &firmy};  // another window's grid on the same shared dataset
    std::unique_ptr<rpr::db::DBGrid> siatka;

    void SetUp() override {
        LookupTest::SetUp();
        siatka = std::make_unique<rpr::db::DBGrid>();
        siatka->setDataSource(&srcSiatki);
    }
    void TearDown() override {
        // The grid is released before the base fixture's teardown.
        siatka.reset();
        LookupTest::TearDown();
    }
    // How many rows the other window's grid sees.
    int wierszeSiatki() { return siatka->model()->rowCount(); }

    // A shown combo that filters after the given delay in milliseconds, 0 meaning at once.
    TQVDBLookupCombo* comboZFiltrem(int opoznienie) {
        TQVDBLookupCombo* c = combo();
        c->setUseFilter(true);
        c->setDelayFilterTime(opoznienie);
        pokaz(c);
        return c;
    }
};

}  // namespace

TEST_F(FiltrTest, BezOpoznieniaSiatkaWidziFiltrAEnterGoZdejmuje) {
    TQVDBLookupCombo* c = comboZFiltrem(0);
    EXPECT_EQ(wierszeSiatki(), 4);

    wpisz(c, QStringLiteral("an"));
    ASSERT_TRUE(c->ListVisible());
    EXPECT_TRUE(firmy.filtered());
    // The typed text is kept in capitals; the filter ignores letter case.
    EXPECT_EQ(firmy.filter(), QStringLiteral("Kodfirmy LIKE '%An%' OR Nazwa LIKE '%An%'"));
    // "an" matches the second and third companies, and the open list stands on the first of them.
    EXPECT_EQ(widoczne(), (std::vector<int>{2, 3}));
    EXPECT_EQ(wierszeSiatki(), 2);
    EXPECT_EQ(c->BoxText(), QStringLiteral("AN"));
    EXPECT_EQ(c->DataList()->Value(), QStringLiteral("2"));
    EXPECT_EQ(podatnikKasy().toInt(), 1);  // nothing is written while the list is open

    klawisz(c, Qt::Key_Down);
    EXPECT_EQ(c->BoxText(), QStringLiteral("Łan i Syn"));
    klawisz(c, Qt::Key_Return);
    EXPECT_FALSE(c->ListVisible());
    // Return writes the row and removes the filter, and firmy's current record stays on company 3,
    // the grid's third row (index 2).
    EXPECT_EQ(podatnikKasy().toInt(), 3);
    EXPECT_EQ(c->Text(), QStringLiteral("Łan i Syn"));
    EXPECT_FALSE(firmy.filtered());
    EXPECT_EQ(firmy.filter(), QString());
    EXPECT_EQ(wierszeSiatki(), 4);
    EXPECT_EQ(biezacaFirma(), 3);
    EXPECT_EQ(siatka->currentIndex().row(), 2);
    EXPECT_TRUE(ui.okna().empty());
}

TEST_F(FiltrTest, CofniecieDoPustegoTekstuWylaczaFiltr) {
    TQVDBLookupCombo* c = comboZFiltrem(0);
    wpisz(c, QStringLiteral("an"));
    klawisz(c, Qt::Key_Backspace);
    // Backspace narrows the typed text, and the filter follows it at once.
    EXPECT_EQ(firmy.filter(), QStringLiteral("Kodfirmy LIKE '%A%' OR Nazwa LIKE '%A%'"));
    EXPECT_EQ(c->BoxText(), QStringLiteral("A"));
    // An empty typed text removes the filter rather than filtering on "%%".
    klawisz(c, Qt::Key_Backspace);
    EXPECT_FALSE(firmy.filtered());
    EXPECT_EQ(wierszeSiatki(), 4);
    klawisz(c, Qt::Key_Escape);
    EXPECT_EQ(podatnikKasy().toInt(), 1);
}

// With a delay, typing starts the timer and shows a busy cursor, and firmy stays unfiltered until
// the timer fires.
TEST_F(FiltrTest, OpoznienieFiltrujePoUplywieCzasu) {
    TQVDBLookupCombo* c = comboZFiltrem(1000);
    wpisz(c, QStringLiteral("ł"));
    auto& zegar = reczny(c->DataList()->DelayFilter());
    EXPECT_TRUE(zegar.aktywny());
    EXPECT_EQ(zegar.interwal(), 1000);
    EXPECT_FALSE(firmy.filtered());
    EXPECT_EQ(wierszeSiatki(), 4);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);

    zegar.odpal();
    EXPECT_EQ(widoczne(), (std::vector<int>{3}));
    EXPECT_EQ(wierszeSiatki(), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Typing goes on in the open list, however long the pause.
    ui.tick += 5000;
    wpisz(c, QStringLiteral("a"));
    EXPECT_EQ(c->BoxText(), QStringLiteral("ŁA"));
    EXPECT_TRUE(zegar.aktywny());
    klawisz(c, Qt::Key_Escape);  // a cancelled list drops the pending filter and the filter itself
    EXPECT_FALSE(zegar.aktywny());
    EXPECT_FALSE(firmy.filtered());
    EXPECT_EQ(wierszeSiatki(), 4);
    EXPECT_EQ(podatnikKasy().toInt(), 1);
    EXPECT_EQ(biezacaFirma(), 1);
}

// The grid's handler records the row count while the filter is on. This shows that Return applied
// the pending "zeb" filter at once, before taking its single row.
TEST_F(FiltrTest, EnterPrzedUplywemCzasuStosujeOczekujacyFiltr) {
    TQVDBLookupCombo* c = comboZFiltrem(1000);
    wpisz(c, QStringLiteral("zeb"));
    auto& zegar = reczny(c->DataList()->DelayFilter());
    ASSERT_TRUE(zegar.aktywny());
    EXPECT_FALSE(firmy.filtered());
    std::vector<int> wierszeWidzianePrzyZamknieciu;
    c->OnCloseUp = [&] { wierszeWidzianePrzyZamknieciu.push_back(wierszeSiatki()); };
    int filtrowanych = -1;
    QObject::connect(&srcSiatki, &DataSource::dataSetChanged, siatka.get(), [&] {
        if (firmy.filtered()) filtrowanych = firmy.recordCount();
    });
    klawisz(c, Qt::Key_Return);
    EXPECT_EQ(filtrowanych, 1);  // the pending filter was applied at once
    EXPECT_FALSE(zegar.aktywny());
    EXPECT_EQ(podatnikKasy().toInt(), 4);
    EXPECT_FALSE(firmy.filtered());
    // By the time OnCloseUp runs, the filter is already gone and the grid sees all 4 rows.
    EXPECT_EQ(wierszeWidzianePrzyZamknieciu, (std::vector<int>{4}));
    EXPECT_EQ(biezacaFirma(), 4);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A typed text that leaves no row takes nothing, whichever key closes the list to take its row,
// and whether the filter ran while typing or only when the list closes.
TEST_F(FiltrTest, TekstBezWierszyNicNieWybiera) {
    // Each case gives a delay and the key that closes the list.
    const struct {
        const char* opis;
        int opoznienie;
        int klawisz;
        Qt::KeyboardModifiers mods;
    } przypadki[] = {
        {"Alt+Up", 0, Qt::Key_Up, Qt::AltModifier},
        {"Alt+Down", 0, Qt::Key_Down, Qt::AltModifier},
        {"Enter", 0, Qt::Key_Return, Qt::NoModifier},
        {"Alt+Up, filtr oczekujący", 1000, Qt::Key_Up, Qt::AltModifier},
        {"Enter, filtr oczekujący", 1000, Qt::Key_Return, Qt::NoModifier},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        TQVDBLookupCombo* c = comboZFiltrem(p.opoznienie);
        const QString przed = c->Text();
        wpisz(c, QStringLiteral("ła"));  // one row left, the list stands on it
        // With a delay, the timer is fired by hand, so the first filter is applied before "qq".
        if (p.opoznienie > 0) reczny(c->DataList()->DelayFilter()).odpal();
        ASSERT_EQ(widoczne(), (std::vector<int>{3}));
        wpisz(c, QStringLiteral("qq"));  // then none
        klawisz(c, p.klawisz, p.mods);
        EXPECT_FALSE(c->ListVisible());
        // Key 1 stays, and the text is the one before typing.
        EXPECT_EQ(podatnikKasy().toInt(), 1);
        EXPECT_EQ(c->Value(), QStringLiteral("1"));
        EXPECT_EQ(c->Text(), przed);
        EXPECT_FALSE(firmy.filtered());
        EXPECT_EQ(wierszeSiatki(), 4);
        delete c;
    }
    EXPECT_TRUE(ui.okna().empty());
}

TEST_F(FiltrTest, ApostrofyIPolskieLiteryFiltrujaDoslownie) {
    struct Przypadek {
        QString tekst;
        std::vector<int> firmy;
    };
    // Letters match without regard to case, and the apostrophe matches only the company that has
    // one. %, * and _ match literally, so no row has them.
    const Przypadek przypadki[] = {
        {QStringLiteral("'"), {4}},  {QStringLiteral("a 'k"), {4}},  {QStringLiteral("ła"), {3}},
        {QStringLiteral("żA"), {1}}, {QStringLiteral("sp. z"), {1}}, {QStringLiteral("%"), {}},
        {QStringLiteral("*"), {}},   {QStringLiteral("_"), {}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tekst.toStdString());
        TQVDBLookupCombo* c = comboZFiltrem(0);
        wpisz(c, p.tekst);
        EXPECT_TRUE(firmy.filtered());
        EXPECT_EQ(widoczne(), p.firmy);
        EXPECT_EQ(wierszeSiatki(), static_cast<int>(p.firmy.size()));
        klawisz(c, Qt::Key_Escape);
        EXPECT_FALSE(firmy.filtered());
        delete c;
    }
    TQVDBLookupCombo* c = comboZFiltrem(0);
    wpisz(c, QStringLiteral("'"));
    // The apostrophe is doubled inside the SQL string literal.
    EXPECT_EQ(firmy.filter(), QStringLiteral("Kodfirmy LIKE '%''%' OR Nazwa LIKE '%''%'"));
    klawisz(c, Qt::Key_Return);
    EXPECT_EQ(podatnikKasy().toInt(), 4);
    EXPECT_TRUE(ui.okna().empty());
}

// A combo in its own window, with "an" applied and "and" still pending.
TEST_F(FiltrTest, ZamkniecieOknaZOtwartaListaZdejmujeFiltr) {
    auto* dialog = new QWidget(&okno, Qt::Window);
    auto* c = new TQVDBLookupCombo(dialog);
    c->setLookupSource(&srcFirmy);
    c->setLookupField(QStringLiteral("Id"));
    c->setLookupDisplay(QStringLiteral("Nazwa"));
    c->setUseFilter(true);
    c->setDelayFilterTime(500);
    dialog->show();
    QApplication::setActiveWindow(dialog);
    c->setFocus();
    wpisz(c, QStringLiteral("an"));
    reczny(c->DataList()->DelayFilter()).odpal();
    wpisz(c, QStringLiteral("d"));  // a filter still pending
    ASSERT_EQ(wierszeSiatki(), 2);
    // Deleting the window while the list is open removes both the applied and the pending filter.
    delete dialog;
    EXPECT_FALSE(firmy.filtered());
    EXPECT_EQ(wierszeSiatki(), 4);
}

// A list used on its own, outside a combo, filters as it is typed in, and deleting it removes the
// filter.
TEST_F(FiltrTest, SamodzielnaListaZFiltremGoNiePozostawia) {
    auto* lista = new TQVDBLookupList(&okno);
    lista->setLookupSource(&srcFirmy);
    lista->setLookupField(QStringLiteral("Id"));
    lista->setLookupDisplay(QStringLiteral("Nazwa"));
    lista->setUseFilter(true);
    pokaz(lista);
    wpisz(lista, QStringLiteral("zeb"));
    EXPECT_EQ(widoczne(), (std::vector<int>{4}));
    EXPECT_EQ(lista->Value(), QStringLiteral("4"));
    delete lista;
    EXPECT_FALSE(firmy.filtered());
    EXPECT_EQ(wierszeSiatki(), 4);
}

// A list bound to kasy.PodatnikID whose filter leaves firmy empty.
TEST_F(FiltrTest, PustaListaZFiltremCzytaPustaWartosc) {
    auto* lista = new TQVDBLookupList(&okno);
    lista->setDataSource(&srcKasy);
    lista->setDataField(QStringLiteral("PodatnikID"));
    lista->setLookupSource(&srcFirmy);
    lista->setLookupField(QStringLiteral("Id"));
    lista->setLookupDisplay(QStringLiteral("Nazwa"));
    lista->setUseFilter(true);
    pokaz(lista);
    EXPECT_EQ(lista->Value(), QStringLiteral("1"));
    wpisz(lista, QStringLiteral("qq"));
    EXPECT_TRUE(firmy.isEmpty());
    kasy.next();
    // On the next kasy record, the empty lookup shows no value, and PodatnikID still reads 1
    // because nothing was written.
    EXPECT_EQ(lista->Value(), QString());
    EXPECT_EQ(podatnikKasy().toInt(), 1);
}

TEST_F(FiltrTest, PoleOdnosnikaFiltrowaneWedlugPokazanegoTekstu) {
    rpr::db::DataSet kasyZPodatnikiem;
    kasyZPodatnikiem.setConnection(&db.conn());
    kasyZPodatnikiem.setCommandText(
        QStringLiteral("SELECT Id, NrUnikatowy, PodatnikID FROM kasy ORDER BY Id"));
    // Podatnik is a lookup field that shows the company Nazwa for PodatnikID. Filtering by
    // "handel" must therefore match the displayed text and not the stored number.
    kasyZPodatnikiem.addLookupField(QStringLiteral("Podatnik"), rpr::db::FieldType::String, &firmy,
                                    QStringLiteral("PodatnikID"), QStringLiteral("Id"),
                                    QStringLiteral("Nazwa"));
    kasyZPodatnikiem.open();
    DataSource src(nullptr, &kasyZPodatnikiem);
    auto* c = new TQVDBLookupCombo(&okno);
    c->setLookupSource(&src);
    c->setLookupField(QStringLiteral("Id"));
    c->setLookupDisplay(QStringLiteral("NrUnikatowy;Podatnik"));
    c->setUseFilter(true);
    pokaz(c);
    wpisz(c, QStringLiteral("handel"));
    ASSERT_EQ(kasyZPodatnikiem.recordCount(), 1);
    EXPECT_EQ(kasyZPodatnikiem.fieldByName(QStringLiteral("Id")).asInteger(), 3);
    klawisz(c, Qt::Key_Return);
    EXPECT_EQ(c->Value(), QStringLiteral("3"));
    // Return takes cash register 3 and removes the filter, so all 3 registers are back.
    EXPECT_EQ(kasyZPodatnikiem.recordCount(), 3);
    EXPECT_TRUE(ui.okna().empty());
}
