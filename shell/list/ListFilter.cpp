/*
 * Builds SQL LIKE filter texts; user text enters only through db::TekstDoLike inside '%…%'.
 */
#include "shell/list/ListFilter.h"

#include "core/db/Filtr.h"

namespace rpr::list {

QString likePattern(const QString& text) {
    return QLatin1String("'%") + db::TekstDoLike(text) + QLatin1String("%'");
}

QString likeTerm(const QString& column, const QString& text) {
    return column + QLatin1String(" LIKE ") + likePattern(text);
}

QString listFilter(const QStringList& columns, const QString& text, const QStringList& restrictions,
                   bool bracketed) {
    // With empty restrictions this returns an empty string, meaning no filter.
    if (text.isEmpty()) return restrictions.join(QLatin1String(" AND "));
    const QString pattern = likePattern(text);
    QString tail;
    for (const QString& r : restrictions) tail += QLatin1String(" AND ") + r;
    // With columns {A, B}, a pattern P and a restriction r, the result is "(A LIKE P AND r) OR  (B
    // LIKE P AND r)". With no columns and a non-empty text, the result is empty.
    const bool brackets = bracketed || !restrictions.isEmpty();
    QStringList terms;
    for (const QString& c : columns) {
        const QString term = c + QLatin1String(" LIKE ") + pattern + tail;
        terms << (brackets ? QLatin1Char('(') + term + QLatin1Char(')') : term);
    }
    return terms.join(QLatin1String(" OR  "));
}

}  // namespace rpr::list
