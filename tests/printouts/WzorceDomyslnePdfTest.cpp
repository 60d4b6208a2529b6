/*
 * Checks every shipped default template by printing it on the test company, exporting it to PDF
 * and reading the text back with poppler's pdftotext. Each test is a case of the fixture
 * WzorceDomyslnePdf, except one that only reads the template files. SetUp calls the przedZrodlami
 * hook, skips when poppler is missing, seeds the shared rows and only then builds the
 * ZrodlaWzorcow source from the reports module. Derived fixtures override przedZrodlami to add
 * their own rows. Drukuj prepares, exports and extracts one template; Tekst flattens that text;
 * tests that change rows afterwards requery the datasets that feed the printout.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "Czytniki.h"
#include "Wydruki.h"
#include "ZrodlaWzorcow.h"
#include "printouts/engine/PdfExport.h"
#include "printouts/engine/TemplateXml.h"
#include "printouts/engine/TextMeasure.h"

namespace rpr::test {

namespace {

// Every default template prepared on the test company (registers, an order with a discounted
// item, taxpayers, a device), written to PDF and read back.
class WzorceDomyslnePdf : public WydrukiTest {
protected:
    // The hook runs first, so rows written by a derived fixture are already in the database when
    // the reports module and the sources read it; the poppler check comes after it.
    void SetUp() override {
        przedZrodlami();
        if (!jestProgram(QStringLiteral("pdftotext")) || !jestProgram(QStringLiteral("pdfinfo")))
            GTEST_SKIP() << "poppler-utils missing (scripts/common.sh installs them)";
        // Every update goes through the module's own connection, so its datasets and the printouts
        // see the same database copy.
        db::Connection& c = modul->ADOConReparant;
        // The item worked through: 100 less 10 % is 90,00 a piece, twice makes 180 net, and 23 %
        // VAT gives 221,40, the two values SumyPismoIZawiadomienia looks for.
        c.execute("UPDATE PozDZlec SET CenaNetto = 100, Upust = 10, Ilosc = 2, VAT = 23");
        // Registers 1 and 2 are both ticked, which the ticked-register printouts and the
        // strike-out test rely on.
        c.execute("UPDATE kasy SET Wybrana = 1, NrEwidencyjny = 'EW-1', Uwagi = 'Kasa w sklepie' "
                  "WHERE Id IN (1, 2)");
        // Only register 1 counts as notified before; SkreslenieSlowWgLicznikow depends on this
        // counter being 1 for it and 0 for register 2.
        c.execute("UPDATE kasy SET tKasyLiczbaZgloszSerw = 1 WHERE Id = 1");
        // This REGON is what the taxpayer notifications are expected to print.
        c.execute("UPDATE TFirmy SET Regon = '472836141' WHERE Id = 1");
        c.execute("UPDATE TProtokolOdczytu SET IDPwodu = 1, Powod = 'wymianą pamięci fiskalnej kasy'");
        // Taken only after all seed rows are written.
        m = UzyjDMRaporty();
        // 1001 is the order's newID that the order updates and locates in the tests use.
        zrodla = std::make_unique<ZrodlaWzorcow>(*m, *modul, 1, 1001);
    }

    // Loads, prepares and writes the template; the text of the PDF.
    QString Drukuj(const QString& nazwa, report::PreparedReport* strony = nullptr,
                   const QString& plikPdf = {}) {
        // przedPrzygotowaniem is empty unless a test sets it, as the envelope test does to change
        // the paper first.
        const report::PrepareResult r = zrodla->Przygotuj(nazwa, przedPrzygotowaniem);
        // Without an explicit file the PDF goes to the fixture's folder, named after the template,
        // so each template gets its own file.
        const QString pdf = plikPdf.isEmpty() ? QDir(dir.path()).filePath(nazwa + ".pdf") : plikPdf;
        QString blad;
        // EXPECT rather than ASSERT, so a failed export is reported and the text is still
        // extracted.
        EXPECT_TRUE(report::exportPdf(r.report, pdf, {}, &blad)) << blad.toStdString();
        // Hands the prepared pages to callers that check items and fonts rather than PDF text.
        if (strony) *strony = r.report;
        // -layout keeps items of one line together, and "-" sends the text to standard output,
        // which the helper returns.
        return narzedzie(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }

    // A fixture's own rows, written before the printout windows open their datasets.
    virtual void przedZrodlami() {}
    // The text of the PDF on one line: runs of blanks (non-breaking ones of the number formats
    // among them) as one blank.
    QString Tekst(const QString& nazwa) {
        // The number formats separate thousands with U+00A0; turning it into a plain blank lets
        // expectations such as "1 741,18" match.
        return Drukuj(nazwa).replace(QChar(0x00A0), QLatin1Char(' ')).simplified();
    }

    TDMRaporty* m = nullptr;
    std::unique_ptr<ZrodlaWzorcow> zrodla;
    // Called before preparing; lets a test change the report, such as its paper, right before
    // Drukuj.
    std::function<void()> przedPrzygotowaniem;
};

// What the windows of a register, an order and a device stored, each value of its own.
class WzorceDomyslnePdfDaneOkien : public WzorceDomyslnePdf {
protected:
    // Dates are stored as day counts and times as fractions of a day; the tests' expectations
    // trace them, e.g. 45784 prints as 07.05.2025, 0.40625 × 24 = 9.75 prints as 09:45, 0.4375 as
    // 10:30 and 0.6666… as 16:00. The place's flat '3' gives "Piotrkowska 1/3", 46101 is the day
    // the read-out request prints as 20.03.2026, and the second device at place 2 with flat '4' is
    // what the device tables list as "W-2" and "Zgierska 10/4".
    void przedZrodlami() override {
        modul->ADOConReparant.executeScript(QStringLiteral(
            // the taxpayer's flat and the place's flat and phones
            "UPDATE TMInstal SET NrLokalu = '3', Telefon1 = '42 111 22 33', "
            "Telefon2 = '600 100 200' WHERE Id = 1;"
            // the register record and its installation
            "UPDATE kasy SET DataSprzedazy = 45783, DataFiskalizacji = 45784, DataKoncaGw = 46513, "
            "NrGwar = 'GW-77', DataObPodatkowego = 45785, DataNastPrzegladu = 46730, "
            "tKasyDataInstal = 45784, tKasyGodzInstal = 0.40625, tKasyStanLicznInst = 4711, "
            "kSposobUzytkowania = 'sprzedaż detaliczna', kPotwCalosciPlomb = 'plomby całe', "
            "kWlascicielKasy = 'Leasing Polska SA' WHERE Id = 1;"
            // the read-out request: the fiscal memory full on a day, a relief to return
            "UPDATE TProtokolOdczytu SET tProtOdczytuDataKoncaModulu = 46101, "
            "tProtOdczytuOliczono = 1, tProtOdczytuKwotaZwrotu = 150;"
            // the order dialog: times, start, end, technician, warranty, diagnosis
            "UPDATE zlec_kasy SET CzasPrzZlec = 0.4375, DataRozPZlec = 46091, "
            "CzasRozpZlec = 0.46875, DatZakZlec = 46093, CzasZakZlec = 0.6666666666666666, "
            "zlReparant = 'Jan Nowak', zlRprLegitymacja = 'N-100', Warunkowa = 1, "
            "Diagnoza = 'Uszkodzona głowica' WHERE newID = 1001;"
            "UPDATE TDostElementy SET Opis = 'oryginalny' WHERE newIDZlecenia = 1001;"
            // the device: liquidated on a day, its state and fault; a second one still active
            "UPDATE TUrzadzenia SET Status = 2, DataNastPrzegl = 46093, DataOstPrzeglad = 46000, "
            "CoIlePrzeglad = 12, StanUrzadz = 'Do kasacji', PrzLikwidacji = 'Zalana wodą' "
            "WHERE ID = 1;"
            "UPDATE TMInstal SET NrLokalu = '4' WHERE Id = 2;"
            "INSERT INTO TUrzadzenia (ID, ModelID, NrSeryjny, FirmaID, OddzialID, OpiekunID, "
            "Status) VALUES (2, 1, 'W-2', 1, 2, 2, 1);"));
    }
};

// Any template that lost the Polish letters of its text (a font or encoding fault on the way to
// PDF) fails here.
TEST_F(WzorceDomyslnePdf, KazdyWzorzecDrukujeDaneFirmy) {
    static const QRegularExpression polskie(QStringLiteral("[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]"));
    // Page numbering is required on every template whose name does not start with "Koperta".
    static const QRegularExpression strona(QStringLiteral("Strona 1 z \\d+"));
    const QStringList wzorce =
        QDir(QStringLiteral(RPR_WZORCE_FABRYCZNE)).entryList({"*.fr3"}, QDir::Files, QDir::Name);
    // Pins the number of shipped templates, so an added or removed file shows up.
    EXPECT_EQ(wzorce.size(), 46);
    for (const QString& w : wzorce) {
        // Names the failing template in each message of the loop.
        SCOPED_TRACE(w.toStdString());
        const QString tekst = Drukuj(w);
        EXPECT_TRUE(tekst.contains(polskie)) << tekst.toStdString();
        if (!w.startsWith("Koperta")) {
            EXPECT_TRUE(tekst.contains(strona)) << tekst.toStdString();
        }
    }
}

TEST_F(WzorceDomyslnePdf, SumyPismoIZawiadomienia) {
    // The order's item: 100 less 10 %, twice, with 23 % VAT.
    const QString protokol = Drukuj("ZlecKasProt.fr3");
    // 221,40 and 90,00 are the gross total and the discounted unit price traced at the seed update
    // in SetUp.
    EXPECT_TRUE(protokol.contains("221,40")) << protokol.toStdString();
    EXPECT_TRUE(protokol.contains("90,00"));
    EXPECT_TRUE(Drukuj("pismo_kasy.fr3").contains("Instrukcja konstruowania pism"));
    // Report variables are typed values: an apostrophe prints as typed.
    const QString zgloszenie = Drukuj("Zg_kasy.fr3");
    EXPECT_TRUE(zgloszenie.contains("WYMIANA PAMIĘCI FISKALNEJ O'NEILA")) << zgloszenie.toStdString();
    EXPECT_TRUE(Drukuj("TabelaKasDPrzegl.fr3").contains("Na wezwanie podatnika;"));
    EXPECT_TRUE(Drukuj("TabelaFirmRoz.fr3").contains("BCA12345678"));
}

// The priced order protocol of a register or a device: its items, the discount on the whole
// order when there is one, and the order's own stored values as the total.
TEST_F(WzorceDomyslnePdf, ProtokolZWycenaSumujeJakZlecenie) {
    // One priced protocol case: the order's discount, net and gross stored on the order, texts
    // that must appear and texts that must not.
    struct Przypadek {
        const char* wzorzec;
        double rabat, netto, brutto;
        QStringList sa, nieMa;
    };
    // With one item of 1 741,18 net: ×1.23 gives 2 141,65 gross; 5 % off gives 1 654,12 net and 2
    // 034,57 gross (2 141,65 × 0.95 = 2 034,5675). Without a discount neither the item-value line
    // nor any "Rabat" line may print.
    const Przypadek przypadki[] = {
        {"ZlecKasProt.fr3",
         5,
         1654.12,
         2034.57,
         {"Wartość pozycji: netto 1 741,18 brutto 2 141,65 zł", "Rabat na całość: 5%",
          "Razem: netto 1 654,12 brutto 2 034,57 zł"},
         {}},
        {"ZlecUrzadzenProt.fr3",
         5,
         1654.12,
         2034.57,
         {"Rabat na całość: 5%", "Razem: netto 1 654,12 brutto 2 034,57 zł"},
         {}},
        {"ZlecKasProt.fr3",
         0,
         1741.18,
         2141.65,
         {"Razem: netto 1 741,18 brutto 2 141,65 zł"},
         {"Rabat", "Wartość pozycji"}},
    };
    db::Connection& c = modul->ADOConReparant;
    // Replaces the SetUp item with a single item of quantity 1, so the item values are exactly 1
    // 741,18 net.
    c.execute(
        "UPDATE PozDZlec SET CenaNetto = 1741.18, Upust = 0, Ilosc = 1, VAT = 23 "
        "WHERE newIDZlecenia = 1001");
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.wzorzec);
        // The stored totals are written directly, so the printed "Razem" must come from the
        // order's own values, not from summing the items.
        c.execute(QStringLiteral("UPDATE zlec_kasy SET Rabat = :r, WartoscZlecNetto = :n, "
                                 "WartoscZlecBrutto = :b WHERE newID = 1001"),
                  {{"r", p.rabat}, {"n", p.netto}, {"b", p.brutto}});
        // Requery after each update and locate the order, so the printout reads the new values
        // from the current record.
        modul->ADSZlecKas->requery();
        ASSERT_TRUE(modul->ADSZlecKas->locate("newID", 1001));
        modul->ADSPozDZlec->requery();
        // The same blank flattening as Tekst, done here on Drukuj's result.
        const QString tekst = Drukuj(QString::fromLatin1(p.wzorzec))
                                  .replace(QChar(0x00A0), QLatin1Char(' '))
                                  .simplified();
        for (const QString& t : p.sa)
            EXPECT_TRUE(tekst.contains(t)) << t.toStdString() << "\n" << tekst.toStdString();
        for (const QString& t : p.nieMa) EXPECT_FALSE(tekst.contains(t)) << t.toStdString();
    }
}

// A device order's documents and tables name the device by its kind and model, with its name
// after them when one is stored (no window writes it); the protocol read back from its PDF.
TEST_F(WzorceDomyslnePdf, UrzadzenieZleceniaRodzajemIModelem) {
    // The device order documents and the two device order tables.
    const char* wzorce[] = {"ZlecUrzadzen.fr3",   "ZlecUrzadzenZP.fr3",   "ZlecUrzadzenZPD.fr3",
                            "ZlecUrzadzenSZ.fr3", "ZlecUrzadzenProt.fr3", "ZlecUrzadzenP.fr3",
                            "TblZlecenU.fr3",     "TblZlecenUR.fr3"};
    // An absent name (SQL NULL) and a stored one; the name must follow the kind and model in
    // brackets.
    const struct {
        const char* nazwa;
        QString urzadzenie;
    } przypadki[] = {{"NULL", QStringLiteral("Waga W-100")},
                     {"'Waga sklepowa'", QStringLiteral("Waga W-100 (Waga sklepowa)")}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        modul->ADOConReparant.execute(
            QStringLiteral("UPDATE TUrzadzenia SET Nazwa = %1 WHERE ID = 1").arg(QLatin1String(p.nazwa)));
        // Both datasets that feed the device's description are reread after the change.
        modul->ADSUrzadzDZlec->requery();
        m->ADSZleceniaU->requery();
        for (const char* w : wzorce) {
            SCOPED_TRACE(w);
            report::PreparedReport r;
            const QString pdf = Drukuj(QString::fromLatin1(w), &r).simplified();
            QStringList teksty;
            // Checks the prepared page items joined with '|', which holds for tables and documents
            // alike; only the protocol is also checked in its PDF text after its label.
            for (const report::PreparedPage& s : r.pages)
                for (const report::PageItem& i : s.items) teksty << i.text.simplified();
            EXPECT_TRUE(teksty.join(QLatin1Char('|')).contains(p.urzadzenie))
                << teksty.join(QLatin1Char('|')).toStdString();
            if (QLatin1String(w) == QLatin1String("ZlecUrzadzenProt.fr3"))
                EXPECT_TRUE(pdf.contains(QStringLiteral("Urządzenie: ") + p.urzadzenie))
                    << pdf.toStdString();
        }
    }
}

// The register notified before loses ZGŁOSZENIE; a first notification loses AKTUALIZACJA.
TEST_F(WzorceDomyslnePdf, SkreslenieSlowWgLicznikow) {
    // Reports the strike-out of the first item whose text is exactly the word; a missing word
    // records a failure and returns false, so the test fails even under EXPECT_FALSE.
    const auto skreslone = [](const report::PreparedReport& r, const QString& slowo) {
        for (const report::PreparedPage& p : r.pages)
            for (const report::PageItem& i : p.items)
                if (i.text == slowo) return i.font.strikeOut;
        ADD_FAILURE() << "brak " << slowo.toStdString();
        return false;
    };
    report::PreparedReport r;
    // Register 1 has a notification counter of 1 from SetUp, so ZGŁOSZENIE is struck out and
    // AKTUALIZACJA kept.
    Drukuj("Zg_kasy.fr3", &r);
    EXPECT_TRUE(skreslone(r, "ZGŁOSZENIE"));
    EXPECT_FALSE(skreslone(r, "AKTUALIZACJA"));
    Drukuj("Zg_podatn.fr3", &r);  // the taxpayer's counter is 0
    EXPECT_FALSE(skreslone(r, "ZGŁOSZENIE"));
    EXPECT_TRUE(skreslone(r, "AKTUALIZACJA"));
    // Ticked registers 1 (notified) and 2 (not yet) of one model: both words stay.
    modul->ADOConReparant.execute("UPDATE kasy SET ProducentID = 1, RodzajKasyID = 1 WHERE Id = 2");
    for (db::DataSet* d : {m->adsUsDoZglRpr, m->adsRoKasDoZglRpr, m->adsKasyDoZglRpr}) d->requery();
    Drukuj("Zawiadomienie_serwisu.fr3", &r);
    EXPECT_FALSE(skreslone(r, "ZGŁOSZENIE"));
    EXPECT_FALSE(skreslone(r, "AKTUALIZACJA"));
    // By hand.
    m->frxReport1.setVariable("WykrAutom", false);
    m->frxReport1.setVariable("WykrAkutal", true);
    Drukuj("Zg_kasy.fr3", &r);
    EXPECT_FALSE(skreslone(r, "ZGŁOSZENIE"));
    EXPECT_TRUE(skreslone(r, "AKTUALIZACJA"));
}

// The read-out protocol is the document handed to the tax office: every value its window
// stores prints, with the sales per rate of both rate tables and the lines "< 2013".
TEST_F(WzorceDomyslnePdfDaneOkien, ProtokolOdczytuDrukujeCoZapisanoWOknie) {
    // Traced: 46112 prints as 31.03.2026, 46114 as 02.04.2026 and 45658 as 01.01.2025; StawPodC =
    // -1 prints as the exempt rate "ZW". The two detail lines, rate 22 and no rate, add up to 1
    // 500 + 250,25 = 1 750,25 of sales and 330 + 0 = 330,00 of value.
    db::Connection& c = modul->ADOConReparant;
    c.executeScript(QStringLiteral(
        "UPDATE TProtokolOdczytu SET DataZakDzialnosci = 46112, Powod = 'zakończenie "
        "działalności', "
        "PracownikUrzedu = 'Anna Urzędnik', odDaty = 45658, doDaty = 46112, odNumeru = 1, "
        "doNumeru = 1234, DataSporzadzenia = 46114, Miejsce = 'Zgierz', Rodzaj = 'rozliczeniowy', "
        "ReparantID = 1, LiczbaParagonow = 45678, tProtOdczLiczbaZerowanRAM = 3, "
        "tProtOdczLiczbaAnulowParag = 12, tProtOdczWartAnulowParag = 345.67, "
        "StawPodA = 22, SprzA = 1000.1, KwPodatkuA = 220.02, StawPodB = 7, SprzB = 500.5, "
        "KwPodatkuB = 35.04, StawPodC = -1, SprzC = 80, SprzZw = 99.99, "
        "StawPodA1 = 23, SprzA1 = 2000.2, KwPodatkuA1 = 460.05, StawPodB1 = 8, SprzB1 = 300.3, "
        "KwPodatkuB1 = 24.02, KwPodatku = 739.13, Naleznosc = 4540.23, "
        "Uwagi = 'Odczyt w siedzibie podatnika';"
        "UPDATE TProtOdSzczeg SET Stawka = 22, Sprzedaz = 1500, Wartosc = 330 WHERE ID = 2;"
        "UPDATE TProtOdSzczeg SET Stawka = NULL, Sprzedaz = 250.25, Wartosc = 0 WHERE ID = 1;"));
    // Both the protocol and its lines are reread, so the printout sees the new values.
    modul->ADSProtOdczytu->requery();
    modul->ADSProtOdSzczeg->requery();
    const QString tekst = Tekst(QStringLiteral("ProtOdczytu.fr3"));
    const char* wartosci[] = {
        // the register and its taxpayer
        "Żak Sp. z o.o.", "Piotrkowska 1/2, 90-001 Łódź", "5260250274", "BCA12345678", "S-1",
        // the protocol's data
        "Powód odczytu: zakończenie działalności", "Data zakończenia działalności: 31.03.2026",
        "Data odczytu: 02.04.2026", "Okres odczytu: od 01.01.2025 do 31.03.2026",
        "od nr 1 do nr 1234", "Rodzaj raportu: rozliczeniowy", "Liczba paragonów: 45678",
        "Zerowania RAM: 3", "Anulowane paragony: 12, wartość 345,67 zł",
        "Pracownik US spisujący: Anna Urzędnik",
        // the rates until 2011 and from 2011, the exempt rate and the exempt sales
        "A 22 % 1 000,10 220,02", "500,50 35,04", "C ZW 80,00", "A 23 % 2 000,20 460,05",
        "300,30 24,02", "Sprzedaż zwolniona: 99,99",
        // the lines "< 2013" with their sums
        "Rozliczenie < 2013", "A 22 % 1 500,00 330,00", "B Zw 250,25 0,00",
        "Razem: 1 750,25 330,00",
        // the totals, the notes, where and when, and who
        "Łączna kwota PTU: 739,13", "Łączna należność: 4 540,23",
        "Uwagi: Odczyt w siedzibie podatnika", "Miejsce i data sporządzenia: Zgierz, 02.04.2026",
        "Odczytu dokonał: Jan Nowak, legitymacja nr N-100"};
    // Each value is searched in the flattened text, with the whole text in the message when it is
    // missing.
    for (const char* w : wartosci)
        EXPECT_TRUE(tekst.contains(QString::fromUtf8(w))) << w << "\n" << tekst.toStdString();
}

// Each default template of the register, order and device printouts prints what the windows
// behind it stored, and an address with every part it has: street, house and flat number,
// postal code and town.
TEST_F(WzorceDomyslnePdfDaneOkien, WzorceDrukujaDaneSwoichOkien) {
    // The lists build on each other with +, so a value shared by several documents is written
    // once; the place's address carries the flat '3' written by przedZrodlami.
    const QStringList kasa = {"BCA12345678",
                              "S-1",
                              "EW-1",
                              "07.05.2025",
                              "Żak Sp. z o.o.",
                              "Piotrkowska 1/2, 90-001 Łódź",
                              "Sklep Żak, Piotrkowska 1/3, 90-001 Łódź",
                              "5260250274"};
    const QStringList zawiadomienie =
        kasa + QStringList{"Serwis Kas Sp. z o.o.", "Jan Nowak, legitymacja N-100"};
    const QStringList zawiadomieniePodatnika =
        zawiadomienie + QStringList{"Obowiązek podatkowy od: 08.05.2025", "REGON: 472836141"};
    // The times trace from the order's fractions of a day: 0.4375 → 10:30 and 0.46875 → 11:15; the
    // delivered item prints with the description written in przedZrodlami.
    const QStringList zlecenie = {"Data przyjęcia: 09.03.2026, godz. 10:30",
                                  "Żak Sp. z o.o., Piotrkowska 1/2, 90-001 Łódź",
                                  "Rozpoczęcie zlecenia: 10.03.2026, godz. 11:15",
                                  "Reparant: Jan Nowak, legitymacja nr N-100",
                                  "Naprawa gwarancyjna: tak",
                                  "Dostarczono: Zasilacz - oryginalny"};
    const QStringList zlecenieKasy =
        zlecenie + QStringList{"Sklep Żak, Piotrkowska 1/3, 90-001 Łódź"};
    const QStringList diagnoza = {"Diagnoza: Uszkodzona głowica"};
    const QStringList protokol =
        diagnoza + QStringList{"Zakończenie zlecenia: 12.03.2026, godz. 16:00",
                               "Przebieg serwisu:", "Przyjęto"};
    // The service's own address, expected on the letters, envelopes and service documents.
    const QStringList serwis = {"Długa 5", "00-950 Warszawa"};
    const struct {
        const char* wzorzec;
        QStringList wartosci;
    } przypadki[] = {
        {"Zg_kasy.fr3", zawiadomienie},
        {"Zg_kasy_land.fr3", zawiadomienie},
        {"Zg_kasy_land_1.fr3", zawiadomienie},
        {"Zg_podatn.fr3", zawiadomieniePodatnika},
        {"Zg_podatn_land.fr3", zawiadomieniePodatnika},
        {"Zg_podatn_land_1.fr3", zawiadomieniePodatnika},
        {"Zawiadomienie_serwisu.fr3", serwis + QStringList{"Piotrkowska 1/3", "EW-1"}},
        {"Zawiadomienie_podatnika.fr3",
         {"Piotrkowska 1/2, 90-001 Łódź", "REGON: 472836141", "08.05.2025", "Piotrkowska 1/3"}},
        {"Zg_reparant.fr3", serwis + QStringList{"N-100", "Ewa Lis", "N-200"}},
        {"Zg_odczytu.fr3",
         {"Piotrkowska 1/2", "90-001 Łódź", "wymianą pamięci fiskalnej kasy", "150,00 zł",
          "Data wypełnienia: 12.05.2026"}},
        {"pismo_kasy.fr3", serwis + QStringList{"Piotrkowska 1/2", "BCA12345678"}},
        {"KopertaKasy.fr3", serwis + QStringList{"Piotrkowska 1/2"}},
        {"Zl_przegladu.fr3", serwis + QStringList{"Piotrkowska 1/3", "Data przeglądu: 09.12.2025",
                                                  "Następny przegląd: 09.12.2027", "Kasa w sklepie",
                                                  "Przegląd wykonał: Jan Nowak"}},
        {"Pr_wdrozenia.fr3",
         kasa + QStringList{"Data i godzina instalacji: 07.05.2025, godz. 09:45",
                            "Stan liczników przy instalacji: 4711",
                            "Sposób użytkowania: sprzedaż detaliczna",
                            "Potwierdzenie całości plomb: plomby całe",
                            "Właściciel kasy: Leasing Polska SA",
                            "Instalował: Jan Nowak, legitymacja nr N-100"}},
        {"Karta_kasy.fr3",
         kasa + QStringList{"Ostatni przegląd: 09.12.2025", "Następny przegląd: 09.12.2027",
                            "Przegląd co: 24 mies.", "Data sprzedaży: 06.05.2025",
                            "Koniec gwarancji: 06.05.2027", "Nr karty gwarancyjnej: GW-77",
                            "Obowiązek podatkowy od: 08.05.2025", "I: N-100 II: N-200",
                            "42 111 22 33, 600 100 200", "Status: aktywna",
                            "Uwagi: Kasa w sklepie"}},
        {"TblKas.fr3", {"Piotrkowska 1/3"}},
        {"TblKasR.fr3", {"Piotrkowska 1/3"}},
        {"TabelaKasDPrzegl.fr3", {"Piotrkowska 1/3"}},
        {"TbKasDPrzR.fr3", {"Piotrkowska 1/3"}},
        {"ZlecKas.fr3", zlecenieKasy},
        {"ZlecKasZP.fr3", zlecenieKasy},
        {"ZlecKasZPD.fr3", zlecenieKasy},
        {"ZlecKasSZ.fr3", zlecenieKasy + diagnoza},
        {"ZlecKasProt.fr3", zlecenieKasy + protokol},
        {"ZlecKasP.fr3", {"Data przyjęcia: 09.03.2026, godz. 10:30"}},
        {"ZlecUrzadzen.fr3", zlecenie},
        {"ZlecUrzadzenZP.fr3", zlecenie},
        {"ZlecUrzadzenZPD.fr3", zlecenie},
        {"ZlecUrzadzenSZ.fr3", zlecenie + diagnoza},
        {"ZlecUrzadzenProt.fr3", zlecenie + protokol},
        {"ZlecUrzadzenP.fr3", {"Data przyjęcia: 09.03.2026, godz. 10:30"}},
        {"Likwidacja_Urzadzenia.fr3",
         serwis + QStringList{"Piotrkowska 1/2", "Zgierska 10/4", "Stan urządzenia: Do kasacji",
                              "Opis awarii: Zalana wodą",
                              "wycofane z użytkowania dnia 12.03.2026"}},
        {"Przeglad_Urzadzenia.fr3",
         serwis + QStringList{"Zgierska 10/4", "Ostatni przegląd: 09.12.2025",
                              "Następny przegląd: 12.03.2026", "Przegląd co: 12 mies.",
                              "Legalizacja"}},
        {"TblUrzadzen.fr3", {"W-2", "Zgierska 10/4"}},
        {"TblUrzadzenR.fr3", {"W-2", "Zgierska 10/4"}},
    };
    // Each template is printed once and must contain every value of its case.
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.wzorzec);
        const QString tekst = Tekst(QString::fromLatin1(p.wzorzec));
        for (const QString& w : p.wartosci)
            EXPECT_TRUE(tekst.contains(w)) << w.toStdString() << "\n" << tekst.toStdString();
    }
    // The read-out request for a full fiscal memory gives the day it filled.
    modul->ADOConReparant.execute("UPDATE TProtokolOdczytu SET IDPwodu = 2");
    modul->ADSProtOdczytu->requery();
    const QString wniosek = Tekst(QStringLiteral("Zg_odczytu.fr3"));
    EXPECT_TRUE(
        wniosek.contains(QStringLiteral("Data zapełnienia się pamięci fiskalnej: 20.03.2026")))
        << wniosek.toStdString();
}

// A taxpayer and a place with nothing but their names print the names without the separators
// of the missing parts.
class WzorceDomyslnePdfBezAdresu : public WzorceDomyslnePdf {
protected:
    // Every address part of the taxpayer and of the place is NULL, and the protocol has no
    // technician.
    void przedZrodlami() override {
        modul->ADOConReparant.executeScript(QStringLiteral(
            "UPDATE TFirmy SET NazwaFirmy = 'Kiosk Ruch Jan Nowak', Ulica = NULL, NrDomu = NULL, "
            "NrLokalu = NULL, KodPocztowy = NULL, Miasto = NULL WHERE Id = 1;"
            "UPDATE TMInstal SET Nazwa = 'Kiosk Ruch Jan Nowak', Ulica = NULL, NrDomu = NULL, "
            "NrLokalu = NULL, KodPocztowy = NULL, Miasto = NULL WHERE Id = 1;"
            // the read-out technician written by hand
            "UPDATE TProtokolOdczytu SET ReparantID = NULL;"));
    }
};

// The name must be followed at once by the next label, and "Nowak," must not appear, so no comma
// of a missing address part is left behind.
TEST_F(WzorceDomyslnePdfBezAdresu, AdresBezSeparatorowBrakujacychCzesci) {
    const QString tekst = Tekst(QStringLiteral("ZlecKasProt.fr3"));
    EXPECT_TRUE(tekst.contains(QStringLiteral("Zleceniodawca: Kiosk Ruch Jan Nowak NIP:")))
        << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("Miejsce instalacji: Kiosk Ruch Jan Nowak Model")))
        << tekst.toStdString();
    EXPECT_FALSE(tekst.contains(QStringLiteral("Nowak,"))) << tekst.toStdString();
    const QString protokol = Tekst(QStringLiteral("ProtOdczytu.fr3"));
    // The seat's address prints empty, straight before the NIP label.
    EXPECT_TRUE(protokol.contains(QStringLiteral("Adres siedziby: NIP:"))) << protokol.toStdString();
    // With no technician on the protocol it prints "serwisant" after the label.
    EXPECT_TRUE(protokol.contains(QStringLiteral("Odczytu dokonał: serwisant")))
        << protokol.toStdString();
}

// A table's row number stays on one line up to six digits: a generated company numbers tens of
// thousands of inspections or registers.
TEST(WzorceDomyslne, NumerWierszaWJednejLinii) {
    // Needs no database: only the template files and the text measurement are used.
    const QDir fabryczne(QStringLiteral(RPR_WZORCE_FABRYCZNE));
    int komorek = 0;
    for (const QString& n : fabryczne.entryList({"*.fr3"}, QDir::Files, QDir::Name)) {
        const report::TemplateReadResult w = report::readTemplateFile(fabryczne.filePath(n));
        ASSERT_TRUE(w.ok) << n.toStdString() << ": " << w.error.toStdString();
        for (const report::Band* b : report::allBands(w.tmpl))
            for (const report::TemplateObject& o : b->objects) {
                const auto* t = std::get_if<report::TextObject>(&o);
                // Only text cells whose expression contains LINE() are checked.
                if (!t || !t->text.contains(QStringLiteral("LINE()"))) continue;
                ++komorek;
                // The usable width is the box's width less the padding on both sides.
                const double szerokosc = t->width - 2 * t->padding;
                // If "123456" needs more height than "1" in the same font, width and wrapping, the
                // number would wrap onto a second line.
                EXPECT_DOUBLE_EQ(
                    report::textHeightMm(QStringLiteral("123456"), t->font, szerokosc, t->wordWrap),
                    report::textHeightMm(QStringLiteral("1"), t->font, szerokosc, t->wordWrap))
                    << n.toStdString() << ", " << t->name.toStdString();
            }
    }
    // At least 12 cells must be found, so the test cannot pass by matching none.
    EXPECT_GE(komorek, 12);
}

TEST_F(WzorceDomyslnePdf, KopertaFirmyNaPapierzeKoperty) {
    // Changes the page of the reports module before the template is prepared.
    przedPrzygotowaniem = [this] { m->ZmienStrone("Koperta DL", 110, 220, 1); };
    const QString pdf = QDir(dir.path()).filePath("koperta.pdf");
    // An explicit file, so pdfinfo can read the same PDF afterwards.
    const QString tekst = Drukuj("KopertaFirmy.fr3", nullptr, pdf);
    EXPECT_TRUE(tekst.contains("Floriańska 5")) << tekst.toStdString();
    const QString info = narzedzie("pdfinfo", {pdf});
    // Captures the page's width and height in points.
    static const QRegularExpression rozmiar("Page size:\\s+([0-9.]+) x ([0-9.]+) pts");
    const auto dopasowanie = rozmiar.match(info);
    ASSERT_TRUE(dopasowanie.hasMatch()) << info.toStdString();
    // Millimetres to points: 220 / 25.4 × 72 ≈ 623.6 wide and 110 / 25.4 × 72 ≈ 311.8 tall, within
    // one point.
    EXPECT_NEAR(dopasowanie.captured(1).toDouble(), 220 / 25.4 * 72, 1);
    EXPECT_NEAR(dopasowanie.captured(2).toDouble(), 110 / 25.4 * 72, 1);
}

}  // namespace

}  // namespace rpr::test
