// The general workbook of the largest manufacturer of a generated company over one year: ours
// (five queries, the .xls writer, the temporary file), beside the raw SQLite C API reading the
// same rows and a plain loop writing the same cells as BIFF8 records (SurowyBiff.h).
#include <benchmark/benchmark.h>

#include <QDir>

#include "DuzaFirma.h"
#include "SurowyBiff.h"
#include "exchange/eksport/EksportOgolny.h"

using namespace rpr;
using namespace rpr::bench;

namespace {

// The dates are plain numbers, in the same form as DatZakZlec, so whole days can be added to and
// subtracted from them.
struct Zakres {
    qint64 producent = 0;
    double od = 0, doDnia = 0;
};

const Zakres& zakres() {
    // The range is computed once and shared by both benchmarks. The producer is the one with the
    // most registers in kasy. The range ends at the latest DatZakZlec and starts 365 earlier, so a
    // maximum of 45000 gives od = 44635.
    static const Zakres z = [] {
        db::Connection& c = modul().ADOConReparant;
        Zakres w;
        w.producent =
            c.scalar(QStringLiteral("SELECT ProducentID FROM kasy GROUP BY ProducentID ORDER BY "
                                    "count(*) DESC LIMIT 1"))
                .toLongLong();
        w.doDnia = c.scalar(QStringLiteral("SELECT max(DatZakZlec) FROM zlec_kasy")).toDouble();
        w.od = w.doDnia - 365;
        return w;
    }();
    return z;
}

void SkoroszytOgolny_Nasz(benchmark::State& s) {
    const Zakres& z = zakres();
    QTemporaryDir dir;
    int wiersze = 0;
    for (auto _ : s) {
        const xls::Workbook book =
            eksport::SkoroszytOgolny(modul().ADOConReparant, z.producent, z.od, z.doDnia);
        eksport::ZapiszSkoroszyt(book, dir.path(), QStringLiteral("PROD"));
        wiersze = 0;
        // The counter adds up the row counts of every sheet in the last iteration's workbook.
        for (const xls::Sheet& a : book.sheets) wiersze += a.rowCount();
    }
    s.counters["wiersze"] = wiersze;
}
BENCHMARK(SkoroszytOgolny_Nasz)->Unit(benchmark::kMillisecond);

void SkoroszytOgolny_SurowySQLiteIBiff(benchmark::State& s) {
    const Zakres& z = zakres();
    QTemporaryDir dir;
    const std::string plik = QDir(dir.path()).filePath(QStringLiteral("PROD.xls")).toStdString();
    std::vector<QByteArray> sql;
    // The SQL texts are converted to UTF-8 once, outside the timing.
    for (const QString& t : eksport::SqlArkuszyOgolnych()) sql.push_back(t.toUtf8());
    sqlite3* db = modul().ADOConReparant.handle();
    int wiersze = 0;
    for (auto _ : s) {
        SurowyBiff book;
        int n = 0;
        wiersze = 0;
        for (const QByteArray& q : sql) {
            // Sheets are named A1, A2 and so on, one per query.
            book.arkusz(QStringLiteral("A%1").arg(++n));
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, q.constData(), static_cast<int>(q.size()), &st, nullptr);
            // Parameters are bound by name, so each query takes only the ones it names. For a name
            // a query lacks, the index is 0 and nothing is bound.
            sqlite3_bind_int64(st, sqlite3_bind_parameter_index(st, ":PrID"), z.producent);
            sqlite3_bind_double(st, sqlite3_bind_parameter_index(st, ":DS1"), z.od);
            sqlite3_bind_double(st, sqlite3_bind_parameter_index(st, ":DS3"), z.doDnia);
            const int kolumny = sqlite3_column_count(st);
            for (int k = 0; k < kolumny; ++k)
                book.tekst(0, k, QString::fromUtf8(sqlite3_column_name(st, k)));
            int r = 1;
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int k = 0; k < kolumny; ++k) {
                    switch (sqlite3_column_type(st, k)) {
                        // A NULL leaves its cell empty. Any type other than NULL or text is
                        // written as a number read with sqlite3_column_double.
                        case SQLITE_NULL:
                            break;
                        case SQLITE_TEXT:
                            book.tekst(r, k,
                                       QString::fromUtf8(
                                           reinterpret_cast<const char*>(sqlite3_column_text(st, k)),
                                           sqlite3_column_bytes(st, k)));
                            break;
                        default:
                            book.liczba(r, k, sqlite3_column_double(st, k));
                    }
                }
                ++r;
            }
            // r ends one past the last data row, so the count includes each sheet's header row.
            wiersze += r;
            sqlite3_finalize(st);
        }
        book.zapisz(plik);
    }
    s.counters["wiersze"] = wiersze;
}
BENCHMARK(SkoroszytOgolny_SurowySQLiteIBiff)->Unit(benchmark::kMillisecond);

}  // namespace
