// The simple table of registers ("TblKas.fr3") over the registers of a generated company of
// about 1,000 registers: the report module's query, the preparation and the PDF document, beside
// the raw SQLite C API reading the same rows and QPdfWriter drawing the same strings in rows.
// Then the prepared table written as ODT and RTF documents beside the same table as PDF; with
// RPR_BENCH_PLIKI set to a folder, the three files are left there for other programs to open.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QPdfWriter>
#include <functional>

#include "OknaMain.h"
#include "printouts/DMRaporty.h"
#include "printouts/engine/DocumentExports.h"
#include "printouts/engine/PdfExport.h"
#include "printouts/engine/SaveFile.h"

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

// The table prepared once, for the exports.
const report::PreparedReport& PrzygotowanaTabela() {
    static const report::PreparedReport r = [] {
        TDMRaporty& m = *UzyjDMRaporty();
        m.ADSKasyI->setParameter(QStringLiteral("Status"), 1);
        m.ADSKasyI->close();
        m.ADSKasyI->open();
        m.LoadReport(Wzorzec());
        report::PreparedReport wynik = m.frxReport1.prepare().report;
        ZwolnijDMRaporty();
        return wynik;
    }();
    return r;
}

// One export of the prepared table, timed; its file left in RPR_BENCH_PLIKI when that is set.
void Eksport(benchmark::State& s, const char* rozszerzenie,
             const std::function<QByteArray(const report::PreparedReport&)>& dokument) {
    const report::PreparedReport& r = PrzygotowanaTabela();
    if (r.pages.empty()) s.SkipWithError("TblKas.fr3 not prepared");
    QByteArray plik;
    for (auto _ : s) {
        plik = dokument(r);
        benchmark::DoNotOptimize(plik);
    }
    s.counters["strony"] = double(r.pages.size());
    s.counters["bajty"] = double(plik.size());
    if (qEnvironmentVariableIsSet("RPR_BENCH_PLIKI")) {
        QString blad;
        report::saveAtomically(qEnvironmentVariable("RPR_BENCH_PLIKI") +
                                   QStringLiteral("/TblKas.") + QLatin1String(rozszerzenie),
                               plik, &blad);
    }
}

void TabelaKas_EksportPdf(benchmark::State& s) {
    Eksport(s, "pdf", [](const report::PreparedReport& r) { return report::pdfDocument(r); });
}
BENCHMARK(TabelaKas_EksportPdf)->Unit(benchmark::kMillisecond);

void TabelaKas_EksportOdt(benchmark::State& s) {
    Eksport(s, "odt", [](const report::PreparedReport& r) {
        return report::odtDocument(r, QStringLiteral("Tabela kas"));
    });
}
BENCHMARK(TabelaKas_EksportOdt)->Unit(benchmark::kMillisecond);

void TabelaKas_EksportRtf(benchmark::State& s) {
    Eksport(s, "rtf", [](const report::PreparedReport& r) { return report::rtfDocument(r); });
}
BENCHMARK(TabelaKas_EksportRtf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // About 1,000 registers unless asked otherwise.
    if (!qEnvironmentVariableIsSet("RPR_BENCH_SKALA")) qputenv("RPR_BENCH_SKALA", "0.02");
    return UruchomBenchmarkiOkien(argc, argv);
}
