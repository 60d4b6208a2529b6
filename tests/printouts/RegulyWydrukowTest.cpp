/*
 * Tests the printout rules as plain functions. They cover WHERE clauses built with named
 * parameters, date ranges, template name choice, extra texts and table filters. They also cover
 * loading the letter lists, reading text files, converting RTF to HTML and filling the templates
 * folder from the factory copies. Most cases call a function with fixed inputs and compare the
 * result with an exact string or list.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/db/DzienSerial.h"
#include "printouts/Pisma.h"
#include "printouts/RegulyWydrukow.h"
#include "printouts/WzorceDomyslne.h"

namespace rpr::test {

namespace {

using namespace rpr::wydruki;

// Base query that each WHERE clause is appended to.
const QString kBaza = QStringLiteral("SELECT * FROM zlec_kasy");

// Conditions are joined with AND in a fixed order. The kind and the warranty flag are written into
// the SQL, and only the reparant becomes a named parameter.
TEST(RegulyWydrukow, WarunkiZlecenKolejnoIZParametrami) {
    WarunkiZlecen w;
    w.rodzaj = 1;
    w.gwarancyjne = true;
    w.reparant = 2;
    const Zapytanie z = UstawWarunkiZlecen(kBaza, w, QDate(2026, 5, 5));
    EXPECT_EQ(z.sql, kBaza + " WHERE zlec_kasy.Status = 1 AND Warunkowa = true AND "
                             "zlec_kasy.ReparantID = :ReparantID");
    EXPECT_EQ(z.parametry.value("ReparantID"), QVariant(2));
    EXPECT_EQ(z.parametry.size(), 1);
}

// For zlec_kasy orders, kinds 0 and 1 test Status 0 and 1; with urzadzenia set they test 2 and 3.
// Kind 2 takes Status < 2 or Status > 1 respectively.
TEST(RegulyWydrukow, StatusyZlecenKasIUrzadzen) {
    const struct {
        int rodzaj;
        bool urzadzenia;
        const char* warunek;
    } przypadki[] = {
        {0, false, " WHERE zlec_kasy.Status = 0"}, {1, false, " WHERE zlec_kasy.Status = 1"},
        {2, false, " WHERE zlec_kasy.Status < 2"}, {0, true, " WHERE zlec_kasy.Status = 2"},
        {1, true, " WHERE zlec_kasy.Status = 3"},  {2, true, " WHERE zlec_kasy.Status > 1"},
    };
    for (const auto& p : przypadki) {
        WarunkiZlecen w;
        w.rodzaj = p.rodzaj;
        w.urzadzenia = p.urzadzenia;
        EXPECT_EQ(UstawWarunkiZlecen(kBaza, w, QDate(2026, 1, 1)).sql, kBaza + p.warunek);
    }
}

// An empty start date becomes serial 0.0 and an empty end date becomes today's serial, so the
// range still has both bounds.
TEST(RegulyWydrukow, PustaDataOdToPoczatekSkali) {
    WarunkiZlecen w;
    w.podatnik = 7;
    w.daty = ZakresDat{QDate(), QDate()};
    const QDate dzis(2026, 3, 15);
    const Zapytanie z = UstawWarunkiZlecen(kBaza, w, dzis);
    EXPECT_TRUE(z.sql.endsWith(" AND zlec_kasy.PodatnikID = :PodatnikID AND "
                               "(DataPrzZlec BETWEEN :DataOd AND :DataDo)"));
    EXPECT_EQ(z.parametry.value("DataOd").toDouble(), 0.0);
    EXPECT_EQ(z.parametry.value("DataDo").toDouble(), db::DoSerialu(dzis));
    EXPECT_EQ(z.parametry.value("PodatnikID"), QVariant(7));
}

TEST(RegulyWydrukow, WarunkiPrzegladow) {
    WarunkiPrzegladow w;
    w.reparant = 1;
    w.daty = ZakresDat{QDate(2026, 1, 1), QDate(2026, 1, 31)};
    const Zapytanie z = UstawWarunkiPrzegladow(QStringLiteral("SELECT x"), w, QDate(2026, 2, 1));
    EXPECT_EQ(z.sql, "SELECT x WHERE HistPrzegladow.ReparantID = :ReparantID AND "
                     "(DataWykonania BETWEEN :DataOd AND :DataDo)");
    EXPECT_EQ(z.parametry.value("DataOd").toDouble(), db::DoSerialu(QDate(2026, 1, 1)));
    // Conditions are reset so the second query carries only the producer condition, and an empty
    // date is fine when no range is set.
    w = {};
    w.producent = 2;
    EXPECT_EQ(UstawWarunkiPrzegladow(QStringLiteral("SELECT x"), w, QDate()).sql,
              "SELECT x WHERE Producent.ID = :ProducentID");
}

// The cases cover a year boundary (Jan 2026 gives Dec 2025), a leap February ending on the 29th,
// and a call on the first of the month.
TEST(RegulyWydrukow, PoprzedniMiesiac) {
    const struct {
        QDate dzis, od, do_;
    } przypadki[] = {
        {QDate(2026, 1, 15), QDate(2025, 12, 1), QDate(2025, 12, 31)},
        {QDate(2024, 3, 31), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2025, 3, 1), QDate(2025, 2, 1), QDate(2025, 2, 28)},
    };
    for (const auto& p : przypadki) {
        const ZakresDat z = PoprzedniMiesiac(p.dzis);
        EXPECT_EQ(z.od, p.od);
        EXPECT_EQ(z.do_, p.do_);
    }
}

// The template depends on the list position, the checkbox, the layout and two flags. Position 0 or
// 1 with no layout and nothing ticked gives an empty name, meaning no template. Position 10 with
// the due flag gives TabelaKasDPrzegl.fr3 only when wgKartoteki is also set; otherwise it gives
// TblKas.fr3.
TEST(RegulyWydrukow, NazwyWzorcowKas) {
    const QString pion = QStringLiteral("Pionowo - 1 strona");
    const QString poz1 = QStringLiteral("Poziomo - 1 strona");
    const QString poz2 = QStringLiteral("Poziomo - 2 strony");
    const struct {
        int pozycja;
        bool zaznaczone;
        QString uklad;
        bool due, kartoteka;
        const char* wzorzec;
    } przypadki[] = {
        {0, false, pion, false, true, "Zg_kasy.fr3"},
        {0, false, poz1, false, true, "Zg_kasy_land_1.fr3"},
        {0, false, poz2, false, true, "Zg_kasy_land.fr3"},
        {0, true, QString(), false, true, "Zawiadomienie_serwisu.fr3"},
        {0, false, QString(), false, true, ""},
        {1, false, poz2, false, true, "Zg_podatn_land.fr3"},
        {1, false, QString(), false, true, ""},
        {1, true, pion, false, true, "Zawiadomienie_podatnika.fr3"},
        {4, false, pion, false, true, "pismo_kasy.fr3"},
        {9, false, pion, false, true, "ProtOdczytu.fr3"},
        {10, false, pion, true, true, "TabelaKasDPrzegl.fr3"},
        {10, false, pion, true, false, "TblKas.fr3"},
        {10, false, pion, false, true, "TblKas.fr3"},
        {11, false, pion, true, true, "TbKasDPrzR.fr3"},
        {11, false, pion, false, true, "TblKasR.fr3"},
    };
    for (const auto& p : przypadki) {
        WyborWydruku w;
        w.pozycja = p.pozycja;
        w.zaznaczone = p.zaznaczone;
        w.ukladUS = p.uklad;
        w.stronaDoPrzegladu = p.due;
        w.wgKartoteki = p.kartoteka;
        EXPECT_EQ(NazwaWzorcaKas(w), QString::fromLatin1(p.wzorzec)) << p.pozycja;
    }
}

// The preferences window gives its combo's index; a test double may give the text.
TEST(RegulyWydrukow, UkladZgloszeniaZPreferencji) {
    // Indexes 0 to 2 give a layout name; any other index, a null value or an empty string gives an
    // empty layout, and a text is taken as it stands.
    const struct {
        QVariant preferencja;
        const char* uklad;
    } przypadki[] = {
        {0, "Pionowo - 1 strona"},
        {1, "Poziomo - 1 strona"},
        {2, "Poziomo - 2 strony"},
        {3, ""},
        {-1, ""},
        {QVariant(), ""},
        {QStringLiteral("Poziomo - 1 strona"), "Poziomo - 1 strona"},
        {QString(), ""},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(UkladZgloszenia(p.preferencja), QString::fromUtf8(p.uklad))
            << p.preferencja.toString().toStdString();
}

TEST(RegulyWydrukow, TekstyDodatkowe) {
    // Each set flag adds its phrase followed by "; ", in the order of the flags.
    EXPECT_EQ(TrybTxt({true, false, true, false}),
              "Na wezwanie podatnika; Po uprzednim telefonie; ");
    EXPECT_EQ(TrybTxt({false, true, false, true}), "Bez wezwania; Nie wykonywać przeglądów; ");
    // The placeholder "Brak tekstu" turns empty when the second argument is true; otherwise the
    // text is upper-cased.
    EXPECT_EQ(TekstDodatkowy("Brak tekstu", true), "");
    EXPECT_EQ(TekstDodatkowy("Brak tekstu", false), "BRAK TEKSTU");
    EXPECT_EQ(TekstDodatkowy("wymiana O'Neila", true), "WYMIANA O'NEILA");
}

TEST(RegulyWydrukow, FiltrTabeliKasZDataWpisana) {
    // The filter is "field = value", with a date condition written as #yyyy-MM-dd# when asked for;
    // a null value gives no filter at all.
    EXPECT_EQ(FiltrTabeliKas("IReparantID", 3, false, QDate(2026, 1, 2)), "IReparantID = 3");
    EXPECT_EQ(FiltrTabeliKas("UrzadSkarbowyID", 1, true, QDate(2026, 1, 2)),
              "UrzadSkarbowyID = 1 AND DataNastPrzegladu < #2026-01-02#");
    EXPECT_EQ(FiltrTabeliKas("IReparantID", QVariant(), true, QDate(2026, 1, 2)), "");
}

// --- Letters -------------------------------------------------------------------------------------

void Zapisz(const QString& plik, const QByteArray& dane) {
    // ASSERT_TRUE here ends only this helper, so the calling test goes on even if the file could
    // not be opened.
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dane);
}

TEST(Pisma, ListaOdbudowanaGdyBrakuje) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    // Three titles are listed, but only pismo0.rtf and pismo2.rtf exist. The rebuilt lists pair
    // the first title with pismo0.rtf, add the authorisation letter, and leave pismo2.rtf out.
    Zapisz(d.filePath("inne_pisma.txt"), "Pierwsze\r\nDrugie\r\nTrzecie\r\n");
    Zapisz(d.filePath("pismo0.rtf"), "{\\rtf1 a}");
    Zapisz(d.filePath("pismo2.rtf"), "{\\rtf1 c}");
    Zapisz(d.filePath("upowaznienie.rtf"), "{\\rtf1 u}");
    const ListyPism l = WczytajListyPism(dir.path());
    EXPECT_EQ(l.tytuly, QStringList({"Pierwsze", "Upoważnienie do podpisania protokołu odczytu"}));
    EXPECT_EQ(l.pliki, QStringList({"pismo0.rtf", "upowaznienie.rtf"}));
    // Written back, then read as they stand.
    EXPECT_EQ(WczytajLinie(d.filePath("nazwy_pism.txt")), l.pliki);
    EXPECT_EQ(WczytajLinie(d.filePath("inne_pisma.txt")), l.tytuly);
    // Once nazwy_pism.txt exists, its lines are used as they are, even when they name a file that
    // is not in the folder.
    Zapisz(d.filePath("nazwy_pism.txt"), "inny.rtf\r\n");
    EXPECT_EQ(WczytajListyPism(dir.path()).pliki, QStringList({"inny.rtf"}));
}

// Without a templates folder there are no letters, and nothing is written where the program runs.
TEST(Pisma, BezFolderuNicNieZapisuje) {
    QTemporaryDir dir;
    const QString bylo = QDir::currentPath();
    // The working folder is switched to an empty temporary folder, so any file written relative to
    // it would be caught below.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // Both an empty folder name and a missing folder must yield empty lists.
    for (const QString& folder : {QString(), dir.filePath(QStringLiteral("brak"))}) {
        SCOPED_TRACE(folder.toStdString());
        const ListyPism l = WczytajListyPism(folder);
        EXPECT_TRUE(l.tytuly.isEmpty());
        EXPECT_TRUE(l.pliki.isEmpty());
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    // The missing folder must not be created as a side effect.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("brak"))));
    QDir::setCurrent(bylo);
}

TEST(Pisma, TekstWUtf8AlboWindows1250) {
    QTemporaryDir dir;
    const QString plik = QDir(dir.path()).filePath("t.txt");
    // UTF-8 text with CRLF line ends is split into two lines.
    Zapisz(plik, QStringLiteral("Zażółć\r\ngęślą").toUtf8());
    EXPECT_EQ(WczytajLinie(plik), QStringList({"Zażółć", "gęślą"}));
    // These bytes are not valid UTF-8, so the reader falls back to Windows-1250; a missing file
    // gives an empty list.
    Zapisz(plik, QByteArray("Za\xbf\xf3\xb3\xe6\n"));
    EXPECT_EQ(WczytajLinie(plik), QStringList({"Zażółć"}));
    EXPECT_TRUE(WczytajLinie(QDir(dir.path()).filePath("brak.txt")).isEmpty());
}

TEST(Pisma, RtfNaHtml) {
    const struct {
        const char* rtf;
        const char* html;
    } przypadki[] = {
        {"{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}\\pard\\qc\\b Tytu\\'b3\\b0\\par}",
         "<p align=\"center\"><span style=\"font-size:12pt;font-weight:bold;\">Tytuł</span></p>\n"},
        {"{\\rtf1\\ansi\\fs20 a\\i b\\i0\\par\\pard c}",
         "<p><span style=\"font-size:10pt;\">a</span><span style=\"font-size:10pt;font-style:italic;"
         "\">b</span></p>\n<p><span style=\"font-size:10pt;\">c</span></p>\n"},
        {"{\\rtf1\\uc1 \\u379?\\u322?<x>}",
         "<p><span style=\"font-size:12pt;\">Żł&lt;x&gt;</span></p>\n"},
        {"{\\rtf1{\\*\\generator Word;}{\\colortbl;\\red0;}\\qj\\ul x\\ulnone\\par}",
         "<p align=\"justify\"><span style=\"font-size:12pt;text-decoration:underline;\">x</span></p>\n"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(RtfNaHtml(QByteArray(p.rtf)), QString::fromUtf8(p.html)) << p.rtf;
}

// --- The templates folder ------------------------------------------------------------------------

QStringList Pliki(const QString& folder) {
    // Sorted by name so two folders can be compared as lists.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

TEST(WzorceDomyslne, NowyFolderDostajeWszystkoAZmienionyPlikZostaje) {
    QTemporaryDir dir;
    // Path of the factory templates, set at build time.
    const QString fabryczne = QStringLiteral(RPR_WZORCE_FABRYCZNE);
    const QString folder = QDir(dir.path()).filePath("wydruki");
    const QStringList wzorce = Pliki(fabryczne);
    ASSERT_TRUE(wzorce.contains("Zg_kasy.fr3"));
    ASSERT_TRUE(wzorce.contains("pismo0.rtf"));
    // A new folder gets every factory file plus a _pusty.$$$ file in each own-templates folder,
    // and all of them are returned as copied.
    const QStringList skopiowane = UzupelnijFolderWzorcow(fabryczne, folder);
    EXPECT_EQ(Pliki(folder), wzorce);
    for (const QString& w : FolderyWlasnychWzorcow())
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(w + "/_pusty.$$$"))) << w.toStdString();
    EXPECT_EQ(skopiowane.size(), wzorce.size() + FolderyWlasnychWzorcow().size());

    // On a second run an edited file is kept and only the deleted TblKas.fr3 is copied back.
    Zapisz(QDir(folder).filePath("Zg_kasy.fr3"), "moj wzorzec");
    QFile::remove(QDir(folder).filePath("TblKas.fr3"));
    EXPECT_EQ(UzupelnijFolderWzorcow(fabryczne, folder), QStringList({"TblKas.fr3"}));
    QFile f(QDir(folder).filePath("Zg_kasy.fr3"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "moj wzorzec");
}

}  // namespace

}  // namespace rpr::test
