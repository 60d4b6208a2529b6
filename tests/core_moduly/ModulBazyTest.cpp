/*
 * Tests how the data module connects to its database file at start-up, and how it opens,
 * refreshes, writes and closes its datasets. Each test arranges the fixture first: the path in
 * sciezki, a lock, the stored version, or the dialog answers in ui. It then builds the module with
 * utworzModul(). Finally it checks the message boxes recorded by ui, the start-up progress in
 * start, and globals such as Modul_bazy, NipSerwisu, StartPrzerwany and AplikacjaKonczy(). Changes
 * meant to come from elsewhere go through inne(), so the module's datasets only see them after a
 * refresh.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "BazaModulu.h"
#include "core/Edycja.h"
#include "core/FunkcjeBazy.h"
#include "core/Globalne.h"
#include "core/db/WorkstationLock.h"

using namespace rpr;
using rpr::test::ModulBazyTest;

namespace {

// Expected text when the file cannot be opened. The locked-file case and the busy-database case
// share it, and both compare it exactly.
const QString kWylacznosc = QStringLiteral(
    "Nie można otworzyć bazy danych Reparanta! Bazy są już otwarte w trybie wyłączności.\r\n"
    "Brak uprawnień do pracy sieciowej lub otwarta druga kopia Reparanta");
// Expected second box after an update is declined. It must match the module's text character for
// character, because the tests compare with EXPECT_EQ.
const QString kNieaktualne = QStringLiteral("Reparant nie możne pracować na nieaktualnych danych");

// Start-ups where the module either ends with an open connection, or ends the program only because
// the user chose to.
class PodlaczenieTest : public ModulBazyTest {};

TEST_F(PodlaczenieTest, TworzenieLaczySieIPamietaNipSerwisu) {
    // Quoting the path checks that the module strips the quotes before opening. The connection's
    // path is then compared with the unquoted file.
    sciezki.plikBazy = QStringLiteral("\"%1\"").arg(plik);  // the paths edit may quote the path
    auto modul = utworzModul();
    // Creating the module publishes it in the global Modul_bazy. Resetting the pointer clears
    // Modul_bazy again and closes the main connection, as the last checks show.
    EXPECT_EQ(Modul_bazy, modul.get());
    EXPECT_TRUE(modul->ADOConReparant.isOpen());
    EXPECT_EQ(QFileInfo(modul->ADOConReparant.path()), QFileInfo(plik));
    EXPECT_TRUE(JestPolaczenieGlowne());
    EXPECT_TRUE(modul->ADSSerwis->active());
    EXPECT_EQ(NipSerwisu, QStringLiteral("1234563218"));
    // A complete start records three progress advances, while the cancelled start below records
    // only one.
    EXPECT_EQ(start.posuniec, 3);
    EXPECT_FALSE(AplikacjaKonczy());
    EXPECT_FALSE(StartPrzerwany);
    EXPECT_TRUE(ui.okna().empty());
    modul.reset();
    EXPECT_EQ(Modul_bazy, nullptr);
    EXPECT_FALSE(JestPolaczenieGlowne());
}

// With a missing file, each attempt shows a stop box and then the paths dialog, whose answers come
// from poOknie in order. Here brak.mdb gives box 1 and dialog 1, which returns nadal_brak.mdb.
// That file is also missing, so box 2 and dialog 2 follow, and dialog 2 returns the real file,
// which opens.
TEST_F(PodlaczenieTest, BrakPlikuPokazujeOknoSciezekAzDoDobregoPliku) {
    sciezki.plikBazy = dir.filePath(QStringLiteral("brak.mdb"));
    sciezki.poOknie = {dir.filePath(QStringLiteral("nadal_brak.mdb")), plik};
    auto modul = utworzModul();
    EXPECT_EQ(sciezki.pokazan, 2);
    ASSERT_EQ(ui.okna().size(), 2u);
    for (const auto& o : ui.okna()) {
        EXPECT_EQ(o.tekst, QStringLiteral("Brak kompletnych baz danych!!!"));
        EXPECT_EQ(o.tytul, QStringLiteral("Brak baz!"));
        EXPECT_EQ(o.flagi, mb::Ok | mb::IconStop);
    }
    EXPECT_TRUE(modul->ADOConReparant.isOpen());
    EXPECT_FALSE(AplikacjaKonczy());
}

TEST_F(PodlaczenieTest, AnulowanieOknaSciezekKonczyProgramBezPrzerwaniaStartu) {
    sciezki.plikBazy = dir.filePath(QStringLiteral("brak.mdb"));
    // A nullopt answer stands for cancelling the paths dialog.
    sciezki.poOknie = {std::nullopt};
    auto modul = utworzModul();
    // The missing-file box comes first, then the box saying the program cannot work without
    // databases.
    ASSERT_EQ(ui.okna().size(), 2u);
    EXPECT_EQ(ui.okna()[1].tekst, QStringLiteral("Reparant nie może pracować bez baz danych"));
    EXPECT_EQ(ui.okna()[1].tytul, QStringLiteral("Brak baz"));
    EXPECT_TRUE(AplikacjaKonczy());
    // Cancelling ends the application without marking the start interrupted and without closing
    // the splash, unlike the fatal cases in BledyPodlaczeniaTest.
    EXPECT_FALSE(StartPrzerwany);
    EXPECT_EQ(start.zamkniecWinietki, 0);
    EXPECT_FALSE(modul->ADOConReparant.isOpen());
    EXPECT_FALSE(modul->ADSSerwis->active());
    EXPECT_EQ(start.posuniec, 1);
}

// A failed connection or version check ends the program with its box.
class BledyPodlaczeniaTest : public ModulBazyTest {
protected:
    // Shared checks for a fatal start: exactly one stop box with the given text and title, the
    // start flagged as interrupted, the splash closed once, and the application ending.
    void sprawdzKoniec(const QString& tekst, const QString& tytul) {
        ASSERT_EQ(ui.okna().size(), 1u);
        EXPECT_EQ(ui.okna()[0].tekst, tekst);
        EXPECT_EQ(ui.okna()[0].tytul, tytul);
        EXPECT_EQ(ui.okna()[0].flagi, mb::Ok | mb::IconStop);
        EXPECT_TRUE(StartPrzerwany);
        EXPECT_EQ(start.zamkniecWinietki, 1);
        EXPECT_TRUE(AplikacjaKonczy());
    }
};

TEST_F(BledyPodlaczeniaTest, PlikZablokowanyPrzezInneStanowisko) {
    // A lock taken on the same file by another holder makes the module's open fail with the
    // exclusivity message.
    db::WorkstationLock innyProgram(plik);
    ASSERT_TRUE(innyProgram.tryExclusive());
    auto modul = utworzModul();
    sprawdzKoniec(kWylacznosc, QStringLiteral("Błąd otwarcia baz"));
    EXPECT_FALSE(modul->ADOConReparant.isOpen());
}

TEST_F(BledyPodlaczeniaTest, BazaZablokowanaWTrakcieZapisuInnegoStanowiska) {
    // The busy timeout is shortened to 50 ms so the module gives up quickly while inne() holds an
    // exclusive transaction. The rollback and the restore of the old timeout follow creation, so
    // the lock covers the whole open attempt and the timeout is back before any check runs.
    const int czas = db::Connection::busyTimeoutMs;
    db::Connection::busyTimeoutMs = 50;
    inne().beginTrans(db::Connection::TransMode::Exclusive);
    auto modul = utworzModul();
    inne().rollbackTrans();
    db::Connection::busyTimeoutMs = czas;
    sprawdzKoniec(kWylacznosc, QStringLiteral("Błąd otwarcia baz"));
}

TEST_F(BledyPodlaczeniaTest, PlikKtoryNieJestBazaPokazujeZwyklyBlad) {
    // The file is overwritten with plain text. The open then fails for a reason other than
    // locking, so the box text differs from kWylacznosc and the title is the edition's.
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("To nie jest baza danych, tylko zwykły tekst, dość długi, by miał nagłówek.");
    f.close();
    auto modul = utworzModul();
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_NE(ui.okna()[0].tekst, kWylacznosc);
    EXPECT_EQ(ui.okna()[0].tytul, BiezacaEdycja().tytul);
    EXPECT_TRUE(StartPrzerwany);
    EXPECT_TRUE(AplikacjaKonczy());
}

// A stored version above the required one (38, per the expected text) is rejected. The path in the
// message uses native separators.
TEST_F(BledyPodlaczeniaTest, Wersja39JestOdrzucana) {
    inne().execute(QStringLiteral("UPDATE Wersje SET Wersja = 39"));
    auto modul = utworzModul();
    sprawdzKoniec(
        QStringLiteral("Otwierasz następującą bazę danych:\r\n") + QDir::toNativeSeparators(plik) +
            QStringLiteral(
                "\r\nTo wersja nr 39 i jest wyższa niż wymagana dla tej wersji Reparanta (nr 38)"
                "\r\nReparant w aktualnej wersji nie możne pracować tych danych"),
        BiezacaEdycja().tytul);
    // The rejected file is left untouched at version 39.
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT Wersja FROM Wersje")).toInt(), 39);
}

// A version below the required one asks whether to update, in an OK/Cancel box. The queued
// mrCancel declines, so a second box reports outdated data and the stored version stays 37.
TEST_F(BledyPodlaczeniaTest, Wersja37PytaOAktualizacjeIAnulowanieKonczyProgram) {
    inne().execute(QStringLiteral("UPDATE Wersje SET Wersja = 37"));
    ui.odpowiedzi = {mrCancel};
    auto modul = utworzModul();
    ASSERT_EQ(ui.okna().size(), 2u);
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Aktualizacja baz"));
    EXPECT_EQ(ui.okna()[0].flagi, mb::OkCancel | mb::IconExclamation);
    EXPECT_EQ(ui.okna()[1].tekst, kNieaktualne);
    EXPECT_TRUE(StartPrzerwany);
    EXPECT_TRUE(AplikacjaKonczy());
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT Wersja FROM Wersje")).toInt(), 37);
}

// An empty Wersje table first gets one row with version 0. That row is then below the required
// version, so the same update question follows, cancelled here.
TEST_F(BledyPodlaczeniaTest, WersjeBezWierszaDostajaWiersz0IPytanie) {
    inne().execute(QStringLiteral("DELETE FROM Wersje"));
    ui.odpowiedzi = {mrCancel};
    auto modul = utworzModul();
    ASSERT_EQ(ui.okna().size(), 2u);
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Aktualizacja baz"));
    EXPECT_EQ(ui.okna()[1].tekst, kNieaktualne);
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT count(*) FROM Wersje")).toInt(), 1);
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT Wersja FROM Wersje")).toInt(), 0);
}

// --- Opening, refreshing, closing ---------------------------------------------------------

class ZbioryTest : public ModulBazyTest {
protected:
    // Every test in this group starts from a module whose connection opened.
    void SetUp() override {
        modul = utworzModul();
        ASSERT_TRUE(modul->ADOConReparant.isOpen());
    }
    // Changes the warranty number of register 1 through inne(). The module's datasets keep the old
    // value until they are re-read.
    void zmienGwarancje(const QString& nr) {
        inne().execute(QStringLiteral("UPDATE kasy SET NrGwar = :g WHERE Id = 1"),
                       db::Params{{QStringLiteral("g"), nr}});
    }
    // Returns a marker when the dataset does not hold row 1, so a dataset filtered away from that
    // row never compares equal to the new number.
    QString gwarancja(db::DataSet& ds) {
        if (!ds.locate(QStringLiteral("Id"), 1)) return QStringLiteral("(brak)");
        return ds.fieldByName(QStringLiteral("NrGwar")).asString();
    }
    std::unique_ptr<TModul_bazy> modul;
};

TEST_F(ZbioryTest, ZrobRequeryOdswiezaInneZbioryTejSamejTabeli) {
    modul->ADSFirmyAll->open();  // master of ADSKasyF
    // Positioning on the taxpayer ŻAK decides which registers ADSKasyF holds.
    ASSERT_TRUE(modul->ADSFirmyAll->locate(QStringLiteral("Kodfirmy"), QStringLiteral("ŻAK")));
    // ADSZlecKas needs its Rok parameter set before OtworzBazy opens it.
    modul->ADSZlecKas->setParameter(QStringLiteral("Rok"), 2026);
    modul->OtworzBazy({modul->ADSKasy, modul->ADSKasyF, modul->ADSZlecKas, modul->ADSKasyDZlec,
                       modul->ADSTypKasyAll});
    ASSERT_TRUE(modul->ADSZlecKas->locate(QStringLiteral("newID"), 1001));
    zmienGwarancje(QStringLiteral("NOWA"));

    struct Przypadek {
        QString tabela;
        QString nazwa;
        bool kasy, kasyF, kasyDZlec;
    };
    // Each case names the changed table and the dataset that made the change; the flags say which
    // datasets must then show NOWA. An unknown table refreshes nothing. For k_Kasy, ADSKasyF and
    // ADSKasyDZlec are re-read, but the named ADSKasy is not, so it keeps the old number.
    const Przypadek przypadki[] = {
        {QStringLiteral("tabela_bez_zbioru"), QStringLiteral("ADSKasy"), false, false, false},
        {QString(), QStringLiteral("ADSKasy"), false, false,
         false},  // an empty unique table matches nothing
        {QStringLiteral("k_Kasy"), QStringLiteral("ADSKasy"), false, true, true},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tabela.toStdString());
        modul->ZrobRequery(p.tabela, p.nazwa);
        EXPECT_EQ(gwarancja(*modul->ADSKasy) == QLatin1String("NOWA"), p.kasy);
        EXPECT_EQ(gwarancja(*modul->ADSKasyF) == QLatin1String("NOWA"), p.kasyF);
        EXPECT_EQ(gwarancja(*modul->ADSKasyDZlec) == QLatin1String("NOWA"), p.kasyDZlec);
    }
    // Letter case of the table does not matter; the named dataset is compared exactly.
    zmienGwarancje(QStringLiteral("TRZECIA"));
    // The table name differs only in letter case and still matches. The dataset name adskasy is
    // not exactly ADSKasy, so ADSKasy itself is re-read this time.
    modul->ZrobRequery(QStringLiteral("K_KASY"), QStringLiteral("adskasy"));
    EXPECT_EQ(gwarancja(*modul->ADSKasy), QStringLiteral("TRZECIA"));
}

TEST_F(ZbioryTest, ZrobRequeryZachowujeBiezacyRekord) {
    // Status2 = 2 makes ADSKasy hold the row with Id 3. A refresh triggered by another dataset
    // must keep the cursor on Id 3 while showing the new value.
    modul->ADSKasy->setParameter(QStringLiteral("Status2"), 2);
    modul->OtworzBazy({modul->ADSKasy});
    ASSERT_TRUE(modul->ADSKasy->locate(QStringLiteral("Id"), 3));
    zmienGwarancje(QStringLiteral("X"));
    modul->ZrobRequery(QStringLiteral("k_Kasy"), QStringLiteral("ADSKasyF"));
    EXPECT_EQ(modul->ADSKasy->fieldByName(QStringLiteral("Id")).asInteger(), 3);
    EXPECT_EQ(gwarancja(*modul->ADSKasy), QStringLiteral("X"));
}

// OtworzBazy skips a dataset that is already active, keeping its cursor and its row count despite
// the row inserted meanwhile. It opens only the closed ones.
TEST_F(ZbioryTest, OtworzBazyNieRuszaOtwartych) {
    modul->ADSKasy->setParameter(QStringLiteral("Status2"), 2);
    modul->ADSKasy->open();
    modul->ADSKasy->setRecNo(2);
    const int id = modul->ADSKasy->fieldByName(QStringLiteral("Id")).asInteger();
    inne().execute(
        QStringLiteral("INSERT INTO kasy (NrUnikatowy, Status) VALUES ('NOW00000000', 1)"));
    modul->OtworzBazy({modul->ADSKasy, modul->ADSProducent, modul->ADSVat});
    EXPECT_EQ(modul->ADSKasy->recNo(), 2);
    EXPECT_EQ(modul->ADSKasy->fieldByName(QStringLiteral("Id")).asInteger(), id);
    EXPECT_EQ(modul->ADSKasy->recordCount(), 3);  // not re-read
    EXPECT_TRUE(modul->ADSProducent->active());
    EXPECT_TRUE(modul->ADSVat->active());
}

TEST_F(ZbioryTest, OtworzBazyPoZamknijBazyOtwieraDokladnieTeSame) {
    // Otworz_bazy reopens only what Zamknij_bazy closed. Called first, it returns false and leaves
    // the connection open.
    EXPECT_FALSE(modul->Otworz_bazy());  // Zamknij_bazy never ran
    EXPECT_TRUE(modul->ADOConReparant.isOpen());

    const TablicaTabel otwarte = {modul->ADSKasy, modul->ADSFirmyAll, modul->ADSKasyF,
                                  modul->ADSUsers, modul->ADSRoboczy};
    // ADSSerwis stays open after start-up, so it is closed here to make the active set exactly the
    // five listed.
    modul->ADSSerwis->close();
    modul->OtworzBazy(otwarte);
    QStringList przed;
    for (auto* z : modul->zbiory())
        if (z->active()) przed << z->objectName();
    ASSERT_EQ(przed.size(), otwarte.size());

    // Zamknij_bazy closes the connection and every dataset. Otworz_bazy then reopens the
    // connection and the same datasets, compared by name in zbiory() order.
    EXPECT_TRUE(modul->Zamknij_bazy());
    EXPECT_FALSE(modul->ADOConReparant.isOpen());
    for (auto* z : modul->zbiory()) EXPECT_FALSE(z->active()) << z->objectName().toStdString();

    EXPECT_TRUE(modul->Otworz_bazy());
    EXPECT_TRUE(modul->ADOConReparant.isOpen());
    QStringList po;
    for (auto* z : modul->zbiory())
        if (z->active()) po << z->objectName();
    EXPECT_EQ(po, przed);
    // The detail follows its reopened master.
    const QVariant podatnik = modul->ADSFirmyAll->fieldByName(QStringLiteral("Id")).value();
    EXPECT_GT(modul->ADSKasyF->recordCount(), 0);
    // Every row of the reopened ADSKasyF must carry the Id of the taxpayer that ADSFirmyAll is on.
    for (modul->ADSKasyF->first(); !modul->ADSKasyF->eof(); modul->ADSKasyF->next())
        EXPECT_EQ(modul->ADSKasyF->fieldByName(QStringLiteral("PodatnikID")).value(), podatnik);
}

TEST_F(ZbioryTest, PoOtwarciuZbioryZTagiem1SaPosortowanePoNumerzeUnikatowym) {
    // Once opened, ADSKasyF is sorted by NrUnikatowy, so its first row is the lowest number and
    // its recNo is 1. ADSFirmy gets no sort.
    modul->OtworzBazy({modul->ADSFirmyAll, modul->ADSKasyF, modul->ADSFirmy});
    ASSERT_TRUE(modul->ADSFirmyAll->locate(QStringLiteral("Kodfirmy"), QStringLiteral("ŻAK")));
    EXPECT_EQ(modul->ADSKasyF->sort(), QStringLiteral("NrUnikatowy"));
    modul->ADSKasyF->first();
    EXPECT_EQ(modul->ADSKasyF->fieldByName(QStringLiteral("NrUnikatowy")).asString(),
              QStringLiteral("ABA11111111"));
    EXPECT_EQ(modul->ADSKasyF->recNo(), 1);
    EXPECT_TRUE(modul->ADSFirmy->sort().isEmpty());
    // Taxpayers keep their order by code.
    modul->ADSFirmyAll->first();
    EXPECT_EQ(modul->ADSFirmyAll->fieldByName(QStringLiteral("Kodfirmy")).asString(),
              QStringLiteral("ABC"));
}

TEST_F(ZbioryTest, ZapisOdswiezaInneZbioryTejTabeli) {
    struct Przypadek {
        const char* opis;
        // Pointers to members let one loop write through any dataset of the module and check
        // another on the same table. A null odswiezany means only the table itself is checked, at
        // the end.
        db::TqvADODataSet* TModul_bazy::*zapisywany;
        db::TqvADODataSet* TModul_bazy::*odswiezany;
        const char* pole;
    };
    const Przypadek przypadki[] = {
        {"register", &TModul_bazy::ADSKasy, &TModul_bazy::ADSKasyF, "NrGwar"},
        {"taxpayer of a device", &TModul_bazy::ADSFirmyUrz, &TModul_bazy::ADSFirmyAll, "Regon"},
        {"inspection", &TModul_bazy::ADSHPrzegl, nullptr, "Uwagi"},
    };
    modul->OtworzBazy({modul->ADSKasy, modul->ADSFirmyAll, modul->ADSKasyF, modul->ADSUrzadzenia,
                       modul->ADSFirmyUrz, modul->ADSHPrzegl});
    ASSERT_TRUE(modul->ADSFirmyAll->locate(QStringLiteral("Kodfirmy"), QStringLiteral("ŻAK")));
    ASSERT_TRUE(modul->ADSKasy->locate(QStringLiteral("Id"), 1));
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // Each case posts ZAPIS through one dataset, then finds the same Id in the other dataset
        // and expects ZAPIS there without an explicit refresh.
        db::TqvADODataSet& z = *(modul.get()->*p.zapisywany);
        const QString pole = QString::fromLatin1(p.pole);
        z.edit();
        z.fieldByName(pole).setAsString(QStringLiteral("ZAPIS"));
        z.post();
        if (!p.odswiezany) continue;
        db::TqvADODataSet& o = *(modul.get()->*p.odswiezany);
        ASSERT_TRUE(o.locate(QStringLiteral("Id"), z.fieldByName(QStringLiteral("Id")).value()));
        EXPECT_EQ(o.fieldByName(pole).asString(), QStringLiteral("ZAPIS"));
    }
    // The inspection case has no second dataset, so its write is read back from HistPrzegladow
    // through inne().
    EXPECT_EQ(inne()
                  .scalar(QStringLiteral("SELECT Uwagi FROM HistPrzegladow WHERE KasaID = 1"))
                  .toString(),
              QStringLiteral("ZAPIS"));
}

TEST_F(ZbioryTest, ZapisSerwisuNieZmieniaNipuSerwisu) {
    // Posting a new Nip changes the dataset but not the NipSerwisu global set at start-up.
    modul->ADSSerwis->edit();
    modul->ADSSerwis->fieldByName(QStringLiteral("Nip")).setAsString(QStringLiteral("9999999999"));
    modul->ADSSerwis->post();
    EXPECT_EQ(modul->ADSSerwis->fieldByName(QStringLiteral("Nip")).asString(),
              QStringLiteral("9999999999"));
    EXPECT_EQ(NipSerwisu, QStringLiteral("1234563218"));
}

TEST_F(ZbioryTest, ZbiorRoboczyIPolecenieRobocze) {
    // ACMDRob takes named parameters and returns the number of rows changed, one here for Id 2.
    // ADSRoboczy, opened afterwards, reports jest as true.
    modul->ACMDRob.setCommandText(QStringLiteral("UPDATE kasy SET Wybrana = :w WHERE Id = :id"));
    modul->ACMDRob.setParameter(QStringLiteral("w"), true);
    modul->ACMDRob.setParameter(QStringLiteral("id"), 2);
    EXPECT_EQ(modul->ACMDRob.execute(), 1);
    modul->ADSRoboczy->open();
    EXPECT_TRUE(modul->ADSRoboczy->fieldByName(QStringLiteral("jest")).asBoolean());
}

}  // namespace
