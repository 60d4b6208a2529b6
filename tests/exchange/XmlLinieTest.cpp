/*
 * Checks the XML line helpers directly: escaping and CDATA splitting, the byte form of a file, and
 * how the Elzab and Emar section writers lay out, number, cut and report their records. Records
 * are built in memory, so no database is involved. Ekkr wraps an Elzab section in the declaration
 * and the root, and DobrzeUformowany hands the bytes to xmllint. kTeraz fixes the clock used in
 * error texts and file names.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "exchange/eksport/XmlLinie.h"

using namespace rpr::eksport;

namespace {

const QDateTime kTeraz(QDate(2014, 3, 5), QTime(10, 30, 7));

elzab::Rekord Ksiazka(const QString& sn, const QString& nu, const QString& model = "K10")
{
    // model_typ goes out as plain text, while sprzedawca, flagged true, goes out as CDATA; its ]]>
    // and Polish letters exercise the split and the UTF-8 output.
    return {sn, nu, {{"model_typ", model}, {"sprzedawca", QString::fromUtf8("Zakład ]]> Łódź"), true}}};
}

// xmllint's verdict on the file's bytes.
bool DobrzeUformowany(const QByteArray& bajty)
{
    QTemporaryDir dir;
    const QString sciezka = dir.filePath("plik.xml");
    QFile f(sciezka);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bajty);
    f.close();
    QProcess p;
    p.start("xmllint", {"--noout", sciezka});
    EXPECT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.readAllStandardError(), QByteArray());
    // A crash of xmllint counts as a failure, not only a non-zero exit.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray Ekkr(const QList<elzab::Rekord>& ksiazki, bool pomin, QStringList* bledy = nullptr)
{
    QStringList linie{xml::kDeklaracja, "<ekkr>"};
    QStringList b;
    // The section writer appends to linie and gathers errors in b, which reach the caller only
    // when it passes bledy.
    elzab::DopiszSekcje(linie, b, elzab::kKsiazki, ksiazki, pomin, kTeraz);
    linie << "</ekkr>";
    if (bledy)
        *bledy = b;
    return xml::Plik(linie);
}

}  // namespace

TEST(XmlLinie, EscapesOnlyWhatXmlNeeds)
{
    // Text escapes only < and &, letting > and the quote through; attributes escape the quote as
    // well.
    EXPECT_EQ(xml::Tekst("a<b&c>d\"e"), "a&lt;b&amp;c>d\"e");
    EXPECT_EQ(xml::Atrybut("a\"<&"), "a&quot;&lt;&amp;");
    EXPECT_EQ(xml::Cdata("x]]>y"), "x]]]]><![CDATA[>y");
    // Control characters such as 0x01 are dropped, while a tab is kept.
    EXPECT_EQ(xml::Tekst(QString("a") + QChar(0x01) + "b\tc"), "ab\tc");
    // An element goes two spaces deeper than the indent it is given, and an empty value still gets
    // both tags.
    EXPECT_EQ(xml::Element("  ", "t", ""), "    <t></t>");
    EXPECT_EQ(xml::Element("", "t", "a]]>", true), "  <t><![CDATA[a]]]]><![CDATA[>]]></t>");
}

// A text or an attribute holding "]]>" outside CDATA still makes a well-formed file.
TEST(XmlLinie, CdataEndOutsideCdataIsEscaped)
{
    const struct {
        QString wartosc;
        QString tekst;
    } przypadki[] = {{"a]]>b", "a]]&gt;b"}, {"]]]>", "]]]&gt;"}, {"]>", "]>"}, {"]] >", "]] >"}};
    for (const auto& p : przypadki) {
        EXPECT_EQ(xml::Tekst(p.wartosc), p.tekst) << p.wartosc.toStdString();
        // Each value must also read back unchanged through QXmlStreamReader, both as an attribute
        // and as element text, with no parse error.
        const QString dokument = "<r a=\"" + xml::Atrybut(p.wartosc) + "\">" +
                                 xml::Element("", "t", p.wartosc) + "</r>";
        QXmlStreamReader r(dokument);
        QString odczytany;
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"t")
                odczytany = r.readElementText();
        EXPECT_FALSE(r.hasError()) << dokument.toStdString();
        EXPECT_EQ(odczytany, p.wartosc);
    }
}

TEST(XmlLinie, FileHasBomAndCrLfAfterEveryLine)
{
    // A UTF-8 byte order mark comes first, text is UTF-8, and every line, the last one included,
    // ends in CRLF.
    EXPECT_EQ(xml::Plik({"<a>", QString::fromUtf8("ż</a>")}),
              QByteArray("\xEF\xBB\xBF<a>\r\n\xC5\xBC</a>\r\n"));
}

TEST(Elzab, OneRecordHasNoWrapperAndTwoBlanks)
{
    const QByteArray plik = Ekkr({Ksiazka("123456-12345", "ABC1234567890")}, false);
    // A single record goes straight under the root at two spaces, with its fields at four and no
    // ksiazki wrapper.
    const QByteArray oczekiwany =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<ekkr>\r\n"
        "  <ksiazka sn=\"123456-12345\" nu=\"ABC1234567890\">\r\n"
        "    <model_typ>K10</model_typ>\r\n"
        "    <sprzedawca><![CDATA[Zak\xC5\x82" "ad ]]]]><![CDATA[> \xC5\x81\xC3\xB3" "d\xC5\xBA]]></sprzedawca>\r\n"
        "  </ksiazka>\r\n"
        "</ekkr>\r\n";
    EXPECT_EQ(plik, oczekiwany);
    EXPECT_TRUE(DobrzeUformowany(plik));
}

TEST(Elzab, WrapperFollowsTheRecordsRead)
{
    const QList<elzab::Rekord> dwie{Ksiazka("123456-12345", "ABC1234567890"),
                                    Ksiazka("12\"<&", "AB1", "a<b&c")};
    QStringList bledy;
    const QByteArray ignoruj = Ekkr(dwie, false, &bledy);
    // Two records get the wrapper at two spaces, records at four and fields at six; the closing
    // wrapper tag is written at column zero.
    EXPECT_TRUE(ignoruj.contains("\r\n  <ksiazki>\r\n    <ksiazka sn=\"123456-12345\""));
    // The second record's serial is escaped for an attribute, and its model is escaped for text.
    EXPECT_TRUE(ignoruj.contains("    <ksiazka sn=\"12&quot;&lt;&amp;\" nu=\"AB1\">\r\n"
                                 "      <model_typ>a&lt;b&amp;c</model_typ>"));
    EXPECT_TRUE(ignoruj.contains("    </ksiazka>\r\n</ksiazki>\r\n</ekkr>\r\n"));
    EXPECT_TRUE(DobrzeUformowany(ignoruj));
    // The first error is checked in full, from the section tag and the clock as dd-MM-yyyy, hh:mm
    // to its message; the second is checked only by its ending.
    ASSERT_EQ(bledy.size(), 2);
    EXPECT_EQ(bledy.at(0), QString::fromUtf8(
                               "<ksiazki>: 05-03-2014, 10:30 Error: Nr unikatowy AB1 jest nieprawidłowy!"));
    EXPECT_TRUE(bledy.at(1).endsWith(QString::fromUtf8("Nr seryjny 12\"<& jest nieprawidłowy!")));

    // With skipping on, the faulty record is left out, yet the wrapper stays because two records
    // were read; bledy is overwritten with the same two errors.
    const QByteArray pomin = Ekkr(dwie, true, &bledy);
    EXPECT_TRUE(pomin.contains("<ekkr>\r\n  <ksiazki>\r\n    <ksiazka sn=\"123456-12345\""));
    EXPECT_FALSE(pomin.contains("AB1"));
    EXPECT_EQ(bledy.size(), 2);
    EXPECT_TRUE(DobrzeUformowany(pomin));

    // No records leave nothing between the root tags.
    const QByteArray zero = Ekkr({}, false);
    EXPECT_TRUE(zero.endsWith("<ekkr>\r\n</ekkr>\r\n"));
}

// Records left out by "Pomiń kasy zawierające błędne dane" still count for the wrapper and the
// indent; so do the records written.
TEST(Elzab, RecordsLeftOutCountForTheWrapper)
{
    // One record passes the checks and one fails both; neither holds fields, so only the opening
    // and closing tags appear.
    const elzab::Rekord dobra{"123456-12345", "ABC1234567890", {}};
    const elzab::Rekord zla{"1", "AB1", {}};
    const struct {
        const char* nazwa;
        QList<elzab::Rekord> rekordy;
        QStringList sekcja;
    } przypadki[] = {
        {"dwie, jedna pominięta",
         {dobra, zla},
         {"  <ksiazki>", "    <ksiazka sn=\"123456-12345\" nu=\"ABC1234567890\">", "    </ksiazka>",
          "</ksiazki>"}},
        {"dwie pominięte", {zla, zla}, {"  <ksiazki>", "</ksiazki>"}},
        {"jedna pominięta", {zla}, {}},
        {"jedna", {dobra},
         {"  <ksiazka sn=\"123456-12345\" nu=\"ABC1234567890\">", "  </ksiazka>"}},
    };
    // The wrapper follows the count of records read: one good record out of two still gets it, two
    // skipped records leave an empty wrapper, and a lone skipped record writes nothing.
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        QStringList linie;
        QStringList bledy;
        elzab::DopiszSekcje(linie, bledy, elzab::kKsiazki, p.rekordy, true, kTeraz);
        EXPECT_EQ(linie, p.sekcja);
        // The section on its own, between root tags, must still be well formed.
        EXPECT_TRUE(DobrzeUformowany(xml::Plik(QStringList{"<ekkr>"} + linie + QStringList{"</ekkr>"})));
    }
}

TEST(Elzab, DatesAndFileName)
{
    EXPECT_EQ(elzab::DataCzas(QDate(2014, 3, 5), QTime(10, 30)), "2014-03-05, 10:30");
    // A null date and time fall back to a fixed base date and not to an empty text.
    EXPECT_EQ(elzab::DataCzas(QDate(), QTime()), "1899-12-30, 00:00");
    // The file name is ekkr, then the tax number's digits, then the clock as yyMMddhhmmss.
    EXPECT_EQ(elzab::NazwaPliku("123-456-78-90", kTeraz), "ekkr1234567890140305103007.xml");
}

TEST(Emar, RecordsAreNumberedOnAcrossSectionsAndCut)
{
    // 196 letters, the three characters of ]]> and 51 more make 250; cut at 200 this keeps the ]]>
    // and one b, so the limit applies before the CDATA split adds characters.
    const QString opis250 = QString("a").repeated(196) + "]]>" + QString("b").repeated(51);
    // A limit of 0 leaves the 300-character value whole.
    const QList<QList<xml::Pole>> zlecenia{
        {{"Rprs_Opis", opis250, true, 200}, {"Rprs_WymianyOpis", QString("c").repeated(300), true, 0}},
        {{"Rprs_Opis", "x", true, 200}},
        {{"Rprs_Opis", "y", true, 200}}};
    const QList<QList<xml::Pole>> przeglady{{{"Rprs_Godzina", "", false, 5}},
                                            {{"Rprs_Opis2", emar::kOpisPrzegladu, true, 200}}};
    QStringList linie{xml::kDeklaracja, "<Emar_B2B>"};
    // id is the next number to give and carries across calls: three orders take 1 to 3 and two
    // inspections take 4 and 5, which leaves 6.
    int id = 1;
    emar::DopiszRekordy(linie, id, zlecenia);
    emar::DopiszRekordy(linie, id, przeglady);
    linie << "</Emar_B2B>";
    EXPECT_EQ(id, 6);
    // Several records sit at four spaces, while a single record sits at two, as the last case
    // shows.
    EXPECT_EQ(linie.at(2), "    <interwencja ID=\"1\">");
    EXPECT_EQ(linie.at(3), "      <Rprs_Opis><![CDATA[" + QString("a").repeated(196) +
                               "]]]]><![CDATA[>b]]></Rprs_Opis>");
    EXPECT_EQ(linie.at(4), "      <Rprs_WymianyOpis><![CDATA[" + QString("c").repeated(300) +
                               "]]></Rprs_WymianyOpis>");
    EXPECT_TRUE(linie.contains("    <interwencja ID=\"5\">"));
    // An empty value without CDATA still gets both tags.
    EXPECT_TRUE(linie.contains("      <Rprs_Godzina></Rprs_Godzina>"));
    EXPECT_TRUE(DobrzeUformowany(xml::Plik(linie)));

    QStringList jedna;
    int nastepny = 7;
    // A field given only a name and a value is plain text, and numbering starts from whatever id
    // is passed.
    emar::DopiszRekordy(jedna, nastepny, {{{"Rprs_Data", "2014-03-05"}}});
    EXPECT_EQ(jedna, QStringList({"  <interwencja ID=\"7\">", "    <Rprs_Data>2014-03-05</Rprs_Data>",
                                  "  </interwencja>"}));
    // Emar names put underscores around the tax number's digits.
    EXPECT_EQ(emar::NazwaPliku("123-456-78-90", kTeraz), "Emar_1234567890_140305103007.xml");
}
