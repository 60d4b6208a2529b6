#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "BazaModulu.h"
#include "core/Globalne.h"
#include "core/db/Compaction.h"
#include "core/moduly/TDMUtils.h"
#include "core/upgrade/BazaPusta.h"
#include "support/TestEnv.h"

using namespace rpr;

namespace {

const QString kPytanie = QStringLiteral(
    "Defragmentacja baz danych wymaga wyłącznego dostępu do plików bazy!\r\n"
    "Wszyscy użytkownicy w sieci powinni zakończyć pracę!\r\nKontynuować?");
const QString kTytul = QStringLiteral("Kompaktowanie baz");

// The main data module on its test database, the utilities module on a numbering database
// beside it, and the program folder of the build (with the index list).
class KompaktujBazeTest : public test::ModulBazyTest {
protected:
    KompaktujBazeTest() : poprzedniFolder_(FolderProgramu) {
        FolderProgramu = QDir(test::FolderProgramowTestu()).absolutePath() + QLatin1Char('/');
        ZbudujBazeNumerow(test::FolderProgramowTestu(), numery);
        utils.PodlaczBaze(numery);
        DMUtils = &utils;
        modul = utworzModul();
        modul->ADSKasy->setParameter(QStringLiteral("Status"), 1);
        modul->ADSKasy->setParameter(QStringLiteral("Status2"), 2);
        modul->OtworzBazy({modul->ADSKasy, modul->ADSFirmyAll});
    }
    ~KompaktujBazeTest() override {
        modul.reset();
        DMUtils = nullptr;
        FolderProgramu = poprzedniFolder_;
    }
    // Which of three datasets are open, "1" for open.
    QString otwarte() const {
        QString w;
        for (const db::DataSet* ds : {modul->ADSKasy, modul->ADSFirmyAll, modul->ADSTowary})
            w += ds->active() ? QLatin1Char('1') : QLatin1Char('0');
        return w;
    }
    // Read on a connection of its own: the file is replaced under an open one.
    QVariant wartosc(const QString& sql) {
        db::Connection c;
        c.open(plik);
        return c.scalar(sql);
    }

    QString numery = dir.filePath(QStringLiteral("numery.mdb"));
    TDMUtils utils;
    std::unique_ptr<TModul_bazy> modul;

private:
    QString poprzedniFolder_;
};

}  // namespace

TEST_F(KompaktujBazeTest, AnulowanieNicNieZamyka) {
    ui.odpowiedzi = {mrCancel};
    EXPECT_FALSE(modul->KompaktujBaze());
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst, kPytanie);
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Kompaktowanie i naprawa baz danych"));
    EXPECT_TRUE(modul->ADOConReparant.isOpen());
    EXPECT_EQ(otwarte(), QStringLiteral("110"));
    EXPECT_TRUE(
        QDir(dir.path()).entryList({QStringLiteral("*_kopia_przed_kompakt.mdb")}).isEmpty());
}

// The datasets open before are open after, on the compacted file, with the same rows.
TEST_F(KompaktujBazeTest, UdaneOtwieraTeSameZbiory) {
    const int kas = modul->ADSKasy->recordCount();
    ASSERT_GT(kas, 0);
    wartosc(QStringLiteral("DROP INDEX idxkasy_NrSeryjny"));
    ui.odpowiedzi = {mrOk};
    EXPECT_TRUE(modul->KompaktujBaze());
    EXPECT_EQ(ui.teksty(),
              (QStringList{kPytanie, QStringLiteral("Zakończono kompaktowanie baz danych")}));
    EXPECT_EQ(ui.okna()[1].tytul, kTytul);
    EXPECT_FALSE(ui.klepsydra);
    EXPECT_EQ(otwarte(), QStringLiteral("110"));
    EXPECT_EQ(modul->ADSKasy->recordCount(), kas);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name GLOB 'idx*'"))
                  .toInt(),
              52);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*_kopia_przed_kompakt.mdb")}),
              QStringList{QStringLiteral("20260316_103000_kopia_przed_kompakt.mdb")});
}

// A failed run says so after its reason, and the datasets are open again.
TEST_F(KompaktujBazeTest, BladOtwieraZbioryIMowiOBledzie) {
    FolderProgramu = dir.path() + QLatin1Char('/');  // no index list there
    ui.odpowiedzi = {mrOk};
    EXPECT_FALSE(modul->KompaktujBaze());
    const QStringList teksty = ui.teksty();
    ASSERT_EQ(teksty.size(), 4);
    EXPECT_EQ(teksty[1],
              QStringLiteral("Brak skryptu indeksacyjnego Reparant.ilf. Odbudowa zaniechana"));
    EXPECT_EQ(ui.okna()[2].tytul, QStringLiteral("błąd"));
    EXPECT_EQ(teksty[3], QStringLiteral("Kompaktowanie baz zakończone błędem"));
    EXPECT_EQ(ui.okna()[3].tytul, kTytul);
    EXPECT_TRUE(modul->ADOConReparant.isOpen());
    EXPECT_EQ(otwarte(), QStringLiteral("110"));
    EXPECT_FALSE(QFile::exists(db::DatabaseCompaction::tempFileFor(plik)));
}
