// The Novitus activities export (czynnosci.csv and instal_4_czynn.csv) of the largest
// manufacturer of a generated company over one year: ours (the two queries, the fixed-width
// fields, Windows-1250), beside the raw SQLite C API running the same statements and a plain
// loop joining the columns' texts with ";".
#include <benchmark/benchmark.h>

#include <string>

#include "DuzaFirma.h"
#include "core/Wyjatki.h"
#include "exchange/eksport/NovitusEksport.h"

using namespace rpr;
using namespace rpr::bench;

namespace {

// Built once, on first use, and shared by both cases: the manufacturer with the most registers,
// over the 365 days that end on the latest order's closing day.
const eksport::novitus::Zakres& zakres() {
    static const eksport::novitus::Zakres z = [] {
        db::Connection& c = modul().ADOConReparant;
        eksport::novitus::Zakres w;
        w.producentId = c.scalar(QStringLiteral("SELECT ProducentID FROM kasy GROUP BY ProducentID ORDER BY "
                                                "count(*) DESC LIMIT 1"))
                            .toLongLong();
        w.doDnia = c.scalar(QStringLiteral("SELECT max(DatZakZlec) FROM zlec_kasy")).toDouble();
        // With doDnia at 46000, for example, od is 45635.
        w.od = w.doDnia - 365;
        w.partnerId = QStringLiteral("P-1");
        // A fixed day, so the exported files do not depend on the day the benchmark runs.
        w.dzis = QDate(2026, 3, 16);
        return w;
    }();
    return z;
}

void Czynnosci_Nasze(benchmark::State& s) {
    const eksport::novitus::Zakres& z = zakres();
    eksport::novitus::Opcje o;
    o.nrUnikat = true;
    qint64 bajty = 0;
    for (auto _ : s) {
        try {
            const auto pliki = eksport::novitus::Czynnosci(modul().ADOConReparant, z, o);
            // Reset on each run, so the counter reports one export's size, not a sum over runs.
            bajty = 0;
            for (const QByteArray& b : pliki) bajty += b.size();
        } catch (const Wyjatek& e) {
            // The failing case is reported and its loop left at once.
            s.SkipWithError(e.tekst().toStdString().c_str());
            return;
        }
    }
    s.counters["bajty"] = double(bajty);
}
BENCHMARK(Czynnosci_Nasze)->Unit(benchmark::kMillisecond);

void Czynnosci_SQLitePetla(benchmark::State& s) {
    const eksport::novitus::Zakres& z = zakres();
    std::vector<QByteArray> sql;
    // The exporter's own statements, so both cases run the same SQL.
    for (const QString& t : eksport::novitus::SqlCzynnosci()) sql.push_back(t.toUtf8());
    sqlite3* db = modul().ADOConReparant.handle();
    qint64 bajty = 0;
    for (auto _ : s) {
        std::string plik;
        for (const QByteArray& q : sql) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, q.constData(), static_cast<int>(q.size()), &st, nullptr);
            // A name a statement lacks gives index 0, which SQLite's bind rejects, so that
            // parameter stays NULL.
            sqlite3_bind_int64(st, sqlite3_bind_parameter_index(st, ":prID"), z.producentId);
            sqlite3_bind_double(st, sqlite3_bind_parameter_index(st, ":DS1"), z.od);
            sqlite3_bind_double(st, sqlite3_bind_parameter_index(st, ":DS3"), z.doDnia);
            const int kolumny = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int k = 0; k < kolumny; ++k) {
                    if (k) plik += ';';
                    // A NULL cell adds no text, leaving an empty field between the separators.
                    if (const unsigned char* t = sqlite3_column_text(st, k))
                        plik += reinterpret_cast<const char*>(t);
                }
                plik += "\r\n";
            }
            sqlite3_finalize(st);
        }
        bajty = static_cast<qint64>(plik.size());
        // Keeps the joined text from being optimised away, since nothing else reads it.
        benchmark::DoNotOptimize(plik.data());
    }
    s.counters["bajty"] = double(bajty);
}
BENCHMARK(Czynnosci_SQLitePetla)->Unit(benchmark::kMillisecond);

}  // namespace
