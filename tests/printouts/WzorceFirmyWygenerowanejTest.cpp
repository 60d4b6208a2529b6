#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "Generator.h"
#include "Wydruki.h"
#include "ZrodlaWzorcow.h"
#include "core/upgrade/Aktualizacja.h"
#include "printouts/engine/Render.h"
#include "support/TestEnv.h"

namespace rpr::test {

namespace {

// The shipped empty database with a small generated service company, built once per test program;
// beside it what the generator leaves out and a printout reads: a read-out protocol, receipt
// texts, delivered items and a log of the order, ticked registers, a discount on the whole order.
struct FirmaWygenerowana {
    QTemporaryDir dir;
    QString plik;
    qint64 newIdZlecenia = 0;

    FirmaWygenerowana() : plik(dir.filePath(QStringLiteral("firma.mdb"))) {
        EXPECT_TRUE(QFile::copy(
            QDir(FolderProgramowTestu()).filePath(QStringLiteral("Dane/reparant.mdb")), plik));
        QFile::setPermissions(plik, QFile::ReadOwner | QFile::WriteOwner);
        db::Connection c;
        c.open(plik);
        gen::Generuj(c.handle(), kWymaganaWersjaBazy, 20260316, gen::Rozmiary::wSkali(0.002));
        newIdZlecenia =
            c.scalar(QStringLiteral("SELECT newID FROM zlec_kasy WHERE Status < 2 AND newID IN "
                                    "(SELECT newIDZlecenia FROM PozDZlec) ORDER BY Id LIMIT 1"))
                .toLongLong();
        const db::Params zlecenie{{QStringLiteral("z"), newIdZlecenia}};
        c.execute(QStringLiteral(
            "UPDATE TSerwisy SET NazwaFirmy = 'Przedsiębiorstwo Usługowo-Handlowe „Kasy i Wagi” "
            "Serwis Fiskalny Sp. z o.o.', Ulica = 'Aleja Jana Pawła II', NrDomu = '127', "
            "NrLokalu = '14', KodPocztowy = '90-001', Miasto = 'Łódź', Nip = '7251801126'"));
        c.execute(
            QStringLiteral("UPDATE kasy SET Wybrana = 1, Uwagi = 'Kasa stoi na zapleczu, "
                           "klucz do pomieszczenia u kierownika zmiany' WHERE Id <= 3"));
        c.execute(QStringLiteral(
            "INSERT INTO TProtokolOdczytu (newID, KasaID, ReparantID, IDPwodu, Powod) VALUES "
            "(5001, 1, 1, 3, 'zakończeniem umowy najmu lokalu, w którym kasa była "
            "zainstalowana')"));
        c.execute(
            QStringLiteral("INSERT INTO TProtOdSzczeg (newIDProtokolu, LiteraStawki, Wartosc) "
                           "VALUES (5001, 'A', 123456.78), (5001, 'B', 9876.5)"));
        c.execute(QStringLiteral(
            "INSERT INTO TTeksty (Nazwa, Tekst, Domyslny) VALUES ('k', 'Serwis nie odpowiada za "
            "dane w pamięci kasy. Kasę nieodebraną w ciągu 30 dni od powiadomienia przechowujemy "
            "odpłatnie.', 'Pokwitowania zlecenia kasy'), ('u', 'Urządzenie przyjęte do naprawy "
            "wraz z wyposażeniem wymienionym powyżej.', 'Pokwitowania zlecenia urządzeń')"));
        c.execute(QStringLiteral("INSERT INTO TDostElementy (newIDZlecenia, CoDostarczono) VALUES "
                                 "(:z, 'Zasilacz, kabel do szuflady i dwie rolki papieru')"),
                  zlecenie);
        c.execute(QStringLiteral("INSERT INTO LogZlecKas (newIDZlecenia, DataWyst, Opis) VALUES "
                                 "(:z, 46090.55, 'Przyjęto')"),
                  zlecenie);
        c.execute(QStringLiteral("UPDATE zlec_kasy SET Rabat = 5, WartoscZlecNetto = "
                                 "round(WartoscZlecNetto * 0.95, 2), WartoscZlecBrutto = "
                                 "round(WartoscZlecBrutto * 0.95, 2) WHERE newID = :z"),
                  zlecenie);
        c.close();
    }
};

const FirmaWygenerowana& firma() {
    static const FirmaWygenerowana f;
    return f;
}

class WzorceFirmyWygenerowanej : public WydrukiTest {
protected:
    WzorceFirmyWygenerowanej() {
        modul.reset();
        QFile::remove(plik);
        EXPECT_TRUE(QFile::copy(firma().plik, plik));
        QFile::setPermissions(plik, QFile::ReadOwner | QFile::WriteOwner);
        {
            // The order list shows the open orders of the current year.
            db::Connection c;
            c.open(plik);
            c.execute(QStringLiteral("UPDATE zlec_kasy SET Rok = :r, Status = 0 WHERE newID = :z"),
                      {{QStringLiteral("r"), ui.teraz.date().year()},
                       {QStringLiteral("z"), firma().newIdZlecenia}});
        }
        modul = utworzModul();
        m = UzyjDMRaporty();
        zrodla = std::make_unique<ZrodlaWzorcow>(*m, *modul, 1, firma().newIdZlecenia);
    }

    TDMRaporty* m = nullptr;
    std::unique_ptr<ZrodlaWzorcow> zrodla;
};

// Every default template on a generated company: no text needs more room than its box, so
// nothing is cut off (a PDF reader would still extract the cut text), and dates print without
// the time of day the generated values carry.
TEST_F(WzorceFirmyWygenerowanej, ZadenTekstNieJestUcietyADatySaBezGodziny) {
    static const QRegularExpression dataZGodzina(
        QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d"));
    const QStringList wzorce =
        QDir(QStringLiteral(RPR_WZORCE_FABRYCZNE)).entryList({"*.fr3"}, QDir::Files, QDir::Name);
    EXPECT_EQ(wzorce.size(), 46);
    for (const QString& w : wzorce) {
        const report::PrepareResult r = zrodla->Przygotuj(w);
        QStringList uciete, zGodzina;
        for (size_t s = 0; s < r.report.pages.size(); ++s)
            for (const report::PageItem& it : r.report.pages[s].items) {
                const QString opis = QStringLiteral("%1 (strona %2): %3")
                                         .arg(it.object)
                                         .arg(s + 1)
                                         .arg(QString(it.text).replace('\n', " | "));
                if (contentOverflows(it)) uciete << opis;
                // Only the order's log tells the time of its entries.
                if (it.text.contains(dataZGodzina) && it.band != QLatin1String("Log"))
                    zGodzina << opis;
            }
        EXPECT_TRUE(uciete.isEmpty()) << w.toStdString() << ":\n"
                                      << uciete.mid(0, 12).join('\n').toStdString();
        EXPECT_TRUE(zGodzina.isEmpty()) << w.toStdString() << ":\n"
                                        << zGodzina.mid(0, 12).join('\n').toStdString();
    }
}

}  // namespace

}  // namespace rpr::test
