/*
 * Holds the empty version-38 database to the checked-in text schemat_v38.txt. Two databases are
 * compared with ZrzutSchematu: the one ZbudujPustaBaze builds now, and the one shipped in Dane. It
 * also checks the empty numbers database. The SchematV38 fixture works on a copy of the shipped
 * file, so tests may write. Those tests check that every view reads and that each prefixed object
 * maps to its old table. They check names as prefix plus old column name, with the listed
 * departures. Rows written through the prefixed names, through DataSet or TqvADODataSet, are read
 * back under the old names.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/db/Connection.h"
#include "core/db/TqvADODataSet.h"
#include "core/upgrade/BazaPusta.h"
#include "support/QtGtest.h"
#include "support/TestEnv.h"

using namespace rpr;
using namespace rpr::test;

namespace {

QString PlikWzorca() {
    return QDir(FolderDanychTestu()).filePath(QStringLiteral("schemat_v38.txt"));
}

// An unreadable file gives an empty string, which PustaBazaZgodnaZWzorcem rejects with the file's
// path. Without that, both dumps would be compared against nothing.
QString Wzorzec() {
    QFile f(PlikWzorca());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QString PustaBazaProgramu() {
    return QDir(FolderProgramowTestu()).filePath(QStringLiteral("Dane/reparant.mdb"));
}

// This message is attached to both schema comparisons, so a failing diff also says how to
// regenerate the reference text.
const char* const kJakOdnowic =
    "The schema changed. If that was meant, write the new text with\n"
    "  build/bin/rpr_baza_pusta --zrzut build/bin/Dane/reparant.mdb > "
    "tests/core_upgrade/schemat_v38.txt";

// A copy of the empty database shipped with the programs.
class SchematV38 : public ::testing::Test {
protected:
    // The copy is made in the fresh TestEnv folder, and the test stops if it fails. Writes from
    // the tests then never reach the shipped file.
    void SetUp() override {
        plik = env.sciezka(QStringLiteral("reparant.mdb"));
        ASSERT_TRUE(QFile::copy(PustaBazaProgramu(), plik));
        con.open(plik);
    }
    // Runs a query and returns its first value.
    QVariant w(const QString& sql) { return con.scalar(sql); }

    TestEnv env;
    QString plik;
    db::Connection con;
};

// Prefixed objects: name, prefix, old table.
struct Prefiksowy {
    const char* nazwa;
    const char* prefiks;
    const char* tabela;
};
// A table can appear under two names: kasy as both k_Kasy and kKasy, and likewise Reparanci and
// Legitymacje. Each name is checked on its own.
const Prefiksowy kPrefiksowe[] = {
    {"k_Kasy", "k", "kasy"},
    {"kKasy", "k", "kasy"},
    {"f_Firmy", "f", "TFirmy"},
    {"mi_MInstal", "mi", "TMInstal"},
    {"mk_ModeleKas", "mk", "kasy_typ"},
    {"rpr_Reparanci", "rpr", "Reparanci"},
    {"rprReparanci", "rpr", "Reparanci"},
    {"lg_Legitymacje", "lg", "Legitymacje"},
    {"lgLegitymacje", "lg", "Legitymacje"},
    {"hp_HistPrzegl", "hp", "HistPrzegladow"},
    {"upr_Uprawnienia", "upr", "Uprawnienia"},
    {"pr_Producent", "pr", "Producent"},
    {"sSerwisy", "s", "TSerwisy"},
};

}  // namespace

// The database built now by the program's upgrade, and the one shipped by the build, have the
// schema of the checked-in text.
TEST(SchematWzorcowy, PustaBazaZgodnaZWzorcem) {
    TestEnv env;
    const QString wzorzec = Wzorzec();
    ASSERT_FALSE(wzorzec.isEmpty()) << PlikWzorca().toStdString();

    const QString nowa = env.sciezka(QStringLiteral("nowa.mdb"));
    // The database is built fresh from the program folder, so a change to the upgrade code shows
    // up here even if the shipped file was not rebuilt.
    ZbudujPustaBaze(FolderProgramowTestu(), nowa);
    db::Connection c;
    c.open(nowa, db::Connection::Tryb::ReadOnly);
    EXPECT_EQ(ZrzutSchematu(c), wzorzec) << kJakOdnowic;
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Wersja FROM Wersje")).toInt(), 38);
    // The built database is closed before the shipped one is read in place, read-only.
    c.close();

    db::Connection dostarczona;
    dostarczona.open(PustaBazaProgramu(), db::Connection::Tryb::ReadOnly);
    EXPECT_EQ(ZrzutSchematu(dostarczona), wzorzec) << kJakOdnowic;
}

// The numbers database must hold exactly these three columns in this order, and no rows.
TEST(SchematWzorcowy, BazaNumerow) {
    db::Connection c;
    c.open(QDir(FolderProgramowTestu()).filePath(QStringLiteral("Dane/numery.mdb")),
           db::Connection::Tryb::ReadOnly);
    EXPECT_EQ(c.columnNames(QStringLiteral("Numery")),
              (QStringList{QStringLiteral("ID"), QStringLiteral("NazwaNr"), QStringLiteral("nr")}));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM Numery")).toInt(), 0);
}

// Every view reads (no function of the program is needed), and each prefixed object writes to
// its old table.
TEST_F(SchematV38, KazdyWidokSieCzyta) {
    // The view count is fixed at 26, so adding or dropping a view fails here before the per-view
    // checks run.
    const auto widoki =
        con.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'"));
    EXPECT_EQ(widoki.size(), 26u);
    for (const auto& v : widoki) {
        const QString n = v[0].toString();
        // LIMIT 0 returns no rows, so this only proves that each view compiles and runs against
        // the tables as they are.
        EXPECT_NO_THROW(con.rows(QStringLiteral("SELECT * FROM \"%1\" LIMIT 0").arg(n)))
            << n.toStdString();
    }
    for (const auto& p : kPrefiksowe)
        EXPECT_EQ(con.baseTableOf(QString::fromLatin1(p.nazwa)), QString::fromLatin1(p.tabela))
            << p.nazwa;
}

// Column rule: the prefix and the old name; the key keeps its name; the named departures.
TEST_F(SchematV38, ZasadaNazwKolumn) {
    // The keys are "table.column" and the values are the expected column names in the view. Most
    // departures drop the old tKasy prefix, so tKasyDataInstal becomes kDataInstal rather than
    // ktKasyDataInstal. Others keep a name that already carries the prefix, so kWersja does not
    // become kkWersja. The key IDHistPrzegladow appears as ID.
    const std::map<QString, QString> odstepstwa = {
        {QStringLiteral("kasy.tKasyLiczbaZgloszPod"), QStringLiteral("kLiczbaZgloszPod")},
        {QStringLiteral("kasy.tKasyLiczbaZgloszSerw"), QStringLiteral("kLiczbaZgloszSerw")},
        {QStringLiteral("kasy.tKasyDataInstal"), QStringLiteral("kDataInstal")},
        {QStringLiteral("kasy.tKasyGodzInstal"), QStringLiteral("kGodzInstal")},
        {QStringLiteral("kasy.tKasyDataWpisu2RprGl"), QStringLiteral("kDataWpisu2RprGl")},
        {QStringLiteral("kasy.tKasyStanLicznInst"), QStringLiteral("kStanLicznInst")},
        {QStringLiteral("kasy.kSposobUzytkowania"), QStringLiteral("kSposobUzytkowania")},
        {QStringLiteral("kasy.kWersja"), QStringLiteral("kWersja")},
        {QStringLiteral("kasy.kPotwCalosciPlomb"), QStringLiteral("kPotwCalosciPlomb")},
        {QStringLiteral("kasy.kWlascicielKasy"), QStringLiteral("kWlascicielKasy")},
        {QStringLiteral("TSerwisy.sKierSerwisuID"), QStringLiteral("sKierSerwisuID")},
        {QStringLiteral("TFirmy.fWlasciciel"), QStringLiteral("fWlasciciel")},
        {QStringLiteral("HistPrzegladow.IDHistPrzegladow"), QStringLiteral("ID")},
    };
    for (const auto& p : kPrefiksowe) {
        SCOPED_TRACE(p.nazwa);
        const QString tabela = QString::fromLatin1(p.tabela);
        const QString klucz = con.primaryKeyOf(tabela);
        QStringList oczekiwane;
        // The rules apply in order: a listed departure first, then the table's key unchanged, then
        // HistPrzegladow columns that already start with hp. Anything else gets the prefix, so
        // NrUnikatowy in kasy is expected as kNrUnikatowy.
        for (const QString& k : con.columnNames(tabela)) {
            const auto it = odstepstwa.find(tabela + QLatin1Char('.') + k);
            if (it != odstepstwa.end())
                oczekiwane << it->second;
            else if (k == klucz)
                oczekiwane << k;
            else if (tabela == QLatin1String("HistPrzegladow") && k.startsWith(QLatin1String("hp")))
                oczekiwane << k;
            else
                oczekiwane << QString::fromLatin1(p.prefiks) + k;
        }
        // The whole ordered list is compared, so a view must also keep its table's column order.
        EXPECT_EQ(con.columnNames(QString::fromLatin1(p.nazwa)), oczekiwane);
    }
    // Names that other windows and queries use.
    const std::pair<const char*, std::vector<const char*>> uzywane[] = {
        {"kKasy", {"Id", "kNrUnikatowy", "kWybrana", "kliczEksp", "kczyEksp", "kProducentID"}},
        {"sSerwisy",
         {"Id", "sKodfirmy", "sNip", "sTelefon1", "sc", "stSerwisKraj", "stSerwisSkrytkaPoczt",
          "stSerwisSerwisGlowny", "sKierSerwisuID"}},
        {"rprReparanci", {"ID", "rprImie", "rprNazwisko"}},
        {"lgLegitymacje", {"ID", "lgNrLegitymacji", "lgIDProducenta", "lgIDOsoby", "lgDataWygasn"}},
        {"mk_ModeleKas", {"ID", "mkIloscRaportow", "mkNazwa", "mkNrDecyzji"}},
        {"mi_MInstal", {"Id", "miDniWTygodniu", "miNazwa"}},
        {"hp_HistPrzegl", {"ID", "hpKasaID", "hpNrUnikatowy"}},
        {"f_Firmy", {"Id", "fNazwaFirmy", "fWlasciciel"}},
    };
    for (const auto& [obiekt, kolumny] : uzywane)
        for (const char* k : kolumny)
            EXPECT_TRUE(con.columnExists(QString::fromLatin1(obiekt), QString::fromLatin1(k)))
                << obiekt << "." << k;
    // max() over no matching rows yields one row holding NULL, so w() returns a null QVariant, not
    // an empty result.
    EXPECT_EQ(w(QStringLiteral("SELECT max(ID) AS MAXID FROM hp_HistPrzegl WHERE hpKasaID = 1")),
              QVariant());
}

// The fields of the service-book installations.
TEST_F(SchematV38, InstalacjeDlaKsiazkiSerwisowej) {
    // The full list is compared in order. It mixes the kasy, MInstal, firm, model and technician
    // columns under their prefixed names.
    EXPECT_EQ(con.columnNames(QStringLiteral("v_Install_Kasy_KS")).join(QLatin1Char(',')),
              QStringLiteral(
                  "Id,kNrUnikatowy,kNrSeryjny,kProducentID,miNazwa,miUlica,miNrDomu,miNrLokalu,"
                  "miKodPocztowy,miPoczta,miMIASTO,kNrEwidencyjny,fNazwaFirmy,fUlica,fNrDomu,"
                  "fNrLokalu,fKodPocztowy,fMIASTO,fPoczta,fNip,kDataInstal,kGodzInstal,"
                  "kStanLicznInst,kSposobUzytkowania,mkNazwa,mkNrDecyzji,kPotwCalosciPlomb,"
                  "rprReparant,kIReparantID,kWlascicielKasy"));
    EXPECT_EQ(con.baseTableOf(QStringLiteral("v_Install_Kasy_KS")), QStringLiteral("kasy"));
}

// --- Both schemes show the same rows ------------------------------------------------------------

// A register inserted through the register module's dataset (SELECT * FROM kKasy) is read under
// the old names with the same unique number; its key is in the row right after the post.
TEST_F(SchematV38, KasaWstawionaPrzezKKasyWidocznaWKasy) {
    // This opens the same statement that the register module's dataset uses. The row is appended
    // and posted through the kKasy view, not the table.
    db::DataSet fqKasy;
    fqKasy.setConnection(&con);
    fqKasy.setCommandText(QStringLiteral("SELECT * FROM kKasy"));
    fqKasy.open();
    fqKasy.append();
    fqKasy.fieldByName(QStringLiteral("kNrUnikatowy")).setValue(QStringLiteral("ABC12345678"));
    fqKasy.fieldByName(QStringLiteral("kStatus")).setValue(1);
    fqKasy.fieldByName(QStringLiteral("kDataInstal")).setValue(45000.0);
    fqKasy.post();
    // The Id is read from the dataset's own row right after post, without re-running the query.
    const QVariant id = fqKasy.fieldValue(QStringLiteral("Id"));
    ASSERT_FALSE(id.isNull());
    const auto wiersz = con.rows(
        QStringLiteral("SELECT NrUnikatowy, Status, tKasyDataInstal, IloscRapNaDobe, Konserwowana "
                       "FROM kasy WHERE Id = :id"),
        {{QStringLiteral("id"), id}});
    ASSERT_EQ(wiersz.size(), 1u);
    EXPECT_EQ(wiersz[0][0].toString(), QStringLiteral("ABC12345678"));
    EXPECT_EQ(wiersz[0][1].toInt(), 1);
    EXPECT_EQ(wiersz[0][2].toDouble(), 45000.0);
    // IloscRapNaDobe and Konserwowana were never set, so the values come from the kasy table's
    // defaults.
    EXPECT_EQ(wiersz[0][3].toInt(), 1);  // the table's default
    EXPECT_EQ(wiersz[0][4].toInt(), 0);
    // The posted row in the dataset already shows the default under its prefixed name.
    EXPECT_EQ(fqKasy.fieldValue(QStringLiteral("kIloscRapNaDobe")).toInt(), 1);
}

// Editing a taxpayer in a dataset that reads TFirmy and names f_Firmy as its unique table
// changes the row that f_Firmy shows; deleting removes it.
TEST_F(SchematV38, PodatnikZmienionyPrzezTabeleUnikalnaFFirmy) {
    // The row is inserted straight into the old table under Id 5, so locate below can find it by
    // key.
    con.execute(
        QStringLiteral("INSERT INTO TFirmy (Id, Kodfirmy, NazwaFirmy) VALUES (5, 'ŻAK', 'Żak')"));
    db::TqvADODataSet ads;
    ads.setConnection(&con);
    // The query reads old column names joined with us, while Unique_Table f_Firmy directs edits
    // and deletes to the prefixed object.
    ads.setCommandText(
        QStringLiteral("SELECT TFirmy.*, us.Nazwa AS UrzadNazwa FROM TFirmy "
                       "LEFT JOIN us ON TFirmy.UrzadSkarbowyID = us.Id"));
    ads.setUnique_Table(QStringLiteral("f_Firmy"));
    ads.open();
    ASSERT_TRUE(ads.locate(QStringLiteral("Id"), 5));
    ads.edit();
    ads.fieldByName(QStringLiteral("NazwaFirmy")).setValue(QStringLiteral("Żak Sp. z o.o."));
    ads.post();
    EXPECT_EQ(w(QStringLiteral("SELECT fNazwaFirmy FROM f_Firmy WHERE Id = 5")).toString(),
              QStringLiteral("Żak Sp. z o.o."));
    // Row 5 was the only firm in the copied empty database, so a count of 0 shows the delete
    // reached TFirmy.
    ads.deleteRecord();
    EXPECT_EQ(w(QStringLiteral("SELECT count(*) FROM f_Firmy")).toInt(), 0);
}

// Statements written for the prefixed names reach the old tables.
TEST_F(SchematV38, SurowySqlPrzezObiektyPrefiksowe) {
    // Row 3 is the base that the first two cases update. It also remains as the single kasy row
    // after X2 is deleted.
    con.execute(QStringLiteral("INSERT INTO kasy (Id, NrUnikatowy, kWersja) VALUES (3, 'X1', 0)"));
    struct Przypadek {
        const char* sql;
        const char* sprawdzenie;
        QVariant oczekiwane;
    };
    // The cases run in order and build on each other. X2 is inserted, then deleted, and firm 9 is
    // inserted, then renamed. The history row is inserted, updated and then deleted, ending at 0.
    // Values a statement leaves out, such as IloscRapNaDobe, Wybrana, tFirmyPocztaZaKodem and the
    // history kind and state, are expected to show the old tables' defaults.
    const Przypadek przypadki[] = {
        {"UPDATE k_Kasy SET kWersja = kWersja + 1 WHERE ID = 3",
         "SELECT kWersja FROM kasy WHERE Id = 3", 1},
        {"UPDATE k_Kasy SET kLiczbaZgloszPod = 2, kDataInstal = 45100 WHERE ID = 3",
         "SELECT tKasyLiczbaZgloszPod || '/' || tKasyDataInstal FROM kasy WHERE Id = 3", "2/45100"},
        {"INSERT INTO kKasy (kNrUnikatowy, kStatus) VALUES ('X2', 1)",
         "SELECT IloscRapNaDobe || '/' || Wybrana || '/' || Status FROM kasy WHERE NrUnikatowy = "
         "'X2'",
         "1/0/1"},
        {"DELETE FROM kKasy WHERE kNrUnikatowy = 'X2'", "SELECT count(*) FROM kasy", 1},
        {"INSERT INTO f_Firmy (Id, fNazwaFirmy, fWlasciciel) VALUES (9, 'Nowa', 'Jan')",
         "SELECT NazwaFirmy || '/' || fWlasciciel || '/' || tFirmyPocztaZaKodem FROM TFirmy WHERE "
         "Id = 9",
         "Nowa/Jan/1"},
        {"UPDATE f_Firmy SET fNazwaFirmy = 'Nowa 2' WHERE Id = 9",
         "SELECT NazwaFirmy FROM TFirmy WHERE Id = 9", "Nowa 2"},
        {"INSERT INTO rpr_Reparanci (rprImie, rprNazwisko) VALUES ('Jan', 'Kowalski')",
         "SELECT Imie || ' ' || Nazwisko FROM Reparanci", "Jan Kowalski"},
        {"UPDATE sSerwisy SET sKierSerwisuID = 4, sNip = '1234563218'",
         "SELECT sKierSerwisuID || '/' || Nip FROM TSerwisy", "4/1234563218"},
        {"INSERT INTO hp_HistPrzegl (hpKasaID, hpDataWykonania) VALUES (3, 45000)",
         "SELECT KasaID || '/' || tHistPrzeglRodzaj || '/' || tHistPrzeglStanKasy FROM "
         "HistPrzegladow",
         "3/0/Urządzenie działa prawidłowo"},
        {"UPDATE hp_HistPrzegl SET hpNrUnikatowy = 'X1' WHERE hpKasaID = 3",
         "SELECT hpNrUnikatowy FROM HistPrzegladow", "X1"},
        {"DELETE FROM hp_HistPrzegl WHERE ID = (SELECT max(ID) FROM hp_HistPrzegl)",
         "SELECT count(*) FROM HistPrzegladow", 0},
    };
    for (const auto& p : przypadki) {
        con.execute(QString::fromUtf8(p.sql));
        // Both sides go through toString(), so a number such as 1 and the text "1" compare equal.
        EXPECT_EQ(w(QString::fromUtf8(p.sprawdzenie)).toString(), p.oczekiwane.toString()) << p.sql;
    }
}
