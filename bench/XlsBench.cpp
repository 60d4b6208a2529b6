// .xls workbooks: 32,000 rows at scale 1 (RPR_BENCH_SKALA) × 10 columns (texts, numbers, dates)
// written by our writer beside a plain loop writing the same cells as BIFF8 records
// (SurowyBiff.h), and read back by our reader beside FreeXL reading the same cells.
#include <benchmark/benchmark.h>
#include <freexl.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "Skala.h"
#include "SurowyBiff.h"
#include "exchange/xls/XlsReader.h"
#include "exchange/xls/XlsWriter.h"

using namespace rpr::xls;

namespace {

const int kRows = rpr::bench::WSkali(32000);  // 64,000 at scale 2: a BIFF8 sheet holds 65,536 rows
constexpr int kColumns = 10;

// Columns 0-3 texts, 4-6 numbers, 7-9 dates (day serials, some with a time of day).
struct Data {
    std::vector<std::vector<std::string>> texts;
    std::vector<std::vector<double>> numbers;
    Data() {
        const char* words[] = {"Łódź", "Kasa fiskalna", "Żółta", "Serwis", "Przegląd", "Gwarancja", "Drukarka"};
        texts.resize(kRows);
        numbers.resize(kRows);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < 4; ++c)
                texts[r].push_back(std::string(words[(r + c) % 7]) + " " + std::to_string(r * 10 + c));
            for (int c = 0; c < 3; ++c) numbers[r].push_back(r * 1.25 + c);
            for (int c = 0; c < 3; ++c) numbers[r].push_back(40000 + r % 5000 + (c == 2 ? 0.5 : 0));
        }
    }
};

const Data& data() {
    static const Data d;
    return d;
}

struct Folder {
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

const Folder& folder() {
    static const Folder f;
    return f;
}

// Without dates the last three columns hold their serials as plain numbers.
void writeOurs(const QString& path, bool dates = true) {
    const Data& d = data();
    Workbook book;
    Sheet& sheet = book.addSheet(QStringLiteral("Dane"));
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < 4; ++c) sheet.setCell(r, c, Cell::fromText(QString::fromStdString(d.texts[r][c])));
        for (int c = 0; c < 3; ++c) sheet.setCell(r, 4 + c, Cell::fromNumber(d.numbers[r][c]));
        for (int c = 3; c < 6; ++c)
            sheet.setCell(r, 4 + c, dates ? Cell::fromDate(d.numbers[r][c]) : Cell::fromNumber(d.numbers[r][c]));
    }
    writeWorkbook(book, path);
}

void Write_Ours(benchmark::State& s) {
    const QString path = folder().path("ours.xls");
    for (auto _ : s) writeOurs(path);
    s.counters["bytes"] = double(QFile(path).size());
}
BENCHMARK(Write_Ours)->Unit(benchmark::kMillisecond);

// The same cells, texts turned from UTF-8 as ours are.
void Write_SurowyBiff(benchmark::State& s) {
    const std::string path = folder().path("raw.xls").toStdString();
    const Data& d = data();
    for (auto _ : s) {
        rpr::bench::SurowyBiff book;
        book.arkusz(QStringLiteral("Dane"));
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < 4; ++c) book.tekst(r, c, QString::fromStdString(d.texts[r][c]));
            for (int c = 0; c < 3; ++c) book.liczba(r, 4 + c, d.numbers[r][c]);
            for (int c = 3; c < 6; ++c) book.data(r, 4 + c, d.numbers[r][c]);
        }
        book.zapisz(path);
    }
    s.counters["bytes"] = double(QFile(QString::fromStdString(path)).size());
    // A workbook FreeXL reads back with the same cells.
    const void* handle = nullptr;
    unsigned rows = 0;
    unsigned short columns = 0;
    FreeXL_CellValue v{};
    const bool czyta = freexl_open(path.c_str(), &handle) == FREEXL_OK &&
                       freexl_select_active_worksheet(handle, 0) == FREEXL_OK &&
                       freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK &&
                       freexl_get_cell_value(handle, kRows - 1, 1, &v) == FREEXL_OK;
    const bool teSame = czyta && rows == unsigned(kRows) && columns == kColumns &&
                        v.type == FREEXL_CELL_TEXT && d.texts[kRows - 1][1] == v.value.text_value;
    if (handle) freexl_close(handle);
    if (!teSame) s.SkipWithError("FreeXL does not read the plain workbook's cells back");
}
BENCHMARK(Write_SurowyBiff)->Unit(benchmark::kMillisecond);

// Argument 1: the file with dates; 0: the same cells as plain numbers.
void Read_Ours(benchmark::State& s) {
    const QString path = folder().path(s.range(0) ? "read.xls" : "read_nodates.xls");
    writeOurs(path, s.range(0));
    for (auto _ : s) {
        const Workbook book = readWorkbook(path);
        double sum = 0;
        for (int r = 0; r < book.sheets[0].rowCount(); ++r)
            for (const auto& [column, cell] : book.sheets[0].rowCells(r)) sum += cell.number() + cell.text().size();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Read_Ours)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// FreeXL reading the same cells, the dates as plain numbers: FreeXL turns every date cell into a
// text, which is no floor of reading a date.
void Read_FreeXl(benchmark::State& s) {
    const QString path = folder().path("read_nodates.xls");
    writeOurs(path, false);
    const std::string name = path.toStdString();
    for (auto _ : s) {
        const void* handle = nullptr;
        if (freexl_open(name.c_str(), &handle) != FREEXL_OK) {
            s.SkipWithError("FreeXL could not open the workbook");
            return;
        }
        freexl_select_active_worksheet(handle, 0);
        unsigned rows = 0;
        unsigned short columns = 0;
        freexl_worksheet_dimensions(handle, &rows, &columns);
        double sum = 0;
        for (unsigned r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                freexl_get_cell_value(handle, r, c, &v);
                sum += v.type == FREEXL_CELL_DOUBLE ? v.value.double_value : v.type;
            }
        freexl_close(handle);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Read_FreeXl)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
