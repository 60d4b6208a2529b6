/*
 * Tests upgrade step 21, which fills the office table us from a reference file and raises the
 * stored version from 21 to 22. Each test starts from a fresh version-21 database with three
 * offices. It also gets a local HTTP server serving a five-office reference file built in SetUp,
 * and a ScriptedUi that answers questions in order and records their texts and titles.
 * PowiazanieTestowe stands in for the linking dialog for the whole fixture and links office 359
 * when it returns OK. krok() runs the step and turns a thrown Wyjatek into its text, so an empty
 * result means success. The last three tests drive PobieraniePliku and AdresPlikuUrzedow directly.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "BazaTestowa.h"
#include "core/Globalne.h"
#include "core/Pobieranie.h"
#include "core/UiServices.h"
#include "core/Ustawienia.h"
#include "core/upgrade/OknoAktualizacji.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"
#include "support/SerwerHttp.h"
#include "support/TestEnv.h"

using namespace rpr;
using namespace rpr::test;

namespace {

const QVariant N;  // Null

// Five offices of the reference list: one shipped with the program (key 7), one that a user
// added under its code, one that only the user can link, and two new ones.
const QList<QVariantList> kPlikPieciuUrzedow = {
    {7, "1206", 107, "1206", "KRK1", "Pierwszy Urząd Skarbowy w Krakowie", "Wrocławska", "20",
     "30-006", "Kraków", "12 111 11 11", "12 111 11 12", "us1206@example.pl", "Jan Naczelny"},
    {400, "1008", 108, "1008", "LDZ-B", "Urząd Skarbowy Łódź-Bałuty", "Wólczańska", "1", "90-001",
     "Łódź", "42 222 22 22", "42 222 22 23", "us1008@example.pl", "Anna Kierownik"},
    {401, "0207", 301, "0207", N, "Urząd Skarbowy Wrocław-Fabryczna", "Legnicka", "5", "50-000",
     "Wrocław", "71 333 33 33", N, "us0207@example.pl", "Piotr Wrocławski"},
    {402, "1471", 402, "1471", N, "Trzeci Urząd Skarbowy Warszawa-Śródmieście", "Lindleya", "14",
     "02-013", "Warszawa", "22 444 44 44", N, "us1471@example.pl", "Ewa Stołeczna"},
    {403, "2206", 403, "2206", "GDY", "Urząd Skarbowy w Gdyni", "Śląska", "49", "81-310", "Gdynia",
     "58 555 55 55", N, "us2206@example.pl", "Marek Morski"},
};

// The linking dialog as the user would use it: the office of Wrocław gets its code.
class PowiazanieTestowe : public PowiazanieUrzedow {
public:
    // Registers this object as the linking dialog and keeps the one UstawPowiazanieUrzedow
    // returned; the destructor puts that one back, so nothing of this fixture stays registered
    // after a test.
    PowiazanieTestowe() : poprzednie_(UstawPowiazanieUrzedow(this)) {}
    ~PowiazanieTestowe() override { UstawPowiazanieUrzedow(poprzednie_); }
    // Records each call's wszystkieDane flag. On mrOk it gives office 359 (code WRO-X, matching no
    // list row) the code 0207 and NovitusID 301 of the Wrocław row, as a user would in the dialog,
    // then returns wynik.
    int Powiaz(db::Connection& con, bool wszystkieDane) override {
        wywolania.push_back(wszystkieDane);
        if (wynik == mrOk)
            con.execute(
                QStringLiteral("UPDATE us SET tUsKod_US = '0207', NovitusID = 301 "
                               "WHERE Id = 359"));
        return wynik;
    }
    // What Powiaz returns; mrCancel makes the step fail with its own message.
    int wynik = mrOk;
    std::vector<bool> wywolania;

private:
    PowiazanieUrzedow* poprzednie_;
};

class Krok21 : public ::testing::Test {
protected:
    // Rebuilds everything, so looping tests call it again to reset. It creates a version-21
    // database in dane with offices 7, 358 and 359: 358's Kod LDZ-B equals row 400's fifth value,
    // and 359's WRO-X matches nothing. No us.mdb is left beside it, SerwerProducenta points at the
    // local server, and the server answers with the bytes of a reference file.
    void SetUp() override {
        QDir(env.sciezka(QStringLiteral("dane"))).removeRecursively();
        QDir().mkpath(env.sciezka(QStringLiteral("dane")));
        plik = env.sciezka(QStringLiteral("dane/reparant.mdb"));
        plikUs = env.sciezka(QStringLiteral("dane/us.mdb"));
        UtworzBazeWWersji(plik, 21);
        QFile::remove(plikUs);
        db::Connection c;
        c.open(plik);
        c.executeScript(QStringLiteral(
            "INSERT INTO us (Id, Kod, Nazwa, Ulica, KodPocztowy, Miejscowosc, Telefon1) VALUES "
            "(7, '1206', 'US Kraków (stary)', 'Stara', '30-000', 'Kraków', 'stary'), "
            "(358, 'LDZ-B', 'Mój US Łódź', 'Moja', '90-000', 'Łódź', NULL), "
            "(359, 'WRO-X', 'Mój US Wrocław', 'Inna', '50-000', 'Wrocław', NULL)"));
        c.close();
        OtworzUstawieniaWspolne()->setValue(QStringLiteral("SerwerProducenta"),
                                            serwer.adres().toString());
        // The reference file is written outside dane, so the step can only get it beside the
        // database by downloading it.
        const QString wzor = env.sciezka(QStringLiteral("wzor_us.mdb"));
        QFile::remove(wzor);
        UtworzPlikUrzedow(wzor, kPlikPieciuUrzedow);
        QFile f(wzor);
        f.open(QIODevice::ReadOnly);
        serwer.tresc = f.readAll();
    }
    // Runs step 21; the error text when it fails.
    QString krok() {
        // A fresh TdmAktualizacje opened on plik each call, so nothing is carried between runs of
        // the step.
        TdmAktualizacje a;
        Otworz(a, plik);
        try {
            a.WykonajKrok(21);
        } catch (const Wyjatek& e) {
            return e.tekst();
        }
        return {};
    }
    QStringList tytuly() const {
        QStringList t;
        for (const auto& p : ui.okna()) t << p.tytul;
        return t;
    }
    // Hidden files are listed too, so any leftover file starting with us fails the checks that use
    // this list.
    QStringList plikiDanych() const {
        return QDir(env.sciezka(QStringLiteral("dane")))
            .entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    TestEnv env;
    ScriptedUi ui;
    SerwerHttp serwer;
    // Declared after ui and serwer, so it is destroyed before them; while it lives, every run of
    // the step uses it as the linking dialog.
    PowiazanieTestowe powiazanie;
    QString plik, plikUs;
};

const QString kPytanieOPobranie = QStringLiteral(
    "Brak pliku aktualizacyjnego Urzędów Skarbowych\r\nCzy chcesz go pobrać z internetu?");
const QString kPytanieOAdresy = QStringLiteral(
    "Czy aktualizować też wszystkie dane adresowe Urzedów Skarbowych?\r\nRównież te wcześniej "
    "wpisane / poprawiane?\r\nTakie jak Nazwa, Dane adresowe, kod pocztowy.");

}  // namespace

// The file is downloaded after the question, copied, and every kind of office is brought up to
// date; the address question decides whether names and addresses follow the list.
TEST_F(Krok21, UrzedyZPobranegoPliku) {
    struct Przypadek {
        const char* opis;
        QString sql;
        QVariant tak;
        QVariant nie;
    };
    // Each case pairs a query with its expected text for Yes and for No to the address question;
    // only the two address cases differ. Office 359 keeps its own name because linking sets only
    // code and NovitusID. The total stays 5 because list row 401 goes to office 359 and only 402
    // and 403 are added. 1613 equals 7+400+401+402+403, the first values of the five list rows.
    const Przypadek przypadki[] = {
        {"wbudowany: kod i kontakty",
         "SELECT tUsKod_US || '|' || NovitusID || '|' || tUsEmail || "
         "'|' || Telefon1 || '|' || Fax || '|' || tUsNaczelnik FROM us "
         "WHERE Id = 7",
         "1206|107|us1206@example.pl|12 111 11 11|12 111 11 12|Jan Naczelny",
         "1206|107|us1206@example.pl|12 111 11 11|12 111 11 12|Jan Naczelny"},
        {"wbudowany: adres",
         "SELECT Nazwa || '|' || Ulica || '|' || KodPocztowy FROM us WHERE Id = 7",
         "Pierwszy Urząd Skarbowy w Krakowie|Wrocławska|30-006", "US Kraków (stary)|Stara|30-000"},
        {"własny po kodzie: kod i kontakty",
         "SELECT tUsKod_US || '|' || NovitusID || '|' || tUsNaczelnik FROM us WHERE Id = 358",
         "1008|108|Anna Kierownik", "1008|108|Anna Kierownik"},
        {"własny po kodzie: adres", "SELECT Nazwa || '|' || Kod FROM us WHERE Id = 358",
         "Urząd Skarbowy Łódź-Bałuty|1008", "Mój US Łódź|LDZ-B"},
        {"własny powiązany w oknie", "SELECT tUsKod_US || '|' || Nazwa FROM us WHERE Id = 359",
         "0207|Mój US Wrocław", "0207|Mój US Wrocław"},
        {"nowe urzędy dopisane",
         "SELECT group_concat(tUsKod_US || ':' || Nazwa || ':' || Miejscowosc, ';') FROM "
         "(SELECT * FROM us WHERE Id > 359 ORDER BY tUsKod_US)",
         "1471:Trzeci Urząd Skarbowy Warszawa-Śródmieście:Warszawa;2206:Urząd Skarbowy w "
         "Gdyni:Gdynia",
         "1471:Trzeci Urząd Skarbowy Warszawa-Śródmieście:Warszawa;2206:Urząd Skarbowy w "
         "Gdyni:Gdynia"},
        {"urzędów razem", "SELECT count(*) FROM us", 5, 5},
        {"kopia listy", "SELECT count(*) || ',' || sum(SERW_ID) FROM us_new", "5,1613", "5,1613"},
    };
    // Each answer runs on a rebuilt fixture: SetUp is called again and the UI log, linking calls
    // and server requests are cleared, since the fixture's SetUp already ran once before the body.
    for (int odpowiedz : {mrYes, mrNo}) {
        SCOPED_TRACE(odpowiedz == mrYes ? "Tak" : "Nie");
        SetUp();
        ui.wyczysc();
        powiazanie.wywolania.clear();
        serwer.zadania.clear();
        // The first Yes agrees to the download; the second answer goes to the address question.
        ui.odpowiedzi = {mrYes, odpowiedz};
        EXPECT_EQ(krok(), QString());
        ASSERT_EQ(ui.teksty(), (QStringList{kPytanieOPobranie, kPytanieOAdresy}));
        EXPECT_EQ(tytuly(), (QStringList{QStringLiteral("Pytanie"), QStringLiteral("Pytanie")}));
        EXPECT_EQ(serwer.zadania, QStringList{QStringLiteral("/reparant/us.mdb")});
        // Exactly one linking call, whose wszystkieDane flag mirrors the address answer.
        EXPECT_EQ(powiazanie.wywolania, std::vector<bool>{odpowiedz == mrYes});
        EXPECT_EQ(WersjaBazy(plik), 22);
        db::Connection c;
        c.open(plik);
        for (const auto& p : przypadki) {
            EXPECT_EQ(c.scalar(p.sql).toString(), (odpowiedz == mrYes ? p.tak : p.nie).toString())
                << p.opis;
        }
    }
}

// With the file beside the database nothing is downloaded and nobody is asked about it.
TEST_F(Krok21, PlikObokBazyBezPytaniaOPobranie) {
    // With us.mdb already beside the database, the address question is the only one asked.
    UtworzPlikUrzedow(plikUs, kPlikPieciuUrzedow);
    ui.odpowiedzi = {mrNo};
    EXPECT_EQ(krok(), QString());
    EXPECT_EQ(ui.teksty(), QStringList{kPytanieOAdresy});
    EXPECT_TRUE(serwer.zadania.isEmpty());
    EXPECT_EQ(WersjaBazy(plik), 22);
}

// Without a file beside the database the one shipped beside the program is read, and nothing is
// downloaded or copied; a file beside the database still comes first.
TEST_F(Krok21, PlikProgramuGdyBrakPlikuObokBazy) {
    // FolderProgramu is pointed at a temporary program folder holding the list and restored at the
    // end.
    const QString program = env.sciezka(QStringLiteral("program/"));
    QDir().mkpath(program);
    UtworzPlikUrzedow(program + QStringLiteral("us.mdb"), kPlikPieciuUrzedow);
    const QString poprzedni = FolderProgramu;
    FolderProgramu = program;
    // Counts us_new rows, which shows which file the step read: 5 for the program's list, 1 for
    // the one-row file.
    const auto listaWBazie = [&] {
        db::Connection c;
        c.open(plik, db::Connection::Tryb::ReadOnly);
        return c.scalar(QStringLiteral("SELECT count(*) FROM us_new")).toInt();
    };
    ui.odpowiedzi = {mrNo};
    EXPECT_EQ(krok(), QString());
    EXPECT_EQ(ui.teksty(), QStringList{kPytanieOAdresy});
    EXPECT_TRUE(serwer.zadania.isEmpty());
    // The program's file is read where it is; no copy appears beside the database.
    EXPECT_FALSE(QFile::exists(plikUs));
    EXPECT_EQ(listaWBazie(), 5);

    SetUp();
    ui.wyczysc();
    // A one-row file (the Wrocław row) beside the database must win over the five-row program
    // file, so us_new then holds 1 row.
    UtworzPlikUrzedow(plikUs, {kPlikPieciuUrzedow[2]});
    ui.odpowiedzi = {mrNo};
    EXPECT_EQ(krok(), QString());
    EXPECT_EQ(listaWBazie(), 1);
    FolderProgramu = poprzedni;
}

// Refusing the download fails the upgrade; nothing of the step stays.
TEST_F(Krok21, OdmowaPobrania) {
    // No and Cancel to the download question fail the step the same way; the database stays at 21
    // and no file appears.
    for (int odpowiedz : {mrNo, mrCancel}) {
        ui.wyczysc();
        ui.odpowiedzi = {odpowiedz};
        EXPECT_EQ(krok(), QStringLiteral("Nie można zaktualizować baz Reparanta"));
        EXPECT_EQ(ui.teksty(), QStringList{kPytanieOPobranie});
        EXPECT_TRUE(serwer.zadania.isEmpty());
        EXPECT_EQ(WersjaBazy(plik), 21);
        EXPECT_FALSE(QFile::exists(plikUs));
    }
}

// A failed download shows why, leaves no file and asks again.
TEST_F(Krok21, NieudanePobranieNieZostawiaPliku) {
    serwer.status = 404;
    serwer.tresc = "brak";
    // Yes to the download, OK to the error box, then No when asked again, which ends the step with
    // the refusal message.
    ui.odpowiedzi = {mrYes, mrOk, mrNo};
    EXPECT_EQ(krok(), QStringLiteral("Nie można zaktualizować baz Reparanta"));
    ASSERT_EQ(tytuly(), (QStringList{QStringLiteral("Pytanie"), QStringLiteral("Błąd"),
                                     QStringLiteral("Pytanie")}));
    // The error box, the second window, must mention the HTTP status.
    EXPECT_NE(ui.okna()[1].tekst.indexOf(QStringLiteral("404")), -1)
        << ui.okna()[1].tekst.toStdString();
    EXPECT_FALSE(QFile::exists(plikUs));
    for (const QString& p : plikiDanych())
        EXPECT_FALSE(p.startsWith(QStringLiteral("us"))) << p.toStdString();
}

// A file that is no reference file is refused with a message naming it.
TEST_F(Krok21, NiepoprawnyPlik) {
    // Two bad contents are written over us.mdb: text that is no database, and a real database
    // whose us_new has only SERW_ID and Nazwa.
    struct Przypadek {
        const char* opis;
        QByteArray tresc;
    };
    const QString inna = env.sciezka(QStringLiteral("inna.mdb"));
    {
        // The connection lives in a nested scope, so it is closed before the file's bytes are
        // read.
        db::Connection c;
        c.open(inna, db::Connection::Tryb::Create);
        c.executeScript(QStringLiteral("CREATE TABLE us_new (SERW_ID INTEGER, Nazwa TEXT(10))"));
    }
    QFile f(inna);
    f.open(QIODevice::ReadOnly);
    const Przypadek przypadki[] = {{"nie baza", "to nie jest baza danych"},
                                   {"brak kolumn", f.readAll()}};
    for (const auto& p : przypadki) {
        QFile w(plikUs);
        // Truncate so the second case keeps no bytes of the first.
        ASSERT_TRUE(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
        w.write(p.tresc);
        w.close();
        ui.wyczysc();
        const QString blad = krok();
        // Only the start of the message is fixed: the path in native separators followed by a
        // colon; the reason after it is not checked.
        EXPECT_TRUE(blad.startsWith(QStringLiteral("Plik aktualizacyjny Urzędów Skarbowych ") +
                                    QDir::toNativeSeparators(plikUs) +
                                    QStringLiteral(" jest nieprawidłowy:")))
            << p.opis << ": " << blad.toStdString();
        EXPECT_EQ(WersjaBazy(plik), 21) << p.opis;
    }
}

// The linking dialog: not shown when every office is linked; closed without OK it fails the step.
TEST_F(Krok21, OknoPowiazan) {
    UtworzPlikUrzedow(plikUs, kPlikPieciuUrzedow);
    // Cancel from the dialog fails the step; the Yes answer shows up as a single call with
    // wszystkieDane true.
    powiazanie.wynik = mrCancel;
    ui.odpowiedzi = {mrYes};
    EXPECT_EQ(krok(), QStringLiteral("Nie zaktualizowano poprawnie Urzędów Skarbowych"));
    EXPECT_EQ(powiazanie.wywolania, std::vector<bool>{true});
    EXPECT_EQ(WersjaBazy(plik), 21);

    {
        db::Connection c;
        c.open(plik);
        // With office 359 gone every office matches the list, so the dialog is not called and the
        // step completes with the address answer No.
        c.execute(QStringLiteral("DELETE FROM us WHERE Id = 359"));
    }
    powiazanie.wywolania.clear();
    ui.odpowiedzi = {mrNo};
    EXPECT_EQ(krok(), QString());
    EXPECT_TRUE(powiazanie.wywolania.empty());
    EXPECT_EQ(WersjaBazy(plik), 22);
}

// Without the dialog (a program without windows) offices to link fail the step.
TEST_F(Krok21, BezOknaPowiazan) {
    UtworzPlikUrzedow(plikUs, kPlikPieciuUrzedow);
    // nullptr stands for a program without windows. The returned dialog, this fixture's
    // PowiazanieTestowe, is put back before the test ends.
    PowiazanieUrzedow* poprzednie = UstawPowiazanieUrzedow(nullptr);
    ui.odpowiedzi = {mrNo};
    EXPECT_EQ(krok(), QStringLiteral("Nie zaktualizowano poprawnie Urzędów Skarbowych"));
    UstawPowiazanieUrzedow(poprzednie);
}

// --- The download itself ---------------------------------------------------------------------

TEST_F(Krok21, PrzerwanePobranieNieZostawiaPliku) {
    // The server sends the body in parts. The handler checks that every progress report carries
    // the full size, and queues anuluj once 1000 bytes have arrived. The cancel then runs from the
    // event loop after the handler returns, and ostatnio must end at exactly 1000.
    serwer.tryb = SerwerHttp::Tryb::Czesc;
    serwer.czesc = 1000;
    PobieraniePliku p(serwer.adres(QStringLiteral("/reparant/us.mdb")), plikUs);
    qint64 ostatnio = 0;
    QObject::connect(&p, &PobieraniePliku::postep, &p, [&](qint64 pobrano, qint64 calosc) {
        ostatnio = pobrano;
        EXPECT_EQ(calosc, serwer.tresc.size());
        if (pobrano >= 1000)
            QMetaObject::invokeMethod(&p, &PobieraniePliku::anuluj, Qt::QueuedConnection);
    });
    // A cancelled download reports failure and anulowane, and leaves no us* file in the data
    // folder.
    EXPECT_FALSE(p.pobierz());
    EXPECT_TRUE(p.anulowane());
    EXPECT_EQ(ostatnio, 1000);
    EXPECT_FALSE(QFile::exists(plikUs));
    for (const QString& n : plikiDanych())
        EXPECT_FALSE(n.startsWith(QStringLiteral("us"))) << n.toStdString();
}

TEST_F(Krok21, SerwerMilczyPrzezLimitCzasu) {
    serwer.tryb = SerwerHttp::Tryb::Milczy;
    // A server that never answers is cut off by the limit given as the third argument: the
    // download fails with an error text and does not count as cancelled.
    PobieraniePliku p(serwer.adres(QStringLiteral("/reparant/us.mdb")), plikUs, 200);
    EXPECT_FALSE(p.pobierz());
    EXPECT_FALSE(p.anulowane());
    EXPECT_FALSE(p.blad().isEmpty());
    EXPECT_FALSE(QFile::exists(plikUs));
}

TEST_F(Krok21, AdresPlikuNaSerwerzeProducenta) {
    OtworzUstawieniaWspolne()->remove(QStringLiteral("SerwerProducenta"));
    EXPECT_EQ(AdresPlikuUrzedow().scheme(), QStringLiteral("https"));
    EXPECT_EQ(AdresPlikuUrzedow().path(), QStringLiteral("/reparant/us.mdb"));
    OtworzUstawieniaWspolne()->setValue(QStringLiteral("SerwerProducenta"),
                                        QStringLiteral("https://serwer.example/pliki/"));
    EXPECT_EQ(AdresPlikuUrzedow().toString(),
              QStringLiteral("https://serwer.example/pliki/reparant/us.mdb"));
}
