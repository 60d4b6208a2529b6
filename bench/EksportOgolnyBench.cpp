// The general workbook of the largest manufacturer of a generated company over one year: ours
// (five queries, the .xls writer, the temporary file), beside the raw SQLite C API reading the
// same rows and libxlsxwriter writing the same cells as .xlsx.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QDir>

#include "DuzaFirma.h"
#include "exchange/eksport/EksportOgolny.h"

using namespace rpr;
using namespace rpr::bench;

namespace {

struct Zakres {
    qint64 producent = 0;
    double od = 0, doDnia = 0;
};

const Zakres& zakres() {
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
        for (const xls::Sheet& a : book.sheets) wiersze += a.rowCount();
    }
    s.counters["wiersze"] = wiersze;
}
BENCHMARK(SkoroszytOgolny_Nasz)->Unit(benchmark::kMillisecond);

void SkoroszytOgolny_SQLiteIXlsxwriter(benchmark::State& s) {
    const Zakres& z = zakres();
    QTemporaryDir dir;
    const std::string plik = QDir(dir.path()).filePath(QStringLiteral("PROD.xlsx")).toStdString();
    std::vector<QByteArray> sql;
    for (const QString& t : eksport::SqlArkuszyOgolnych()) sql.push_back(t.toUtf8());
    sqlite3* db = modul().ADOConReparant.handle();
    for (auto _ : s) {
        lxw_workbook* wb = workbook_new(plik.c_str());
        lxw_format* data = workbook_add_format(wb);
        format_set_num_format(data, "yyyy-mm-dd");
        int n = 0;
        for (const QByteArray& q : sql) {
            lxw_worksheet* ws = workbook_add_worksheet(wb, ("A" + std::to_string(++n)).c_str());
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, q.constData(), static_cast<int>(q.size()), &st, nullptr);
            sqlite3_bind_int64(st, sqlite3_bind_parameter_index(st, ":PrID"), z.producent);
            sqlite3_bind_double(st, sqlite3_bind_parameter_index(st, ":DS1"), z.od);
            sqlite3_bind_double(st, sqlite3_bind_parameter_index(st, ":DS3"), z.doDnia);
            const int kolumny = sqlite3_column_count(st);
            for (int k = 0; k < kolumny; ++k)
                worksheet_write_string(ws, 0, k, sqlite3_column_name(st, k), nullptr);
            lxw_row_t r = 1;
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int k = 0; k < kolumny; ++k) {
                    switch (sqlite3_column_type(st, k)) {
                        case SQLITE_NULL:
                            break;
                        case SQLITE_TEXT:
                            worksheet_write_string(
                                ws, r, k, reinterpret_cast<const char*>(sqlite3_column_text(st, k)),
                                nullptr);
                            break;
                        default:
                            worksheet_write_number(ws, r, k, sqlite3_column_double(st, k), data);
                    }
                }
                ++r;
            }
            sqlite3_finalize(st);
        }
        workbook_close(wb);
    }
}
BENCHMARK(SkoroszytOgolny_SQLiteIXlsxwriter)->Unit(benchmark::kMillisecond);

}  // namespace
