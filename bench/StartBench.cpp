// The program's start up to its login on a large generated service company, beside opening the
// same file and reading its schema version with the raw SQLite C API.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "DuzaFirma.h"

using namespace rpr;

namespace {

// A home folder holding the company's databases where the ZAVE program looks by default.
struct Firma {
    QTemporaryDir dom;
    QString baza;
    QProcessEnvironment srodowisko = QProcessEnvironment::systemEnvironment();
    Firma() {
        const QString dane = dom.filePath(QStringLiteral("Halvasoft/ReparantRira/Dane"));
        QDir().mkpath(dane);
        baza = QDir(dane).filePath(QStringLiteral("reparant.mdb"));
        bench::ZbudujDuzaFirme(baza);
        QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Dane/numery.mdb")),
                    QDir(dane).filePath(QStringLiteral("numery.mdb")));
        const QString runtime = dom.filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        srodowisko.insert(QStringLiteral("HOME"), dom.path());
        srodowisko.insert(QStringLiteral("XDG_CONFIG_HOME"), dom.filePath(QStringLiteral(".config")));
        srodowisko.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        srodowisko.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
};

Firma& firma() {
    static Firma f;
    return f;
}

// From starting the program to its login shown ("--autoclose" says so, then cancels it).
void StartDoLogowania_Program(benchmark::State& s) {
    Firma& f = firma();
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ReparantRira"));
    for (auto _ : s) {
        QProcess p;
        p.setProcessEnvironment(f.srodowisko);
        p.setReadChannel(QProcess::StandardError);
        p.start(program, {QStringLiteral("--autoclose")});
        QByteArray wyjscie;
        bool pokazane = false;
        while (!pokazane && p.waitForReadyRead(60000)) {
            wyjscie += p.readAllStandardError();
            pokazane = wyjscie.contains("The login is shown");
        }
        s.PauseTiming();
        p.waitForFinished(60000);
        s.ResumeTiming();
        if (!pokazane) {
            s.SkipWithError("the program did not reach its login");
            break;
        }
    }
    s.counters["MB"] = static_cast<double>(QFileInfo(f.baza).size()) / (1024 * 1024);
}
BENCHMARK(StartDoLogowania_Program)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The plain way: open the file and read its version.
void OtwarcieIWersja_SurowySQLite(benchmark::State& s) {
    const QByteArray plik = QFile::encodeName(firma().baza);
    for (auto _ : s) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(plik.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT Wersja FROM Wersje", -1, &st, nullptr);
        int wersja = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        sqlite3_close(db);
        benchmark::DoNotOptimize(wersja);
    }
}
BENCHMARK(OtwarcieIWersja_SurowySQLite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
