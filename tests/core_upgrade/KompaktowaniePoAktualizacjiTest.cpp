/*
 * Runs a full upgrade of a version-1 database with rows through ExecUpdate. Before the run it
 * points the global program folder at the test scripts, supplies the offices and numbers files,
 * and installs scoped UI and path services. It also hooks compaction so that the TDMUtils attached
 * to the numbers database performs it and the result is recorded. After the run it checks the
 * final version, the count of idx indexes, that the kasy rows are unchanged, and the backup file
 * named from the frozen clock.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "BazaTestowa.h"
#include "core/Globalne.h"
#include "core/Sciezki.h"
#include "core/UiServices.h"
#include "core/moduly/TDMUtils.h"
#include "core/upgrade/BazaPusta.h"
#include "core/upgrade/OknoAktualizacji.h"
#include "support/QtGtest.h"
#include "support/TestEnv.h"

using namespace rpr;
using namespace rpr::test;

namespace {

// The check goes ahead, every question is answered No, the clock stands still.
class Odpowiedzi : public HeadlessUiServices {
public:
    // OkCancel questions are answered Ok so the check goes ahead. Ok-only messages are collected
    // for the failure output, and every other question goes to OdpowiedzBezUzytkownika.
    Odpowiedzi() : poprzednie_(UstawUiServices(this)) {}
    ~Odpowiedzi() override { UstawUiServices(poprzednie_); }
    int messageBox(const QString& text, const QString& caption, int flags) override {
        if ((flags & mb::ButtonMask) == mb::OkCancel) return mrOk;
        if ((flags & mb::ButtonMask) == mb::Ok) pokazane << caption + QStringLiteral(": ") + text;
        return OdpowiedzBezUzytkownika(flags);
    }
    // A frozen clock makes the name of the backup file known in advance for the last check.
    QDateTime now() override { return QDateTime(QDate(2026, 3, 16), QTime(10, 30)); }
    QStringList pokazane;

private:
    UiServices* poprzednie_;
};

// Supplies the database path and no numbering file, declines modal display, and restores the
// previous source when destroyed.
class Pliki : public ZrodloSciezek {
public:
    explicit Pliki(QString baza) : baza_(std::move(baza)), poprzednie_(UstawSciezki(this)) {}
    ~Pliki() override { UstawSciezki(poprzednie_); }
    QString PlikBazDanych() const override { return baza_; }
    QString PlikNumeracji() const override { return {}; }
    bool PokazModalnie() override { return false; }

private:
    QString baza_;
    ZrodloSciezek* poprzednie_;
};

}  // namespace

// A version-1 database with rows, upgraded by the program's scripts, ends compacted with the
// index list's indexes and its rows.
TEST(KompaktowaniePoAktualizacji, BazaV1MaIndeksyListy) {
    TestEnv env;
    const QString poprzedniFolder = FolderProgramu;
    // The global folder decides where the program's scripts are read from and is restored once
    // ExecUpdate returns.
    FolderProgramu = QDir(FolderProgramowTestu()).absolutePath() + QLatin1Char('/');
    const QString plik = env.sciezka(QStringLiteral("reparant.mdb"));
    const QString numery = env.sciezka(QStringLiteral("numery.mdb"));
    UtworzBazeWWersji(plik, 1, true);
    UtworzPlikUrzedow(env.sciezka(QStringLiteral("us.mdb")));
    ZbudujBazeNumerow(FolderProgramowTestu(), numery);
    int kas = 0;
    {
        db::Connection c;
        c.open(plik);
        kas = c.scalar(QStringLiteral("SELECT count(*) FROM kasy")).toInt();
    }
    // A nonzero count makes the row check after compaction meaningful.
    ASSERT_GT(kas, 0);

    Odpowiedzi odpowiedzi;
    Pliki pliki(plik);
    TDMUtils utils;
    utils.PodlaczBaze(numery);
    bool kompaktowano = false;
    // The previous hook is kept and put back right after ExecUpdate, so only this run compacts
    // through utils.
    const auto poprzednie = UstawKompaktowanieBazy([&](const QString&, const QString& lista) {
        return kompaktowano = utils.Kompaktuj(lista);
    });
    TdmAktualizacje a;
    quint16 wersja = 1;
    bool wynik = true;
    // wersja goes in as the starting version and comes back as the reached one. wynik reports
    // success.
    a.ExecUpdate(plik, wersja, wynik);
    UstawKompaktowanieBazy(poprzednie);
    FolderProgramu = poprzedniFolder;

    EXPECT_TRUE(wynik) << odpowiedzi.pokazane.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(kompaktowano) << odpowiedzi.pokazane.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(wersja, 38);
    db::Connection c;
    c.open(plik);
    EXPECT_EQ(
        c
            .scalar(QStringLiteral(
                "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name GLOB 'idx*'"))
            .toInt(),
        52);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM kasy")).toInt(), kas);
    EXPECT_TRUE(
        QFile::exists(env.sciezka(QStringLiteral("20260316_103000_kopia_przed_kompakt.mdb"))));
}
