/*
 * Helpers that build test databases at a chosen schema version. UtworzBazeV1 runs the base SQL
 * script, and optionally the fixture rows, on a new file. UtworzBazeWWersji then opens an upgrade
 * object exclusively and lets DoWersji run its built-in steps one by one. During those steps,
 * questions are answered No by a UI service installed for the duration of the call.
 */
#include "BazaTestowa.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/UiServices.h"
#include "support/TestEnv.h"

namespace rpr::test {

namespace {
QString Czytaj(const QString& plik) {
    QFile f(plik);
    // An unreadable file adds a non-fatal failure and returns an empty string, so the script run
    // that follows gets empty text.
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "Cannot read " << plik.toStdString();
        return {};
    }
    return QString::fromUtf8(f.readAll());
}
}  // namespace

QString SkryptBazowy() {
    return Czytaj(
        QDir(FolderProgramowTestu()).filePath(QStringLiteral("sql/base/reparant_v1.sql")));
}

void UtworzBazeV1(const QString& plik, bool zWierszami) {
    db::Connection c;
    c.open(plik, db::Connection::Tryb::Create);
    c.executeScript(SkryptBazowy());
    if (zWierszami)
        c.executeScript(
            Czytaj(QDir(FolderDanychTestu()).filePath(QStringLiteral("wiersze_v1.sql"))));
}

void KrokPusty(TdmAktualizacje&) {}

void Otworz(TdmAktualizacje& a, const QString& plik) {
    a.Con().open(plik);
    // ASSERT in a void helper returns only from Otworz, and the caller goes on after a failed
    // lock.
    ASSERT_TRUE(a.Con().lockExclusive());
}

void UtworzPlikUrzedow(const QString& plik, const QList<QVariantList>& wiersze) {
    db::Connection c;
    c.open(plik, db::Connection::Tryb::Create);
    c.executeScript(QStringLiteral(
        "CREATE TABLE us_new (SERW_ID INTEGER, KOD_US TEXT(5), NOVITUS_ID INTEGER, Kod TEXT(50), "
        "Kod_RPR TEXT(50), Nazwa TEXT(200), Ulica TEXT(100), NrDomu TEXT(15), KodPocztowy "
        "TEXT(6), Miejscowosc TEXT(100), Telefon1 TEXT(100), Fax TEXT(100), Email TEXT(100), "
        "NACZELNIK TEXT(100))"));
    for (const auto& w : wiersze)
        c.execute(QStringLiteral("INSERT INTO us_new VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                 "?, ?)"),
                  w);
}

namespace {
// Answers every question of the steps with No, without a word.
class OdpowiedziNie : public HeadlessUiServices {
public:
    // Installs itself as the UI service and keeps the previous one, which the destructor puts back
    // when DoWersji returns.
    OdpowiedziNie() : poprzednie_(UstawUiServices(this)) {}
    ~OdpowiedziNie() override { UstawUiServices(poprzednie_); }
    int messageBox(const QString&, const QString&, int flags) override {
        return OdpowiedzBezUzytkownika(flags);
    }

private:
    UiServices* poprzednie_;
};
}  // namespace

void DoWersji(TdmAktualizacje& a, int doWersji) {
    OdpowiedziNie nie;
    const QString us = QFileInfo(a.Con().path()).dir().filePath(QStringLiteral("us.mdb"));
    // Some steps read the offices file beside the database, so an empty one is made only when none
    // exists.
    if (!QFile::exists(us)) UtworzPlikUrzedow(us);
    int v = a.Con().scalar(QStringLiteral("SELECT Wersja FROM Wersje")).toInt();
    // A version row of 0 is treated as 1. For example, going from version 1 to doWersji 4 runs
    // steps 1, 2 and 3, each named by the version it starts from.
    if (v == 0) v = 1;
    for (; v < doWersji; ++v) a.WykonajKrok(v);
}

void UtworzBazeWWersji(const QString& plik, int wersja, bool zWierszami) {
    UtworzBazeV1(plik, zWierszami);
    TdmAktualizacje a;
    Otworz(a, plik);
    if (wersja > 1) DoWersji(a, wersja);
    // Version 0 keeps the version-1 schema and only sets the version row to 0.
    if (wersja == 0) a.Con().execute(QStringLiteral("UPDATE Wersje SET Wersja = 0"));
    a.Con().close();
}

int WersjaBazy(const QString& plik) {
    db::Connection c;
    c.open(plik, db::Connection::Tryb::ReadOnly);
    return c.scalar(QStringLiteral("SELECT Wersja FROM Wersje")).toInt();
}

QVariant Wartosc(db::Connection& c, const QString& sql) {
    return c.scalar(sql);
}

}  // namespace rpr::test
