/*
 * Parses a filter text into a tree of Wezel nodes once, then evaluates that tree against each row
 * of values. tokenizuj turns the text into tokens and always ends the list with Koniec. Parser
 * builds the tree by recursive descent: OR binds loosest, then AND, then NOT and parentheses, then
 * single conditions. While it parses, it resolves field names through the DataSet to row indexes
 * and records which fields are read and whether any is calculated. ocen then walks the tree for a
 * row, which is an array indexed by field index. Every parse error throws Wyjatek through
 * bladFiltra.
 */
#include "core/db/Filtr.h"

#include <algorithm>

#include "core/Wyjatki.h"
#include "core/db/DataSet.h"
#include "core/db/DzienSerial.h"
#include "core/db/TekstPL.h"
#include "core/db/Wartosc.h"

namespace rpr::db {

namespace {

// A date written in a filter: ISO, yyyy-MM-dd, dd.MM.yyyy or M/d/yyyy; invalid otherwise.
QDateTime dataFiltra(const QString& tekst) {
    // ISO is tried first. Each later format is tried only while the result is still invalid, so
    // the first format that parses wins. The date-only formats give midnight.
    QDateTime d = QDateTime::fromString(tekst, Qt::ISODate);
    for (const QString& f : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy"), QStringLiteral("M/d/yyyy")})
        if (!d.isValid()) d = QDateTime(QDate::fromString(tekst, f), QTime(0, 0));
    return d;
}

// The message quotes the filter, cut to 200 characters plus an ellipsis, so a very long filter
// cannot swamp the error text.
[[noreturn]] void bladFiltra(const QString& opis, const QString& filtr) {
    constexpr qsizetype kPokazane = 200;
    throw Wyjatek(QStringLiteral("Nieprawidłowy filtr (%1): %2")
                      .arg(opis, filtr.size() > kPokazane ? filtr.left(kPokazane) + QStringLiteral("…") : filtr));
}

// Koniec always closes the token list. This lets the parser read biezacy() without a bounds check,
// because no rule moves past Koniec without first testing its type.
enum class Tok { Koniec, Nazwa, Tekst, Liczba, Data, LNawias, PNawias, Op, And, Or, Not, Like, Is, Null, True, False };

// tekst holds a name, a text or date body, an operator, or a keyword as it was written; liczba is
// set only for Liczba tokens.
struct Token {
    Tok typ;
    QString tekst;
    double liczba = 0;
};

// Digits and dots are accepted inside names. A word that starts with a digit still goes to the
// number branch first, so "1abc" becomes the number 1 followed by the name abc.
bool znakNazwy(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.'); }

std::vector<Token> tokenizuj(const QString& s) {
    std::vector<Token> wynik;
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto blad = [&](const QString& opis) { bladFiltra(opis, s); };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('(')) {
            wynik.push_back({Tok::LNawias, {}});
            ++i;
        } else if (c == QLatin1Char(')')) {
            wynik.push_back({Tok::PNawias, {}});
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Text in single or double quotes. A doubled closing quote stands for one quote
            // character, so 'a''b' gives a'b.
            const QChar cudzyslow = c;
            QString t;
            ++i;
            bool zamkniety = false;
            while (i < n) {
                if (s[i] == cudzyslow) {
                    if (i + 1 < n && s[i + 1] == cudzyslow) {
                        t += cudzyslow;
                        i += 2;
                        continue;
                    }
                    ++i;
                    zamkniety = true;
                    break;
                }
                t += s[i++];
            }
            if (!zamkniety) blad(QStringLiteral("niezamknięty tekst"));
            wynik.push_back({Tok::Tekst, t});
        } else if (c == QLatin1Char('#')) {
            // The body between # signs is kept raw here; operand() parses it and rejects it if it
            // is not a date.
            const qsizetype koniec = s.indexOf(QLatin1Char('#'), i + 1);
            if (koniec < 0) blad(QStringLiteral("niezamknięta data"));
            wynik.push_back({Tok::Data, s.mid(i + 1, koniec - i - 1)});
            i = koniec + 1;
        } else if (c == QLatin1Char('[')) {
            // A bracketed name may hold spaces. It ends at the first ], with no escape for it.
            const qsizetype koniec = s.indexOf(QLatin1Char(']'), i + 1);
            if (koniec < 0) blad(QStringLiteral("niezamknięty nawias ["));
            wynik.push_back({Tok::Nazwa, s.mid(i + 1, koniec - i - 1)});
            i = koniec + 1;
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=') || c == QLatin1Char('!')) {
            // An operator is one character, or two when followed by '=' (or '<' followed by '>').
            // A lone '!' is rejected, and "!=" is rewritten to "<>" so evaluation only has to know
            // "<>".
            QString op(c);
            if (i + 1 < n && (s[i + 1] == QLatin1Char('=') || (c == QLatin1Char('<') && s[i + 1] == QLatin1Char('>')))) {
                op += s[i + 1];
                ++i;
            }
            ++i;
            if (op == QLatin1String("!")) blad(QStringLiteral("nieznany operator"));
            if (op == QLatin1String("!=")) op = QStringLiteral("<>");
            wynik.push_back({Tok::Op, op});
        } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i + 1 < n && s[i + 1].isDigit())) {
            qsizetype j = i + 1;
            while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.'))) ++j;
            bool ok = false;
            const double v = s.mid(i, j - i).toDouble(&ok);
            if (!ok) blad(QStringLiteral("nieprawidłowa liczba"));
            wynik.push_back({Tok::Liczba, s.mid(i, j - i), v});
            i = j;
        } else if (znakNazwy(c)) {
            // Keywords are matched without regard to letter case; any other word is a field name.
            qsizetype j = i;
            while (j < n && znakNazwy(s[j])) ++j;
            const QString slowo = s.mid(i, j - i);
            const QString duze = slowo.toUpper();
            if (duze == QLatin1String("AND")) wynik.push_back({Tok::And, slowo});
            else if (duze == QLatin1String("OR")) wynik.push_back({Tok::Or, slowo});
            else if (duze == QLatin1String("NOT")) wynik.push_back({Tok::Not, slowo});
            else if (duze == QLatin1String("LIKE")) wynik.push_back({Tok::Like, slowo});
            else if (duze == QLatin1String("IS")) wynik.push_back({Tok::Is, slowo});
            else if (duze == QLatin1String("NULL")) wynik.push_back({Tok::Null, slowo});
            else if (duze == QLatin1String("TRUE")) wynik.push_back({Tok::True, slowo});
            else if (duze == QLatin1String("FALSE")) wynik.push_back({Tok::False, slowo});
            else wynik.push_back({Tok::Nazwa, slowo});
            i = j;
        } else {
            blad(QStringLiteral("nieoczekiwany znak '%1'").arg(c));
        }
    }
    // An empty or all-space filter yields just this token, and the constructor treats that case as
    // "match every row".
    wynik.push_back({Tok::Koniec, {}});
    return wynik;
}

// A LIKE pattern of the filter (% and * wildcards, \ escape) as a PasujeLike pattern with \ escape.
QString wzorzecLike(const QString& w) {
    QString wynik;
    for (qsizetype i = 0; i < w.size(); ++i) {
        const QChar c = w[i];
        // A backslash keeps the next character literal. A backslash at the very end falls through
        // to the last branch and is copied unchanged.
        if (c == QLatin1Char('\\') && i + 1 < w.size()) {
            wynik += QLatin1Char('\\');
            wynik += w[++i];
        } else if (c == QLatin1Char('*') || c == QLatin1Char('%')) {
            // Both '*' and '%' become '%', the only multi-character wildcard PasujeLike knows.
            wynik += QLatin1Char('%');
        } else if (c == QLatin1Char('_')) {
            // '_' is not a wildcard in the filter syntax, but PasujeLike treats a bare '_' as one;
            // escaping it keeps it literal. For example "a_b" becomes "a\_b".
            wynik += QLatin1String("\\_");
        } else {
            wynik += c;
        }
    }
    return wynik;
}

}  // namespace

// Only the fields that match rodzaj are used. Porownanie uses both operands and op. Like uses the
// left operand and wzorzec. JestNull uses the left operand and negacja. Stala uses stala.
struct Filtr::Wezel {
    enum class Rodzaj { And, Or, Not, Porownanie, Like, JestNull, Stala } rodzaj;
    // And, Or: every term in one list, so a long chain is evaluated without recursion; Not: one.
    std::vector<std::unique_ptr<Wezel>> dzieci;
    // Operands of a comparison: a field (index >= 0) or a constant.
    int poleL = -1, poleP = -1;
    // The field's type, or DateTime for a #…# constant, or Unknown for any other constant.
    // porownaj and brak use it to choose date handling.
    FieldType typL = FieldType::Unknown, typP = FieldType::Unknown;
    QVariant stalaL, stalaP;
    QString op;
    // Set for IS NOT NULL and NOT LIKE.
    bool negacja = false;
    QString wzorzec;
    // Used only by the Stala root built for an empty filter.
    bool stala = false;

    // w is the row; a field operand indexes it directly. So the row passed to pasuje must hold a
    // value at every index in pola().
    QVariant wartosc(const QVariant* w, bool lewa) const {
        const int p = lewa ? poleL : poleP;
        return p >= 0 ? w[p] : (lewa ? stalaL : stalaP);
    }
};

namespace {

// Limits that keep a filter's parsing and evaluation within the stack and a moment of time.
constexpr int kNajwiekszeZaglebienie = 100;
// Each comparison, IS NULL or LIKE adds one toward kNajwiecejWarunkow; only NOT and parentheses
// count toward the nesting depth.
constexpr int kNajwiecejWarunkow = 10000;

// Holds references to the tokens, the DataSet and the source text, so it must not outlive the
// constructor's locals. i is the current token; pola and wyliczane are filled as operands resolve
// fields.
struct Parser {
    const std::vector<Token>& t;
    const DataSet& ds;
    const QString& zrodlo;
    size_t i = 0;
    bool wyliczane = false;
    std::vector<int> pola;
    int zaglebienie = 0;
    int warunki = 0;

    [[noreturn]] void blad(const QString& opis) { bladFiltra(opis, zrodlo); }
    const Token& biezacy() const { return t[i]; }

    // Terms joined by one operator go into one node.
    std::unique_ptr<Filtr::Wezel> lista(Tok op, Filtr::Wezel::Rodzaj rodzaj,
                                        std::unique_ptr<Filtr::Wezel> (Parser::*wyraz)()) {
        auto l = (this->*wyraz)();
        // A single term is returned unwrapped, so every And or Or node built here has at least two
        // children.
        if (biezacy().typ != op) return l;
        auto w = std::make_unique<Filtr::Wezel>();
        w->rodzaj = rodzaj;
        w->dzieci.push_back(std::move(l));
        while (biezacy().typ == op) {
            ++i;
            w->dzieci.push_back((this->*wyraz)());
        }
        return w;
    }
    // AND binds tighter than OR: "a=1 OR b=2 AND c=3" gives Or[a=1, And[b=2, c=3]].
    std::unique_ptr<Filtr::Wezel> wyrazenie() { return lista(Tok::Or, Filtr::Wezel::Rodzaj::Or, &Parser::iloczyn); }
    std::unique_ptr<Filtr::Wezel> iloczyn() { return lista(Tok::And, Filtr::Wezel::Rodzaj::And, &Parser::negacja); }
    std::unique_ptr<Filtr::Wezel> negacja() {
        if (biezacy().typ != Tok::Not && biezacy().typ != Tok::LNawias) return porownanie();
        // Recursion happens only through NOT and parentheses, so this depth counter bounds the
        // stack. An error throws, so the decrement below is not needed on that path.
        if (++zaglebienie > kNajwiekszeZaglebienie)
            blad(QStringLiteral("zbyt wiele zagnieżdżonych nawiasów lub NOT, najwyżej %1").arg(kNajwiekszeZaglebienie));
        std::unique_ptr<Filtr::Wezel> w;
        if (biezacy().typ == Tok::Not) {
            ++i;
            w = std::make_unique<Filtr::Wezel>();
            w->rodzaj = Filtr::Wezel::Rodzaj::Not;
            w->dzieci.push_back(negacja());
        } else {
            ++i;
            w = wyrazenie();
            // The parenthesised expression must stop exactly at ')'; anything else, including
            // Koniec, is an error.
            if (biezacy().typ != Tok::PNawias) blad(QStringLiteral("brak nawiasu zamykającego"));
            ++i;
        }
        --zaglebienie;
        return w;
    }
    // An operand: a field or a constant.
    void operand(int& pole, FieldType& typ, QVariant& stala) {
        const Token& tk = biezacy();
        switch (tk.typ) {
            // A field is looked up by name in the DataSet. Its index is added to pola only once,
            // however often it is used.
            case Tok::Nazwa: {
                const Field* f = ds.findField(tk.tekst);
                if (!f) blad(QStringLiteral("nieznane pole %1").arg(tk.tekst));
                pole = f->index();
                typ = f->dataType();
                if (f->calculated()) wyliczane = true;
                if (std::find(pola.begin(), pola.end(), pole) == pola.end()) pola.push_back(pole);
                break;
            }
            case Tok::Tekst: stala = tk.tekst; break;
            case Tok::Liczba: stala = tk.liczba; break;
            // A date constant becomes a day serial typed DateTime, so comparisons treat the other
            // side as a date too.
            case Tok::Data: {
                const QDateTime d = dataFiltra(tk.tekst);
                if (!d.isValid()) blad(QStringLiteral("nieprawidłowa data %1").arg(tk.tekst));
                stala = DoSerialu(d);
                typ = FieldType::DateTime;
                break;
            }
            // TRUE and FALSE compare as the numbers 1 and 0; NULL is an empty QVariant, which brak
            // treats as missing.
            case Tok::True: stala = 1; break;
            case Tok::False: stala = 0; break;
            case Tok::Null: stala = QVariant(); break;
            default: blad(QStringLiteral("oczekiwano pola lub wartości"));
        }
        // Reached only for an accepted token, because every rejected case has thrown.
        ++i;
    }
    // Accepts three forms: X IS [NOT] NULL, X [NOT] LIKE 'text', and X op Y. The left side may be
    // a constant as well as a field.
    std::unique_ptr<Filtr::Wezel> porownanie() {
        if (++warunki > kNajwiecejWarunkow)
            blad(QStringLiteral("zbyt wiele warunków, najwyżej %1").arg(kNajwiecejWarunkow));
        auto w = std::make_unique<Filtr::Wezel>();
        operand(w->poleL, w->typL, w->stalaL);
        const Token& tk = biezacy();
        if (tk.typ == Tok::Is) {
            ++i;
            w->rodzaj = Filtr::Wezel::Rodzaj::JestNull;
            if (biezacy().typ == Tok::Not) {
                w->negacja = true;
                ++i;
            }
            if (biezacy().typ != Tok::Null) blad(QStringLiteral("oczekiwano NULL"));
            ++i;
            return w;
        }
        // NOT after an operand is valid only as NOT LIKE. So by the operator check below, tk is
        // never a consumed NOT.
        bool nie = false;
        if (tk.typ == Tok::Not) {
            nie = true;
            ++i;
            if (biezacy().typ != Tok::Like) blad(QStringLiteral("oczekiwano LIKE"));
        }
        if (biezacy().typ == Tok::Like) {
            ++i;
            w->rodzaj = Filtr::Wezel::Rodzaj::Like;
            w->negacja = nie;
            if (biezacy().typ != Tok::Tekst) blad(QStringLiteral("LIKE wymaga tekstu"));
            w->wzorzec = wzorzecLike(biezacy().tekst);
            ++i;
            return w;
        }
        if (tk.typ != Tok::Op) blad(QStringLiteral("oczekiwano operatora"));
        w->op = tk.tekst;
        ++i;
        w->rodzaj = Filtr::Wezel::Rodzaj::Porownanie;
        operand(w->poleP, w->typP, w->stalaP);
        return w;
    }
};

// <0, 0, >0; `ok` false when the values cannot be compared.
int porownaj(const QVariant& a, FieldType ta, const QVariant& b, FieldType tb, bool& ok) {
    // Two texts compare by PorownajPL (case ignored, Polish order). Otherwise both sides are
    // turned into numbers and compared. A text that will not convert forces a text comparison of
    // both values. Only two non-text values that do not convert report ok false.
    ok = true;
    const QString* sa = JakoTekst(a);
    const QString* sb = JakoTekst(b);
    // A text typed DateTime is treated as a date to convert, not as text to collate.
    const bool tekstA = sa && ta != FieldType::DateTime;
    const bool tekstB = sb && tb != FieldType::DateTime;
    if (tekstA && tekstB) return PorownajPL(*sa, *sb);
    auto liczba = [&](const QVariant& v, FieldType t, const QString* s, bool& dobra) -> double {
        if (s) {
            // When either side is a date, a text operand is first read as a date and becomes a
            // serial. If that fails, it is read as a number.
            if (t == FieldType::DateTime || ta == FieldType::DateTime || tb == FieldType::DateTime) {
                const QDateTime d = dataFiltra(*s);
                if (d.isValid()) return DoSerialu(d);
            }
            bool k = false;
            // A comma is accepted as the decimal point: "3,5" against 4 gives 3.5 < 4, so -1.
            const double x = QString(*s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&k);
            dobra = k;
            return x;
        }
        return v.toDouble(&dobra);
    };
    bool okA = true, okB = true;
    const double x = liczba(a, ta, sa, okA);
    const double y = liczba(b, tb, sb, okB);
    if (!okA || !okB) {
        // Text against a number that is not one: compare as texts.
        if (sa || sb) return PorownajPL(a.toString(), b.toString());
        ok = false;
        return 0;
    }
    return x < y ? -1 : (x > y ? 1 : 0);
}

// A missing value; for a date also the serial 0.
bool brak(const QVariant& v, FieldType t) { return t == FieldType::DateTime ? BrakDaty(v) : Pusta(v); }

// And and Or stop at the first child that settles the result, in the order written.
bool ocen(const Filtr::Wezel& w, const QVariant* r) {
    using R = Filtr::Wezel::Rodzaj;
    switch (w.rodzaj) {
        case R::And:
            for (const auto& d : w.dzieci)
                if (!ocen(*d, r)) return false;
            return true;
        case R::Or:
            for (const auto& d : w.dzieci)
                if (ocen(*d, r)) return true;
            return false;
        case R::Not: return !ocen(*w.dzieci.front(), r);
        case R::Stala: return w.stala;
        // brak XOR negacja gives IS NULL and IS NOT NULL from one test.
        case R::JestNull: return brak(w.wartosc(r, true), w.typL) != w.negacja;
        case R::Like: {
            const QVariant v = w.wartosc(r, true);
            // A missing value never matches, even under NOT LIKE, because this return comes before
            // the negation is applied.
            if (Pusta(v)) return false;
            const QString* s = JakoTekst(v);
            const bool tak = s ? PasujeLike(*s, w.wzorzec, QLatin1Char('\\'))
                               : PasujeLike(v.toString(), w.wzorzec, QLatin1Char('\\'));
            return tak != w.negacja;
        }
        case R::Porownanie: {
            const QVariant a = w.wartosc(r, true);
            const QVariant b = w.wartosc(r, false);
            const bool na = brak(a, w.typL), nb = brak(b, w.typP);
            if (na || nb) {
                // "= NULL" and "<> NULL" test for a missing value; other comparisons with NULL fail.
                if (w.op == QLatin1String("=")) return na && nb;
                if (w.op == QLatin1String("<>")) return na != nb;
                return false;
            }
            bool ok = true;
            const int c = porownaj(a, w.typL, b, w.typP, ok);
            if (!ok) return false;
            if (w.op == QLatin1String("=")) return c == 0;
            if (w.op == QLatin1String("<>")) return c != 0;
            if (w.op == QLatin1String("<")) return c < 0;
            if (w.op == QLatin1String(">")) return c > 0;
            if (w.op == QLatin1String("<=")) return c <= 0;
            if (w.op == QLatin1String(">=")) return c >= 0;
            return false;
        }
    }
    return false;
}

}  // namespace

// Any Wyjatek from tokenising or parsing leaves the constructor, so no half-built Filtr exists.
Filtr::Filtr(const QString& tekst, const DataSet& ds) {
    const auto tokeny = tokenizuj(tekst);
    Parser p{tokeny, ds, tekst};
    // An empty or blank filter becomes a constant-true root with no fields read.
    if (tokeny.front().typ == Tok::Koniec) {
        korzen_ = std::make_unique<Wezel>();
        korzen_->rodzaj = Wezel::Rodzaj::Stala;
        korzen_->stala = true;
        return;
    }
    korzen_ = p.wyrazenie();
    // The whole text must be used up: "a=1 b=2" stops before b and is rejected here.
    if (p.biezacy().typ != Tok::Koniec) p.blad(QStringLiteral("nadmiarowy tekst"));
    wyliczane_ = p.wyliczane;
    pola_ = std::move(p.pola);
}

Filtr::~Filtr() = default;

// wiersz is indexed by field index, as recorded in pola().
bool Filtr::pasuje(const QVariant* wiersz) const { return ocen(*korzen_, wiersz); }

// The result goes inside a '…' literal. A backslash, % or * gets a backslash so it stays literal,
// and an apostrophe is doubled for the tokeniser. For example 50%'s becomes 50\%''s. '_' is left
// alone because wzorzecLike escapes it itself.
QString TekstDoLike(const QString& tekst) {
    QString wynik;
    wynik.reserve(tekst.size() + 4);
    for (QChar c : tekst) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('*')) wynik += QLatin1Char('\\');
        if (c == QLatin1Char('\'')) wynik += QLatin1Char('\'');
        wynik += c;
    }
    return wynik;
}

// For example a'b becomes 'a''b'.
QString LiteralFiltra(const QString& tekst) {
    QString t = tekst;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

}  // namespace rpr::db
