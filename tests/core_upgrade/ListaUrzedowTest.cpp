// The tax offices shipped with the programs: the reference file built from the list of official
// codes, and the offices of the empty database.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/Wyjatki.h"
#include "core/db/Connection.h"
#include "core/upgrade/BazaPusta.h"
#include "support/QtGtest.h"
#include "support/TestEnv.h"

using namespace rpr;
using namespace rpr::test;

namespace {

QString Wartosc(db::Connection& c, const char* sql) {
    return c.scalar(QString::fromUtf8(sql)).toString();
}

void Zapisz(const QString& plik, const QByteArray& tresc) {
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(tresc);
}

}  // namespace

// Every office of the list, numbered above the keys of older databases' offices, with its code
// as the link of step 21 and its name as the office's Kod.
TEST(ListaUrzedow, PlikZListyProgramu) {
    TestEnv env;
    const QString plik = env.sciezka(QStringLiteral("us.mdb"));
    ZbudujPlikUrzedow(PlikListyUrzedow(FolderProgramowTestu()), plik);
    db::Connection c;
    c.open(plik, db::Connection::Tryb::ReadOnly);
    const std::pair<const char*, const char*> przypadki[] = {
        {"SELECT count(*) || ',' || count(DISTINCT KOD_US) FROM us_new", "400,400"},
        {"SELECT min(SERW_ID) || '-' || max(SERW_ID) FROM us_new", "358-757"},
        {"SELECT count(*) FROM us_new WHERE Kod_RPR IS NOT KOD_US OR Kod IS NOT Nazwa", "0"},
        {"SELECT count(*) FROM us_new WHERE length(KOD_US) <> 4 OR Nazwa = ''", "0"},
        {"SELECT SERW_ID || '|' || Nazwa FROM us_new WHERE KOD_US = '0202'",
         "358|URZĄD SKARBOWY W BOLESŁAWCU"},
        {"SELECT Nazwa FROM us_new WHERE KOD_US = '1435'",
         "PIERWSZY URZĄD SKARBOWY WARSZAWA-ŚRÓDMIEŚCIE"},
        {"SELECT count(*) FROM us_new WHERE NOVITUS_ID IS NOT NULL OR KodPocztowy IS NOT NULL",
         "0"},
    };
    for (const auto& [sql, oczekiwane] : przypadki)
        EXPECT_EQ(Wartosc(c, sql), QString::fromUtf8(oczekiwane)) << sql;
}

// A list that is not one is refused with the row at fault, and no file is left.
TEST(ListaUrzedow, ZlaListaOdrzucona) {
    TestEnv env;
    const struct {
        const char* opis;
        QByteArray tresc;
        int wiersz;
    } przypadki[] = {
        {"nagłówek", "Kod,Nazwa\n0202,US\n", 1},
        {"kod z trzech cyfr", "Kod;Nazwa\n202;URZĄD\n", 2},
        {"kod powtórzony", "Kod;Nazwa\n0202;A\n0203;B\n0202;C\n", 4},
        {"pusta nazwa", "Kod;Nazwa\n0202; \n", 2},
        {"nazwa dłuższa niż 50 znaków", "Kod;Nazwa\n0202;" + QByteArray(51, 'A') + "\n", 2},
        {"trzecie pole", "Kod;Nazwa\n0202;A;B\n", 2},
        {"bez urzędów", "Kod;Nazwa\n\n", 2},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        const QString lista = env.sciezka(QStringLiteral("lista.csv"));
        const QString plik = env.sciezka(QStringLiteral("us.mdb"));
        Zapisz(lista, p.tresc);
        try {
            ZbudujPlikUrzedow(lista, plik);
            ADD_FAILURE() << "przyjęta";
        } catch (const Wyjatek& e) {
            EXPECT_TRUE(e.tekst().endsWith(QStringLiteral("jest nieprawidłowa (wiersz %1).").arg(p.wiersz)))
                << e.tekst().toStdString();
        }
        EXPECT_FALSE(QFile::exists(plik));
    }
}

// The empty database carries every office of the list, each with its official code, and the
// list itself for the linking of offices; it has no NIP prefixes.
TEST(ListaUrzedow, PustaBazaZUrzedami) {
    db::Connection c;
    c.open(QDir(FolderProgramowTestu()).filePath(QStringLiteral("Dane/reparant.mdb")),
           db::Connection::Tryb::ReadOnly);
    const std::pair<const char*, const char*> przypadki[] = {
        {"SELECT count(*) || ',' || count(DISTINCT tUsKod_US) FROM us", "400,400"},
        {"SELECT count(*) FROM us_new", "400"},
        {"SELECT count(*) FROM us JOIN us_new ON us.tUsKod_US = us_new.KOD_US "
         "AND us.Nazwa = us_new.Nazwa AND us.Kod = us_new.Kod",
         "400"},
        {"SELECT Kod FROM us WHERE tUsKod_US = '2208'", "PIERWSZY URZĄD SKARBOWY W GDYNI"},
        {"SELECT count(*) FROM NIP", "0"},
    };
    for (const auto& [sql, oczekiwane] : przypadki)
        EXPECT_EQ(Wartosc(c, sql), QString::fromUtf8(oczekiwane)) << sql;
}
