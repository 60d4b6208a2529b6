// Upgrade step 21: the tax offices from the reference file us.mdb.

#include <QDir>
#include <QFileInfo>

#include "core/Funkcje.h"
#include "core/Globalne.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/upgrade/Aktualizacja.h"
#include "core/upgrade/OknoAktualizacji.h"

namespace rpr {

namespace {

using A = TdmAktualizacje;

// Caption of both questions this step asks: the one about downloading the file and the one about
// address data.
const QString kPytanie = QStringLiteral("Pytanie");

// The columns of the reference table, with the types of the copy.
const std::pair<const char*, const char*> kKolumnyUsNew[] = {
    {"SERW_ID", "INTEGER"},       {"KOD_US", "TEXT(5)"},     {"NOVITUS_ID", "INTEGER"},
    {"Kod", "TEXT(50)"},          {"Kod_RPR", "TEXT(50)"},   {"Nazwa", "TEXT(200)"},
    {"Ulica", "TEXT(100)"},       {"NrDomu", "TEXT(15)"},    {"KodPocztowy", "TEXT(6)"},
    {"Miejscowosc", "TEXT(100)"}, {"Telefon1", "TEXT(100)"}, {"Fax", "TEXT(100)"},
    {"Email", "TEXT(100)"},       {"NACZELNIK", "TEXT(100)"}};

// The file beside the database; without one, the file shipped beside the program; without
// either, asks for the file while it is missing and downloads it on Yes. The file to read.
QString ZapewnijPlik(const QString& plik) {
    // Empty when FolderProgramu is empty; otherwise the file name is appended with no separator
    // added, so FolderProgramu is expected to end with one.
    const QString dostarczony =
        FolderProgramu.isEmpty() ? QString() : FolderProgramu + QStringLiteral("us.mdb");
    // The shipped copy is used only while the database's folder has no us.mdb; a file beside the
    // database always wins over it.
    if (!QFileInfo::exists(plik) && !dostarczony.isEmpty() && QFileInfo(dostarczony).isFile())
        return dostarczony;
    // Repeats until the file beside the database exists: each failed download asks again, and any
    // answer other than Yes ends the upgrade with Wyjatek.
    while (!QFileInfo::exists(plik)) {
        if (PytanieTakNieAnuluj(QStringLiteral("Brak pliku aktualizacyjnego Urzędów "
                                               "Skarbowych\r\nCzy chcesz go pobrać z internetu?"),
                                kPytanie) != mrYes)
            throw Wyjatek(QStringLiteral("Nie można zaktualizować baz Reparanta"));
        QString blad;
        // A failed download shows its message only when PobierzPlik filled one in; either way the
        // loop then checks for the file again.
        if (!oknaAktualizacji().PobierzPlik(AdresPlikuUrzedow(), plik, blad) && !blad.isEmpty())
            KomunikatBledu(blad, QStringLiteral("Błąd"));
    }
    return plik;
}

// Copies the reference table of the file into `us_new` of the database. Only the known
// columns are read; a file without them is refused.
void KopiujUrzedy(db::Connection& con, const QString& plik) {
    // The three lists follow the order of kKolumnyUsNew, so the SELECT, the CREATE TABLE and the
    // INSERT agree and each row's values bind by position.
    QStringList nazwy, definicje, znaki;
    for (const auto& [k, typ] : kKolumnyUsNew) {
        nazwy << QString::fromLatin1(k);
        definicje << QString::fromLatin1(k) + QLatin1Char(' ') + QString::fromLatin1(typ);
        znaki << QStringLiteral("?");
    }
    db::Connection zrodlo;
    std::vector<std::vector<QVariant>> wiersze;
    try {
        // All rows are read into memory while the source is open; a failure to open it, or a table
        // or column it lacks, becomes one Wyjatek that names the file and asks the user to delete
        // it.
        zrodlo.open(plik, db::Connection::Tryb::ReadOnly);
        wiersze = zrodlo.rows(
            QStringLiteral("SELECT %1 FROM us_new").arg(nazwy.join(QStringLiteral(", "))));
    } catch (const std::exception& e) {
        // Keeps the text of a Wyjatek and falls back to what() for any other exception.
        const auto* w = dynamic_cast<const Wyjatek*>(&e);
        throw Wyjatek(
            QStringLiteral("Plik aktualizacyjny Urzędów Skarbowych %1 jest "
                           "nieprawidłowy:\r\n%2\r\nUsuń go i uruchom Reparanta ponownie.")
                .arg(QDir::toNativeSeparators(plik), w ? w->tekst() : QString::fromUtf8(e.what())));
    }
    zrodlo.close();
    // The table is created only after a successful read, so a refused file leaves no us_new in the
    // database.
    con.executeScript(
        QStringLiteral("CREATE TABLE us_new (%1)").arg(definicje.join(QStringLiteral(", "))));
    con.forgetSchema();
    db::Statement wstaw =
        con.prepare(QStringLiteral("INSERT INTO us_new (%1) VALUES (%2)")
                        .arg(nazwy.join(QStringLiteral(", ")), znaki.join(QStringLiteral(", "))));
    for (const auto& w : wiersze) {
        // Resetting before each row lets the one prepared INSERT serve every row read.
        wstaw.reset();
        wstaw.bind(QVariantList(w.begin(), w.end()));
        wstaw.step();
    }
}

// SET list of codes and contact data; n is the alias of us_new in each UPDATE below.
const char* const kDaneKontaktowe =
    "tUsKod_US = n.KOD_US, NovitusID = n.NOVITUS_ID, tUsEmail = n.Email, "
    "Telefon1 = n.Telefon1, Fax = n.Fax, tUsNaczelnik = n.NACZELNIK";
// SET list of name and address data, written only when the user agrees to it.
const char* const kDaneAdresowe =
    "Nazwa = n.Nazwa, Ulica = n.Ulica, NrDomu = n.NrDomu, KodPocztowy = n.KodPocztowy, "
    "Miejscowosc = n.Miejscowosc, Kod = n.Kod";

// Order: widen and add columns, copy the file into us_new, update offices 1 to 357 by key, then
// the users' offices by Kod, let the user link the rest, and finally insert each office of us_new
// that has no matching tUsKod_US in us.
void Krok21(A& a) {
    a.Polacz();
    auto& con = a.Con();
    const QString plik =
        ZapewnijPlik(QFileInfo(con.path()).dir().filePath(QStringLiteral("us.mdb")));

    // The widened columns take TEXT(100), the declaration us_new gives Telefon1, Fax, Ulica and
    // Miejscowosc.
    for (const char* k : {"Telefon1", "Telefon2", "Fax", "Ulica", "Miejscowosc"})
        a.ZmienKolumne("us", k, "TEXT(100)");
    a.DodajKolumne("tFirmy", "tFirmyKod_US", "TEXT(5)");
    a.DodajKolumne("us", "tUsNaczelnik", "TEXT(100)");
    a.DodajKolumne("us", "tUsKod_US", "TEXT(5)");
    a.DodajKolumne("us", "tUsEmail", "TEXT(100)");

    // Drops a us_new left by an earlier run, since KopiujUrzedy creates it without IF NOT EXISTS
    // and this step does not drop it at the end.
    a.Wykonaj("DROP TABLE IF EXISTS us_new");
    KopiujUrzedy(con, plik);

    // The offices shipped with the program are matched by their key.
    const QString kontakty = QString::fromLatin1(kDaneKontaktowe);
    const QString adresy = QString::fromLatin1(kDaneAdresowe);
    // Keys up to 357 are the offices shipped with the program; rows above 357 are the users' own
    // and are matched by code further down.
    a.Wykonaj(QStringLiteral("UPDATE us SET %1 FROM us_new AS n WHERE us.Id = n.SERW_ID "
                             "AND us.Id < 358")
                  .arg(kontakty));
    // Asked once: the answer decides whether names and addresses are overwritten both here and in
    // the match by code, and it is passed on to the linking window.
    const bool wszystkieDane =
        PytanieTakNie(QStringLiteral("Czy aktualizować też wszystkie dane adresowe Urzedów "
                                     "Skarbowych?\r\nRównież te wcześniej wpisane / "
                                     "poprawiane?\r\nTakie jak Nazwa, Dane adresowe, kod "
                                     "pocztowy."),
                      kPytanie) == mrYes;
    if (wszystkieDane)
        a.Wykonaj(QStringLiteral("UPDATE us SET %1 FROM us_new AS n WHERE us.Id = n.SERW_ID "
                                 "AND us.Id < 358")
                      .arg(adresy));

    // Offices of the users by their code.
    a.Wykonaj(QStringLiteral("UPDATE us SET %1 FROM us_new AS n WHERE us.Kod = n.Kod_RPR "
                             "AND us.tUsKod_US IS NULL AND n.Kod_RPR IS NOT NULL")
                  .arg(wszystkieDane ? kontakty + QStringLiteral(", ") + adresy : kontakty));

    // The rest are linked by the user.
    const int doPowiazania = con.scalar(QStringLiteral("SELECT count(*) FROM us WHERE Id > 357 AND "
                                                       "(tUsKod_US = '' OR tUsKod_US IS NULL)"))
                                 .toInt();
    // Any user office above 357 whose tUsKod_US is still null or empty must be linked in the
    // window; a missing window or a result other than OK stops the upgrade.
    if (doPowiazania > 0) {
        PowiazanieUrzedow* okno = powiazanieUrzedow();
        if (!okno || okno->Powiaz(con, wszystkieDane) != mrOk)
            throw Wyjatek(QStringLiteral("Nie zaktualizowano poprawnie Urzędów Skarbowych"));
    }

    // Offices of the list still missing.
    a.Wykonaj(
        "INSERT INTO us (tUsKod_US, NovitusID, Kod, tUsEmail, Fax, Telefon1, tUsNaczelnik, Nazwa, "
        "Ulica, NrDomu, KodPocztowy, Miejscowosc) SELECT us_new.KOD_US, us_new.NOVITUS_ID, "
        "us_new.Kod, us_new.Email, us_new.Fax, us_new.Telefon1, us_new.NACZELNIK, us_new.Nazwa, "
        "us_new.Ulica, us_new.NrDomu, us_new.KodPocztowy, us_new.Miejscowosc FROM us_new "
        "LEFT JOIN us ON us_new.KOD_US = us.tUsKod_US WHERE us.tUsKod_US IS NULL");
}

}  // namespace

// Registers the step under version 21; an entry already at 21 is replaced.
void DodajKrok21(std::map<int, TdmAktualizacje::Krok>& kroki) {
    kroki[21] = Krok21;
}

}  // namespace rpr
