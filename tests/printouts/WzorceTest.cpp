/*
 * Tests how printout templates are chosen and kept. It checks how a default template path turns
 * into the user's own file through its TWzorceWydruku row, the chooser dialog that stores that
 * choice, and the question asked when the row is missing. It also checks name validation,
 * creating, copying and deleting own template files, and restoring a default from the program's
 * factory copy. The fixture builds on WydrukiTest. Tests fill its `ui.odpowiedzi`, `ui.wpisy` and
 * `odpowiedzOkna` before a call, then read back what `ui.pokazane`, `ui.okna()` and `pokazaneOkna`
 * recorded. Helpers write and read the table row and files on disk directly.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "Wydruki.h"
#include "core/Globalne.h"
#include "printouts/WybierzWzorzec.h"
#include "printouts/Wzorce.h"

namespace rpr::test {

namespace {

class WzorceTest : public WydrukiTest {
protected:
    // Overwrites the own-template name and flag of the row keyed by the default file name. An
    // UPDATE changes nothing when that row does not exist. adsWzorceWydruku is closed afterwards,
    // so code that uses it must open it again and read the new values.
    void wiersz(const QString& nazwa, const QString& wlasny, bool czyWlasny) {
        modul->ADOConReparant.execute(
            "UPDATE TWzorceWydruku SET NazwaWlasnego = :w, CzyWlasny = :c WHERE NazwaDomyslnego = "
            ":n",
            db::Params{{"w", wlasny}, {"c", czyWlasny}, {"n", nazwa}});
        modul->adsWzorceWydruku->close();
    }
    // Returns [NazwaWlasnego, CzyWlasny] of the first matching row, or an empty list when there is
    // none. BrakWierszaWTabeli relies on that empty list to detect a missing row.
    QVariantList wierszZBazy(const QString& nazwa) {
        const auto r = modul->ADOConReparant.rows(
            "SELECT NazwaWlasnego, CzyWlasny FROM TWzorceWydruku WHERE NazwaDomyslnego = :n",
            db::Params{{"n", nazwa}});
        return r.empty() ? QVariantList{} : QVariantList(r.front().begin(), r.front().end());
    }
    // The parent folders are made first because QFile does not create them. The ASSERT only ends
    // this helper on failure, not the calling test.
    void plik(const QString& sciezka, const QByteArray& tresc = "x") {
        QDir().mkpath(QFileInfo(sciezka).absolutePath());
        QFile f(sciezka);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tresc);
    }
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    QByteArray tresc(const QString& sciezka) {
        QFile f(sciezka);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The row is keyed by the bare file name while the function takes a full path. With CzyWlasny true
// the own path wins. With it false the default path comes back even though NazwaWlasnego is still
// set. A name with no row comes back unchanged.
TEST_F(WzorceTest, RozwiazanieNazwyWzorca) {
    const QString domyslny = folderWzorcow() + "/Zg_kasy.fr3";
    const QString inny = dir.filePath("gdzies/moj.fr3");
    wiersz("Zg_kasy.fr3", inny, true);
    EXPECT_EQ(NazwaWzorcaWydruku(domyslny), inny);
    wiersz("Zg_kasy.fr3", inny, false);
    EXPECT_EQ(NazwaWzorcaWydruku(domyslny), domyslny);
    EXPECT_EQ(NazwaWzorcaWydruku(folderWzorcow() + "/Brakrap.fr3"),
              folderWzorcow() + "/Brakrap.fr3");
}

// Each case picks a radio button, types a path and saves. For example, "własny bez nazwy" saves
// successfully yet stores ("", false), so an own choice without a name is kept as not own. "brak
// pliku" refuses to save, leaves the reset row untouched and shows a balloon.
TEST_F(WzorceTest, WybieraczZapisujeWybor) {
    const QString istniejacy = dir.filePath("moj.fr3");
    plik(istniejacy);
    // wlasny picks the radio button, plik is the text typed, zapisano is the expected result of
    // ActionZapiszEditExecute and wynik the expected row afterwards.
    struct Przypadek {
        const char* opis;
        bool wlasny;
        QString plik;
        bool zapisano;
        QVariantList wynik;
    } przypadki[] = {
        {"własny z plikiem", true, istniejacy, true, {istniejacy, true}},
        {"własny bez nazwy", true, "", true, {"", false}},
        {"domyślny zapamiętuje ścieżkę", false, istniejacy, true, {istniejacy, false}},
        {"brak pliku", true, dir.filePath("brak.fr3"), false, {"", false}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // Each case starts from the same row and an empty message log, so no case sees what the
        // previous one stored or showed.
        wiersz("Zg_kasy.fr3", "", false);
        ui.wyczysc();
        // Runs inside the modal dialog in place of a user and returns 0 as its result. `p` is
        // captured by reference, which holds because the call happens within this iteration.
        odpowiedzOkna = [&](QDialog& d) {
            d.findChild<QRadioButton*>(p.wlasny ? "rbWlasny" : "rbDomyslny")->click();
            // The path field must follow the radio choice: enabled only for an own template.
            EXPECT_EQ(d.findChild<QLineEdit*>("filedWlasnyWzorzec")->isEnabled(), p.wlasny);
            EXPECT_EQ(d.findChild<QLabel*>("lbDomyslny")->text(), folderWzorcow() + "/Zg_kasy.fr3");
            d.findChild<QLineEdit*>("filedWlasnyWzorzec")->setText(p.plik);
            // The dialog is cast to TfrmWybierzWzorzec to call its save action directly and check
            // its return value.
            EXPECT_EQ(static_cast<TfrmWybierzWzorzec&>(d).ActionZapiszEditExecute(), p.zapisano);
            return 0;
        };
        ASSERT_TRUE(WybierzWzorzecWydruku("Zg_kasy.fr3"));
        EXPECT_EQ(wierszZBazy("Zg_kasy.fr3")[0].toString(), p.wynik[0].toString());
        EXPECT_EQ(wierszZBazy("Zg_kasy.fr3")[1].toBool(), p.wynik[1].toBool());
        if (!p.zapisano) {
            ASSERT_FALSE(ui.pokazane.empty());
            EXPECT_EQ(ui.pokazane.back().rodzaj, "balloon");
            EXPECT_EQ(ui.pokazane.back().tekst, "Brak wzorca wydruku");
        }
    }
    // The chooser shows the stored row afresh.
    wiersz("Zg_kasy.fr3", istniejacy, true);
    // The second run checks the dialog's initial state: the stored own path selects rbWlasny and
    // fills the field.
    odpowiedzOkna = [&](QDialog& d) {
        EXPECT_TRUE(d.findChild<QRadioButton*>("rbWlasny")->isChecked());
        EXPECT_EQ(d.findChild<QLineEdit*>("filedWlasnyWzorzec")->text(), istniejacy);
        return 0;
    };
    ASSERT_TRUE(WybierzWzorzecWydruku("Zg_kasy.fr3"));
    // pokazaneOkna records shown dialogs by object name.
    EXPECT_EQ(pokazaneOkna.last(), "frmWybierzWzorzec");
}

// The file dialog starts at the chosen file, or in the templates folder while none is chosen.
TEST_F(WzorceTest, WybieraczSzukaPlikuWFolderzeWzorcow) {
    const QString istniejacy = dir.filePath("moj.fr3");
    plik(istniejacy);
    // An empty stored path must start the file dialog in the templates folder. A stored path must
    // start it at that file. The "open" entry's text holds that starting place.
    for (const QString& wpisany : {QString(), istniejacy}) {
        SCOPED_TRACE(wpisany.toStdString());
        wiersz("Zg_kasy.fr3", wpisany, true);
        ui.wyczysc();
        odpowiedzOkna = [&](QDialog& d) {
            d.findChild<QAbstractButton*>("btnWlasnyWzorzec")->click();
            return 0;
        };
        ASSERT_TRUE(WybierzWzorzecWydruku("Zg_kasy.fr3"));
        ASSERT_FALSE(ui.pokazane.empty());
        EXPECT_EQ(ui.pokazane.back().rodzaj, "open");
        EXPECT_EQ(ui.pokazane.back().tekst, wpisany.isEmpty() ? folderWzorcow() : wpisany);
    }
}

// "Nowy.fr3" has no row. Answering No returns false, creates nothing and opens no chooser.
// Answering Yes creates the row, returns true and opens the chooser once.
TEST_F(WzorceTest, BrakWierszaWTabeli) {
    for (int odpowiedz : {mrNo, mrYes}) {
        SCOPED_TRACE(odpowiedz);
        // Cleared per answer because the count of shown dialogs is checked for each case.
        pokazaneOkna.clear();
        ui.wyczysc();
        ui.odpowiedzi.push_back(odpowiedz);
        EXPECT_EQ(WybierzWzorzecWydruku("Nowy.fr3"), odpowiedz == mrYes);
        ASSERT_EQ(ui.okna().size(), 1u);
        EXPECT_EQ(ui.okna()[0].tekst, "Brak domyślnego wzorca w bazie\r\nZałożyć?");
        EXPECT_EQ(ui.okna()[0].tytul, "Brak wzorca");
        EXPECT_EQ(wierszZBazy("Nowy.fr3").isEmpty(), odpowiedz == mrNo);
        EXPECT_EQ(pokazaneOkna.size(), odpowiedz == mrYes ? 1 : 0);
    }
    // By now the Yes case has created the row, and a new row is not marked as own.
    EXPECT_FALSE(wierszZBazy("Nowy.fr3")[1].toBool());
}

// Spaces, hyphens and non-ASCII letters pass. Empty or blank names, both slash kinds, "..", even
// inside a name, the listed special characters and a tab are refused. `powod` must be filled
// exactly when a name is refused.
TEST(NazwyWzorcow, Odrzucane) {
    const struct {
        const char* nazwa;
        bool dobra;
    } przypadki[] = {
        {"Moj wzor", true}, {"Zlecenie-2", true}, {"Łódź", true},  {"", false},
        {"  ", false},      {"a/b", false},       {"a\\b", false}, {"..", false},
        {"a..b", false},    {"a:b", false},       {"a*b", false},  {"a?b", false},
        {"a\"b", false},    {"a<b", false},       {"a|b", false},  {"a\tb", false},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        QString powod;
        // The literals are UTF-8, hence fromUtf8 for "Łódź".
        EXPECT_EQ(PoprawnaNazwaWzorca(QString::fromUtf8(p.nazwa), &powod), p.dobra);
        EXPECT_EQ(powod.isEmpty(), p.dobra);
    }
}

TEST_F(WzorceTest, NowyKopiujUsunWlasnyWzorzec) {
    const QString d = folderWzorcow() + "/wlasne/kasy";
    plik(d + "/_pusty.$$$", "pusty");
    plik(d + "/stary.fr3", "stary");
    // New from the empty template, also over an existing file.
    ui.wpisy = {QString("stary")};
    EXPECT_TRUE(NowyWzor(d));
    EXPECT_EQ(tresc(d + "/stary.fr3"), "pusty");
    // A refused name creates nothing and says why.
    ui.wpisy = {QString("../poza")};
    // "../poza" would land one level above `d`. The check makes sure no file appears there and a
    // message explains the refusal.
    EXPECT_FALSE(NowyWzor(d));
    EXPECT_FALSE(QFile::exists(folderWzorcow() + "/wlasne/poza.fr3"));
    ASSERT_FALSE(ui.okna().empty());
    // Cancel and an empty name do nothing.
    ui.wpisy = {std::nullopt, QString()};
    // One call uses the cancelled input (nullopt), the other the empty name. Both return false.
    EXPECT_FALSE(NowyWzor(d));
    EXPECT_FALSE(NowyWzor(d));
    // Copy needs a selection.
    ui.wyczysc();
    QObject lista;
    EXPECT_FALSE(KopiujWzor(d, "", &lista));
    ASSERT_EQ(ui.pokazane.size(), 1u);
    EXPECT_EQ(ui.pokazane[0].tekst, "Zaznacz nazwę wzorca do skopiowania");
    EXPECT_EQ(ui.pokazane[0].tytul, "Zaznacz wzorzec");
    ui.wpisy = {QString("kopia")};
    EXPECT_TRUE(KopiujWzor(d, "stary.fr3", &lista));
    EXPECT_EQ(tresc(d + "/kopia.fr3"), "pusty");
    // Delete asks first; a failed delete is reported.
    ui.wyczysc();
    // An empty selection only prompts. Then No keeps the file, Yes deletes it, and a second Yes on
    // the now-missing file fails.
    EXPECT_FALSE(UsunWzor(d, "", &lista));
    EXPECT_EQ(ui.pokazane[0].tekst, "Zaznacz nazwę wzorca do usunięcia");
    ui.odpowiedzi = {mrNo};
    EXPECT_FALSE(UsunWzor(d, "kopia.fr3", &lista));
    EXPECT_TRUE(QFile::exists(d + "/kopia.fr3"));
    ui.odpowiedzi = {mrYes};
    EXPECT_TRUE(UsunWzor(d, "kopia.fr3", &lista));
    EXPECT_FALSE(QFile::exists(d + "/kopia.fr3"));
    ui.wyczysc();
    ui.odpowiedzi = {mrYes};
    EXPECT_FALSE(UsunWzor(d, "kopia.fr3", &lista));
    // Two windows: the confirmation question, then the error about the delete.
    ASSERT_EQ(ui.okna().size(), 2u);
    EXPECT_TRUE(ui.okna()[1].tekst.startsWith("Nie można usunąć pliku"));
}

// Without `_pusty.$$$` in the folder, NowyWzor creates nothing, and no window is shown either.
TEST_F(WzorceTest, NowyBezPustegoWzorcaNicNieTworzy) {
    const QString d = folderWzorcow() + "/wlasne/kasy";
    QDir().mkpath(d);
    ui.wpisy = {QString("nowy")};
    EXPECT_FALSE(NowyWzor(d));
    EXPECT_FALSE(QFile::exists(d + "/nowy.fr3"));
    EXPECT_TRUE(ui.okna().empty());
}

// FolderProgramu points into the test folder, so the factory copy lives under
// program/DefaultReport. For each of three answers, with and without that copy, only Yes with a
// copy replaces the target. Yes without a copy adds a second message naming the missing factory
// path. The original folder is set back at the end.
TEST_F(WzorceTest, PrzywrocDomyslneOdpowiedzIKopiaFabryczna) {
    const QString program = FolderProgramu;
    FolderProgramu = dir.filePath("program/");
    const QString fabryczny = FolderProgramu + "DefaultReport/Test_przywracania.fr3";
    const QString cel = folderWzorcow() + "/Test_przywracania.fr3";
    TDMRaporty* m = UzyjDMRaporty();
    for (int odpowiedz : {mrYes, mrNo, mrCancel}) {
        for (bool jestKopia : {true, false}) {
            SCOPED_TRACE(QString("%1 %2").arg(odpowiedz).arg(jestKopia).toStdString());
            // Removed first so a copy written in an earlier iteration cannot leak into a case
            // without one.
            QFile::remove(fabryczny);
            if (jestKopia) plik(fabryczny, "fabryczny");
            // The target is rewritten every time, so a restore in an earlier iteration cannot make
            // this case pass.
            plik(cel, "zepsuty");
            ui.wyczysc();
            ui.odpowiedzi = {odpowiedz};
            m->PrzywrocDomyslne("Test_przywracania.fr3");
            ASSERT_GE(ui.okna().size(), 1u);
            EXPECT_EQ(ui.okna()[0].tekst,
                      "Czy na pewno chcesz przywrócić domyślny wzorzec dla Test_przywracania.fr3?");
            EXPECT_EQ(ui.okna()[0].tytul, "Pytanie");
            const bool przywrocony = odpowiedz == mrYes && jestKopia;
            EXPECT_EQ(tresc(cel), przywrocony ? "fabryczny" : "zepsuty");
            const bool brak = odpowiedz == mrYes && !jestKopia;
            ASSERT_EQ(ui.okna().size(), brak ? 2u : 1u);
            if (brak) {
                EXPECT_EQ(ui.okna()[1].tekst, "Brak domyślnego wzorca wydruku\r\n" + fabryczny);
                EXPECT_EQ(ui.okna()[1].tytul, "Brak domyślnego wzorca");
            }
        }
    }
    FolderProgramu = program;
}

}  // namespace

}  // namespace rpr::test
