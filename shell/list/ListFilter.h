#pragma once

#include <QString>
#include <QStringList>

namespace rpr::list {

// The filter texts of the list windows. Every text typed by a user goes into a filter only
// through these routines: apostrophes doubled, its %, * and _ taken literally.

// The quoted pattern of a search text: '%text%'.
QString likePattern(const QString& text);
// "Column LIKE '%text%'".
QString likeTerm(const QString& column, const QString& text);

// The filter of a list's search box: one term per searched column joined by " OR  ".
// With restrictions (or `bracketed`) every term is "(Column LIKE pattern AND r1 AND r2)".
// An empty text gives the restrictions alone, joined by " AND " (empty: no filter).
QString listFilter(const QStringList& columns, const QString& text,
                   const QStringList& restrictions = {}, bool bracketed = false);

}  // namespace rpr::list
