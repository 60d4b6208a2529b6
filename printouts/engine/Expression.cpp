/*
 * Parses and evaluates the report expression language. The Lexer turns text into tokens. The
 * Parser builds an immutable tree of ExprNode by recursive descent, one rule per precedence level
 * from OR down to primaries, and refuses nesting deeper than kMaxDepth. evalNode walks the tree,
 * asking an EvalContext for variables, fields, pages, line numbers and aggregates, and
 * normalizeValue reduces what the context gives to the few types the operators know. TextTemplate
 * splits a text into literal pieces and bracketed expressions and expands them in order. Every
 * error is thrown as a Wyjatek with a Polish message.
 */
#include "printouts/engine/Expression.h"

#include <QHash>
#include <cmath>

#include "core/Wyjatki.h"
#include "printouts/engine/Formatting.h"

namespace rpr::report {

enum class Op {
    Add,
    Sub,
    Mul,
    Div,
    Mod,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    And,
    Or,
    Not,
    Neg,
};

enum class NodeKind { Literal, Name, Unary, Binary, Call, Aggregate };

// One struct serves every node kind; only the members that belong to its kind are set. Nodes are
// held const through shared_ptr, so copies of an Expression share one tree.
struct ExprNode {
    NodeKind kind = NodeKind::Literal;
    QVariant value;     // literal
    QStringList parts;  // name
    QString field;      // name of a field: the parts after the source's, joined by dots
    Op op = Op::Add;
    QString function;  // call: upper-case name
    AggregateKind aggregate = AggregateKind::Sum;
    QString band;  // aggregate and LINE: band name, may be empty
    std::vector<std::shared_ptr<const ExprNode>> args;
    // Filled in by checkDepth from the children; literals and names keep 1.
    int depth = 1;  // levels of the tree below and including this node
};

using NodePtr = std::shared_ptr<const ExprNode>;

namespace {

// Deeper nesting is refused: parsing and evaluation recurse once per level.
constexpr int kMaxDepth = 200;

// Every lexing, parsing and evaluation error leaves through here; TextTemplate catches these to
// add the bracketed source to the message.
[[noreturn]] void fail(const QString& text) {
    throw Wyjatek(text);
}

// ---- Lexer

enum class Tok { End, Number, String, Ident, Quoted, Symbol };

struct Token {
    Tok kind = Tok::End;
    QString text;
    QVariant number;
    qsizetype pos = 0;
};

class Lexer {
public:
    explicit Lexer(const QString& s) : s_(s) {}

    // The token list always ends with an End token positioned at the text's length, so the parser
    // can peek at it without running off the list.
    std::vector<Token> run() {
        std::vector<Token> out;
        for (;;) {
            while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
            Token t;
            t.pos = i_;
            if (i_ >= s_.size()) {
                out.push_back(t);
                return out;
            }
            const QChar c = s_[i_];
            // A number is digits with an optional '.' that must be followed by a digit. There is
            // no exponent, and "1." leaves the dot as a symbol. "12.50" becomes the double 12.5,
            // while "123" becomes a qlonglong.
            if (c.isDigit()) {
                qsizetype j = i_;
                while (j < s_.size() && s_[j].isDigit()) ++j;
                bool isReal = false;
                if (j + 1 < s_.size() && s_[j] == QLatin1Char('.') && s_[j + 1].isDigit()) {
                    isReal = true;
                    ++j;
                    while (j < s_.size() && s_[j].isDigit()) ++j;
                }
                const QString text = s_.mid(i_, j - i_);
                t.kind = Tok::Number;
                t.text = text;
                bool ok = false;
                if (!isReal) {
                    const qlonglong n = text.toLongLong(&ok);
                    if (ok) t.number = n;
                }
                // Reals, and integers too long for qlonglong (e.g. twenty digits), become doubles.
                if (!ok) t.number = text.toDouble();
                i_ = j;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                // Single quotes make a text literal, double quotes a quoted name that may hold
                // spaces or dots.
                t.kind = c == QLatin1Char('\'') ? Tok::String : Tok::Quoted;
                t.text = quoted(c);
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                qsizetype j = i_;
                while (j < s_.size() && (s_[j].isLetterOrNumber() || s_[j] == QLatin1Char('_')))
                    ++j;
                t.kind = Tok::Ident;
                t.text = s_.mid(i_, j - i_);
                i_ = j;
            } else {
                // Two-character operators are tried first, so "<=" is not read as "<" followed by
                // "=".
                static const QStringList two = {QStringLiteral("<>"), QStringLiteral("<="),
                                                QStringLiteral(">=")};
                const QString pair = s_.mid(i_, 2);
                t.kind = Tok::Symbol;
                if (two.contains(pair)) {
                    t.text = pair;
                    i_ += 2;
                } else if (QStringLiteral("+-*/=<>(),.").contains(c)) {
                    t.text = c;
                    ++i_;
                } else {
                    // Positions in messages are 1-based.
                    fail(
                        QStringLiteral("Niedozwolony znak „%1” na pozycji %2.").arg(c).arg(i_ + 1));
                }
            }
            out.push_back(t);
        }
    }

private:
    // A doubled quote inside stands for one quote: 'it''s' gives it's. An unclosed quote reports
    // where it opened.
    QString quoted(QChar q) {
        const qsizetype start = i_;
        ++i_;
        QString text;
        for (;;) {
            if (i_ >= s_.size())
                fail(q == QLatin1Char('\'')
                         ? QStringLiteral("Niezamknięty tekst w apostrofach od pozycji %1.")
                               .arg(start + 1)
                         : QStringLiteral("Niezamknięta nazwa w cudzysłowie od pozycji %1.")
                               .arg(start + 1));
            if (s_[i_] == q) {
                if (i_ + 1 < s_.size() && s_[i_ + 1] == q) {
                    text += q;
                    i_ += 2;
                    continue;
                }
                ++i_;
                return text;
            }
            text += s_[i_++];
        }
    }

    // Holds a reference, so the lexer must not outlive the text it was given; parse() uses it
    // within one call.
    const QString& s_;
    qsizetype i_ = 0;
};

// ---- Functions known to the parser: name -> (min, max) argument counts.

struct FunctionInfo {
    int minArgs;
    int maxArgs;
};

// Argument counts for ordinary functions. The aggregates and LINE take band names, not values, and
// are handled in parseCall instead. Keys are upper case, and calls are looked up by their
// upper-cased name.
const QHash<QString, FunctionInfo>& functions() {
    static const QHash<QString, FunctionInfo> f = {
        {QStringLiteral("IIF"), {3, 3}},     {QStringLiteral("NVL"), {2, 2}},
        {QStringLiteral("ISNULL"), {1, 1}},  {QStringLiteral("ISEMPTY"), {1, 1}},
        {QStringLiteral("UPPER"), {1, 1}},   {QStringLiteral("LOWER"), {1, 1}},
        {QStringLiteral("TRIM"), {1, 1}},    {QStringLiteral("LENGTH"), {1, 1}},
        {QStringLiteral("SUBSTR"), {2, 3}},  {QStringLiteral("LEFT"), {2, 2}},
        {QStringLiteral("RIGHT"), {2, 2}},   {QStringLiteral("POS"), {2, 2}},
        {QStringLiteral("REPLACE"), {3, 3}}, {QStringLiteral("STR"), {1, 1}},
        {QStringLiteral("FORMAT"), {2, 2}},  {QStringLiteral("ROUND"), {1, 2}},
        {QStringLiteral("ABS"), {1, 1}},     {QStringLiteral("TRUNC"), {1, 1}},
        {QStringLiteral("YEAR"), {1, 1}},    {QStringLiteral("MONTH"), {1, 1}},
        {QStringLiteral("DAY"), {1, 1}},     {QStringLiteral("DATE"), {3, 3}},
        {QStringLiteral("TODAY"), {0, 0}},   {QStringLiteral("NOW"), {0, 0}},
        {QStringLiteral("PAGE"), {0, 0}},    {QStringLiteral("TOTALPAGES"), {0, 0}},
        {QStringLiteral("ADDRESS"), {5, 6}},
    };
    return f;
}

// ---- Parser

class Parser {
public:
    explicit Parser(std::vector<Token> toks) : t_(std::move(toks)) {}

    // Counts the nesting of the recursive rules while one runs.
    struct Nesting {
        explicit Nesting(Parser& p) : p_(p) {
            if (++p_.depth_ > kMaxDepth) tooDeep();
        }
        ~Nesting() { --p_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        Parser& p_;
    };
    [[noreturn]] static void tooDeep() {
        fail(QStringLiteral("Wyrażenie jest zagnieżdżone głębiej niż %1 poziomów.").arg(kMaxDepth));
    }

    NodePtr parseAll() {
        NodePtr n = parseOr();
        // After the whole expression only End may follow, so "1 2" fails at the "2".
        if (peek().kind != Tok::End) unexpected();
        return n;
    }

private:
    const Token& peek() const { return t_[p_]; }
    // Never advances past the final End token, so taking at the end keeps returning End.
    Token take() { return t_[p_ < t_.size() - 1 ? p_++ : p_]; }
    bool isSymbol(const char* s) const {
        return peek().kind == Tok::Symbol && peek().text == QLatin1String(s);
    }
    bool isKeyword(const char* k) const {
        return peek().kind == Tok::Ident &&
               peek().text.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
    }
    void expectSymbol(const char* s) {
        if (!isSymbol(s))
            fail(QStringLiteral("Oczekiwano „%1” na pozycji %2.")
                     .arg(QLatin1String(s))
                     .arg(peek().pos + 1));
        take();
    }
    [[noreturn]] void unexpected() const {
        if (peek().kind == Tok::End) fail(QStringLiteral("Niespodziewany koniec wyrażenia."));
        fail(QStringLiteral("Niespodziewane „%1” na pozycji %2.")
                 .arg(peek().text)
                 .arg(peek().pos + 1));
    }

    // A long chain such as 1+1+...+1 nests as deep as it is long.
    static void checkDepth(ExprNode& n) {
        for (const auto& a : n.args) n.depth = std::max(n.depth, a->depth + 1);
        if (n.depth > kMaxDepth) tooDeep();
    }
    static NodePtr binary(Op op, NodePtr a, NodePtr b) {
        auto n = std::make_shared<ExprNode>();
        n->kind = NodeKind::Binary;
        n->op = op;
        n->args = {std::move(a), std::move(b)};
        checkDepth(*n);
        return n;
    }
    static NodePtr unary(Op op, NodePtr a) {
        auto n = std::make_shared<ExprNode>();
        n->kind = NodeKind::Unary;
        n->op = op;
        n->args = {std::move(a)};
        checkDepth(*n);
        return n;
    }

    // OR binds loosest, then AND, then NOT; AND and OR are keywords matched in any letter case.
    NodePtr parseOr() {
        NodePtr n = parseAnd();
        while (isKeyword("OR")) {
            take();
            n = binary(Op::Or, n, parseAnd());
        }
        return n;
    }
    NodePtr parseAnd() {
        NodePtr n = parseNot();
        while (isKeyword("AND")) {
            take();
            n = binary(Op::And, n, parseNot());
        }
        return n;
    }
    NodePtr parseNot() {
        // NOT binds looser than comparisons: NOT a = b means NOT (a = b).
        if (isKeyword("NOT")) {
            const Nesting nesting(*this);
            take();
            return unary(Op::Not, parseNot());
        }
        return parseCompare();
    }
    NodePtr parseCompare() {
        NodePtr n = parseAdd();
        // Only one comparison per level: in a < b < c the second "<" is left over and fails as
        // unexpected. "<=" and ">=" arrive as single tokens, so their order in this table does not
        // matter.
        static const std::pair<const char*, Op> ops[] = {{"=", Op::Eq},  {"<>", Op::Ne},
                                                         {"<", Op::Lt},  {">", Op::Gt},
                                                         {"<=", Op::Le}, {">=", Op::Ge}};
        for (const auto& [s, op] : ops) {
            if (isSymbol(s)) {
                take();
                return binary(op, n, parseAdd());
            }
        }
        return n;
    }
    NodePtr parseAdd() {
        NodePtr n = parseMul();
        for (;;) {
            if (isSymbol("+")) {
                take();
                n = binary(Op::Add, n, parseMul());
            } else if (isSymbol("-")) {
                take();
                n = binary(Op::Sub, n, parseMul());
            } else {
                return n;
            }
        }
    }
    NodePtr parseMul() {
        NodePtr n = parseUnary();
        for (;;) {
            if (isSymbol("*")) {
                take();
                n = binary(Op::Mul, n, parseUnary());
            } else if (isSymbol("/")) {
                take();
                n = binary(Op::Div, n, parseUnary());
            } else if (isKeyword("MOD")) {
                take();
                n = binary(Op::Mod, n, parseUnary());
            } else {
                return n;
            }
        }
    }
    // Unary minus binds tighter than * and /, so -2*3 is (-2)*3. A unary plus is dropped.
    NodePtr parseUnary() {
        const Nesting nesting(*this);
        if (isSymbol("-")) {
            take();
            return unary(Op::Neg, parseUnary());
        }
        if (isSymbol("+")) {
            take();
            return parseUnary();
        }
        return parsePrimary();
    }

    static NodePtr literal(const QVariant& v) {
        auto n = std::make_shared<ExprNode>();
        n->kind = NodeKind::Literal;
        n->value = v;
        return n;
    }

    NodePtr parsePrimary() {
        const Token t = peek();
        switch (t.kind) {
            case Tok::Number:
                take();
                // Literal numbers carry the qlonglong or double the lexer chose.
                return literal(t.number);
            case Tok::String:
                take();
                return literal(t.text);
            case Tok::Symbol:
                if (t.text == QLatin1String("(")) {
                    take();
                    NodePtr n = parseOr();
                    expectSymbol(")");
                    return n;
                }
                unexpected();
            case Tok::Quoted:
                return parseName();
            case Tok::Ident: {
                const QString up = t.text.toUpper();
                if (up == QLatin1String("TRUE")) {
                    take();
                    return literal(true);
                }
                if (up == QLatin1String("FALSE")) {
                    take();
                    return literal(false);
                }
                if (up == QLatin1String("NULL")) {
                    take();
                    return literal(QVariant());
                }
                // Operator keywords cannot be names.
                if (up == QLatin1String("AND") || up == QLatin1String("OR") ||
                    up == QLatin1String("NOT") || up == QLatin1String("MOD"))
                    unexpected();
                // Reading the next token is within bounds, because the current token is not End
                // and End is always last. An identifier followed by "(" is a call; otherwise it is
                // a name.
                if (t_[p_ + 1].kind == Tok::Symbol && t_[p_ + 1].text == QLatin1String("("))
                    return parseCall();
                return parseName();
            }
            case Tok::End:
                unexpected();
        }
        unexpected();
    }

    // The first part names a variable or a source, and the rest name a field. Klient."Nazwa firmy"
    // gives the parts Klient and Nazwa firmy, with field "Nazwa firmy"; A.b.c gives field "b.c".
    NodePtr parseName() {
        auto n = std::make_shared<ExprNode>();
        n->kind = NodeKind::Name;
        n->parts << take().text;
        while (isSymbol(".")) {
            take();
            if (peek().kind != Tok::Ident && peek().kind != Tok::Quoted)
                fail(QStringLiteral("Oczekiwano nazwy pola po kropce na pozycji %1.")
                         .arg(peek().pos + 1));
            n->parts << take().text;
        }
        n->field = n->parts.mid(1).join(QLatin1Char('.'));
        return n;
    }

    QString parseBandName() {
        if (peek().kind != Tok::Ident && peek().kind != Tok::Quoted)
            fail(QStringLiteral("Oczekiwano nazwy pasma na pozycji %1.").arg(peek().pos + 1));
        return take().text;
    }

    NodePtr parseCall() {
        const Token nameTok = take();
        const QString up = nameTok.text.toUpper();
        expectSymbol("(");
        auto n = std::make_shared<ExprNode>();
        static const QHash<QString, AggregateKind> aggregates = {
            {QStringLiteral("SUM"), AggregateKind::Sum},
            {QStringLiteral("COUNT"), AggregateKind::Count},
            {QStringLiteral("MIN"), AggregateKind::Min},
            {QStringLiteral("MAX"), AggregateKind::Max},
        };
        // COUNT takes only an optional band. SUM, MIN and MAX take an expression and then an
        // optional band after a comma, as in SUM(Poz.Kwota, Pozycje).
        if (aggregates.contains(up)) {
            n->kind = NodeKind::Aggregate;
            n->aggregate = aggregates.value(up);
            if (n->aggregate == AggregateKind::Count) {
                if (!isSymbol(")")) n->band = parseBandName();
            } else {
                n->args.push_back(parseOr());
                if (isSymbol(",")) {
                    take();
                    n->band = parseBandName();
                }
            }
            expectSymbol(")");
            checkDepth(*n);
            return n;
        }
        // LINE takes no values, only an optional band name.
        if (up == QLatin1String("LINE")) {
            n->kind = NodeKind::Call;
            n->function = up;
            if (!isSymbol(")")) n->band = parseBandName();
            expectSymbol(")");
            return n;
        }
        const auto it = functions().constFind(up);
        if (it == functions().constEnd())
            fail(QStringLiteral("Nieznana funkcja %1.").arg(nameTok.text));
        n->kind = NodeKind::Call;
        n->function = up;
        if (!isSymbol(")")) {
            n->args.push_back(parseOr());
            while (isSymbol(",")) {
                take();
                n->args.push_back(parseOr());
            }
        }
        expectSymbol(")");
        const int count = int(n->args.size());
        // The message gives the allowed count, or a range such as 1–2 when the function takes a
        // range.
        if (count < it->minArgs || count > it->maxArgs)
            fail(QStringLiteral("Funkcja %1 przyjmuje %2 argumentów, podano %3.")
                     .arg(up)
                     .arg(it->minArgs == it->maxArgs
                              ? QString::number(it->minArgs)
                              : QStringLiteral("%1–%2").arg(it->minArgs).arg(it->maxArgs))
                     .arg(count));
        checkDepth(*n);
        return n;
    }

    std::vector<Token> t_;
    size_t p_ = 0;
    int depth_ = 0;
};

// ---- Values

bool isNumber(const QVariant& v) {
    // Only qlonglong and double count as numbers. Literals come in these types, and normalizeValue
    // turns other integer types from the context into qlonglong.
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
}
bool isInt(const QVariant& v) {
    return v.typeId() == QMetaType::LongLong;
}
bool isString(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}
bool isDate(const QVariant& v) {
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}
bool isBool(const QVariant& v) {
    return v.typeId() == QMetaType::Bool;
}

QDateTime asDateTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

QString typeName(const QVariant& v) {
    if (!v.isValid()) return QStringLiteral("pusta wartość");
    if (isNumber(v)) return QStringLiteral("liczba");
    if (isString(v)) return QStringLiteral("tekst");
    if (isDate(v)) return QStringLiteral("data");
    if (isBool(v)) return QStringLiteral("wartość logiczna");
    return QString::fromLatin1(v.typeName());
}

double number(const QVariant& v, const QString& where) {
    if (isNumber(v)) return v.toDouble();
    // Booleans count as 1 and 0 in arithmetic. A null throws, so operators test for nulls before
    // calling this.
    if (isBool(v)) return v.toBool() ? 1 : 0;
    fail(QStringLiteral("%1: oczekiwano liczby, jest %2.").arg(where, typeName(v)));
}

bool truth(const QVariant& v) {
    // Null is false and a nonzero number true; texts and dates throw.
    if (!v.isValid()) return false;
    if (isBool(v)) return v.toBool();
    if (isNumber(v)) return v.toDouble() != 0;
    fail(QStringLiteral("Oczekiwano wartości logicznej, jest %1.").arg(typeName(v)));
}

QString text(const QVariant& v) {
    return defaultText(v);
}

QVariant numeric(double d, bool integral) {
    // An integral result stays qlonglong only below 9e15, where a double still holds every integer
    // exactly; larger results stay doubles.
    if (integral && std::fabs(d) < 9.0e15) return QVariant(qlonglong(d));
    return QVariant(d);
}

// -1, 0, 1; throws on values that cannot be compared.
int compareValues(const QVariant& a, const QVariant& b) {
    // Numbers and booleans compare with each other. Two integers compare exactly, without going
    // through double. Texts compare case-sensitively by code units. Any other pairing, such as a
    // text against a number, throws.
    if ((isNumber(a) || isBool(a)) && (isNumber(b) || isBool(b))) {
        if (isInt(a) && isInt(b)) {
            const qlonglong x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = number(a, {}), y = number(b, {});
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isString(a) && isString(b)) {
        const int c = QString::compare(a.toString(), b.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (isDate(a) && isDate(b)) {
        const QDateTime x = asDateTime(a), y = asDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    fail(QStringLiteral("Nie można porównać: %1 i %2.").arg(typeName(a), typeName(b)));
}

QVariant evalNode(const ExprNode& n, EvalContext& ctx);

QVariant evalBinary(const ExprNode& n, EvalContext& ctx) {
    // AND and OR short-circuit, so the right side is not evaluated and cannot throw when the left
    // already decides. The result is always a bool.
    if (n.op == Op::And) {
        if (!truth(evalNode(*n.args[0], ctx))) return false;
        return truth(evalNode(*n.args[1], ctx));
    }
    if (n.op == Op::Or) {
        if (truth(evalNode(*n.args[0], ctx))) return true;
        return truth(evalNode(*n.args[1], ctx));
    }
    const QVariant a = evalNode(*n.args[0], ctx);
    const QVariant b = evalNode(*n.args[1], ctx);
    switch (n.op) {
        case Op::Eq:
        case Op::Ne: {
            bool eq;
            // Null equals only null: NULL = 0 is false rather than an error.
            if (!a.isValid() || !b.isValid())
                eq = !a.isValid() && !b.isValid();
            else
                eq = compareValues(a, b) == 0;
            return n.op == Op::Eq ? eq : !eq;
        }
        case Op::Lt:
        case Op::Gt:
        case Op::Le:
        case Op::Ge: {
            // Any ordering involving a null is false.
            if (!a.isValid() || !b.isValid()) return false;
            const int c = compareValues(a, b);
            if (n.op == Op::Lt) return c < 0;
            if (n.op == Op::Gt) return c > 0;
            if (n.op == Op::Le) return c <= 0;
            return c >= 0;
        }
        case Op::Add:
            // A text on either side means concatenation, and this is checked before the null test
            // below, so a text plus a null still gives a text.
            if (isString(a) || isString(b)) return text(a) + text(b);
            if (!a.isValid() || !b.isValid()) return {};
            // A number added to a date counts days. A QDate takes whole days by floor, so +2.7
            // adds 2 and -0.5 subtracts 1; a QDateTime takes the fraction in milliseconds, so +0.5
            // adds twelve hours.
            if (isDate(a) && (isNumber(b))) {
                if (a.typeId() == QMetaType::QDate)
                    return a.toDate().addDays(qint64(std::floor(b.toDouble())));
                return asDateTime(a).addMSecs(qint64(std::llround(b.toDouble() * 86400000.0)));
            }
            if (isInt(a) && isInt(b)) return QVariant(a.toLongLong() + b.toLongLong());
            return number(a, QStringLiteral("Dodawanie")) + number(b, QStringLiteral("Dodawanie"));
        case Op::Sub:
            if (!a.isValid() || !b.isValid()) return {};
            // Two QDates differ by an integer number of days. If either operand has a time, the
            // difference is a double of days, e.g. 1.5 for a day and a half.
            if (isDate(a) && isDate(b)) {
                if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
                    return QVariant(qlonglong(b.toDate().daysTo(a.toDate())));
                return double(asDateTime(b).msecsTo(asDateTime(a))) / 86400000.0;
            }
            if (isDate(a) && isNumber(b)) {
                if (a.typeId() == QMetaType::QDate)
                    return a.toDate().addDays(-qint64(std::floor(b.toDouble())));
                return asDateTime(a).addMSecs(-qint64(std::llround(b.toDouble() * 86400000.0)));
            }
            if (isInt(a) && isInt(b)) return QVariant(a.toLongLong() - b.toLongLong());
            return number(a, QStringLiteral("Odejmowanie")) -
                   number(b, QStringLiteral("Odejmowanie"));
        case Op::Mul:
            if (!a.isValid() || !b.isValid()) return {};
            if (isInt(a) && isInt(b)) return QVariant(a.toLongLong() * b.toLongLong());
            return number(a, QStringLiteral("Mnożenie")) * number(b, QStringLiteral("Mnożenie"));
        case Op::Div: {
            if (!a.isValid() || !b.isValid()) return {};
            // Division always gives a double: 7/2 is 3.5 and 4/2 is 2.0. A zero divisor throws.
            const double x = number(a, QStringLiteral("Dzielenie")),
                         y = number(b, QStringLiteral("Dzielenie"));
            if (y == 0) fail(QStringLiteral("Dzielenie przez zero."));
            return x / y;
        }
        case Op::Mod: {
            if (!a.isValid() || !b.isValid()) return {};
            // MOD takes integers only. The result's sign follows the left operand as C++ % does:
            // -7 MOD 3 is -1.
            if (!isInt(a) || !isInt(b)) fail(QStringLiteral("MOD: oczekiwano liczb całkowitych."));
            if (b.toLongLong() == 0) fail(QStringLiteral("Dzielenie przez zero."));
            return QVariant(a.toLongLong() % b.toLongLong());
        }
        default:
            break;
    }
    return {};
}

QVariant evalCall(const ExprNode& n, EvalContext& ctx) {
    const QString& f = n.function;
    // Each call evaluates its argument again, so the branches below evaluate an argument once
    // where possible.
    auto arg = [&](size_t i) { return evalNode(*n.args[i], ctx); };
    // Only the chosen branch is evaluated, so the other may hold something that would fail.
    if (f == QLatin1String("IIF")) return truth(arg(0)) ? arg(1) : arg(2);
    if (f == QLatin1String("NVL")) {
        const QVariant a = arg(0);
        return a.isValid() ? a : arg(1);
    }
    if (f == QLatin1String("ISNULL")) return !arg(0).isValid();
    if (f == QLatin1String("ISEMPTY")) {
        const QVariant a = arg(0);
        // Null, or a text of only whitespace, is empty; 0 is not empty.
        return !a.isValid() || (isString(a) && a.toString().trimmed().isEmpty());
    }
    if (f == QLatin1String("PAGE")) return QVariant(qlonglong(ctx.page()));
    if (f == QLatin1String("TOTALPAGES")) return QVariant(qlonglong(ctx.totalPages()));
    if (f == QLatin1String("LINE")) return ctx.line(n.band);
    // TODAY and NOW read the context's clock, so a whole report can use one moment.
    if (f == QLatin1String("TODAY")) return ctx.now().date();
    if (f == QLatin1String("NOW")) return ctx.now();
    if (f == QLatin1String("DATE")) {
        const QVariant y = arg(0), m = arg(1), d = arg(2);
        // Any null part gives null. A date that does not exist, such as month 13, throws.
        if (!y.isValid() || !m.isValid() || !d.isValid()) return {};
        const QDate date(int(number(y, f)), int(number(m, f)), int(number(d, f)));
        if (!date.isValid()) fail(QStringLiteral("DATE: niepoprawna data."));
        return date;
    }

    if (f == QLatin1String("ADDRESS")) {
        // (street, house, flat, postcode, town), or the name before them.
        QStringList p;
        for (size_t i = 0; i < n.args.size(); ++i) p << text(arg(i));
        // Five arguments get an empty name put in front, so addressLine always receives six parts.
        if (p.size() == 5) p.prepend(QString());
        return addressLine({p[0], p[1], p[2], p[3], p[4], p[5]});
    }

    // The rest take null to null.
    std::vector<QVariant> a;
    for (size_t i = 0; i < n.args.size(); ++i) a.push_back(arg(i));
    // For the remaining functions a null first argument gives null. STR is the exception and turns
    // it into text.
    if (!a.empty() && !a[0].isValid() && f != QLatin1String("STR")) return {};
    if (f == QLatin1String("STR")) return text(a[0]);
    if (f == QLatin1String("FORMAT")) return formatByPattern(a[0], text(a[1]));
    if (f == QLatin1String("UPPER")) return text(a[0]).toUpper();
    if (f == QLatin1String("LOWER")) return text(a[0]).toLower();
    if (f == QLatin1String("TRIM")) return text(a[0]).trimmed();
    if (f == QLatin1String("LENGTH")) return QVariant(qlonglong(text(a[0]).size()));
    if (f == QLatin1String("SUBSTR")) {
        const QString s = text(a[0]);
        // Positions are 1-based: SUBSTR('abcdef', 2, 3) is "bcd". A start outside the text, or a
        // length of zero or less, gives an empty text.
        const qsizetype start = qsizetype(number(a[1], f)) - 1;
        if (start < 0 || start >= s.size()) return QString();
        if (a.size() < 3) return s.mid(start);
        const qsizetype len = qsizetype(number(a[2], f));
        return len <= 0 ? QString() : s.mid(start, len);
    }
    if (f == QLatin1String("LEFT"))
        return text(a[0]).left(std::max<qsizetype>(0, qsizetype(number(a[1], f))));
    if (f == QLatin1String("RIGHT"))
        return text(a[0]).right(std::max<qsizetype>(0, qsizetype(number(a[1], f))));
    // POS(needle, text) is 1-based and 0 when not found: POS('c', 'abc') is 3. A null text gives
    // 0.
    if (f == QLatin1String("POS")) {
        if (!a[1].isValid()) return QVariant(qlonglong(0));
        return QVariant(qlonglong(text(a[1]).indexOf(text(a[0])) + 1));
    }
    if (f == QLatin1String("REPLACE")) return text(a[0]).replace(text(a[1]), text(a[2]));
    if (f == QLatin1String("ROUND")) {
        // The digits may be negative: ROUND(1234, -2) is 1200. With no digits or negative digits
        // the result is an integer.
        const int d = a.size() > 1 ? int(number(a[1], f)) : 0;
        const double p = std::pow(10.0, d);
        const double x = number(a[0], f);
        // Half away from zero on the decimal value (15 significant digits).
        const double r = std::round(QString::number(x * p, 'g', 15).toDouble()) / p;
        return numeric(r, d <= 0);
    }
    if (f == QLatin1String("ABS")) {
        // Integers stay integers; anything else becomes a double.
        if (isInt(a[0])) return QVariant(qlonglong(std::llabs(a[0].toLongLong())));
        return std::fabs(number(a[0], f));
    }
    // Truncates toward zero and returns an integer: -2.7 gives -2.
    if (f == QLatin1String("TRUNC")) return numeric(std::trunc(number(a[0], f)), true);
    if (f == QLatin1String("YEAR") || f == QLatin1String("MONTH") || f == QLatin1String("DAY")) {
        if (!isDate(a[0]))
            fail(QStringLiteral("%1: oczekiwano daty, jest %2.").arg(f, typeName(a[0])));
        // A QDateTime answers with its date part.
        const QDate d = asDateTime(a[0]).date();
        const int v = f == QLatin1String("YEAR")
                          ? d.year()
                          : (f == QLatin1String("MONTH") ? d.month() : d.day());
        return QVariant(qlonglong(v));
    }
    // Reached only when the name table accepts a function this evaluator does not handle.
    fail(QStringLiteral("Nieznana funkcja %1.").arg(f));
}

QVariant evalNode(const ExprNode& n, EvalContext& ctx) {
    switch (n.kind) {
        case NodeKind::Literal:
            return n.value;
        case NodeKind::Name:
            // A single part is a variable, and more parts name a source's field. Either value is
            // normalized to the types the operators know.
            if (n.parts.size() == 1) return normalizeValue(ctx.variable(n.parts[0]));
            return normalizeValue(ctx.field(n.parts[0], n.field));
        case NodeKind::Unary: {
            if (n.op == Op::Not) return !truth(evalNode(*n.args[0], ctx));
            const QVariant a = evalNode(*n.args[0], ctx);
            // Negating null gives null, and an integer stays an integer.
            if (!a.isValid()) return {};
            if (isInt(a)) return QVariant(-a.toLongLong());
            return -number(a, QStringLiteral("Minus"));
        }
        case NodeKind::Binary:
            return evalBinary(n, ctx);
        case NodeKind::Call:
            return evalCall(n, ctx);
        case NodeKind::Aggregate: {
            if (n.args.empty()) return normalizeValue(ctx.aggregate(n.aggregate, nullptr, n.band));
            // The argument subtree is wrapped in an Expression that shares the node, so the
            // context can evaluate it row by row.
            const Expression argument(n.args[0]);
            return normalizeValue(ctx.aggregate(n.aggregate, &argument, n.band));
        }
    }
    return {};
}

// Visits in pre-order; the recursion depth is bounded by kMaxDepth, which the parser enforced.
void visit(const ExprNode& n, const std::function<void(const ExprNode&)>& f) {
    f(n);
    for (const auto& a : n.args) visit(*a, f);
}

}  // namespace

// ---- EvalContext

QVariant EvalContext::aggregate(AggregateKind, const Expression*, const QString&) {
    // The base context refuses aggregates; contexts that prepare reports give them.
    fail(QStringLiteral("Funkcje SUM, COUNT, MIN i MAX działają tylko w wydruku."));
}

QVariant EvalContext::line(const QString&) {
    return QVariant(qlonglong(0));
}

// ---- Expression

Expression::Expression(std::shared_ptr<const ExprNode> root, QString text)
    : root_(std::move(root)), text_(std::move(text)) {}

// Lexer errors and parser errors both throw from here. Empty text fails as an unexpected end.
Expression Expression::parse(const QString& text) {
    Lexer lexer(text);
    Parser parser(lexer.run());
    return Expression(parser.parseAll(), text);
}

QVariant Expression::evaluate(EvalContext& ctx) const {
    // A default Expression, with no tree, evaluates to null.
    if (!root_) return {};
    return evalNode(*root_, ctx);
}

bool Expression::evaluateCondition(EvalContext& ctx) const {
    return truth(evaluate(ctx));
}

void Expression::forEachName(const std::function<void(const QStringList&)>& f) const {
    if (!root_) return;
    visit(*root_, [&](const ExprNode& n) {
        if (n.kind == NodeKind::Name) f(n.parts);
    });
}

// Reports each band named by an aggregate or by LINE, skipping empty names. A band used twice is
// reported twice.
void Expression::forEachAggregateBand(const std::function<void(const QString&)>& f) const {
    if (!root_) return;
    visit(*root_, [&](const ExprNode& n) {
        if ((n.kind == NodeKind::Aggregate ||
             (n.kind == NodeKind::Call && n.function == QLatin1String("LINE"))) &&
            !n.band.isEmpty())
            f(n.band);
    });
}

bool Expression::usesTotalPages() const {
    bool uses = false;
    if (root_)
        visit(*root_, [&](const ExprNode& n) {
            if (n.kind == NodeKind::Call && n.function == QLatin1String("TOTALPAGES")) uses = true;
        });
    return uses;
}

bool Expression::isTotalPages() const {
    return root_ && root_->kind == NodeKind::Call && root_->function == QLatin1String("TOTALPAGES");
}

bool Expression::usesAggregates() const {
    bool uses = false;
    if (root_)
        visit(*root_, [&](const ExprNode& n) {
            if (n.kind == NodeKind::Aggregate) uses = true;
        });
    return uses;
}

// ---- TextTemplate

TextTemplate TextTemplate::parse(const QString& s) {
    TextTemplate t;
    QString literal;
    qsizetype i = 0;
    auto flush = [&] {
        if (!literal.isEmpty()) t.segments_.push_back({literal, {}});
        literal.clear();
    };
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == QLatin1Char('[')) {
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('[')) {
                literal += c;
                i += 2;
                continue;
            }
            // Find the closing bracket outside quotes.
            qsizetype j = i + 1;
            QChar quote;
            // A bracket inside quotes does not close the expression, so [IIF(x, ']', '')] stays
            // one expression.
            for (; j < s.size(); ++j) {
                const QChar d = s[j];
                if (!quote.isNull()) {
                    if (d == quote) quote = QChar();
                } else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                    quote = d;
                } else if (d == QLatin1Char(']')) {
                    break;
                }
            }
            if (j >= s.size())
                fail(QStringLiteral("Brak nawiasu „]” zamykającego wyrażenie „%1”.").arg(s.mid(i)));
            const QString source = s.mid(i + 1, j - i - 1);
            Expression e;
            try {
                e = Expression::parse(source);
            } catch (const Wyjatek& w) {
                fail(QStringLiteral("Błąd w wyrażeniu [%1]: %2").arg(source, w.tekst()));
            }
            if (e.isEmpty()) fail(QStringLiteral("Puste wyrażenie []."));
            // Flushing the pending literal first keeps the segments in text order.
            flush();
            t.segments_.push_back({QString(), e});
            i = j + 1;
        } else if (c == QLatin1Char(']') && i + 1 < s.size() && s[i + 1] == QLatin1Char(']')) {
            literal += c;
            i += 2;
        } else {
            literal += c;
            ++i;
        }
    }
    flush();
    return t;
}

bool TextTemplate::hasExpressions() const {
    for (const auto& s : segments_)
        if (!s.expression.isEmpty()) return true;
    return false;
}

QString TextTemplate::expand(EvalContext& ctx,
                             const std::function<QString(const QVariant&)>& format,
                             const QString& totalPagesText) const {
    QString out;
    for (const auto& s : segments_) {
        if (s.expression.isEmpty()) {
            out += s.literal;
            continue;
        }
        // A caller that does not know the page count yet can pass text to put in place of a bare
        // TOTALPAGES(); any other expression is evaluated normally.
        if (!totalPagesText.isEmpty() && s.expression.isTotalPages()) {
            out += totalPagesText;
            continue;
        }
        try {
            out += format(s.expression.evaluate(ctx));
        } catch (const Wyjatek& w) {
            fail(QStringLiteral("Błąd w wyrażeniu [%1]: %2").arg(s.expression.text(), w.tekst()));
        }
    }
    return out;
}

// ---- Values

bool isNullValue(const QVariant& v) {
    // Both an invalid QVariant and a valid but null one count as null.
    return !v.isValid() || v.isNull();
}

// Reduces any value to null, bool, qlonglong, double, QString, QDate or a valid QDateTime, the
// types the operators test for. Smaller and unsigned integers become qlonglong, float becomes
// double, a QChar or UTF-8 bytes become text, and a QDateTime that is not valid becomes null.
QVariant normalizeValue(const QVariant& v) {
    if (isNullValue(v)) return {};
    switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::LongLong:
        case QMetaType::Double:
        case QMetaType::QString:
        case QMetaType::QDate:
            return v;
        case QMetaType::QDateTime:
            return v.toDateTime().isValid() ? v : QVariant();
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return QVariant(v.toLongLong());
        case QMetaType::Float:
            return QVariant(double(v.toFloat()));
        case QMetaType::QChar:
            return QVariant(QString(v.toChar()));
        case QMetaType::QByteArray:
            return QVariant(QString::fromUtf8(v.toByteArray()));
        default:
            // Other types become a double only when they cannot become text; otherwise they become
            // text.
            if (v.canConvert<double>() && !v.canConvert<QString>()) return QVariant(v.toDouble());
            return QVariant(v.toString());
    }
}

// ---- SimpleContext

void SimpleContext::setVariable(const QString& name, const QVariant& value) {
    // Names are stored case-folded, so lookups ignore letter case.
    vars_.insert(name.toCaseFolded(), value);
}

QVariant SimpleContext::variable(const QString& name) {
    const auto it = vars_.constFind(name.toCaseFolded());
    if (it != vars_.constEnd()) return *it;
    // Names not set here are passed, as written, to the callback when one is given; otherwise they
    // are null.
    if (callback_) return callback_(name);
    return {};
}

QVariant SimpleContext::field(const QString&, const QString&) {
    // SimpleContext has no sources, so every field reads as null.
    return {};
}

}  // namespace rpr::report
