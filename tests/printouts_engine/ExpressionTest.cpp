/*
 * Tests the report expression language and text templates against a fixed context. Kontekst
 * supplies variables, a callback for names that are not variables, a fixed clock, the fields of
 * one data source and page numbers. wynik parses and evaluates an expression with a fresh context
 * and renders the value with defaultText. sprawdz compares that text with a case from a table, or,
 * for an expected value starting with '!', requires a Wyjatek whose text contains the rest. Each
 * test groups its cases by topic, with values in Polish notation: decimal comma, no-break
 * thousands separator, Tak/Nie for booleans.
 */
#include <gtest/gtest.h>

#include "core/Wyjatki.h"
#include "printouts/engine/Expression.h"
#include "printouts/engine/Formatting.h"
#include "support/QtGtest.h"

using namespace rpr;
using namespace rpr::report;

namespace {

// Number formats put this character between thousands, and the cases write it as '~'.
const QString nbsp(QChar(0x00A0));

// Variables, a host callback, a fixed clock and a few fields.
class Kontekst : public SimpleContext {
public:
    // The cases also use these names in other letter cases (KWOTA, dodtext), so variable lookup
    // must ignore case.
    Kontekst() {
        setVariable(QStringLiteral("Kwota"), 1234.5);
        setVariable(QStringLiteral("Zero"), 0);
        setVariable(QStringLiteral("DodText"), QStringLiteral("ZMIANA MIEJSCA INSTALACJI"));
        setVariable(QStringLiteral("Dzis"), QDate(2024, 3, 5));
        setVariable(QStringLiteral("Uwagi"), 1);
        // Names the callback does not know give an invalid QVariant, which evaluates as null. So
        // "Nieznana" prints empty, and CzyDrTyp's true compares equal to 1.
        setCallback([](const QString& name) -> QVariant {
            if (name.compare(QStringLiteral("CzyDrTyp"), Qt::CaseInsensitive) == 0) return true;
            if (name.compare(QStringLiteral("stStopkaWydruku"), Qt::CaseInsensitive) == 0)
                return QStringLiteral("Wydrukowano programem Reparant");
            return {};
        });
        // A fixed clock makes TODAY() and NOW() print 05.03.2024 and 05.03.2024 14:30.
        setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 30)); });
    }
    QVariant field(const QString& source, const QString& field) override {
        // Only the source name is matched ignoring case; field names must match exactly.
        if (source.compare(QStringLiteral("frDBDSZgloszenieKas"), Qt::CaseInsensitive) != 0)
            return {};
        if (field == QLatin1String("TMInstal.Ulica")) return QStringLiteral("Długa");
        if (field == QLatin1String("Nr domu")) return 7;
        if (field == QLatin1String("Upust"))
            return QVariant(QMetaType::fromType<double>());  // SQL null
        if (field == QLatin1String("CenaNetto")) return 100.0;
        return {};
    }
    // Page 2 of 5, as expanded in the text template test.
    int page() override { return 2; }
    int totalPages() override { return 5; }
};

QString wynik(const QString& expr) {
    // A fresh context per call, so no case can change another case's variables. Parse and
    // evaluation errors both leave as Wyjatek.
    Kontekst ctx;
    return defaultText(Expression::parse(expr).evaluate(ctx));
}

struct Przypadek {
    const char* wyrazenie;
    const char* oczekiwane;  // text of the value; with a leading '!' a fragment of the error
};

void sprawdz(const Przypadek& p) {
    const QString expr = QString::fromUtf8(p.wyrazenie);
    QString oczekiwane = QString::fromUtf8(p.oczekiwane);
    oczekiwane.replace(QLatin1Char('~'), nbsp);  // ~ stands for the thousands separator
    // The leading '!' is dropped before the fragment is matched. A value returned instead of an
    // error is reported with that value.
    if (oczekiwane.startsWith(QLatin1Char('!'))) {
        try {
            const QString w = wynik(expr);
            ADD_FAILURE() << p.wyrazenie << " gave " << w.toStdString() << ", expected an error";
        } catch (const Wyjatek& w) {
            EXPECT_TRUE(w.tekst().contains(oczekiwane.mid(1))) << p.wyrazenie << ": " << w.what();
        }
        return;
    }
    // An unexpected error is caught so that the remaining cases in the table still run.
    try {
        EXPECT_EQ(wynik(expr), oczekiwane) << p.wyrazenie;
    } catch (const Wyjatek& w) {
        ADD_FAILURE() << p.wyrazenie << ": " << w.what();
    }
}

}  // namespace

TEST(Wyrazenia, ArytmetykaIPorownania) {
    // 7 / 2 prints "3,5" with a decimal comma, and 0.1 + 0.2 prints "0,3" without binary noise.
    // IIF with 1 / 0 in its unchosen branch still gives "ok", so only the chosen branch is
    // evaluated. ROUND(221.395, 2) gives "221,4": it rounds up and drops the trailing zero. TRUNC
    // cuts toward zero.
    const Przypadek przypadki[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 / 2", "3,5"},
        {"7 mod 3", "1"},
        {"-5 + 2", "-3"},
        {"0.1 + 0.2", "0,3"},
        {"2 >= 2", "Tak"},
        {"'abc' < 'abd'", "Tak"},
        {"1 < 2 AND 'a' = 'a'", "Tak"},
        {"1 > 2 or not true", "Nie"},
        {"Uwagi = 1", "Tak"},
        {"CzyDrTyp = 1", "Tak"},
        {"IIF(2 > 1, 'tak', 'nie')", "tak"},
        {"IIF(1 < 2, 'ok', 1 / 0)", "ok"},
        {"ROUND(2.5)", "3"},
        {"ROUND(221.395, 2)", "221,4"},
        {"ABS(-3)", "3"},
        {"TRUNC(-3.7)", "-3"},
    };
    for (const auto& p : przypadki) sprawdz(p);
}

TEST(Wyrazenia, TekstyIPolskieLitery) {
    // '+' with a text joins and turns the number into text. A doubled quote inside quotes is one
    // quote. SUBSTR and POS count from 1: SUBSTR(…, 3, 4) takes characters 3–6, a start past the
    // end gives "", and a missing text gives position 0.
    const Przypadek przypadki[] = {
        {"'Ala' + ' ma ' + 3", "Ala ma 3"},
        {"'O''Brien'", "O'Brien"},
        {"'it''s' = 'it''s'", "Tak"},
        {"''''", "'"},
        {"UPPER('zażółć gęślą jaźń')", "ZAŻÓŁĆ GĘŚLĄ JAŹŃ"},
        {"LOWER('ŁÓDŹ')", "łódź"},
        {"LENGTH('żółw')", "4"},
        {"SUBSTR('Reparant', 3, 4)", "para"},
        {"SUBSTR('Reparant', 5)", "rant"},
        {"SUBSTR('abc', 9)", ""},
        {"POS('ar', 'Reparant')", "4"},
        {"POS('x', 'Reparant')", "0"},
        {"TRIM('  x  ')", "x"},
        {"LEFT('Kasa', 2) + RIGHT('Kasa', 2)", "Kasa"},
        {"REPLACE('a-b-c', '-', '/')", "a/b/c"},
        {"STR(12.5)", "12,5"},
    };
    for (const auto& p : przypadki) sprawdz(p);
}

TEST(Wyrazenia, Null) {
    // Null spreads through arithmetic and function calls but counts as empty in joined text. NULL
    // equals NULL, NULL < 1 is false, and NOT null is true.
    const Przypadek przypadki[] = {
        {"NULL + 1", ""},
        {"Nieznana + 1", ""},
        {"Nieznana", ""},
        {"'a' + NULL + 'b'", "ab"},
        {"ISNULL(Nieznana)", "Tak"},
        {"ISNULL(0)", "Nie"},
        {"ISEMPTY('  ')", "Tak"},
        {"NVL(Nieznana, 'brak')", "brak"},
        {"NULL = NULL", "Tak"},
        {"NULL <> 0", "Tak"},
        {"NULL < 1", "Nie"},
        {"NOT Nieznana", "Tak"},
        {"UPPER(NULL)", ""},
        {"STR(NULL)", ""},
        // Price arithmetic on an empty discount stays empty.
        {"frDBDSZgloszenieKas.CenaNetto - frDBDSZgloszenieKas.CenaNetto * "
         "frDBDSZgloszenieKas.Upust / 100",
         ""},
    };
    for (const auto& p : przypadki) sprawdz(p);
}

// An address prints every part it has, and no separator of a part it lacks.
TEST(Wyrazenia, AdresBezSeparatorowPustychCzesci) {
    // Six arguments start with a name and five do not. Blank or null parts are left out together
    // with their separators, but a flat number without a house number keeps its '/'. Four
    // arguments are refused.
    const Przypadek przypadki[] = {
        {"ADDRESS('Wrocławska', '101', '19', '50-001', 'Wrocław')",
         "Wrocławska 101/19, 50-001 Wrocław"},
        {"ADDRESS('Kiosk Ruch', 'Długa', '5', NULL, '00-950', 'Warszawa')",
         "Kiosk Ruch, Długa 5, 00-950 Warszawa"},
        {"ADDRESS('Kiosk Ruch Jan Nowak', NULL, NULL, NULL, NULL, NULL)", "Kiosk Ruch Jan Nowak"},
        {"ADDRESS('Kiosk', '', ' ', '', '', 'Zalesie')", "Kiosk, Zalesie"},
        {"ADDRESS(NULL, 'Długa', NULL, NULL, '00-950', NULL)", "Długa, 00-950"},
        {"ADDRESS('', '7', '', '', '')", "7"},
        {"ADDRESS('Długa', '', '3', '', '')", "Długa /3"},
        {"ADDRESS(NULL, NULL, NULL, NULL, NULL)", ""},
        {"ADDRESS('a', 'b', 'c', 'd')", "!ADDRESS"},
    };
    for (const auto& p : przypadki) sprawdz(p);
}

TEST(Wyrazenia, ZmienneIPola) {
    // The source name is followed by the field's full name, dots included. A quoted field name may
    // hold a blank. An unknown field or source gives empty.
    const Przypadek przypadki[] = {
        {"Kwota * 2", "2469"},
        {"KWOTA", "1234,5"},
        {"dodtext", "ZMIANA MIEJSCA INSTALACJI"},
        {"CzyDrTyp", "Tak"},
        {"czydrtyp AND TRUE", "Tak"},
        {"stStopkaWydruku", "Wydrukowano programem Reparant"},
        {"frDBDSZgloszenieKas.TMInstal.Ulica", "Długa"},
        {"frdbdszgloszeniekas.TMInstal.Ulica + ' ' + frDBDSZgloszenieKas.\"Nr domu\"", "Długa 7"},
        {"frDBDSZgloszenieKas.NieMaTakiego", ""},
        {"InneZrodlo.Pole", ""},
    };
    for (const auto& p : przypadki) sprawdz(p);
}

TEST(Wyrazenia, DatyILiczbyPoPolsku) {
    // Adding a number to a date adds days: 05.03 + 30 gives 04.04. Subtracting dates gives days:
    // 29 across February 2024. FORMAT rounds 2.675 to 2,68, drops the minus from a value that
    // rounds to zero, and omits the leading zero for '#'. '0.0##' keeps between one and three
    // decimals. A text passes through unformatted.
    const Przypadek przypadki[] = {
        {"TODAY()", "05.03.2024"},
        {"NOW()", "05.03.2024 14:30"},
        {"YEAR(TODAY()) * 100 + MONTH(Dzis)", "202403"},
        {"DAY(Dzis)", "5"},
        {"TODAY() + 30", "04.04.2024"},
        {"DATE(2024, 2, 29)", "29.02.2024"},
        {"DATE(2024, 3, 5) - DATE(2024, 2, 5)", "29"},
        {"Dzis = DATE(2024, 3, 5)", "Tak"},
        {"FORMAT(Dzis, 'dd.MM.yyyy')", "05.03.2024"},
        {"FORMAT(Dzis, 'd MMMM yyyy')", "5 marca 2024"},
        {"FORMAT(1234567.891, '#,##0.00')", "1~234~567,89"},
        {"FORMAT(Kwota, '#,##0.00 zł')", "1~234,50 zł"},
        {"FORMAT(-1234.5, '#,##0.00')", "-1~234,50"},
        {"FORMAT(999.995, '#,##0.00')", "1~000,00"},
        {"FORMAT(2.675, '0.00')", "2,68"},
        {"FORMAT(-0.001, '0.00')", "0,00"},
        {"FORMAT(0.5, '#.##')", ",5"},
        {"FORMAT(12, '000')", "012"},
        {"FORMAT(3.14159, '0.0##')", "3,142"},
        {"FORMAT(3, '0.0##')", "3,0"},
        {"FORMAT('tekst', '0.00')", "tekst"},
        {"DATE(1899, 12, 30)", ""},  // the zero date means no date
    };
    for (const auto& p : przypadki) sprawdz(p);
}

// A month named beside a day is in the genitive, alone in the nominative.
TEST(Wyrazenia, NazwaMiesiacaBezDniaWMianowniku) {
    // Only a day pattern next to the month makes it genitive: quoted words such as 'za' and a time
    // of day leave it nominative, and a numeric month 'MM' is unaffected.
    const Przypadek przypadki[] = {
        {"FORMAT(Dzis, 'MMMM yyyy')", "marzec 2024"},
        {"FORMAT(Dzis, 'd MMMM yyyy')", "5 marca 2024"},
        {"FORMAT(Dzis, 'dd MMMM')", "05 marca"},
        {"FORMAT(DATE(2024, 12, 1), 'MMMM')", "grudzień"},
        {"FORMAT(DATE(2024, 2, 1), '''za'' MMMM yyyy')", "za luty 2024"},
        {"FORMAT(DATE(2024, 7, 9), '''dnia'' MMMM')", "dnia lipiec"},
        {"FORMAT(NOW(), 'MMMM yyyy, hh:mm')", "marzec 2024, 14:30"},
        {"FORMAT(Dzis, 'MM.yyyy')", "03.2024"},
    };
    for (const auto& p : przypadki) sprawdz(p);
}

// Nesting thousands deep is refused with a message instead of exhausting the stack.
TEST(Wyrazenia, GlebokieZagniezdzenieJestOdrzucone) {
    // Each construct (parentheses, NOT, unary minus, a chain of additions, nested calls) is 5000
    // deep, far past the 200 limit. So even a flat chain of binary operators counts as nesting.
    const int n = 5000;
    const QString przypadki[] = {
        QString(n, QLatin1Char('(')) + QStringLiteral("1") + QString(n, QLatin1Char(')')),
        QStringLiteral("NOT ").repeated(n) + QStringLiteral("TRUE"),
        QString(n, QLatin1Char('-')) + QStringLiteral("1"),
        QStringLiteral("1") + QStringLiteral(" + 1").repeated(n),
        QStringLiteral("ABS(").repeated(n) + QStringLiteral("1") + QString(n, QLatin1Char(')')),
    };
    for (const QString& e : przypadki) {
        try {
            Expression::parse(e);
            ADD_FAILURE() << e.left(20).toStdString() << ": accepted";
        } catch (const Wyjatek& w) {
            EXPECT_EQ(w.tekst(),
                      QStringLiteral("Wyrażenie jest zagnieżdżone głębiej niż 200 poziomów."));
        }
    }
    // Below the limit an expression still works.
    EXPECT_EQ(wynik(QString(150, QLatin1Char('(')) + QStringLiteral("2") +
                    QString(150, QLatin1Char(')')) + QStringLiteral(" + 1").repeated(150)),
              QStringLiteral("152"));
}

TEST(Wyrazenia, BledyMajaPolskiOpis) {
    // SUM exists but is refused outside a printed report.
    const Przypadek przypadki[] = {
        {"'abc' * 2", "!oczekiwano liczby"},
        {"1 +", "!Niespodziewany koniec"},
        {"(1 + 2", "!Oczekiwano „)”"},
        {"FOO(1)", "!Nieznana funkcja FOO"},
        {"'abc", "!Niezamknięty tekst"},
        {"1 / 0", "!Dzielenie przez zero"},
        {"'a' < 1", "!Nie można porównać"},
        {"SUBSTR('a')", "!przyjmuje 2–3 argumentów"},
        {"1 # 2", "!Niedozwolony znak"},
        {"SUM(1)", "!tylko w wydruku"},
        {"'x' AND TRUE", "!Oczekiwano wartości logicznej"},
    };
    for (const auto& p : przypadki) sprawdz(p);
}

TEST(TekstZWyrazeniami, RozwijaWyrazeniaINawiasy) {
    Kontekst ctx;
    // Expands a template with a fixed format and zero flag applied to every bracketed value
    // through formatValue.
    auto rozwin = [&](const char* t, const DisplayFormat& f = {}, bool ukryjZero = false) {
        return TextTemplate::parse(QString::fromUtf8(t)).expand(ctx, [&](const QVariant& v) {
            return formatValue(v, f, ukryjZero);
        });
    };
    EXPECT_EQ(rozwin("Strona [PAGE()] z [TOTALPAGES()]"), QStringLiteral("Strona 2 z 5"));
    // "[[" gives a literal '[', and a bracket inside a quoted text in an expression does not end
    // it.
    EXPECT_EQ(rozwin("[[dosłownie]] [1 + 1]"), QStringLiteral("[dosłownie] 2"));
    EXPECT_EQ(rozwin("[']'] i ['[']"), QStringLiteral("] i ["));
    EXPECT_EQ(rozwin("Bez wyrażeń"), QStringLiteral("Bez wyrażeń"));
    const DisplayFormat pieniadze{FormatKind::Number, QStringLiteral("#,##0.00")};
    EXPECT_EQ(rozwin("Kwota: [Kwota]", pieniadze),
              QStringLiteral("Kwota: 1") + nbsp + QStringLiteral("234,50"));
    // With the zero flag, a zero prints as nothing; without it, it prints in the given format.
    EXPECT_EQ(rozwin("[Zero]", pieniadze, true), QString());
    EXPECT_EQ(rozwin("[Zero]", pieniadze, false), QStringLiteral("0,00"));
    const DisplayFormat data{FormatKind::Date, QStringLiteral("yyyy-MM-dd")};
    EXPECT_EQ(rozwin("[Dzis]", data), QStringLiteral("2024-03-05"));
    // A number format leaves a text value as it is.
    EXPECT_EQ(rozwin("[DodText]", pieniadze), QStringLiteral("ZMIANA MIEJSCA INSTALACJI"));

    // Unclosed or empty brackets are refused when parsing, and the message quotes the faulty
    // bracket.
    EXPECT_THROW(TextTemplate::parse(QStringLiteral("[1 + 1")), Wyjatek);
    EXPECT_THROW(TextTemplate::parse(QStringLiteral("[]")), Wyjatek);
    try {
        TextTemplate::parse(QStringLiteral("Suma: [1 +]"));
        ADD_FAILURE();
    } catch (const Wyjatek& w) {
        EXPECT_TRUE(w.tekst().contains(QStringLiteral("[1 +]"))) << w.what();
    }
}

TEST(TekstZWyrazeniami, WartosciZBazyBezFormatu) {
    // A midnight time prints as a date only. The zero date 30.12.1899 means no date: alone it
    // prints empty, and with a time it prints only hh:mm.
    EXPECT_EQ(defaultText(QDateTime(QDate(2023, 12, 31), QTime(0, 0))),
              QStringLiteral("31.12.2023"));
    EXPECT_EQ(defaultText(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), QString());
    // A time of day prints as hh:mm, without seconds and without the zero date.
    EXPECT_EQ(defaultText(QDateTime(QDate(2022, 3, 30), QTime(13, 26, 24))),
              QStringLiteral("30.03.2022 13:26"));
    EXPECT_EQ(defaultText(QDateTime(QDate(1899, 12, 30), QTime(8, 5, 59))),
              QStringLiteral("08:05"));
    // A null string prints empty, and false prints "Nie".
    EXPECT_EQ(defaultText(QVariant(QMetaType::fromType<QString>())), QString());
    EXPECT_EQ(defaultText(221.4), QStringLiteral("221,4"));
    EXPECT_EQ(defaultText(42), QStringLiteral("42"));
    EXPECT_EQ(defaultText(false), QStringLiteral("Nie"));
}
