#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// The expression language of the templates. Failures (syntax, types) raise rpr::Wyjatek
// with a Polish text.
namespace rpr::report {

struct ExprNode;
class Expression;

enum class AggregateKind { Sum, Count, Min, Max };

// What an expression can ask of the report around it.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    // A name without a dot: a report variable; unknown names give null.
    virtual QVariant variable(const QString& name) = 0;
    // source.field; the field's name may itself contain dots.
    virtual QVariant field(const QString& source, const QString& field) = 0;
    // SUM/COUNT/MIN/MAX over the rows of a band (empty band: the band in context).
    virtual QVariant aggregate(AggregateKind kind, const Expression* argument, const QString& band);
    virtual QVariant line(const QString& band);
    virtual int page() { return 0; }
    virtual int totalPages() { return 0; }
    virtual QDateTime now() { return QDateTime::currentDateTime(); }
};

class Expression {
public:
    Expression() = default;
    // Parses; throws rpr::Wyjatek on a syntax error.
    static Expression parse(const QString& text);

    bool isEmpty() const { return !root_; }
    const QString& text() const { return text_; }
    QVariant evaluate(EvalContext& ctx) const;
    // True unless the value is null, false, zero.
    bool evaluateCondition(EvalContext& ctx) const;

    // Names (a variable: one part; a field: source and field) and band references,
    // for checks of a template against its data.
    void forEachName(const std::function<void(const QStringList&)>& f) const;
    void forEachAggregateBand(const std::function<void(const QString&)>& f) const;
    bool usesTotalPages() const;
    // The expression is TOTALPAGES() alone.
    bool isTotalPages() const;
    bool usesAggregates() const;
    // Identity of the parsed tree (shared by copies), for caches keyed by expression.
    const void* id() const { return root_.get(); }

    explicit Expression(std::shared_ptr<const ExprNode> root, QString text = {});

private:
    std::shared_ptr<const ExprNode> root_;
    QString text_;
};

// Literal text with embedded [expressions]; "[[" and "]]" stand for one bracket.
class TextTemplate {
public:
    struct Segment {
        QString literal;
        Expression expression;  // empty for a literal segment
    };
    static TextTemplate parse(const QString& text);  // throws rpr::Wyjatek

    const std::vector<Segment>& segments() const { return segments_; }
    bool hasExpressions() const;
    // Each expression's value passes through format(). Given `totalPagesText`, an expression
    // that is TOTALPAGES() alone gives that text instead (a mark to fill in later).
    QString expand(EvalContext& ctx, const std::function<QString(const QVariant&)>& format,
                   const QString& totalPagesText = {}) const;

private:
    std::vector<Segment> segments_;
};

// Values: null (invalid QVariant), bool, qlonglong, double, QString, QDate, QDateTime.
QVariant normalizeValue(const QVariant& v);
bool isNullValue(const QVariant& v);

// A context with variables and a host callback only (no data, no pages).
class SimpleContext : public EvalContext {
public:
    using Callback = std::function<QVariant(const QString&)>;
    void setVariable(const QString& name, const QVariant& value);
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    QVariant variable(const QString& name) override;
    QVariant field(const QString& source, const QString& field) override;
    QDateTime now() override { return clock_ ? clock_() : EvalContext::now(); }

private:
    QHash<QString, QVariant> vars_;
    Callback callback_;
    std::function<QDateTime()> clock_;
};

}  // namespace rpr::report
