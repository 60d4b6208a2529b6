#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "Generator.h"
#include "Skala.h"
#include "SuroweWiersze.h"
#include "core/Sciezki.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/TekstPL.h"
#include "core/moduly/TModul_bazy.h"
#include "core/upgrade/Aktualizacja.h"
#include "core/upgrade/BazaPusta.h"

namespace rpr::bench {

// RPR_BENCH_KOPIE names a folder where the company of each scale is kept once generated and
// copied from on later runs (the same seed gives the same rows); RPR_BENCH_FIRMA a company to
// copy (a benchmark's own child processes get the company of their parent).
inline void ZbudujDuzaFirme(const QString& sciezka) {
    const QString firma = qEnvironmentVariable("RPR_BENCH_FIRMA");
    if (!firma.isEmpty() && QFile::copy(firma, sciezka)) {
        QFile::setPermissions(sciezka, QFile::ReadOwner | QFile::WriteOwner);
        return;
    }
    const double skala = SkalaBenchmarku();
    const QString kopie = qEnvironmentVariable("RPR_BENCH_KOPIE");
    const QString kopia = kopie.isEmpty() ? QString()
                                          : QStringLiteral("%1/firma_%2.mdb").arg(kopie).arg(skala);
    if (!kopia.isEmpty() && QFile::exists(kopia) && QFile::copy(kopia, sciezka)) {
        QFile::setPermissions(sciezka, QFile::ReadOwner | QFile::WriteOwner);
        return;
    }
    ZbudujPustaBaze(QCoreApplication::applicationDirPath(), sciezka);
    {
        db::Connection c;
        c.open(sciezka);
        gen::Generuj(c.handle(), kWymaganaWersjaBazy, 20260316, gen::Rozmiary::wSkali(skala));
    }
    if (!kopia.isEmpty()) {
        QDir().mkpath(kopie);
        QFile::copy(sciezka, kopia);
    }
}

// The main database of a large generated company and an empty numbering database, as the paths
// of the program.
struct Baza : ZrodloSciezek {
    QTemporaryDir dir;
    QString sciezka;
    QString numery;
    Baza()
        : sciezka(dir.filePath(QStringLiteral("reparant.mdb"))),
          numery(dir.filePath(QStringLiteral("numery.mdb"))) {
        ZbudujDuzaFirme(sciezka);
        ZbudujBazeNumerow(QCoreApplication::applicationDirPath(), numery);
    }
    QString PlikBazDanych() const override { return sciezka; }
    QString PlikNumeracji() const override { return numery; }
    bool PokazModalnie() override { return false; }
};

inline Baza& baza() {
    static Baza b;
    return b;
}

inline std::unique_ptr<TModul_bazy>& modulBazy() {
    static std::unique_ptr<TModul_bazy> m;
    return m;
}

// The main data module over the large company; the register dataset lists statuses 1 and 2.
inline TModul_bazy& modul() {
    std::unique_ptr<TModul_bazy>& m = modulBazy();
    if (!m) {
        UstawSciezki(&baza());
        m = std::make_unique<TModul_bazy>();
        m->ADSKasy->setParameter(QStringLiteral("Status"), 1);
        m->ADSKasy->setParameter(QStringLiteral("Status2"), 2);
    }
    return *m;
}

// Frees the module before the application goes (at exit Qt's SQL driver is gone already).
inline void zwolnijModul() { modulBazy().reset(); }

// The same; the row count.
inline size_t PobierzWiersze(sqlite3_stmt* st) { return CzytajWiersze(st).size(); }

// Reads every row of a register SQL with the raw C API into plain cells, the statuses bound to
// 1 and `status2`, and sorts them on the column named `sort` as a list does (none: unsorted).
inline size_t SurowePobranie(sqlite3* db, const QByteArray& sql, const char* sort = nullptr,
                             int status2 = 2) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr);
    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":Status"), 1);
    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":Status2"), status2);
    const int klucz = KolumnaONazwie(st, sort);
    const SuroweWiersze w = CzytajWiersze(st);
    if (klucz >= 0) benchmark::DoNotOptimize(SortujSurowe(w, klucz, false).data());
    return w.size();
}

// A dataset's statement read with the raw C API into plain cells in the order SQLite gives them,
// its parameters bound as the dataset holds them; `kolumna` gets the column named `nazwa`.
inline SuroweWiersze SuroweZbioru(db::DataSet& ds, const char* nazwa, int& kolumna) {
    const QByteArray sql = ds.commandText().toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(ds.connection()->handle(), sql.constData(), static_cast<int>(sql.size()), &st, nullptr);
    for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i)
        if (const char* p = sqlite3_bind_parameter_name(st, i))
            sqlite3_bind_int64(st, i, ds.parameter(QString::fromUtf8(p + 1)).toLongLong());
    kolumna = KolumnaONazwie(st, nazwa);
    return CzytajWiersze(st);
}

// A list's way of filtering: the filter set on the dataset and applied, each iteration.
inline void FiltrujZbior(benchmark::State& s, db::DataSet& ds, const QString& filtr) {
    for (auto _ : s) {
        ds.setFiltered(false);
        ds.setFilter(filtr);
        ds.setFiltered(true);
        benchmark::DoNotOptimize(ds.recordCount());
    }
    s.counters["widoczne"] = ds.recordCount();
    ds.setFiltered(false);
}

// The plain way of a list filter: the searched columns of every row as the rows hold them (read
// before the timing, as a fetch leaves them in memory) ...
inline std::vector<std::vector<QString>> KolumnyTekstu(db::DataSet& ds, const QStringList& pola) {
    std::vector<std::vector<QString>> wiersze(ds.recordCount(), std::vector<QString>(pola.size()));
    for (qsizetype k = 0; k < pola.size(); ++k) {
        const int f = ds.fieldByName(pola[k]).index();
        for (int i = 0; i < ds.recordCount(); ++i) wiersze[i][k] = ds.rowValue(i, f).toString();
    }
    return wiersze;
}
// ... then, timed, a loop counting the rows where any cell contains the text, letter case
// ignored, as the filter's LIKE compares without copying a cell.
inline size_t IleZawiera(const std::vector<std::vector<QString>>& wiersze, const QString& tekst) {
    size_t n = 0;
    for (const auto& w : wiersze)
        n += std::any_of(w.begin(), w.end(),
                         [&](const QString& t) { return t.contains(tekst, Qt::CaseInsensitive); });
    return n;
}

}  // namespace rpr::bench
