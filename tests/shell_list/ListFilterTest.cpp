/*
 * Checks that listFilter builds the text of a filter from the typed text, the searched columns and
 * the restrictions. Each column gives a LIKE term, and the terms are joined by "OR" with two
 * spaces after it. Every restriction is ANDed into each term, which is then bracketed. Apostrophes
 * are doubled and % and * are escaped with a backslash, while _ is not. The second test applies
 * such texts to the clients and compares the codes of the rows that pass.
 */
#include "ListFixture.h"
#include "shell/list/ListFilter.h"

namespace rpr::test {
namespace {

using list::listFilter;

struct FilterCase {
    const char* name;
    QStringList columns;
    QString text;
    QStringList restrictions;
    // Forces brackets around each term even when there are no restrictions.
    bool bracketed;
    QString expected;
};

TEST(ListFilterText, BuildsTermsRestrictionsAndLiteralPatterns) {
    const QStringList ab{QStringLiteral("Kod"), QStringLiteral("Nazwa")};
    const QStringList typ1{QStringLiteral("Typ = 1")};
    const QStringList dwie{QStringLiteral("ProducentID = 4"), QStringLiteral("Typ = 0")};
    // For example, "AB" over Kod and Nazwa with two restrictions gives two bracketed terms, each
    // with both restrictions ANDed in. Empty text leaves the restrictions alone, and with none of
    // them the filter is empty.
    const FilterCase cases[] = {
        {"plain", ab, "AB", {}, false, "Kod LIKE '%AB%' OR  Nazwa LIKE '%AB%'"},
        {"bracketed", ab, "AB", {}, true, "(Kod LIKE '%AB%') OR  (Nazwa LIKE '%AB%')"},
        {"restriction in every bracket", ab, "AB", dwie, false,
         "(Kod LIKE '%AB%' AND ProducentID = 4 AND Typ = 0) OR  (Nazwa LIKE '%AB%' AND ProducentID "
         "= 4 AND Typ = 0)"},
        {"empty box: restrictions alone", ab, "", dwie, false, "ProducentID = 4 AND Typ = 0"},
        {"empty box, no restrictions: no filter", ab, "", {}, false, ""},
        {"apostrophe doubled",
         {QStringLiteral("Nazwa")},
         "O'BRIEN",
         typ1,
         false,
         "(Nazwa LIKE '%O''BRIEN%' AND Typ = 1)"},
        {"wildcards literal",
         {QStringLiteral("Nazwa")},
         "50%_*",
         {},
         false,
         "Nazwa LIKE '%50\\%_\\*%'"},
        {"Polish letters", {QStringLiteral("Miasto")}, "ŁÓDŹ", {}, false, "Miasto LIKE '%ŁÓDŹ%'"},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(listFilter(c.columns, c.text, c.restrictions, c.bracketed), c.expected) << c.name;
}

// Exists only so the row tests run on the ListTest fixture under their own name.
class ListFilterOnRows : public ListTest {};

// The texts the kit builds select exactly the rows whose columns hold the typed text.
TEST_F(ListFilterOnRows, TypedTextMatchesOnlyItself) {
    klienci.open();
    const QStringList cols{QStringLiteral("Kod"), QStringLiteral("Nazwa"),
                           QStringLiteral("Miasto")};
    const struct {
        QString text;
        QStringList restrictions;
        QStringList kody;
    } cases[] = {
        {QStringLiteral("ŁÓDŹ"), {}, {QStringLiteral("LOD03")}},
        {QStringLiteral("łódź"), {}, {QStringLiteral("LOD03")}},
        {QStringLiteral("O'BRIEN"), {}, {QStringLiteral("ZAK02")}},
        {QStringLiteral("50%"), {}, {QStringLiteral("LOD03")}},
        {QStringLiteral("ZAK"),
         {QStringLiteral("Typ = 1")},
         {QStringLiteral("ZAK02"), QStringLiteral("ZAK04")}},
        {QStringLiteral("Z"),
         {QStringLiteral("Typ = 0")},
         {QStringLiteral("WAR01"), QStringLiteral("LOD03"), QStringLiteral("ZOR05")}},
        {QString(),
         {QStringLiteral("Typ = 1")},
         {QStringLiteral("ZAK02"), QStringLiteral("ZAK04"), QStringLiteral("ABC06")}},
    };
    for (const auto& c : cases) {
        // Called with three arguments, so bracketed takes its default. Each case replaces the
        // previous filter.
        klienci.setFilter(listFilter(cols, c.text, c.restrictions));
        klienci.setFiltered(true);
        // Reads the Kod values of the rows passing the filter, in data-set order.
        EXPECT_EQ(kolumna(QStringLiteral("Kod")), c.kody) << c.text.toStdString();
    }
}

}  // namespace
}  // namespace rpr::test
