/*
 * Tests the general export workbook. It covers the default period derived from today, which
 * template switches on which export flags, cell colours for flagged rows, and the file name built
 * from a manufacturer code. Over the BazaEksportu rows it checks the five sheets SkoroszytOgolny
 * fills for manufacturer 1 and what ZapiszSkoroszyt puts on disk. The failure test checks that
 * each of three failing writes leaves an existing workbook untouched and no stray files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <functional>

#include "BazaEksportu.h"
#include "XlsKit.h"
#include "core/Wyjatki.h"
#include "exchange/eksport/EksportOgolny.h"

using namespace rpr;
using namespace rpr::eksport;

namespace {

QString U(const char* t) {
    return QString::fromUtf8(t);
}

TEST(OkresEksportu, OdDzisiaj) {
    const struct {
        QDate dzis, od, doDnia;
    } przypadki[] = {
        {{2024, 5, 15}, {2024, 2, 1}, {2024, 4, 30}},
        {{2024, 1, 10}, {2023, 10, 1}, {2023, 12, 31}},
        {{2013, 9, 30}, {2013, 3, 1}, {2013, 8, 31}},
        {{2013, 10, 1}, {2013, 7, 1}, {2013, 9, 30}},
    };
    for (const auto& p : przypadki) {
        // The end is always the last day of the month before dzis. In three cases the start is
        // three months earlier, crossing the year for January, but the 2013-09-30 case expects six
        // months, from 2013-03-01.
        const auto [od, doDnia] = OkresPoczatkowy(p.dzis);
        EXPECT_EQ(od, p.od) << p.dzis.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(doDnia, p.doDnia) << p.dzis.toString(Qt::ISODate).toStdString();
    }
}

TEST(PaskiEksportu, WedlugSzablonu) {
    const struct {
        int szablon;
        PaskiEksportu paski;
    } przypadki[] = {
        {0, {}},
        {1, {true, false, false, false, false}},
        {2, {}},
        {3, {false, true, false, false, false}},
        {4, {false, false, true, false, false}},
        {5, {false, false, false, true, false}},
        {6, {false, false, false, false, true}},
        {9, {}},
    };
    // Templates 1, 3, 4, 5 and 6 each switch on one flag, in that order, while 0, 2 and 9 switch
    // on none.
    for (const auto& p : przypadki) EXPECT_EQ(PaskiSzablonu(p.szablon), p.paski) << p.szablon;
}

TEST(KolorEksportu, Wiersze) {
    using K = KolumnaEksportu;
    const unsigned czerwony = 0xFF0000, szary = 0xF2F2F2, pomaranczowy = 0xFFE9A4;
    const struct {
        WierszEksportu w;
        K kolumna;
        KolorKomorki kolor;
    } przypadki[] = {
        {{}, K::Reparant, {}},
        {{}, K::Inna, {}},
        {{true, false, false}, K::Inna, {czerwony, szary}},
        {{true, false, false}, K::Reparant, {czerwony, pomaranczowy}},
        {{true, false, false}, K::NrLegitymacji, {czerwony, szary}},
        {{false, true, false}, K::NrLegitymacji, {czerwony, pomaranczowy}},
        {{false, true, false}, K::Reparant, {czerwony, szary}},
        {{true, true, false}, K::Reparant, {czerwony, pomaranczowy}},
        {{true, true, false}, K::NrLegitymacji, {czerwony, pomaranczowy}},
        {{false, false, true}, K::Rodzaj, {czerwony, pomaranczowy}},
        {{false, false, true}, K::Reparant, {czerwony, szary}},
    };
    for (const auto& p : przypadki) {
        // Any raised row flag makes the text red. The background turns orange only in the column
        // tied to a raised flag: Reparant for the first, NrLegitymacji for the second, Rodzaj for
        // the third. Other columns turn grey, and a row with no flag keeps the default colours.
        const KolorKomorki k = KolorEksportu(p.w, p.kolumna);
        EXPECT_EQ(k.tekst, p.kolor.tekst);
        EXPECT_EQ(k.tlo, p.kolor.tlo);
    }
}

TEST(NazwaSkoroszytu, KodNaNazwePliku) {
    const struct {
        const char* kod;
        const char* nazwa;
    } przypadki[] = {
        {"ELZ/AB", "ELZ_AB.xls"},   {"../x", "_x.xls"},
        {"..\\x", "_x.xls"},        {"a:b*c?\"d<e>f|g", "a_b_c__d_e_f_g.xls"},
        {"NOVITUS", "NOVITUS.xls"}, {"ta\tb", "ta_b.xls"},
        {"Żółw", "Żółw.xls"},
    };
    for (const auto& p : przypadki) EXPECT_EQ(NazwaSkoroszytu(U(p.kod)), U(p.nazwa)) << p.kod;
    for (const char* pusty : {"", "...", "  "})
        EXPECT_THROW(NazwaSkoroszytu(U(pusty)), Wyjatek) << pusty;
}

class SkoroszytTest : public test::BazaEksportu {
protected:
    QList<QStringList> arkusz(const QJsonObject& dump, const QString& nazwa) {
        return test::xls::sheetTexts(dump, nazwa);
    }
    QString folder() { return env.sciezka(QStringLiteral("eksport")); }
};

TEST_F(SkoroszytTest, ArkuszeCzytaneNiezaleznie) {
    QDir().mkpath(folder());
    // Manufacturer 1 over days 45300..45400; NazwaSkoroszytu turns the code ELZ/AB into
    // ELZ_AB.xls.
    const QString plik =
        ZapiszSkoroszyt(SkoroszytOgolny(con(), 1, 45300, 45400), folder(), U("ELZ/AB"));
    EXPECT_EQ(plik, QDir(folder()).filePath(QStringLiteral("ELZ_AB.xls")));
    // The dump comes from reading the saved file back, so the assertions see what a reader of the
    // file sees, not the in-memory workbook.
    const QJsonObject dump = test::xls::xlrdDump(plik);
    QStringList nazwy;
    for (const QJsonValue s : dump.value(QStringLiteral("sheets")).toArray())
        nazwy << s.toObject().value(QStringLiteral("name")).toString();
    EXPECT_EQ(nazwy,
              (QStringList{QStringLiteral("Serwis"), QStringLiteral("Kasy_Dodane"),
                           QStringLiteral("Kasy_Zdjete_z_ewid"),
                           QStringLiteral("Interwencje_serwisu"), U("Przeglądy_techniczne")}));

    const auto serwis = arkusz(dump, QStringLiteral("Serwis"));
    ASSERT_EQ(serwis.size(), 2);
    EXPECT_EQ(
        serwis[0].join(u'|'),
        U("Nazwa firmy|Ulica|Nr domu|Nr lokalu|Kod pocztowy|Miasto|telefon|drugi telefon|Fax|Nip"));
    EXPECT_EQ(serwis[1].value(0), U("Serwis Łódź"));

    const auto dodane = arkusz(dump, QStringLiteral("Kasy_Dodane"));
    ASSERT_EQ(dodane.size(), 2);  // sold in the range, by the register's own manufacturer
    EXPECT_EQ(
        dodane[0].join(u'|'),
        U("Nazwa kasy|Nr unikatowy|Nr seryjny|Data sprzedaży|Data fiskalizacji|Nazwa firmy|Ulica|"
          "Nr domu|Nr lokalu|Kod pocztowy|TFirmy.Miasto|Telefon|NIP|Ulica inst|Nr domu inst|"
          "Nr lokalu inst|Kod pocztowy inst|Miasto inst|Urząd Skarbowy|Nazwa Urzędu Skarbowego"));
    // Only register 1 qualifies: 2 and 5 were sold at 45000, and 4 belongs to manufacturer 2. Its
    // sale day 45350 shows as 2024-02-28, and fiscalisation at 45351 falls on the leap day.
    EXPECT_EQ(dodane[1].mid(0, 6),
              (QStringList{U("Jota"), U("ABC00000001"), U("S-1"), U("d:2024-02-28 00:00:00"),
                           U("d:2024-02-29 00:00:00"), U("Żółta Sp. z o.o.")}));
    EXPECT_EQ(dodane[1].value(19), U("US Łódź-Bałuty"));

    const auto zdjete = arkusz(dump, QStringLiteral("Kasy_Zdjete_z_ewid"));
    ASSERT_EQ(zdjete.size(), 2);
    EXPECT_EQ(zdjete[0].value(5), U("Data likwidacji"));
    EXPECT_EQ(zdjete[1].value(1), U("ABC00000003"));
    // Register 3 is the only one liquidated, at 45360, which shows as 2024-03-09.
    EXPECT_EQ(zdjete[1].value(5), U("d:2024-03-09 00:00:00"));

    // The order of a technician with two cards gives two rows; without a card, cancelled or out
    // of range, none.
    const auto interwencje = arkusz(dump, QStringLiteral("Interwencje_serwisu"));
    ASSERT_EQ(interwencje.size(), 3);
    EXPECT_EQ(interwencje[0].size(), 24);
    EXPECT_EQ(interwencje[0].value(5), U("Czas rozpoczęcia interwencji"));
    EXPECT_EQ(interwencje[0].value(23), U("Nr identyfikacyjny reparanta"));
    // Order 1's start time 0.5 has no date part, so it reads as noon of day zero; the format check
    // below makes it display as a time.
    EXPECT_EQ(interwencje[1].value(5), U("d:0000-00-00 12:00:00"));
    // Times of day show as times, not as a date of 1899.
    EXPECT_EQ(test::xls::dateFormat(dump, QStringLiteral("Interwencje_serwisu"), 1, 5), U("h:mm"));
    EXPECT_EQ(test::xls::dateFormat(dump, QStringLiteral("Kasy_Dodane"), 1, 3), U("m/d/yy"));
    EXPECT_EQ(interwencje[1].value(6), U("10"));
    EXPECT_EQ(interwencje[1].value(10), U("Nie drukuje paragonów"));
    EXPECT_EQ(interwencje[1].value(22), U("Jan Nowak"));
    // Both rows are order 1, carrying technician 1's two cards at manufacturer 1.
    EXPECT_EQ(QStringList({interwencje[1].value(23), interwencje[2].value(23)}),
              (QStringList{U("A-1"), U("A-2")}));

    // Inspections by the model's manufacturer: register 4 (another manufacturer's register of
    // model 1) counts, register 5 (model of manufacturer 2) and kind 1 do not.
    const auto przeglady = arkusz(dump, U("Przeglądy_techniczne"));
    // A header plus two rows: inspection 1 on register 4 and, by elimination, inspection 4 on
    // register 1. Inspection 4's technician has no card at manufacturer 1, so inspections are kept
    // where orders are dropped.
    ASSERT_EQ(przeglady.size(), 3);
    EXPECT_EQ(
        przeglady[0].join(u'|'),
        U("Data wykonania|Model kasy|Numer seryjny|Numer Unikatowy|Data sprzedaży|Stwierdzone "
          "nieprawidłowości w działaniu kasy rejestrującej|Imię i Nazwisko reparanta|Nr "
          "identyfikacyjny reparanta"));
    EXPECT_EQ(przeglady[1].value(3), U("ABC00000004"));
    EXPECT_EQ(przeglady[1].value(0), U("d:2024-03-06 00:00:00"));
}

TEST_F(SkoroszytTest, BladZostawiaStarySkoroszyt) {
    QDir().mkpath(folder());
    const QString plik = QDir(folder()).filePath(QStringLiteral("ELZ_AB.xls"));
    const QString katalog = QDir(folder()).filePath(QStringLiteral("KAT.xls"));
    // A directory holding a subdirectory sits at KAT.xls, so it cannot be removed to make room for
    // a workbook.
    QDir().mkpath(katalog + QStringLiteral("/w"));
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("stary skoroszyt");
    f.close();

    // A 40000-character text cell makes this workbook impossible to write.
    xls::Workbook zaDlugi;
    zaDlugi.addSheet(QStringLiteral("Serwis"))
        .appendRow({xls::Cell::fromText(QString(40000, u'x'))});
    const struct {
        const char* opis;
        std::function<QString()> eksport;
        const char* komunikat;
    } przypadki[] = {
        {"arkusz nie do zapisania", [&] { return ZapiszSkoroszyt(zaDlugi, folder(), U("ELZ/AB")); },
         ""},
        {"zapytanie zawodzi w połowie",
         [&] {
             // Renaming the orders table makes the export's query fail partway through. The
             // guard's destructor renames it back even when the export throws, so later cases and
             // the fixture see the table again.
             con().execute(QStringLiteral("ALTER TABLE zlec_kasy RENAME TO zlec_kasy_x"));
             struct Przywroc {
                 db::Connection& c;
                 ~Przywroc() {
                     c.execute(QStringLiteral("ALTER TABLE zlec_kasy_x RENAME TO zlec_kasy"));
                 }
             } przywroc{con()};
             return ZapiszSkoroszyt(SkoroszytOgolny(con(), 1, 45300, 45400), folder(), U("ELZ/AB"));
         },
         ""},
        {"katalog w miejscu skoroszytu",
         [&] {
             return ZapiszSkoroszyt(SkoroszytOgolny(con(), 1, 45300, 45400), folder(), U("KAT"));
         },
         "Nie można usunąć "},
    };
    // An empty komunikat accepts any message, since every string starts with the empty one.
    for (const auto& p : przypadki) {
        try {
            p.eksport();
            ADD_FAILURE() << p.opis;
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(U(p.komunikat)))
                << p.opis << ": " << e.what();
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // After each failure, the old workbook keeps its bytes, the blocking directory survives,
        // and the folder still holds exactly one file, so no partial or temporary file is left.
        EXPECT_EQ(f.readAll(), QByteArray("stary skoroszyt")) << p.opis;
        f.close();
        EXPECT_TRUE(QFileInfo(katalog).isDir());
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 1) << p.opis;
    }
}

}  // namespace
