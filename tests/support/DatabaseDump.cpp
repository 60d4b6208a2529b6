#include "support/DatabaseDump.h"

#include <QStringList>

#include "core/db/Connection.h"

namespace rpr::test {

QString databaseDump(db::Connection& c) {
    QStringList w;
    for (const auto& t : c.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
        w << t[0].toString();
        for (const auto& r : c.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db::CytujNazwe(t[0].toString())))) {
            QStringList k;
            for (const auto& v : r) k << (v.isNull() ? QStringLiteral("∅") : v.toString());
            w << k.join(QLatin1Char('|'));
        }
    }
    return w.join(QLatin1Char('\n'));
}

QString databaseDump(const QString& file) {
    db::Connection c;
    c.open(file);
    return databaseDump(c);
}

}  // namespace rpr::test
