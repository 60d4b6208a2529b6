#include "support/DatabaseDump.h"

#include "core/db/Connection.h"

namespace rpr::test {

QString databaseDump(db::Connection& c) {
    return databaseDump(c, {});
}

QString databaseDump(db::Connection& c, const QStringList& leftOut) {
    QStringList w;
    for (const auto& t : c.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
        const QString tabela = t[0].toString();
        QStringList kolumny;
        for (const auto& k : c.rows(QStringLiteral("SELECT name FROM pragma_table_info(:t)"),
                                    {{QStringLiteral("t"), tabela}}))
            if (!leftOut.contains(tabela + QLatin1Char('.') + k[0].toString()))
                kolumny << db::CytujNazwe(k[0].toString());
        w << tabela;
        for (const auto& r :
             c.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                        .arg(kolumny.join(QLatin1Char(',')), db::CytujNazwe(tabela)))) {
            QStringList k;
            // Null gets a mark of its own, so it never equals an empty string in the dump.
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
