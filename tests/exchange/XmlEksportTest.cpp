/*
 * Runs the Elzab and Emar XML exports over the fixture database and checks the lines they produce,
 * that xmllint accepts the file they make, and the saved file's name, bytes and message. The
 * fixture first writes markup-laden text and a device's numbers into the data, then sets the
 * export's parameters on ks. Each test builds lines from ks with LinieElzab or LinieEmar and
 * passes them through xml::Plik, either into xmllint or into ZapiszXml.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "BazaEksportu.h"
#include "support/ScriptedUi.h"
#include "exchange/eksport/KSBazy.h"
#include "exchange/eksport/XmlEksport.h"
#include "exchange/eksport/XmlLinie.h"

using namespace rpr;

namespace {

class XmlEksportTest : public test::BazaEksportu {
protected:
    XmlEksportTest() {
        // The order description mixes markup characters with a CDATA end, so the export's escaping
        // is exercised; device 1 gets a serial and a unique number that no error may name.
        con().executeScript(QStringLiteral(
            "UPDATE zlec_kasy SET Opis = 'a < b & c ]]> d' WHERE Id = 1;"
            "UPDATE kasy SET NrSeryjny = '123456-12345', NrUnikatowy = 'ABC1234567890' WHERE Id = 1;"));
        ks.UstawParametry(1, 45300, 45400);
    }
    // Needs xmllint on the path; any complaint on standard error fails the check, as does a
    // non-zero exit.
    bool xmllint(const QStringList& linie) {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("a.xml")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(eksport::xml::Plik(linie));
        f.close();
        QProcess p;
        p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), f.fileName()});
        EXPECT_TRUE(p.waitForFinished());
        EXPECT_EQ(p.readAllStandardError(), QByteArray());
        return p.exitCode() == 0;
    }
    TdmKSBazy ks;
};

}  // namespace

TEST_F(XmlEksportTest, ElzabFileOfTheQueries) {
    QStringList bledy;
    const QDateTime teraz(QDate(2024, 3, 10), QTime(9, 0));
    // The first run keeps records with errors; the second run, with skipping on, must report the
    // same errors while writing no sn that starts with S-.
    const QStringList l = eksport::LinieElzab(ks, {}, false, teraz, bledy);
    EXPECT_TRUE(xmllint(l));
    const QString t = l.join(u'\n');
    // Records sit under an interwencje wrapper at two spaces, and each one opens with its serial
    // as the sn attribute.
    EXPECT_TRUE(t.contains(QStringLiteral("  <interwencje>\n    <interwencja sn=\"123456-12345\"")));
    EXPECT_TRUE(t.contains(QStringLiteral("<odb_data_godz>2024-03-04, 00:00</odb_data_godz>")));
    EXPECT_TRUE(t.contains(QStringLiteral("<int_data_godz>2024-03-03, 12:00</int_data_godz>")));
    // The ]]> inside the description splits the CDATA in two, so the text reads back unchanged.
    EXPECT_TRUE(t.contains(QStringLiteral("<opis_zgl_ust><![CDATA[a < b & c ]]]]><![CDATA[> d]]></opis_zgl_ust>")));
    EXPECT_FALSE(t.contains(QStringLiteral("Anulowane")));  // a device order never reaches the file
    EXPECT_FALSE(bledy.isEmpty());
    // Device 1's numbers must pass the checks, so no error may name its serial.
    for (const QString& b : bledy) EXPECT_FALSE(b.contains(QStringLiteral("123456-12345")));

    QStringList bledyPomin;
    const QStringList pomin = eksport::LinieElzab(ks, {}, true, teraz, bledyPomin);
    EXPECT_TRUE(xmllint(pomin));
    EXPECT_EQ(bledyPomin, bledy);
    for (const QString& linia : pomin)
        EXPECT_FALSE(linia.contains(QStringLiteral("sn=\"S-"))) << linia.toStdString();
}

TEST_F(XmlEksportTest, EmarOrdersFirstNumberedOn) {
    // With both flags on, each interwencja opening must carry the next ID counted from 1 with no
    // gaps, and service orders must come before the periodic inspections.
    const QStringList l = eksport::LinieEmar(ks, true, true);
    EXPECT_TRUE(xmllint(l));
    QStringList otwarcia;
    for (const QString& linia : l)
        if (linia.trimmed().startsWith(QStringLiteral("<interwencja "))) otwarcia << linia.trimmed();
    ASSERT_GE(otwarcia.size(), 3);
    for (int i = 0; i < otwarcia.size(); ++i)
        EXPECT_EQ(otwarcia.at(i), QStringLiteral("<interwencja ID=\"%1\">").arg(i + 1));
    const QString t = l.join(u'\n');
    EXPECT_LT(t.indexOf(QStringLiteral("interwencja serwisowa")), t.indexOf(QStringLiteral("Przegląd okresowy")));
    EXPECT_FALSE(t.contains(QStringLiteral("Anulowane")));
    // With both flags off nothing is exported: only the declaration and the empty root remain.
    EXPECT_EQ(eksport::LinieEmar(ks, false, false),
              (QStringList{QString::fromLatin1(eksport::xml::kDeklaracja), QStringLiteral("<Emar_B2B>"),
                           QStringLiteral("</Emar_B2B>")}));
}

TEST_F(XmlEksportTest, FileWrittenAndFolderOffered) {
    QTemporaryDir dir;
    test::ScriptedUi ui;
    // The scripted UI answers No to the question that follows the save, so the folder offer is
    // declined.
    ui.odpowiedzi = {mrNo};
    const QString nazwa = eksport::elzab::NazwaPliku(QStringLiteral("123-456-32-18"),
                                                     QDateTime(QDate(2024, 3, 10), QTime(9, 0, 5)));
    QStringList bledy;
    const QStringList l = eksport::LinieElzab(ks, {}, false, QDateTime(), bledy);
    const QString sciezka = eksport::ZapiszXml(l, dir.path(), nazwa);
    // The name is ekkr, then the tax number without its dashes, then the time as two-digit year,
    // month, day, hour, minute and second.
    EXPECT_EQ(sciezka, dir.filePath(QStringLiteral("ekkr1234563218240310090005.xml")));
    QFile f(sciezka);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The written bytes are exactly xml::Plik of the lines.
    EXPECT_EQ(f.readAll(), eksport::xml::Plik(l));
    ASSERT_FALSE(ui.pokazane.empty());
    // The last message shown starts with the success text naming the file.
    EXPECT_TRUE(ui.pokazane.back().tekst.startsWith(QStringLiteral("Plik eksportu ekkr1234563218240310090005.xml wygenerowany prawidłowo! ")));
}
