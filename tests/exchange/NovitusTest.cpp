/*
 * Tests the manufacturer's CSV export in two parts. The first part covers the line-level
 * functions. Linia cuts each value to its column width in kSzerokosciCzynnosci or
 * kSzerokosciInstalacji, cleans it, joins the fields with ';' and can append a unique number. Plik
 * encodes the lines in Windows-1250 with CR LF after each one. DataNovitus and CzasNovitus format
 * dates and times. Output is read back through the external iconv tool, as the receiving side
 * would decode it. The second part uses a Zakres over the export fixture. It calls Czynnosci and
 * Instalacje, which return maps from file name to bytes, then the file helpers and the two
 * Eksportuj functions, which ask through ScriptedUi, write the files and mail them.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "BazaEksportu.h"
#include "support/ScriptedUi.h"
#include "core/Wyjatki.h"
#include "exchange/eksport/Novitus.h"
#include "exchange/eksport/NovitusEksport.h"

using namespace rpr::eksport::novitus;

namespace {

// The bytes decoded by iconv, as the manufacturer's side reads them.
QString PrzezIconv(const QByteArray& bajty)
{
    // Needs iconv on the PATH. A failed start or a nonzero exit is recorded as a test failure, and
    // the UTF-8 output is returned.
    QProcess p;
    p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP1250"),
                                      QStringLiteral("-t"), QStringLiteral("UTF-8")});
    EXPECT_TRUE(p.waitForStarted());
    p.write(bajty);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 0);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Decodes the line, then splits it on ';'. An empty line gives one empty field.
QStringList Pola(const QByteArray& linia) { return PrzezIconv(linia).split(u';'); }

}  // namespace

TEST(Novitus, WidthsAreTheFormats)
{
    // Lines have 26 and 27 fields. The activity description (index 12) is 100 wide, and the
    // company name in an installation line (index 10) is 60 wide.
    EXPECT_EQ(kSzerokosciCzynnosci.size(), 26);
    EXPECT_EQ(kSzerokosciInstalacji.size(), 27);
    EXPECT_EQ(kSzerokosciCzynnosci.at(12), 100);
    EXPECT_EQ(kSzerokosciInstalacji.at(10), 60);
}

TEST(Novitus, ValuesAreCutAfterConversionAndCleaned)
{
    struct Przypadek {
        const char* nazwa;
        QString wartosc;
        int pole;  // index in an installation line
        QString oczekiwane;
    };
    // "Zażółć gęślą jaźń " has 18 characters, so four copies give 72. Each of these letters is one
    // byte in CP1250, so 70 characters are cut to 60.
    const QString polskie = QString::fromUtf8("Zażółć gęślą jaźń ").repeated(4);  // 72 characters
    const QString opis120 = QString(u'x').repeated(119) + u'y';
    const Przypadek przypadki[] = {
        {"name of 70 with Polish letters -> 60", polskie.left(70), 10, polskie.left(60)},
        {"CR removed, LF a blank", QStringLiteral("a\r\nb"), 10, QStringLiteral("a b")},
        {"';' and '|' become ','", QStringLiteral("a;b|c"), 10, QStringLiteral("a,b,c")},
        {"null gives empty", QString(), 4, QString()},
    };
    // Each case fills a full line with "v0", "v1" and so on, then replaces one field. The field
    // count stays 27, and a wrong split would show as a wrong count.
    for (const auto& p : przypadki) {
        QStringList w;
        for (int i = 0; i < kSzerokosciInstalacji.size(); ++i)
            w << QStringLiteral("v%1").arg(i);
        w[p.pole] = p.wartosc;
        const QStringList pola = Pola(Linia(w, kSzerokosciInstalacji));
        ASSERT_EQ(pola.size(), kSzerokosciInstalacji.size()) << p.nazwa;
        EXPECT_EQ(pola.at(p.pole), p.oczekiwane) << p.nazwa;
    }

    // Twenty-six empty fields, then a 120-character description, which must come out as its first
    // 100 characters.
    QStringList czynnosc(kSzerokosciCzynnosci.size());
    czynnosc[12] = opis120;
    EXPECT_EQ(Pola(Linia(czynnosc, kSzerokosciCzynnosci)).at(12), opis120.left(100));
}

TEST(Novitus, CutHappensBeforeCleaning)
{
    // The LF past the width is cut away, the CR within it removed: the field gets shorter.
    const QString w = QString(u'a').repeated(11) + QStringLiteral("\r\n");
    const QByteArray l = Linia({w}, {12});
    EXPECT_EQ(l, QByteArray(11, 'a'));
}

TEST(Novitus, UniqueNumberIsTheLastField)
{
    const QString nr = QStringLiteral("ABC1234567890XYZ");
    // A single field has no separator. With the number, a ';' is added, and the 16-character value
    // comes out as its first 13 characters.
    const QByteArray bez = Linia({QStringLiteral("S1")}, {12});
    const QByteArray z = Linia({QStringLiteral("S1")}, {12}, &nr);
    EXPECT_EQ(bez, "S1");
    EXPECT_EQ(z, "S1;ABC1234567890");
    // An empty value list still gives full-width lines: 26 empty fields plus the number make 27,
    // and 27 plus the number make 28.
    EXPECT_EQ(Pola(Linia({}, kSzerokosciCzynnosci, &nr)).size(), 27);
    EXPECT_EQ(Pola(Linia({}, kSzerokosciInstalacji, &nr)).size(), 28);
}

TEST(Novitus, DatesAndTimes)
{
    // Dates are dd.MM.yyyy. Dates up to 1900-12-31 and invalid dates give an empty string. Times
    // are HH:mm with seconds dropped, and a null QDateTime gives "00:00".
    EXPECT_EQ(DataNovitus(QDate(2014, 3, 5)), "05.03.2014");
    EXPECT_EQ(DataNovitus(QDate(1900, 12, 31)), "");
    EXPECT_EQ(DataNovitus(QDate(1901, 1, 1)), "01.01.1901");
    EXPECT_EQ(DataNovitus(QDate()), "");
    EXPECT_EQ(CzasNovitus(QDateTime()), "00:00");
    EXPECT_EQ(CzasNovitus(QDateTime(QDate(2014, 3, 5), QTime(7, 5, 42))), "07:05");
}

TEST(Novitus, FileIsWin1250WithCrLfAfterEveryLineAndNoBom)
{
    const QByteArray plik =
        Plik({Linia({QString::fromUtf8("Łódź")}, {12}), Linia({QStringLiteral("b")}, {12})});
    // There is no BOM, and every line ends in CR LF, the last one included. The iconv round trip
    // confirms the encoding.
    EXPECT_EQ(plik, QByteArray("\xA3\xF3" "d\x9F\r\nb\r\n"));
    EXPECT_EQ(PrzezIconv(plik), QString::fromUtf8("Łódź\r\nb\r\n"));
    // No lines give an empty file, not a lone CR LF.
    EXPECT_EQ(Plik({}), QByteArray());
}

// --- The exports on the export fixture (manufacturer 1: two cards of technician 1).

namespace {

class NovitusEksportTest : public rpr::test::BazaEksportu {
protected:
    // Sets taxpayer 1 and a diagnosis on orders 1 to 3, and an installation hour of 0.25 on
    // register 1. z names manufacturer 1, the bounds, the partner id, and a fixed current date, so
    // output based on that date can be checked.
    NovitusEksportTest() {
        con().executeScript(QString::fromUtf8(
            "UPDATE zlec_kasy SET PodatnikID = 1, Diagnoza = 'Głowica' WHERE Id IN (1, 2, 3);"
            "UPDATE kasy SET tKasyGodzInstal = 0.25 WHERE Id = 1;"));
        z.producentId = 1;
        z.od = 45300;
        z.doDnia = 45400;
        z.partnerId = QStringLiteral("P-77");
        z.dzis = QDate(2024, 4, 1);
    }
    // Every line ends in CR LF, so splitting leaves an empty last piece, which the loop skips. An
    // empty file gives no lines.
    QList<QStringList> linie(const QByteArray& plik) {
        QList<QStringList> l;
        const QStringList wiersze = PrzezIconv(plik).split(QStringLiteral("\r\n"));
        EXPECT_TRUE(plik.isEmpty() || wiersze.last().isEmpty());  // CR LF after the last line too
        for (qsizetype i = 0; i + 1 < wiersze.size(); ++i) l << wiersze.at(i).split(u';');
        return l;
    }
    Zakres z;
};

}  // namespace

TEST_F(NovitusEksportTest, ActivitiesOfOrdersAndInspections) {
    const QString nazwa70 = QString::fromUtf8("Ąę").repeated(35);
    // Trace: 95 'ó' plus CR LF plus "x;y|z" plus 20 'q' makes 122 characters. The cut at 100 keeps
    // 95 'ó', CR, LF, 'x', ';' and 'y'. Cleaning drops the CR, turns the LF into a blank and ';'
    // into ',', which gives 95 'ó' and " x,y".
    const QString opis = QString::fromUtf8("ó").repeated(95) + QStringLiteral("\r\nx;y|z") +
                         QString(u'q').repeated(20);
    con().execute(QStringLiteral("UPDATE TFirmy SET NazwaFirmy = ? WHERE Id = 1"), QVariantList{nazwa70});
    con().execute(QStringLiteral("UPDATE zlec_kasy SET Opis = ? WHERE Id = 1"), QVariantList{opis});

    const auto pliki = Czynnosci(con(), z, {});
    const auto cz = linie(pliki.value(QStringLiteral("czynnosci.csv")));
    const auto in = linie(pliki.value(QStringLiteral("instal_4_czynn.csv")));
    ASSERT_EQ(cz.size(), 4);  // one order and one inspection, each for both cards
    ASSERT_EQ(in.size(), 4);
    for (const auto& l : cz) EXPECT_EQ(l.size(), 26);
    for (const auto& l : in) EXPECT_EQ(l.size(), 27);

    const QStringList& zl = cz.at(0);
    // A-1 and A-2 are the technician's two cards. The second line repeats the order with A-2 in
    // field 5.
    EXPECT_EQ(zl.mid(0, 8), (QStringList{"S-1", "7250000000", "", "P-77", "", "A-1", "03.03.2024", "12:00"}));
    EXPECT_EQ(zl.at(8), "10");
    EXPECT_EQ(zl.at(12), QString::fromUtf8("ó").repeated(95) + " x,y");  // cut at 100, then cleaned
    EXPECT_EQ(zl.at(19), QString::fromUtf8("Głowica"));
    EXPECT_EQ(zl.mid(20, 2), (QStringList{"04.03.2024", "00:00"}));
    EXPECT_EQ(cz.at(1).at(5), "A-2");

    const QStringList& pr = cz.at(2);
    // An inspection line fills only its first six fields, and fields 6 to 25 are empty.
    EXPECT_EQ(pr.mid(0, 6), (QStringList{"S-5", "7250000000", "07.03.2024", "P-77", "Cudzy model", "A-1"}));
    for (int i = 6; i < 26; ++i) EXPECT_EQ(pr.at(i), "") << i;

    const QStringList& ki = in.at(0);
    // The "06:00" in field 5 comes from the installation hour 0.25 times 24 hours.
    EXPECT_EQ(ki.mid(0, 8), (QStringList{"S-1", "28.02.2024", "29.02.2024", "28.02.2024", "", "06:00", "", "A-1"}));
    EXPECT_EQ(ki.at(10), nazwa70.left(60));
    EXPECT_EQ(in.at(2).at(3), "");  // an inspection's register keeps an empty installation date
    // Lines marked "Anulowane" are not exported.
    EXPECT_FALSE(PrzezIconv(pliki.value("czynnosci.csv")).contains("Anulowane"));
}

TEST_F(NovitusEksportTest, UniqueNumberAddsTheLastFieldEverywhere) {
    Opcje o;
    o.nrUnikat = true;
    // nrUnikat appends the register's unique number to every line of both files: 26 fields become
    // 27 and 27 become 28.
    const auto cz = Czynnosci(con(), z, o);
    EXPECT_EQ(linie(cz.value("czynnosci.csv")).at(0).size(), 27);
    EXPECT_EQ(linie(cz.value("czynnosci.csv")).at(0).last(), "ABC00000001");
    EXPECT_EQ(linie(cz.value("instal_4_czynn.csv")).at(0).size(), 28);
    EXPECT_EQ(linie(Instalacje(con(), z, o).value("instalacje.csv")).at(0).size(), 28);
}

TEST_F(NovitusEksportTest, InstallationsAndTheirStandInDate) {
    // With the installation date cleared, field 1 holds z.dzis (01.04.2024). Setting datFiskal
    // changes field 3 from 28.02.2024 to 29.02.2024, the value field 2 holds.
    con().executeScript(QStringLiteral("UPDATE kasy SET tKasyDataInstal = NULL WHERE Id = 1;"));
    Opcje o;
    auto in = linie(Instalacje(con(), z, o).value("instalacje.csv"));
    ASSERT_EQ(in.size(), 2);  // register 1, once for each card of its technician
    EXPECT_EQ(in.at(0).mid(0, 4), (QStringList{"S-1", "01.04.2024", "29.02.2024", "28.02.2024"}));
    o.datFiskal = true;
    in = linie(Instalacje(con(), z, o).value("instalacje.csv"));
    EXPECT_EQ(in.at(0).at(3), "29.02.2024");

    // dataSprzed, dataFiskal and dataInstal are options apart from datFiskal. With all three off,
    // Instalacje returns empty bytes for the file.
    o.dataSprzed = o.dataFiskal = o.dataInstal = false;
    EXPECT_EQ(Instalacje(con(), z, o).value("instalacje.csv"), QByteArray());

    // With the fiscalisation date also null and datFiskal set, both exports throw rpr::Wyjatek.
    // ADD_FAILURE runs only if the call returns. Czynnosci's message names the serial number, and
    // both messages end in a blank.
    con().executeScript(QStringLiteral("UPDATE kasy SET DataFiskalizacji = NULL WHERE Id = 1;"));
    o = Opcje{};
    o.datFiskal = true;
    try {
        Instalacje(con(), z, o);
        ADD_FAILURE();
    } catch (const rpr::Wyjatek& e) {
        EXPECT_EQ(e.tekst(), "Jedna z eksportowanych nie ma daty instalacji ani fiskalizacji ");
    }
    try {
        Czynnosci(con(), z, o);
        ADD_FAILURE();
    } catch (const rpr::Wyjatek& e) {
        EXPECT_EQ(e.tekst(), "Kasa o nr ser. S-1 nie ma daty instalacji ani fiskalizacji ");
    }
}

TEST_F(NovitusEksportTest, MissingSerialStops) {
    // One register with an empty serial number stops the whole activities export.
    con().executeScript(QStringLiteral("UPDATE kasy SET NrSeryjny = '' WHERE Id = 5;"));
    try {
        Czynnosci(con(), z, {});
        ADD_FAILURE();
    } catch (const rpr::Wyjatek& e) {
        EXPECT_EQ(e.tekst(), "Jedna z eksportowanych kas nie ma numeru seryjnego");
    }
}

TEST_F(NovitusEksportTest, FilesAreReplaced) {
    QTemporaryDir dir;
    // A stale file is written, then removed by name. The second name does not exist, and the call
    // still goes on.
    ZapiszPliki(dir.path(), {{"czynnosci.csv", "stary\r\n"}});
    UsunPliki(dir.path(), {"czynnosci.csv", "instal_4_czynn.csv"});
    EXPECT_FALSE(QFile::exists(dir.filePath("czynnosci.csv")));
    // Each map entry is written under its file name.
    ZapiszPliki(dir.path(), Czynnosci(con(), z, {}));
    QFile f(dir.filePath("instal_4_czynn.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("S-1;"));
}

TEST_F(NovitusEksportTest, ExportAsksWritesAndMails) {
    QTemporaryDir dir;
    rpr::test::ScriptedUi ui;
    // The first answer is Cancel: the export returns false and writes nothing.
    ui.odpowiedzi = {rpr::mrCancel};
    EXPECT_FALSE(EksportujCzynnosci(con(), z, {}, dir.path(), "", "partner@example.pl"));
    EXPECT_FALSE(QFile::exists(dir.filePath("czynnosci.csv")));

    // Answers are used in order. After two Yes answers both files are written and one mail is
    // sent. The mail goes to the last argument, because the manufacturer address is empty.
    ui.odpowiedzi = {rpr::mrYes, rpr::mrYes};
    EXPECT_TRUE(EksportujCzynnosci(con(), z, {}, dir.path(), "", "partner@example.pl"));
    EXPECT_TRUE(QFile::exists(dir.filePath("czynnosci.csv")));
    EXPECT_TRUE(QFile::exists(dir.filePath("instal_4_czynn.csv")));
    ASSERT_EQ(ui.maile.size(), 1u);
    const rpr::Wiadomosc& m = ui.maile.at(0);
    EXPECT_EQ(m.do_, QStringList{"partner@example.pl"});  // no address of the manufacturer
    EXPECT_EQ(m.temat, QString::fromUtf8("Czynności serwisowe"));
    EXPECT_EQ(m.tresc, QString::fromUtf8("Pliki csv w załączeniu\r\n-----------"));
    EXPECT_EQ(m.zalaczniki, (QStringList{dir.filePath("czynnosci.csv"), dir.filePath("instal_4_czynn.csv")}));

    ui.odpowiedzi = {rpr::mrYes, rpr::mrYes};
    // For installations the mail goes to the fifth argument alone, with instalacje.csv attached.
    EXPECT_TRUE(EksportujInstalacje(con(), z, {}, dir.path(), "novitus@example.pl", "partner@example.pl"));
    ASSERT_EQ(ui.maile.size(), 2u);
    EXPECT_EQ(ui.maile.at(1).do_, QStringList{"novitus@example.pl"});
    EXPECT_EQ(ui.maile.at(1).zalaczniki, QStringList{dir.filePath("instalacje.csv")});
}
