// The simple table of registers ("TblKas.fr3") over the registers of a generated company of
// about 1,000 registers: the report module's query, the preparation and the PDF document, beside
// the raw SQLite C API reading the same rows and QPdfWriter drawing the same strings in rows.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QPdfWriter>

#include "OknaMain.h"
#include "printouts/DMRaporty.h"
#include "printouts/engine/PdfExport.h"

using namespace rpr;
using namespace rpr::bench;

namespace {

QString Wzorzec() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/DefaultReport/TblKas.fr3");
}

void TabelaKas_Reparant(benchmark::State& s) {
    TDMRaporty& m = *UzyjDMRaporty();
    db::DataSet& kasy = *m.ADSKasyI;
    kasy.setParameter(QStringLiteral("Status"), 1);
    size_t strony = 0, bajty = 0;
    for (auto _ : s) {
        kasy.close();
        kasy.open();
        if (!m.LoadReport(Wzorzec())) s.SkipWithError("TblKas.fr3 missing");
        const report::PrepareResult r = m.frxReport1.prepare();
        if (!r.ok) s.SkipWithError(r.error.toStdString().c_str());
        const QByteArray pdf = report::pdfDocument(r.report);
        strony = r.report.pages.size();
        bajty = size_t(pdf.size());
        benchmark::DoNotOptimize(pdf);
    }
    s.counters["kasy"] = kasy.recordCount();
    s.counters["strony"] = double(strony);
    s.counters["bajty"] = double(bajty);
    ZwolnijDMRaporty();
}
BENCHMARK(TabelaKas_Reparant)->Unit(benchmark::kMillisecond);

// The same rows read with the C API and drawn as text rows, 25 to a landscape page.
void TabelaKas_SurowySQLiteIQPdfWriter(benchmark::State& s) {
    TDMRaporty& m = *UzyjDMRaporty();
    const QByteArray sql = m.SqlProjektu(m.ADSKasyI).toUtf8();
    sqlite3* db = modul().ADOConReparant.handle();
    size_t wiersze = 0;
    for (auto _ : s) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
        sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":Status"), 1);
        std::vector<int> kolumny;
        for (const char* n : {"NrUnikatowy", "NrSeryjny", "Nazwa", "NazwaFirmy", "Nip", "KodMInst",
                              "Ulica", "Miasto", "DataOstPrzegladu", "DataNastPrzegladu"})
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                if (qstrcmp(sqlite3_column_name(st, i), n) == 0) kolumny.push_back(i);
        QByteArray pdf;
        QBuffer bufor(&pdf);
        bufor.open(QIODevice::WriteOnly);
        QPdfWriter writer(&bufor);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10)));
        const double px = writer.resolution() / 25.4;
        QPainter p(&writer);
        p.setFont(QFont(QStringLiteral("Arial"), 8));
        wiersze = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (wiersze > 0 && wiersze % 25 == 0) writer.newPage();
            const double y = 20 + double(wiersze % 25) * 6;
            double x = 0;
            for (int k : kolumny) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, k));
                p.drawText(QRectF(x * px, y * px, 27 * px, 6 * px), Qt::AlignLeft | Qt::AlignTop,
                           QString::fromUtf8(t ? t : ""));
                x += 27;
            }
            ++wiersze;
        }
        sqlite3_finalize(st);
        p.end();
        benchmark::DoNotOptimize(pdf);
    }
    s.counters["kasy"] = double(wiersze);
    ZwolnijDMRaporty();
}
BENCHMARK(TabelaKas_SurowySQLiteIQPdfWriter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // About 1,000 registers unless asked otherwise.
    if (!qEnvironmentVariableIsSet("RPR_BENCH_SKALA")) qputenv("RPR_BENCH_SKALA", "0.02");
    return UruchomBenchmarkiOkien(argc, argv);
}
