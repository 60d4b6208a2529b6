#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "Czytniki.h"
#include "Wydruki.h"
#include "printouts/Pisma.h"
#include "printouts/PomocWydrukow.h"
#include "printouts/engine/PdfExport.h"

namespace rpr::test {

namespace {

// Every default template prepared on the test company (registers, an order with a discounted
// item, taxpayers, a device), written to PDF and read back.
class WzorceDomyslnePdf : public WydrukiTest {
protected:
    void SetUp() override {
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
        m->ADSZloszenieKas->setParameter("id", 1);
        m->ADSKasyI->setParameter("Status", 1);
        m->ADSSerwDPrzegl->setParameter("TypKasyID", 1);
        m->ADSSerwDPrzegl->setParameter("ReparantID", 1);
        m->ADSUrzadzenia->setParameter("Status", 1);
        m->ADSUrzadzenie->setParameter("UrzadzenieID", 1);
        m->ADSZleceniaU->setCommandText(m->SqlProjektu(m->ADSZleceniaU) +
                                        " WHERE zlec_kasy.Status > 1");
        // The windows open what their templates read before the preparation.
        for (db::TqvADODataSet* ds : m->zbiory()) {
            if (!ds->masterSource())
                for (const QString& p : ds->parameterNames())
                    if (!ds->parameter(p).isValid()) ds->setParameter(p, 1);
            ASSERT_NO_THROW(ds->open()) << ds->objectName().toStdString();
        }
        TModul_bazy& g = *modul;
        g.ADSKasy->open();
        ASSERT_TRUE(g.ADSKasy->locate("Id", 1));
        g.ADSZlecKas->open();
        ASSERT_TRUE(g.ADSZlecKas->locate("newID", 1001));
        for (db::DataSet* d : {g.ADSKasyDZlec, g.ADSFirmZlKas, g.ADSMInstaDZlec, g.ADSPozDZlec,
                               g.ADSCoDostarczono, g.ADSLogZlKas, g.ADSUrzadzDZlec})
            if (!d->active()) d->open();
        for (db::DataSet* d : {g.ADSProducent, g.ADSSerwis, g.ADSSerw, g.ADSProtOdczytu})
            if (!d->active()) d->open();
        posnet.setConnection(&c);
        posnet.setCommandText(
            "SELECT *, 'P' AS vRodz FROM vPosnetHist UNION ALL SELECT *, 'I' FROM vPosnetZlec");
        zrodloPosnet = std::make_unique<report::DataSetSource>(&posnet);
        m->frxReport1.addDataSource("frxDBPosnetZbiorczy", zrodloPosnet.get());
        posnet.open();
        const QList<std::pair<const char*, QVariant>> zmienne = {
            {"DodText", "WYMIANA PAMIĘCI FISKALNEJ O'NEILA"},
            {"TrybTxt", "Na wezwanie podatnika; "},
            {"CzyDrukowacNrEw", true},
            {"CzyDrukowacUwagi", true},
            {"Adresat", 0},
            {"WykrZgloszenie", false},
            {"WykrAkutal", false},
            {"WykrAutom", true},
            {"WykrOsw", 0},
            {"var_data", "12.05.2026"},
            {"Uwagi", 1},
            {"CzyUpust", true},
            {"CzyTekst", 1},
            {"Oddzialy", 1},
            {"Kasy", 1},
        };
        for (const auto& [n, v] : zmienne) m->frxReport1.setVariable(QString::fromUtf8(n), v);
    }

    void TearDown() override {
        if (m) m->frxReport1.removeDataSource("frxDBPosnetZbiorczy");
    }

    // Loads, prepares and writes the template; the text of the PDF.
    QString Drukuj(const QString& nazwa, report::PreparedReport* strony = nullptr,
                   const QString& plikPdf = {}) {
        const QString sciezka = QDir(QStringLiteral(RPR_WZORCE_FABRYCZNE)).filePath(nazwa);
        const report::LoadResult w = m->frxReport1.loadFile(sciezka);
        EXPECT_TRUE(w.ok) << w.error.toStdString();
        if (nazwa == "pismo_kasy.fr3") {
            QFile f(QDir(QStringLiteral(RPR_WZORCE_FABRYCZNE)).filePath("pismo0.rtf"));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(UstawTekstBogaty(m->frxReport1.tmpl(), "rich1", RtfNaHtml(f.readAll())));
        }
        if (przedPrzygotowaniem) przedPrzygotowaniem();
        report::PrepareResult r = m->frxReport1.prepare();
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(r.unknownNames.isEmpty()) << r.unknownNames.join(", ").toStdString();
        EXPECT_FALSE(r.report.pages.empty());
        const QString pdf = plikPdf.isEmpty() ? QDir(dir.path()).filePath(nazwa + ".pdf") : plikPdf;
        QString blad;
        EXPECT_TRUE(report::exportPdf(r.report, pdf, {}, &blad)) << blad.toStdString();
        if (strony) *strony = r.report;
        return narzedzie(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }

    TDMRaporty* m = nullptr;
    db::TqvADODataSet posnet;
    std::unique_ptr<report::DataSetSource> zrodloPosnet;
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
