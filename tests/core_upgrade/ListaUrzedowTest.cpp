// The tax offices shipped with the programs: the reference file built from the list of official
// codes, and the offices of the empty database.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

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

// Every office's short name (Kod) is its own, keeps the number the name begins with and starts
// with the town as people write it: a city district as the name writes it ("KRAKÓW-PODGÓRZE"),
// never the name's locative after "W" or "WE" ("BIAŁYMSTOKU").
void SprawdzSkroty(db::Connection& c, const QString& tabela = QStringLiteral("us_new")) {
    const auto urzedy = c.rows(QStringLiteral("SELECT Kod, Nazwa FROM %1").arg(tabela));
    ASSERT_EQ(urzedy.size(), 400u);
    QSet<QString> skroty;
    for (const auto& u : urzedy) {
        const QString kod = u[0].toString(), nazwa = u[1].toString();
        SCOPED_TRACE(nazwa.toStdString());
        EXPECT_FALSE(skroty.contains(kod)) << kod.toStdString();
        skroty.insert(kod);
        QString miasto = nazwa.mid(nazwa.indexOf(QStringLiteral("URZĄD SKARBOWY ")) + 15);
        bool miejscownik = false;
        for (const QString& w : {QStringLiteral("W "), QStringLiteral("WE ")})
            if (miasto.startsWith(w)) {
                miasto.remove(0, w.size());
                miejscownik = true;
            }
        // The town, without the number or the kind after it.
        const QString miastoKodu = QString(kod).remove(QRegularExpression(QStringLiteral(" (I+|\\(.*\\))$")));
        if (miejscownik) {
            EXPECT_NE(miastoKodu, miasto) << kod.toStdString();
        } else {
            EXPECT_EQ(miastoKodu, miasto) << kod.toStdString();
        }
        const std::pair<const char*, const char*> numery[] = {
            {"PIERWSZY ", "I"}, {"DRUGI ", "II"}, {"TRZECI ", "III"}};
        for (const auto& [slowo, numer] : numery)
            if (nazwa.startsWith(QLatin1String(slowo))) {
                EXPECT_TRUE(kod.contains(QRegularExpression(QStringLiteral("[ (]%1[ )]|[ (]%1$").arg(QLatin1String(numer)))))
                    << kod.toStdString();
            }
    }
}

}  // namespace

// Every office of the list, numbered above the keys of older databases' offices, with its code
// as the link of step 21, its name, and its short name as the office's Kod.
TEST(ListaUrzedow, PlikZListyProgramu) {
    TestEnv env;
    const QString plik = env.sciezka(QStringLiteral("us.mdb"));
    ZbudujPlikUrzedow(PlikListyUrzedow(FolderProgramowTestu()), plik);
    db::Connection c;
    c.open(plik, db::Connection::Tryb::ReadOnly);
    const std::pair<const char*, const char*> przypadki[] = {
        {"SELECT count(*) || ',' || count(DISTINCT KOD_US) FROM us_new", "400,400"},
        {"SELECT min(SERW_ID) || '-' || max(SERW_ID) FROM us_new", "358-757"},
        {"SELECT count(*) FROM us_new WHERE Kod_RPR IS NOT KOD_US", "0"},
        {"SELECT count(*) FROM us_new WHERE length(KOD_US) <> 4 OR Nazwa = ''", "0"},
        {"SELECT SERW_ID || '|' || Nazwa FROM us_new WHERE KOD_US = '0202'",
         "358|URZĄD SKARBOWY W BOLESŁAWCU"},
        {"SELECT Nazwa FROM us_new WHERE KOD_US = '1435'",
         "PIERWSZY URZĄD SKARBOWY WARSZAWA-ŚRÓDMIEŚCIE"},
        {"SELECT group_concat(Kod, '|') FROM (SELECT Kod FROM us_new WHERE KOD_US IN ('0202', "
         "'1433', '1435', '1449', '2003', '2004', '2071', '1471', '1473', '1207', '0420') "
         "ORDER BY KOD_US)",
         "BOLESŁAWIEC|WŁOCŁAWEK|KRAKÓW I|WARSZAWA-MOKOTÓW|WARSZAWA-ŚRÓDMIEŚCIE I|"
         "WARSZAWA-ŚRÓDMIEŚCIE III|WARSZAWA (I MAZOWIECKI)|RADOM (III MAZOWIECKI)|"
         "BIAŁYSTOK I|BIAŁYSTOK II|BIAŁYSTOK (PODLASKI)"},
        // Towns whose locative is far from the name people type, and a district as written.
        {"SELECT group_concat(Kod, '|') FROM (SELECT Kod FROM us_new WHERE KOD_US IN ('1217', "
         "'1822', '0417', '2429', '2471', '1226', '1210', '1071', '0233', '3010', '0871') "
         "ORDER BY KOD_US)",
         "GÓRA|TORUŃ II|ZIELONA GÓRA (LUBUSKI)|ŁÓDŹ (ŁÓDZKI)|KRAKÓW-PODGÓRZE|NOWY SĄCZ|WIELICZKA|"
         "RZESZÓW II|SOSNOWIEC|SOSNOWIEC (I ŚLĄSKI)|KOŁO"},
        {"SELECT count(*) FROM us_new WHERE NOVITUS_ID IS NOT NULL OR KodPocztowy IS NOT NULL",
         "0"},
    };
    for (const auto& [sql, oczekiwane] : przypadki)
        EXPECT_EQ(Wartosc(c, sql), QString::fromUtf8(oczekiwane)) << sql;
    SprawdzSkroty(c);
}

// A list that is not one is refused with the row at fault, and no file is left; so is a list of
// towns that is not one.
TEST(ListaUrzedow, ZlaListaOdrzucona) {
    TestEnv env;
    const struct {
        const char* opis;
        QByteArray tresc;
        int wiersz;
        QByteArray miejscowosci = "Miejscownik;Mianownik\nLESZNIE;LESZNO\n";
        const char* lista = "urzędów skarbowych";
    } przypadki[] = {
        {"nagłówek", "Kod,Nazwa\n0202,US\n", 1},
        {"kod z trzech cyfr", "Kod;Nazwa\n202;URZĄD\n", 2},
        {"kod powtórzony", "Kod;Nazwa\n0202;A\n0203;B\n0202;C\n", 4},
        {"pusta nazwa", "Kod;Nazwa\n0202; \n", 2},
        {"nazwa dłuższa niż 50 znaków", "Kod;Nazwa\n0202;" + QByteArray(51, 'A') + "\n", 2},
        {"trzecie pole", "Kod;Nazwa\n0202;A;B\n", 2},
        {"bez urzędów", "Kod;Nazwa\n\n", 2},
        {"dwa urzędy, jeden skrót",
         "Kod;Nazwa\n0202;URZĄD SKARBOWY W LESZNIE\n0203;URZĄD SKARBOWY WE LESZNIE\n", 3},
        {"miejscowość spoza listy miejscowości",
         "Kod;Nazwa\n0202;URZĄD SKARBOWY W LESZNIE\n0203;URZĄD SKARBOWY W KOLE\n", 3},
        {"miejscowość dwa razy", "Kod;Nazwa\n0202;URZĄD SKARBOWY W LESZNIE\n", 3,
         "Miejscownik;Mianownik\nLESZNIE;LESZNO\nLESZNIE;LESZNA\n", "miejscowości urzędów skarbowych"},
        {"miejscowość bez mianownika", "Kod;Nazwa\n0202;URZĄD SKARBOWY W LESZNIE\n", 2,
         "Miejscownik;Mianownik\nLESZNIE;\n", "miejscowości urzędów skarbowych"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        const QString lista = env.sciezka(QStringLiteral("lista.csv"));
        const QString plik = env.sciezka(QStringLiteral("us.mdb"));
        Zapisz(lista, p.tresc);
        Zapisz(env.sciezka(QStringLiteral("miejscowosci-urzedow.csv")), p.miejscowosci);
        try {
            ZbudujPlikUrzedow(lista, plik);
            ADD_FAILURE() << "przyjęta";
        } catch (const Wyjatek& e) {
            EXPECT_TRUE(e.tekst().startsWith(QStringLiteral("Lista %1 ").arg(QString::fromUtf8(p.lista))))
                << e.tekst().toStdString();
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
        {"SELECT Kod FROM us WHERE tUsKod_US = '2208'", "GDYNIA I"},
        {"SELECT count(*) FROM NIP", "0"},
    };
    for (const auto& [sql, oczekiwane] : przypadki)
        EXPECT_EQ(Wartosc(c, sql), QString::fromUtf8(oczekiwane)) << sql;
    SprawdzSkroty(c, QStringLiteral("us"));
}
