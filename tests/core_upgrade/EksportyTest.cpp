#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/db/Connection.h"
#include "support/QtGtest.h"
#include "support/TestEnv.h"

using namespace rpr;
using namespace rpr::test;

// The views of the exports to manufacturers on the rows of a small company.
TEST(WidokiEksportow, WierszeNaDanychFirmy) {
    TestEnv env;
    const QString plik = env.sciezka(QStringLiteral("reparant.mdb"));
    ASSERT_TRUE(QFile::copy(
        QDir(FolderProgramowTestu()).filePath(QStringLiteral("Dane/reparant.mdb")), plik));
    db::Connection con;
    con.open(plik);
    QFile wiersze(QDir(FolderDanychTestu()).filePath(QStringLiteral("wiersze_eksport.sql")));
    ASSERT_TRUE(wiersze.open(QIODevice::ReadOnly));
    con.executeScript(QString::fromUtf8(wiersze.readAll()));

    struct Przypadek {
        const char* widok;
        const char* kolumny;
        const char* porzadek;
        const char* oczekiwane;
    };
    const Przypadek przypadki[] = {
        // Open and finished orders of registers; the device order is not one.
        {"vZlecDTran_bez_leg",
         "nr || '/' || Rok || ':' || NrUnikatowy || ':' || Reparant || ':' || prId || ':' || "
         "fFirma || ':' || miNazwa",
         "nr",
         "1/2023:ABC12345678:Jan Kowalski:1:Sklep Spożywczy:Sklep główny;"
         "2/2023:BCD12345678:Anna Nowak:2:Apteka:Apteka"},
        {"vZlecDTransferu", "nr || ':' || NrLegitymacji", "nr", "1:NOV-1;2:ELZ-2"},
        // Statutory inspections by a technician holding a card of the register's manufacturer.
        {"vPrzeglDTransferu",
         "DataWykonania || ':' || NrUnikatowy || ':' || NrLegitymacji || ':' || Reparant",
         "DataWykonania",
         "45000:ABC12345678:NOV-1:Jan Kowalski;45300:BCD12345678:ELZ-2:Anna Nowak"},
        {"vElzab2Przegl",
         "hpDataWykonania || ':' || kNrUnikatowy || ':' || lgNr || ':' || srReparant || ':' || "
         "ktNazwa",
         "hpDataWykonania",
         "45000:ABC12345678:NOV-1:Jan Kowalski:Bravo;45300:BCD12345678:ELZ-2:Anna Nowak:Mini"},
        // Registers whose installing technician holds a card of their manufacturer.
        {"vRZSFiskalizacja",
         "kID || ':' || lgNrLegitymacji || ':' || fNazwa || ':' || fWojew || ':' || kDtInstalacji",
         "kID", "1:NOV-1:Sklep Spożywczy:MAŁOPOLSKIE:44005;2:ELZ-2:Apteka:ŁÓDZKIE:44105"},
        // Every inspection with the register's data of its time.
        {"vRZSPrzegl",
         "hpID || ':' || hpNrUnikatowy || ':' || coalesce(hpLegitymacja, '-') || ':' || prID",
         "hpID",
         "1:ABC12345678:NOV-1:1;2:ABC12345678:NOV-1:1;3:BCD12345678:-:2;4:OLD12345678:ELZ-2:2"},
        // Orders of registers only.
        {"vRZSZlec",
         "zlNewID || ':' || zlNrUnikatowy || ':' || zlLegitymacja || ':' || fNazwa || ':' || "
         "miNazwa",
         "zlNewID",
         "5001:ABC12345678:NOV-1:Sklep Spożywczy:Sklep "
         "główny;5002:BCD12345678:ELZ-2:Apteka:Apteka"},
        // Every register with its inspections (register 3 has none).
        {"vPosnetHist",
         "coalesce(kNrUnikatowy, '-') || ':' || coalesce(DtWykonania, '-') || ':' || "
         "coalesce(usKod_US, '-') || ':' || coalesce(Opis, '-')",
         "kNrUnikatowy, DtWykonania",
         "-:-:1206:-;ABC12345678:45000:1206:0;ABC12345678:45100:1206:1;BCD12345678:45200:-:0;"
         "OLD12345678:45300:-:0"},
        // Every register with its orders; the device order does not join register 1.
        {"vPosnetZlec",
         "coalesce(kNrUnikatowy, '-') || ':' || coalesce(Opis, '-') || ':' || fNazwaFirmy",
         "kNrUnikatowy",
         "-:-:Sklep Spożywczy;ABC12345678:Naprawa:Sklep Spożywczy;BCD12345678:Przegląd:Apteka"},
        {"v_Install_Kasy_KS",
         "Id || ':' || kNrUnikatowy || ':' || coalesce(miNazwa, '-') || ':' || fNazwaFirmy || ':' "
         "|| mkNazwa || ':' || rprReparant || ':' || coalesce(kDataInstal, '-') || ':' || "
         "coalesce(kSposobUzytkowania, '-')",
         "Id",
         "1:ABC12345678:Sklep główny:Sklep Spożywczy:Bravo:Jan Kowalski:44005:sklep;"
         "2:BCD12345678:Apteka:Apteka:Mini:Anna Nowak:44105:apteka;"
         "3:CDE12345678:Sklep główny:Sklep Spożywczy:Mini:Jan Kowalski:-:-"},
    };
    for (const auto& p : przypadki) {
        const QString sql =
            QStringLiteral("SELECT group_concat(w, ';') FROM (SELECT %1 AS w FROM %2 ORDER BY %3)")
                .arg(QString::fromUtf8(p.kolumny), QString::fromLatin1(p.widok),
                     QString::fromLatin1(p.porzadek));
        EXPECT_EQ(con.scalar(sql).toString(), QString::fromUtf8(p.oczekiwane)) << p.widok;
    }
    // The query of the service-book export: installations of one manufacturer in a range.
    EXPECT_EQ(con.scalar(QStringLiteral(
                             "SELECT group_concat(kNrUnikatowy) FROM v_Install_Kasy_KS "
                             "WHERE kProducentID = :prID AND (kDataInstal BETWEEN :d1 AND :d2)"),
                         {{QStringLiteral("prID"), 2},
                          {QStringLiteral("d1"), 44100.0},
                          {QStringLiteral("d2"), 44200.0}})
                  .toString(),
              QStringLiteral("BCD12345678"));
}
