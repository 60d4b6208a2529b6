#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "Czytniki.h"
#include "Wydruki.h"
#include "ZrodlaWzorcow.h"
#include "printouts/engine/PdfExport.h"

namespace rpr::test {

namespace {

// Every default template prepared on the test company (registers, an order with a discounted
// item, taxpayers, a device), written to PDF and read back.
class WzorceDomyslnePdf : public WydrukiTest {
protected:
    void SetUp() override {
        przedZrodlami();
        if (!jestProgram(QStringLiteral("pdftotext")) || !jestProgram(QStringLiteral("pdfinfo")))
            GTEST_SKIP() << "poppler-utils missing (scripts/common.sh installs them)";
        db::Connection& c = modul->ADOConReparant;
        c.execute("UPDATE PozDZlec SET CenaNetto = 100, Upust = 10, Ilosc = 2, VAT = 23");
        c.execute("UPDATE kasy SET Wybrana = 1, NrEwidencyjny = 'EW-1', Uwagi = 'Kasa w sklepie' "
                  "WHERE Id IN (1, 2)");
        c.execute("UPDATE kasy SET tKasyLiczbaZgloszSerw = 1 WHERE Id = 1");
        c.execute("UPDATE TFirmy SET Regon = '472836141' WHERE Id = 1");
        c.execute("UPDATE TProtokolOdczytu SET IDPwodu = 1, Powod = 'wymianą pamięci fiskalnej kasy'");
        m = UzyjDMRaporty();
        zrodla = std::make_unique<ZrodlaWzorcow>(*m, *modul, 1, 1001);
    }

    // Loads, prepares and writes the template; the text of the PDF.
    QString Drukuj(const QString& nazwa, report::PreparedReport* strony = nullptr,
                   const QString& plikPdf = {}) {
        const report::PrepareResult r = zrodla->Przygotuj(nazwa, przedPrzygotowaniem);
        const QString pdf = plikPdf.isEmpty() ? QDir(dir.path()).filePath(nazwa + ".pdf") : plikPdf;
        QString blad;
        EXPECT_TRUE(report::exportPdf(r.report, pdf, {}, &blad)) << blad.toStdString();
        if (strony) *strony = r.report;
        return narzedzie(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }

    // A fixture's own rows, written before the printout windows open their datasets.
    virtual void przedZrodlami() {}
    // The text of the PDF on one line: runs of blanks (non-breaking ones of the number formats
    // among them) as one blank.
    QString Tekst(const QString& nazwa) {
        return Drukuj(nazwa).replace(QChar(0x00A0), QLatin1Char(' ')).simplified();
    }

    TDMRaporty* m = nullptr;
    std::unique_ptr<ZrodlaWzorcow> zrodla;
    std::function<void()> przedPrzygotowaniem;
};

TEST_F(WzorceDomyslnePdf, KazdyWzorzecDrukujeDaneFirmy) {
    static const QRegularExpression polskie(QStringLiteral("[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]"));
    static const QRegularExpression strona(QStringLiteral("Strona 1 z \\d+"));
    const QStringList wzorce =
        QDir(QStringLiteral(RPR_WZORCE_FABRYCZNE)).entryList({"*.fr3"}, QDir::Files, QDir::Name);
    EXPECT_EQ(wzorce.size(), 46);
    for (const QString& w : wzorce) {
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
    struct Przypadek {
        const char* wzorzec;
        double rabat, netto, brutto;
        QStringList sa, nieMa;
    };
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
    c.execute(
        "UPDATE PozDZlec SET CenaNetto = 1741.18, Upust = 0, Ilosc = 1, VAT = 23 "
        "WHERE newIDZlecenia = 1001");
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.wzorzec);
        c.execute(QStringLiteral("UPDATE zlec_kasy SET Rabat = :r, WartoscZlecNetto = :n, "
                                 "WartoscZlecBrutto = :b WHERE newID = 1001"),
                  {{"r", p.rabat}, {"n", p.netto}, {"b", p.brutto}});
        modul->ADSZlecKas->requery();
        ASSERT_TRUE(modul->ADSZlecKas->locate("newID", 1001));
        modul->ADSPozDZlec->requery();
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
    const char* wzorce[] = {"ZlecUrzadzen.fr3",   "ZlecUrzadzenZP.fr3",   "ZlecUrzadzenZPD.fr3",
                            "ZlecUrzadzenSZ.fr3", "ZlecUrzadzenProt.fr3", "ZlecUrzadzenP.fr3",
                            "TblZlecenU.fr3",     "TblZlecenUR.fr3"};
    const struct {
        const char* nazwa;
        QString urzadzenie;
    } przypadki[] = {{"NULL", QStringLiteral("Waga W-100")},
                     {"'Waga sklepowa'", QStringLiteral("Waga W-100 (Waga sklepowa)")}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        modul->ADOConReparant.execute(
            QStringLiteral("UPDATE TUrzadzenia SET Nazwa = %1 WHERE ID = 1").arg(QLatin1String(p.nazwa)));
        modul->ADSUrzadzDZlec->requery();
        m->ADSZleceniaU->requery();
        for (const char* w : wzorce) {
            SCOPED_TRACE(w);
            report::PreparedReport r;
            const QString pdf = Drukuj(QString::fromLatin1(w), &r).simplified();
            QStringList teksty;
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
    const auto skreslone = [](const report::PreparedReport& r, const QString& slowo) {
        for (const report::PreparedPage& p : r.pages)
            for (const report::PageItem& i : p.items)
                if (i.text == slowo) return i.font.strikeOut;
        ADD_FAILURE() << "brak " << slowo.toStdString();
        return false;
    };
    report::PreparedReport r;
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

// A taxpayer and a place with nothing but their names print the names without the separators
// of the missing parts.
class WzorceDomyslnePdfBezAdresu : public WzorceDomyslnePdf {
protected:
    void przedZrodlami() override {
        modul->ADOConReparant.executeScript(QStringLiteral(
            "UPDATE TFirmy SET NazwaFirmy = 'Kiosk Ruch Jan Nowak', Ulica = NULL, NrDomu = NULL, "
            "NrLokalu = NULL, KodPocztowy = NULL, Miasto = NULL WHERE Id = 1;"
            "UPDATE TMInstal SET Nazwa = 'Kiosk Ruch Jan Nowak', Ulica = NULL, NrDomu = NULL, "
            "NrLokalu = NULL, KodPocztowy = NULL, Miasto = NULL WHERE Id = 1;"));
    }
};

TEST_F(WzorceDomyslnePdfBezAdresu, AdresBezSeparatorowBrakujacychCzesci) {
    const QString tekst = Tekst(QStringLiteral("ZlecKasProt.fr3"));
    EXPECT_TRUE(tekst.contains(QStringLiteral("Zleceniodawca: Kiosk Ruch Jan Nowak NIP:")))
        << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("Miejsce instalacji: Kiosk Ruch Jan Nowak Model")))
        << tekst.toStdString();
    EXPECT_FALSE(tekst.contains(QStringLiteral("Nowak,"))) << tekst.toStdString();
}

TEST_F(WzorceDomyslnePdf, KopertaFirmyNaPapierzeKoperty) {
    przedPrzygotowaniem = [this] { m->ZmienStrone("Koperta DL", 110, 220, 1); };
    const QString pdf = QDir(dir.path()).filePath("koperta.pdf");
    const QString tekst = Drukuj("KopertaFirmy.fr3", nullptr, pdf);
    EXPECT_TRUE(tekst.contains("Floriańska 5")) << tekst.toStdString();
    const QString info = narzedzie("pdfinfo", {pdf});
    static const QRegularExpression rozmiar("Page size:\\s+([0-9.]+) x ([0-9.]+) pts");
    const auto dopasowanie = rozmiar.match(info);
    ASSERT_TRUE(dopasowanie.hasMatch()) << info.toStdString();
    EXPECT_NEAR(dopasowanie.captured(1).toDouble(), 220 / 25.4 * 72, 1);
    EXPECT_NEAR(dopasowanie.captured(2).toDouble(), 110 / 25.4 * 72, 1);
}

}  // namespace

}  // namespace rpr::test
