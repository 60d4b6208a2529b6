/*
 * Manages a report's template, its registered data sources, its variables and the callbacks used
 * while pages are prepared. Templates are loaded from a file or from bytes and saved to a file.
 * Source and variable names are matched without letter case. unknownNames() compares every source
 * and field name the template reads with the registered sources, and both loading and prepare()
 * report the result. prepare() runs a Preparer on this object and returns its pages.
 */
#include "printouts/engine/Report.h"

#include <QSet>

#include "core/Wyjatki.h"
#include "printouts/engine/Expression.h"
#include "printouts/engine/Preparer.h"
#include "printouts/engine/TemplateXml.h"

namespace rpr::report {

Report::Report() = default;
Report::~Report() = default;

// The template is replaced only after the file parses, so a refused file leaves both the template
// and fileName() as they were. Unknown names are checked against the sources registered at this
// moment.
LoadResult Report::loadFile(const QString& path) {
    const TemplateReadResult r = readTemplateFile(path);
    LoadResult out;
    if (!r.ok) {
        out.error = r.error;
        return out;
    }
    tmpl_ = r.tmpl;
    fileName_ = path;
    out.ok = true;
    out.unknownNames = unknownNames();
    return out;
}

LoadResult Report::loadData(const QByteArray& data) {
    const TemplateReadResult r = readTemplate(data);
    LoadResult out;
    if (!r.ok) {
        out.error = r.error;
        return out;
    }
    tmpl_ = r.tmpl;
    // A template read from memory has no file, so fileName() becomes empty until the next
    // successful saveFile.
    fileName_.clear();
    out.ok = true;
    out.unknownNames = unknownNames();
    return out;
}

// Leaves fileName_ untouched, so a later save without a path choice still points at the old file.
void Report::setTemplate(Template t) {
    tmpl_ = std::move(t);
}

bool Report::saveFile(const QString& path, QString* error) {
    if (!writeTemplateFile(tmpl_, path, error)) return false;
    fileName_ = path;
    return true;
}

void Report::addDataSource(const QString& name, DataSource* source, SourceOptions options) {
    // Registering "Orders" after "orders" replaces the earlier entry, because both fold to the
    // same key. The entry keeps the spelling given here, and dataSourceNames() returns that
    // spelling.
    sources_.insert(name.toCaseFolded(), SourceEntry{name, source, std::move(options)});
}

void Report::removeDataSource(const QString& name) {
    sources_.remove(name.toCaseFolded());
}

DataSource* Report::dataSource(const QString& name) const {
    const auto it = sources_.constFind(name.toCaseFolded());
    return it == sources_.constEnd() ? nullptr : it->source;
}

QStringList Report::dataSourceNames() const {
    QStringList names;
    for (const SourceEntry& e : sources_) names << e.name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

void Report::setVariable(const QString& name, const QVariant& value) {
    variables_.insert(name.toCaseFolded(), value);
}

// An unset name gives a default, invalid QVariant.
QVariant Report::variable(const QString& name) const {
    return variables_.value(name.toCaseFolded());
}

void Report::clearVariables() {
    variables_.clear();
}

void Report::setDocumentCallbacks(std::function<void()> begin, std::function<void()> end) {
    beginDocument_ = std::move(begin);
    endDocument_ = std::move(end);
}

// Names are listed in first-seen order, and a repeat in any letter case is dropped. A source
// counts as unknown when it is not registered or is registered with a null pointer. Names of one
// part are skipped. For "orders.a.b", "orders" is checked as the source and "a.b" as its field.
QStringList Report::unknownNames() const {
    QStringList out;
    QSet<QString> seen;
    auto add = [&](const QString& n) {
        if (seen.contains(n.toCaseFolded())) return;
        seen.insert(n.toCaseFolded());
        out << n;
    };
    auto checkSource = [&](const QString& name) -> const SourceEntry* {
        const auto it = sources_.constFind(name.toCaseFolded());
        if (it == sources_.constEnd() || !it->source) {
            add(name);
            return nullptr;
        }
        return &*it;
    };
    for (const DataBand* d : allDataBands(tmpl_)) checkSource(d->source);
    forEachExpression(tmpl_, [&](const Expression& e) {
        e.forEachName([&](const QStringList& parts) {
            if (parts.size() < 2) return;
            const SourceEntry* s = checkSource(parts[0]);
            if (!s) return;
            const QString field = parts.mid(1).join(QLatin1Char('.'));
            // A source that lists no field names accepts any field.
            if (!s->source->fieldNames().isEmpty() && !s->source->hasField(field))
                add(parts[0] + QLatin1Char('.') + field);
        });
    });
    return out;
}

QString Report::unknownNamesMessage(const QStringList& names) {
    if (names.isEmpty()) return {};
    return QStringLiteral("Wzorzec wydruku odwołuje się do nieznanych źródeł danych lub pól: %1.")
        .arg(names.join(QStringLiteral(", ")));
}

PrepareResult Report::prepare() {
    // Taken before the Preparer runs, so the list reflects the sources as preparation began.
    const QStringList unknown = unknownNames();
    Preparer p(*this);
    PrepareResult r = p.run();
    r.unknownNames = unknown;
    return r;
}

}  // namespace rpr::report
