/*
 * Checks the JSON text built for the RZS exchange: the Json builder's escaping and key order, the
 * date and kind-code conversions, and whole records of the fiscalisation, inspection and order
 * kinds. Each record is read from an in-memory map through WierszRZS. Every text is also passed
 * through a Python 3 interpreter, which must reproduce it exactly apart from the escaped slash, so
 * the output is both valid JSON and in Python's own form.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QVariantMap>

#include "exchange/rzs/DaneRZS.h"
#include "support/QtGtest.h"

using namespace rpr;

namespace {

// Python's json reads the text and writes it back compactly in the same key order; it writes
// "/" bare, the rest of our escaping is its own.
QString przezPythona(const QString& tekst) {
    QProcess p;
    p.start(QStringLiteral(RPR_DEBIAN_PYTHON3),
            {QStringLiteral("-c"),
             QStringLiteral("import json,sys; o=json.loads(sys.stdin.buffer.read().decode('utf-8'));"
                            "sys.stdout.buffer.write(json.dumps(o,ensure_ascii=False,"
                            "separators=(',',':')).encode('utf-8'))")});
    p.write(tekst.toUtf8());
    // Closing stdin gives Python end of input; without it the read would block until the 30-second
    // wait runs out.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

void sprawdzPythonem(const QString& tekst) {
    QString oczekiwany = tekst;
    oczekiwany.replace(QStringLiteral("\\/"), QStringLiteral("/"));
    EXPECT_EQ(przezPythona(tekst), oczekiwany);
}

WierszRZS wiersz(QVariantMap m) {
    // The map is captured by value, so the row outlives the argument. Keys the map lacks yield an
    // invalid QVariant, which the golden texts show as "" or 0.
    return [m](const QString& k) { return m.value(k); };
}

// 0.4375 × 24 = 10.5 hours, hence the 10:30:00 expected below.
const double k10_30 = 0.4375;
const double k2024_05_10 = 45422.0;  // 2024-05-10
const double k1940_01_01 = 14611.0;

QVariantMap adresy() {
    // The quote, slash, backslash, tab and 0x1f in the name exercise each escape form; address
    // keys left out come out empty.
    return {{"fNazwa", QStringLiteral("Sklep \"Ąę\" / A\\B\tC\x1f")},
            {"fKodPocztowy", "00-001"},
            {"fMiasto", QStringLiteral("Łódź")},
            {"fNip", "123-456-78-90"},
            {"miNazwa", "Punkt"}};
}

}  // namespace

TEST(JsonRZS, EscapesAndKeepsOrder) {
    Json o = Json::object();
    o.add("b", QStringLiteral("ą\"/\\\b\t\n\f\r\x01\x1f~"))
        .add("a", qint64(-12))
        .add("c", Json::array().append(Json::object()).append(Json::array()));
    const QString t = o.text();
    EXPECT_EQ(t, QStringLiteral(R"({"b":"ą\"\/\\\b\t\n\f\r\u0001\u001f~","a":-12,"c":[{},[]]})"));
    sprawdzPythonem(t);
}

TEST(JsonRZS, EmptyPage) {
    EXPECT_EQ(DokumentRZS({}).text(), QStringLiteral(R"({"ZLECENIA":[]})"));
}

TEST(JsonRZS, DateText) {
    // Values below one day read as times; larger values read as dates with the time dropped. Null,
    // 0, 1, 1940-01-01 and 16566 give empty text, while 16567 already prints 1945-05-10.
    const std::vector<std::pair<QVariant, QString>> przypadki = {
        {k10_30, "10:30:00"},         {k2024_05_10 + 0.75, "2024-05-10"},
        {k1940_01_01, ""},            {QVariant(), ""},
        {0.0, ""},                    {16566.0, ""},
        {16567.0, "1945-05-10"},      {1.0, ""},
    };
    for (const auto& [v, t] : przypadki) EXPECT_EQ(TekstDaty(v), t) << v.toString().toStdString();
}

TEST(JsonRZS, KindCodes) {
    // Only "1", "2" and "4" map to letters; "3", unknown, empty and null codes all fall back to
    // "-".
    const std::vector<std::pair<QVariant, QString>> przypadki = {
        {"1", "F"}, {"2", "L"}, {"3", "-"}, {"4", "W"}, {"", "-"}, {QVariant(), "-"}, {"9", "-"}};
    for (const auto& [v, t] : przypadki) EXPECT_EQ(KodRodzaju(v), t);
}

TEST(JsonRZS, FiscalisationGolden) {
    QVariantMap m = adresy();
    m.insert({{"kID", 7},
              {"kDtInstalacji", k2024_05_10},
              {"kCzInstalacji", k2024_05_10 + k10_30},  // a date-time in a time column: a date
              {"lgNrLegitymacji", "L1"},
              {"kNrUnikatowy", "ABC12345678"},
              {"kNrSeryjny", "S/1"},
              {"kNrEwidencyjny", "E1"},
              {"kDtFiskalizacji", k1940_01_01}});
    // Fiscalisation uses the installation date and time for both the ZGLOSZONO and the ZAKONCZ
    // fields, and the card number for NR_PLOMBY. DATA_FISKALIZ stays empty because 1940-01-01 is
    // one of the values TekstDaty blanks. With no items and default options, USLUGI stays empty.
    const QString t = DokumentRZS({RekordRZS(RodzajRZS::Fiskalizacja, wiersz(m), {}, {})}).text();
    EXPECT_EQ(t, QStringLiteral(
        R"({"ZLECENIA":[{"ID":7,"ZGLOSZONO_DATA":"2024-05-10","ZGLOSZONO_GODZ":"2024-05-10",)"
        R"("ROZPOCZ_DATA":"","ROZPOCZ_GODZ":"","ZAKONCZ_DATA":"2024-05-10","ZAKONCZ_GODZ":"2024-05-10",)"
        R"("SLK_PRZED_PARAG_FISK":0,"SLK_PRZED_RAPORT_DOBOW":0,"SLK_PRZED_ZEROW_RAM":0,"SLK_PRZED_NIEFISK":0,)"
        R"("SLK_PO_PARAG_FISK":0,"SLK_PO_RAPORT_DOBOW":0,"SLK_PO_ZEROW_RAM":0,"SLK_PO_NIEFISK":0,)"
        R"("STRONA_KS":"","STAN_PLOMB":"","NR_STR_KS":0,"NR_PLOMBY":"L1","NR_UNIKATOWY":"ABC12345678",)"
        R"("NR_FABRYCZNY":"S\/1","NR_EWIDENC":"E1","DATA_FISKALIZ":"",)"
        R"("PODATNIK":{"NAZWA":"Sklep \"Ąę\" \/ A\\B\tC\u001f","KOD_POCZT":"00-001","MIASTO":"Łódź",)"
        R"("ULICA":"","NRDOMU":"","NRLOKALU":"","NIP":"123-456-78-90","WOJEW":""},)"
        R"("MIEJSCE_INSTALACJI":{"NAZWA":"Punkt","KOD_POCZT":"","MIASTO":"","ULICA":"","NRDOMU":"","NRLOKALU":""},)"
        R"("USLUGI":[],"USTERKI":[],"DRUKI_FISKALNE":[]}]})"));
    sprawdzPythonem(t);
}

TEST(JsonRZS, InspectionService) {
    const QVariantMap m{{"hpID", 3}, {"hpDtWykonania", k2024_05_10}, {"hpLegitymacja", "L"}};
    // Three keys are enough for an inspection. Its one service entry takes hpDtWykonania as its
    // date, a fixed name and the code P.
    const QString t = RekordRZS(RodzajRZS::Przeglad, wiersz(m), {}, {}).text();
    EXPECT_TRUE(t.contains(QStringLiteral(
        R"("ZGLOSZONO_GODZ":"",)")));
    EXPECT_TRUE(t.contains(QStringLiteral(
        R"("DATA_FISKALIZ":"",)")));
    EXPECT_TRUE(t.endsWith(QStringLiteral(
        R"("USLUGI":[{"DATA_WYKONANIA":"2024-05-10","NAZWA":"Przegląd techniczny","KOD":"P"}],)"
        R"("USTERKI":[],"DRUKI_FISKALNE":[]})")));
    sprawdzPythonem(t);
}

TEST(JsonRZS, OrderItemsAndOptions) {
    // zlDtZakon is 45422 + 1, so ZAKONCZ_DATA and the default service both read 2024-05-11.
    // zlParagStart and zlRapDobowyEnd each fill one counter, and the other counters stay 0.
    const QVariantMap m{{"zlNewID", 11},      {"zlDtPrzyj", k2024_05_10}, {"zlCzPrzyj", k10_30},
                        {"zlDtZakon", k2024_05_10 + 1}, {"zlParagStart", 5}, {"zlRapDobowyEnd", 9},
                        {"zlNrStrony", 2},    {"zlStanPlomb", "OK"},     {"zlOpis", "opis"},
                        {"zlLiczParag", 3},   {"zlLiczRaport", 4}};
    const auto ogon = [](const QString& uslugi) {
        return QStringLiteral(R"("USLUGI":)") + uslugi +
               QStringLiteral(R"(,"USTERKI":[{"NAZWA":"opis"},{"NAZWA":""}],)"
                              R"("DRUKI_FISKALNE":[{"NAZWA":"paragon(y) fiskalne","ILE":3},)"
                              R"({"NAZWA":"raport(y) dobowe","ILE":4}]})");
    };
    const std::vector<WierszRZS> pozycje = {
        wiersz({{"DataWpisania", k2024_05_10}, {"Towar", "Usługa"}, {"RodzajID", "3"}, {"Typ", 1}}),
        wiersz({{"Towar", "Część"}, {"RodzajID", "4"}, {"Typ", 2}}),
    };
    struct Przypadek {
        std::vector<WierszRZS> pozycje;
        OpcjeRZS opcje;
        QString uslugi;
    };
    // With no items, the second flag alone decides whether a "Naprawa kasy" service dated on
    // completion is added. With items it is not added even when set. The Typ 1 row appears under
    // both flag settings, the Typ 2 row only when the first flag is on, and each KOD comes from
    // RodzajID through KodRodzaju.
    const std::vector<Przypadek> przypadki = {
        {{}, {true, true}, R"([{"DATA_WYKONANIA":"2024-05-11","NAZWA":"Naprawa kasy","KOD":"-"}])"},
        {{}, {true, false}, "[]"},
        {pozycje, {true, true},
         R"([{"DATA_WYKONANIA":"2024-05-10","NAZWA":"Usługa","KOD":"-"},)"
         R"({"DATA_WYKONANIA":"","NAZWA":"Część","KOD":"W"}])"},
        {pozycje, {false, true}, R"([{"DATA_WYKONANIA":"2024-05-10","NAZWA":"Usługa","KOD":"-"}])"},
    };
    for (const Przypadek& p : przypadki) {
        const QString t = RekordRZS(RodzajRZS::Zlecenie, wiersz(m), p.pozycje, p.opcje).text();
        EXPECT_TRUE(t.startsWith(QStringLiteral(
            R"({"ID":11,"ZGLOSZONO_DATA":"2024-05-10","ZGLOSZONO_GODZ":"10:30:00","ROZPOCZ_DATA":"",)"
            R"("ROZPOCZ_GODZ":"","ZAKONCZ_DATA":"2024-05-11","ZAKONCZ_GODZ":"",)"
            R"("SLK_PRZED_PARAG_FISK":5,"SLK_PRZED_RAPORT_DOBOW":0,"SLK_PRZED_ZEROW_RAM":0,)"
            R"("SLK_PRZED_NIEFISK":0,"SLK_PO_PARAG_FISK":0,"SLK_PO_RAPORT_DOBOW":9,"SLK_PO_ZEROW_RAM":0,)"
            R"("SLK_PO_NIEFISK":0,"STRONA_KS":"","STAN_PLOMB":"OK","NR_STR_KS":2,)")))
            << t.toStdString();
        EXPECT_TRUE(t.endsWith(ogon(p.uslugi))) << t.toStdString();
        sprawdzPythonem(t);
    }
}
