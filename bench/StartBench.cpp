// The program's start up to its login on a large generated service company, beside a plain widget
// program that opens the same files, runs the reading statements the program ran up to its login
// (recorded once by rpr_bench_start_zapis) with the raw SQLite C API and shows one dialog.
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

// The statements the program runs up to its login, recorded once from a start like the timed ones.
const QString& zapisStartu() {
    static const QString plik = [] {
        Firma& f = firma();
        const QString zapis = f.dom.filePath(QStringLiteral("start.sql"));
        QProcessEnvironment e = f.srodowisko;
        e.insert(QStringLiteral("RPR_BENCH_ZAPIS"), zapis);
        QProcess p;
        p.setProcessEnvironment(e);
        p.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("rpr_bench_start_zapis")),
                {QStringLiteral("--autoclose")});
        p.waitForFinished(120000);
        return zapis;
    }();
    return plik;
}

// From starting a program to its login shown ("--autoclose" says so, then cancels it).
void DoLogowania(benchmark::State& s, const QString& nazwa, const QStringList& argumenty) {
    Firma& f = firma();
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(nazwa);
    for (auto _ : s) {
        QProcess p;
        p.setProcessEnvironment(f.srodowisko);
        p.setReadChannel(QProcess::StandardError);
        p.start(program, argumenty);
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

void StartDoLogowania_Program(benchmark::State& s) {
    zapisStartu();  // the first start, which also copies the templates, is not timed
    DoLogowania(s, QStringLiteral("ReparantRira"), {QStringLiteral("--autoclose")});
}
BENCHMARK(StartDoLogowania_Program)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void StartDoLogowania_SurowySQLite(benchmark::State& s) {
    DoLogowania(s, QStringLiteral("rpr_bench_start_surowy"), {zapisStartu()});
}
BENCHMARK(StartDoLogowania_SurowySQLite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
