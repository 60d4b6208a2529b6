#include <gtest/gtest.h>

#include "printouts/engine/FlowLayout.h"
#include "support/QtGtest.h"

using namespace rpr::report;

namespace {

PageItem tekst(const QString& t, double x, double y, double w, double h, bool ramka = false) {
    PageItem it;
    it.kind = ItemKind::Text;
    it.object = t;
    it.text = t;
    it.rect = QRectF(x, y, w, h);
    it.padding = 0.5;
    if (ramka) it.frame = Frame{true, true, true, true, 0.2, QColor(Qt::black)};
    return it;
}

PageItem linia(double x1, double x2, double y) {
    PageItem it;
    it.kind = ItemKind::Line;
    it.line = QLineF(x1, y, x2, y);
    it.rect = QRectF(QPointF(x1, y), QPointF(x2, y));
    it.lineWidth = 0.2;
    return it;
}

// A page of a table report: a title, the company and the date side by side, a rule, a framed
// table of a header and two rows, a total below it, and the page footer.
PreparedPage tabela() {
    PreparedPage p;
    p.width = 297;
    p.height = 210;
    p.items = {tekst("Tabela kas", 10, 10, 277, 7),
               tekst("Serwis Kas", 10, 20, 166, 5),
               tekst("13.12.2026", 176, 20, 111, 5),
               linia(10, 287, 26),
               tekst("Lp.", 10, 28, 10, 10, true),
               tekst("Podatnik", 20, 28, 60, 10, true),
               tekst("1", 10, 38, 10, 6, true),
               tekst("Sklep", 20, 38, 60, 6, true),
               tekst("2", 10, 44, 10, 9, true),
               tekst("Warsztat samochodowy Lewandowski", 20, 44, 60, 9, true),
               tekst("Razem kas: 2", 10, 54, 277, 6),
               linia(10, 287, 193),
               tekst("Strona 1 z 1", 176, 194, 111, 5)};
    return p;
}

TEST(CiagStrony, TabelaCzytanaWierszamiZOdstepamiJakNaStronie) {
    const PreparedPage p = tabela();
    const auto bloki = flowOf(p);
    ASSERT_TRUE(bloki.has_value());
    using K = FlowBlock::Kind;
    std::vector<K> rodzaje;
    for (const FlowBlock& b : *bloki) rodzaje.push_back(b.kind);
    EXPECT_EQ(rodzaje, (std::vector<K>{K::Paragraph, K::Table, K::Rule, K::Table, K::Paragraph,
                                       K::Rule, K::Paragraph}));
    const FlowBlock& naglowek = (*bloki)[1];
    ASSERT_EQ(naglowek.rows.size(), 1u);
    ASSERT_EQ(naglowek.rows[0].cells.size(), 2u);
    EXPECT_EQ(naglowek.rows[0].cells[1].item->text, QStringLiteral("13.12.2026"));

    // The header and both rows are one table of the same edges, each row as tall as on the page.
    const FlowBlock& t = (*bloki)[3];
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_DOUBLE_EQ(t.rows[0].height, 10);
    EXPECT_DOUBLE_EQ(t.rows[1].height, 6);
    EXPECT_DOUBLE_EQ(t.rows[2].height, 9);
    for (const FlowRow& r : t.rows) {
        ASSERT_EQ(r.cells.size(), 2u);
        EXPECT_DOUBLE_EQ(r.cells[0].left, 10);
        EXPECT_DOUBLE_EQ(r.cells[1].right, 80);
    }
    EXPECT_EQ(t.rows[2].cells[1].item->text, QStringLiteral("Warsztat samochodowy Lewandowski"));

    // The room between blocks is the room on the page: the table starts 1.5 mm below the rule
    // (which takes its own height), the footer's rule far below the total.
    EXPECT_NEAR(t.before, 28 - 26 - kFlowRuleHeight, 1e-9);
    EXPECT_NEAR((*bloki)[2].before, 26 - 25, 1e-9);
    EXPECT_GT((*bloki)[5].before, 120);
}

// Text columns beside each other (a letterhead beside the recipient) are the cells of one row,
// each a stack of paragraphs.
TEST(CiagStrony, KolumnyTekstowObokSiebieToStosyWKomorkach) {
    PreparedPage p;
    p.items = {tekst("Serwis Kas Sp. z o.o.", 10, 10, 95, 5),
               tekst("ul. Długa 5", 10, 15, 95, 5),
               tekst("NIP: 1234563218", 10, 20, 95, 5),
               tekst("Stacja paliw\nŻeromskiego 106\n85-291 Bydgoszcz", 105, 10, 95, 20),
               tekst("Rodzaj:", 10, 40, 50, 6, true),
               tekst("Waga", 60, 40, 140, 6, true)};
    const auto bloki = flowOf(p);
    ASSERT_TRUE(bloki.has_value());
    ASSERT_EQ(bloki->size(), 2u);
    const FlowRow& r = bloki->front().rows.at(0);
    ASSERT_EQ(r.cells.size(), 2u);
    ASSERT_EQ(r.cells[0].stack.size(), 3u);
    EXPECT_EQ(r.cells[0].stack[2].item->text, QStringLiteral("NIP: 1234563218"));
    EXPECT_EQ(r.cells[1].item->text.left(12), QStringLiteral("Stacja paliw"));
    EXPECT_DOUBLE_EQ(r.height, 20);
}

// Pages a word processor's flow cannot carry keep their positions.
TEST(CiagStrony, StronaBezTabeliAlboZObrazkiemZostajeNaMiejscach) {
    PreparedPage koperta;
    koperta.items = {tekst("Serwis Kas", 10, 10, 90, 5), tekst("Stacja paliw", 105, 55, 105, 35)};
    EXPECT_FALSE(flowOf(koperta).has_value());

    PreparedPage zObrazkiem = tabela();
    PageItem logo;
    logo.kind = ItemKind::Picture;
    logo.rect = QRectF(250, 10, 30, 10);
    zObrazkiem.items.push_back(logo);
    EXPECT_FALSE(flowOf(zObrazkiem).has_value());

    // Texts overlapping side by side.
    PreparedPage nakladki = tabela();
    nakladki.items.push_back(tekst("Uwagi", 15, 38, 30, 6));
    EXPECT_FALSE(flowOf(nakladki).has_value());
}

}  // namespace
