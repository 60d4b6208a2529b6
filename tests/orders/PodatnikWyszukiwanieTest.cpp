// The taxpayer boxes of the order list and of the order dialog narrow their list as the
// preferences' "Podatnicy" group says: by any fragment of the code or the name.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <vector>

#include "BazaZlecen.h"
#include "core/UiServices.h"
#include "orders/ZlecKas.h"
#include "orders/Zlecenie.h"
#include "shell/WindowRegistry.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "support/Klawisze.h"
#include "support/UstawieniaList.h"

using namespace rpr;

namespace {

class PodatnikWyszukiwanieTest : public test::BazaZlecen {
protected:
    // The taxpayers the shared list shows now.
    std::vector<qint64> widoczni() {
        db::DataSet& f = *modul->ADSFirmyAll;
        std::vector<qint64> id;
        for (int i = 0; i < f.recordCount(); ++i)
            id.push_back(f.rowValue(i, f.fieldByName(QStringLiteral("Id")).index()).toLongLong());
        std::sort(id.begin(), id.end());
        return id;
    }
    void pisz(TQVDBLookupCombo* combo, const char* tekst) {
        QApplication::setActiveWindow(combo->window());
        combo->setFocus();
        test::napisz(QString::fromUtf8(tekst));
        ASSERT_TRUE(combo->ListVisible());
    }
};

}  // namespace

TEST_F(PodatnikWyszukiwanieTest, FiltrListyZlecenZaweza) {
    ZarejestrujListeZlecen();
    const struct {
        const char* tekst;
        std::vector<qint64> widoczni;
        qint64 wybrany;
    } przypadki[] = {{"abc", {2}, 2}, {"Żak sp", {1}, 1}, {"1234563", {2}, 2}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tekst);
        QPointer<TFormZlecKas> okno = new TFormZlecKas;
        okno->UstawTryb(true);
        okno->show();
        auto* combo = okno->findChild<TQVDBLookupCombo*>(QStringLiteral("JvDBLookupComboFiltrPodatnik"));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->LookupDisplay(), QStringLiteral("KodFirmy;NazwaFirmy;Nip"));
        pisz(combo, p.tekst);
        EXPECT_EQ(widoczni(), p.widoczni);
        // The list shows the code, the name and the NIP, each whole.
        TQVDBLookupList* lista = combo->DataList();
        const auto kolumny = lista->ColumnLayout(lista->width() - 24, true);
        ASSERT_EQ(kolumny.size(), 3u);
        EXPECT_GE(kolumny[2].szerokosc, lista->fontMetrics().horizontalAdvance(QStringLiteral("1234563218")));
        test::nacisnij(Qt::Key_Return);
        EXPECT_EQ(combo->Value().toLongLong(), p.wybrany);
        EXPECT_EQ(okno->dataSet().filter(), QStringLiteral("PodatnikID = %1").arg(p.wybrany));
        EXPECT_EQ(widoczni(), (std::vector<qint64>{1, 2}));
        delete okno.data();
    }
    WindowRegistry::global().unregister(QStringLiteral("TFormZlecKas"));
}

TEST_F(PodatnikWyszukiwanieTest, PodatnikZleceniaPoFragmencieNazwy) {
    auto okno = std::make_unique<TFormZlecenie>();
    okno->Rozpocznij(0);
    okno->show();
    auto* combo = okno->findChild<TQVDBLookupCombo*>(QStringLiteral("JvDBLookupComboPodatnik"));
    pisz(combo, "handel");
    EXPECT_EQ(widoczni(), (std::vector<qint64>{2}));
    test::nacisnij(Qt::Key_Return);
    EXPECT_EQ(modul->ADSZlecKas->fieldByName(QStringLiteral("PodatnikID")).asInteger(), 2);
    okno->Zakoncz(mrCancel);
}

// A delay of the "Podatnicy" group waits for the pause in typing; search mode finds by the code's
// first letters and narrows nothing.
TEST_F(PodatnikWyszukiwanieTest, UstawieniaGrupyPodatnicy) {
    for (const UstawienieWyszukiwania u : {UstawienieWyszukiwania{true, 400}, UstawienieWyszukiwania{false, 0}}) {
        SCOPED_TRACE(u.filtrowanie);
        test::UstawieniaList ustawienia({{ListaWyszukiwania::Podatnicy, u}});
        auto okno = std::make_unique<TFormZlecenie>();
        okno->Rozpocznij(0);
        okno->show();
        auto* combo = okno->findChild<TQVDBLookupCombo*>(QStringLiteral("JvDBLookupComboPodatnik"));
        EXPECT_EQ(combo->UseFilter(), u.filtrowanie);
        EXPECT_EQ(combo->DelayFilterTime(), u.opoznienieMs);
        pisz(combo, "ab");
        EXPECT_EQ(widoczni(), (std::vector<qint64>{1, 2}));  // nothing narrowed yet, or never
        test::nacisnij(Qt::Key_Escape);
        okno->Zakoncz(mrCancel);
    }
}
