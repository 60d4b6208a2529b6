/*
 * Shared support for the module tests. It builds a template database once and copies it for each
 * test, answers the paths window from a queue, counts splash requests, and provides the
 * ModulBazyTest fixture that combines these. Each helper replaces global state in its constructor
 * and restores or clears it in its destructor, so a test leaves no paths, callbacks, rights or
 * start flags behind.
 */
#include "BazaModulu.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/FunkcjeBazy.h"
#include "core/Globalne.h"
#include "core/Szyfr.h"
#include "core/Uprawnienia.h"
#include "core/upgrade/BazaPusta.h"
#include "support/TestEnv.h"

namespace rpr::test {

namespace {

QString Czytaj(const QString& nazwa) {
    QFile f(QDir(FolderDanychTestu()).filePath(nazwa));
    // A missing file records a failure but returns empty text, so the script run does nothing
    // instead of aborting the build.
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "Cannot read " << nazwa.toStdString();
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

struct Wzorzec {
    QTemporaryDir dir;
    QString plik;
    // Builds the empty database at the required version, adds rows from wiersze_modulu.sql and
    // inserts user 2, whose login is stored encrypted by Zaszyfruj.
    Wzorzec() : plik(dir.filePath(QStringLiteral("wzorzec.mdb"))) {
        ZbudujPustaBaze(FolderProgramowTestu(), plik);
        db::Connection c;
        c.open(plik);
        c.executeScript(Czytaj(QStringLiteral("wiersze_modulu.sql")));
        c.execute(
            QStringLiteral(
                "INSERT INTO users (ID, Login, Password, Admin, CanInsert, CanEdit, CanDelete, "
                "CanPrint, CanEditPrn, CanSQL) VALUES (2, :login, NULL, 0, 1, 1, 0, 1, 0, 1)"),
            db::Params{{QStringLiteral("login"), Zaszyfruj(QStringLiteral("Ala"))}});
        c.close();
    }
};

}  // namespace

QString KopiaBazyModulu(const QString& folder, const QString& nazwa) {
    // The function-local static is built on the first call only; later calls just copy the file.
    static Wzorzec wzorzec;
    const QString cel = QDir(folder).filePath(nazwa);
    // The old file is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(cel);
    if (!QFile::copy(wzorzec.plik, cel)) ADD_FAILURE() << "Cannot copy the test database";
    // Owner read and write are set so each copy can be written, whatever permissions the template
    // file has.
    QFile::setPermissions(cel, QFile::ReadOwner | QFile::WriteOwner);
    return cel;
}

SciezkiTestowe::SciezkiTestowe() {
    poprzednie_ = UstawSciezki(this);
}
SciezkiTestowe::~SciezkiTestowe() {
    UstawSciezki(poprzednie_);
}

bool SciezkiTestowe::PokazModalnie() {
    ++pokazan;
    // Each showing takes one queued answer. An empty queue fails the test and cancels; nullopt
    // cancels; a path becomes plikBazy and is accepted.
    if (poOknie.empty()) {
        ADD_FAILURE() << "No scripted answer for the paths window";
        return false;
    }
    const auto odp = poOknie.front();
    poOknie.pop_front();
    if (!odp) return false;
    plikBazy = *odp;
    return true;
}

StartTestowy::StartTestowy() {
    // Clears the finish state and StartPrzerwany both here and in the destructor, so an ended
    // start never carries into the next test.
    ResetujZakonczenie();
    StartPrzerwany = false;
    UstawPosuwanieWinietki([this] { ++posuniec; });
    UstawZamykanieWinietki([this] { ++zamkniecWinietki; });
}

StartTestowy::~StartTestowy() {
    UstawPosuwanieWinietki(nullptr);
    UstawZamykanieWinietki(nullptr);
    ResetujZakonczenie();
    StartPrzerwany = false;
}

ModulBazyTest::ModulBazyTest() {
    plik = KopiaBazyModulu(dir.path());
    sciezki.plikBazy = plik;
    // Each test starts with no user rights and no service NIP.
    PrawaUzytkownika = {};
    NipSerwisu.clear();
}

ModulBazyTest::~ModulBazyTest() {
    PrawaUzytkownika = {};
}

std::unique_ptr<TModul_bazy> ModulBazyTest::utworzModul() {
    return std::make_unique<TModul_bazy>();
}

db::Connection& ModulBazyTest::inne() {
    // The connection is opened on the first call and kept for the fixture's lifetime.
    if (!inne_) {
        inne_ = std::make_unique<db::Connection>();
        inne_->open(plik);
    }
    return *inne_;
}

void EdytujLubDopisz(db::DataSet& ds, int id) {
    // id 0 appends a row. Any other id must be found, or the ASSERT fails and returns without
    // editing.
    if (id == 0) return ds.append();
    ASSERT_TRUE(ds.locate(QStringLiteral("ID"), id));
    ds.edit();
}

}  // namespace rpr::test
