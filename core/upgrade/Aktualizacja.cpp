/*
 * Upgrades the main database file step by step to the version the program needs. ExecUpdate opens
 * the file, takes an exclusive lock, rereads the stored version and asks for confirmation. It then
 * makes a backup copy and runs the registered steps (kroki_, keyed by the version each starts
 * from) up to kWersjaPoKrokach, followed by one folder of SQL scripts per version up to
 * kWymaganaWersjaBazy. Each step or folder commits together with its new version number, so a
 * failure leaves the stored version at the last completed one. The helper routines that steps call
 * work on the same connection con_; DodajKolumne, UtworzTabele, PrzebudujTabele, UruchomPlikSQL
 * and WykonajKrok call forgetSchema after their changes. A compaction hook set through
 * UstawKompaktowanieBazy runs on the closed file only after the whole upgrade succeeded.
 */
#include "core/upgrade/Aktualizacja.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

#include "core/Edycja.h"
#include "core/Funkcje.h"
#include "core/Globalne.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/upgrade/OknoAktualizacji.h"

namespace rpr {

namespace {

// Empty until UstawKompaktowanieBazy sets it; ExecUpdate skips compaction while it is empty.
KompaktowanieBazy g_kompaktowanie;

// Shown when con_.lockExclusive fails, before anything in the file is read or changed.
const QString kBrakWylacznosci = QStringLiteral(
    "Baza Reparanta jest wykorzystywana przez innego użytkownika!\r\n"
    "Aktualizacja bazy danych wymaga wyłącznego dostępu do pliku bazy.\r\n"
    "Poproś, aby inni użytkownicy zakończyli pracę z programem, i uruchom Reparanta ponownie.");

// Prefers the text a Wyjatek carries; any other exception gives its what() decoded as UTF-8.
QString TekstBledu(const std::exception& e) {
    if (const auto* w = dynamic_cast<const Wyjatek*>(&e)) return w->tekst();
    return QString::fromUtf8(e.what());
}

// The application's error box.
void PokazBlad(const QString& tekst) {
    // Falls back to a fixed title when the current edition has none.
    const QString tytul =
        BiezacaEdycja().tytul.isEmpty() ? QStringLiteral("Reparant") : BiezacaEdycja().tytul;
    ui().messageBox(tekst, tytul, mb::Ok | mb::IconStop);
}

// Makes declared types comparable: "text (255)" and "TEXT(255)" both become "TEXT(255)".
QString NormalizujTyp(QString typ) {
    typ.remove(QLatin1Char(' '));
    return typ.toUpper();
}

bool Logiczna(const QString& typ) {
    // True for any spelling of kLogiczna that differs only in letter case or spaces, such as
    // "boolean".
    return NormalizujTyp(typ) == kLogiczna;
}

// A default as an SQL literal, compared without regard to spelling: none and NULL alike,
// TRUE/FALSE as 1/0, outer brackets dropped.
QString NormalizujDomyslna(QString d) {
    d = d.trimmed();
    // Peels any number of enclosing bracket pairs: " ((TRUE)) " becomes "TRUE" and then "1";
    // "(NULL)" becomes empty.
    while (d.startsWith(QLatin1Char('(')) && d.endsWith(QLatin1Char(')')))
        d = d.mid(1, d.size() - 2).trimmed();
    const QString duze = d.toUpper();
    if (duze.isEmpty() || duze == QLatin1String("NULL")) return {};
    // -1 also counts as true, so "-1" and "TRUE" both give "1".
    if (duze == QLatin1String("TRUE") || duze == QLatin1String("-1")) return QStringLiteral("1");
    if (duze == QLatin1String("FALSE")) return QStringLiteral("0");
    // Any other literal, such as 'abc' or 5, keeps its own spelling, only trimmed.
    return d;
}

// Column definition for a requested type: a yes/no column is NOT NULL with a default.
QString DefinicjaKolumny(const QString& typ, const QString& domyslna) {
    // Traces: ("BOOLEAN", "") gives "BOOLEAN NOT NULL DEFAULT 0"; ("TEXT(255)", "'x'") gives
    // "TEXT(255) DEFAULT 'x'"; ("INTEGER", "NULL") gives just "INTEGER". A yes/no type is always
    // written as kLogiczna, whatever spelling was passed.
    const QString d = NormalizujDomyslna(domyslna);
    if (Logiczna(typ))
        return kLogiczna + QStringLiteral(" NOT NULL DEFAULT ") +
               (d.isEmpty() ? QStringLiteral("0") : d);
    return d.isEmpty() ? typ : typ + QStringLiteral(" DEFAULT ") + d;
}

}  // namespace

KompaktowanieBazy UstawKompaktowanieBazy(KompaktowanieBazy kompaktowanie) {
    // Returns the previous hook so a scoped user can put it back, as KompaktowanieBudowy does.
    return std::exchange(g_kompaktowanie, std::move(kompaktowanie));
}

TdmAktualizacje::TdmAktualizacje() {
    // Versions live in the Wersje table, named here as the connection's ownerTable; the four
    // registration functions then fill kroki_ in this order.
    con_.ownerTable = QStringLiteral("Wersje");
    DodajKroki1do10(kroki_);
    DodajKroki11do22(kroki_);
    DodajKrok21(kroki_);
    DodajKroki23do34(kroki_);
}

TdmAktualizacje::~TdmAktualizacje() = default;

// --- The upgrade ----------------------------------------------------------------------------

void TdmAktualizacje::ExecUpdate(const QString& plikBazy, quint16& DBCurVersion, bool& Result) {
    // Results of an earlier call are cleared so pominiete() and plikKopii() describe only this
    // upgrade.
    pominiete_.clear();
    plikKopii_.clear();
    try {
        // A failure to open is shown to the user and reported through Result, not thrown.
        con_.open(plikBazy, db::Connection::Tryb::ReadWrite);
    } catch (const std::exception& e) {
        PokazBlad(TekstBledu(e));
        Result = false;
        return;
    }
    // Without exclusive access nothing is attempted; the connection is closed so the file is left
    // as it was.
    if (!con_.lockExclusive()) {
        con_.close();
        PokazBlad(kBrakWylacznosci);
        Result = false;
        return;
    }
    try {
        // Another workstation may have upgraded the file since the caller read its version.
        const QVariant zapisana = con_.scalar(QStringLiteral("SELECT Wersja FROM Wersje"));
        if (zapisana.isValid()) DBCurVersion = static_cast<quint16>(zapisana.toInt());
        // Already current: the method returns without touching Result, which keeps the caller's
        // value.
        if (DBCurVersion >= kWymaganaWersjaBazy) {
            con_.close();
            return;
        }
        // Confirmation comes before the backup; any answer other than mrOk cancels with Result
        // false.
        if (oknaAktualizacji().SprawdzenieBazy(
                SprawdzParametryAktualizacji(DBCurVersion, FolderProgramu)) != mrOk) {
            Result = false;
            con_.close();
            return;
        }
        // The backup is made before the first change; if it fails, the error is shown by the
        // handler below and nothing is upgraded.
        ZrobKopie(plikBazy);
        // Version 0 is treated as 1, the start of the first step.
        if (DBCurVersion == 0) DBCurVersion = 1;
        // Trace from 1: steps 1 to 34 run, each writing n + 1, and the loop ends with DBCurVersion
        // at 35; a missing step throws.
        for (; DBCurVersion < kWersjaPoKrokach; ++DBCurVersion) WykonajKrok(DBCurVersion);
        Result = true;
        // From 35 the folders 0035, 0036 and 0037 bring the file to 38; UruchomFolderySQL advances
        // DBCurVersion as it goes and shows its own errors.
        if (DBCurVersion < kWymaganaWersjaBazy) Result = UruchomFolderySQL(DBCurVersion);
        if (Result) {
            // The connection is closed first because the hook works on the file itself; the hook's
            // result is not checked here.
            con_.close();
            if (g_kompaktowanie)
                g_kompaktowanie(plikBazy, QDir(FolderProgramu).filePath(kPlikIndeksow));
        }
    } catch (const Przerwanie&) {
        // Przerwanie ends the upgrade without an error box.
        Result = false;
    } catch (const std::exception& e) {
        PokazBlad(TekstBledu(e));
        Result = false;
    }
    // Every exit from the try block passes here.
    con_.close();
}

void TdmAktualizacje::ZrobKopie(const QString& plikBazy) {
    const QFileInfo info(plikBazy);
    // The copy sits beside the database, named by ui().now() in the form yyyyMMdd_hhmmss followed
    // by _bak_bfr_upd.mdb.
    plikKopii_ = info.dir().filePath(ui().now().toString(QStringLiteral("yyyyMMdd_hhmmss")) +
                                     QStringLiteral("_bak_bfr_upd.mdb"));
    QFile zrodlo(plikBazy);
    // An existing copy is never overwritten, so two upgrades started in the same second collide
    // here.
    if (QFile::exists(plikKopii_))
        throw Wyjatek(
            QStringLiteral("Nie można utworzyć kopii bazy danych przed aktualizacją:\r\n%1\r\n"
                           "Plik o tej nazwie już istnieje.")
                .arg(QDir::toNativeSeparators(plikKopii_)));
    if (!zrodlo.copy(plikKopii_))
        throw Wyjatek(
            QStringLiteral("Nie można utworzyć kopii bazy danych przed aktualizacją:\r\n%1\r\n%2")
                .arg(QDir::toNativeSeparators(plikKopii_), zrodlo.errorString()));
}

void TdmAktualizacje::UstawKrok(int wersja, Krok krok) {
    // Replaces any step already registered for that version.
    kroki_[wersja] = std::move(krok);
}

void TdmAktualizacje::UsunKrok(int wersja) {
    // WykonajKrok then throws for that version.
    kroki_.erase(wersja);
}

void TdmAktualizacje::WykonajKrok(int n) {
    // A version with no registered step stops the upgrade with a message naming that version.
    const auto it = kroki_.find(n);
    if (it == kroki_.end())
        throw Wyjatek(
            QStringLiteral(
                "Ta wersja programu nie zawiera kroku aktualizacji bazy danych z wersji %1.")
                .arg(n));
    try {
        // The step's changes, the version write and the commit share one exclusive transaction, so
        // the new version is only committed with the step's work.
        db::Transakcja transakcja(con_, db::Connection::TransMode::Exclusive);
        it->second(*this);
        ZapiszWersje(n + 1);
        transakcja.commit();
    } catch (...) {
        // The step may have changed the schema before failing, so cached schema data is dropped on
        // both paths.
        con_.forgetSchema();
        throw;
    }
    con_.forgetSchema();
}

// --- Routines of the steps ------------------------------------------------------------------

void TdmAktualizacje::WykonajBezBledow(const QString& opis, const std::function<void()>& praca) {
    // Each piece of work gets its own nested transaction, so an error rolls back only that piece.
    con_.beginTrans();
    try {
        praca();
        con_.commitTrans();
    } catch (const std::exception& e) {
        // An error that ended the whole transaction cannot be skipped.
        const bool utracona = sqlite3_get_autocommit(con_.handle()) != 0 && con_.transLevel() > 1;
        con_.rollbackTrans();
        con_.forgetSchema();
        if (utracona) throw;
        // Otherwise the error is recorded as "description: error" and the step goes on.
        pominiete_ << opis.simplified() + QStringLiteral(": ") + TekstBledu(e);
    }
}

void TdmAktualizacje::Wykonaj(const QString& sql, const QVariantList& parametry) {
    // The statement text is the description recorded in pominiete().
    WykonajBezBledow(sql, [&] { con_.execute(sql, parametry); });
}

void TdmAktualizacje::DodajKolumne(const QString& tabela, const QString& kolumna,
                                   const QString& typ, const QString& domyslna) {
    // An existing column is left as it is, even if its type or default differ. Errors here are not
    // skipped; they reach the step.
    if (con_.columnExists(tabela, kolumna)) return;
    con_.executeScript(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                           .arg(tabela, kolumna, DefinicjaKolumny(typ, domyslna)));
    con_.forgetSchema();
    // Rows that exist keep what a column added without a default holds.
    const QString d = NormalizujDomyslna(domyslna);
    // Traces: a yes/no column with "TRUE" has old rows filled with 1 by the ALTER and reset to 0
    // here; "INTEGER" with "5" has old rows reset to NULL, while new rows still get 5.
    if (Logiczna(typ)) {
        if (!d.isEmpty() && d != QLatin1String("0"))
            con_.execute(QStringLiteral("UPDATE %1 SET %2 = 0").arg(tabela, kolumna));
    } else if (!d.isEmpty()) {
        con_.execute(QStringLiteral("UPDATE %1 SET %2 = NULL").arg(tabela, kolumna));
    }
}

void TdmAktualizacje::ZmienKolumne(const QString& tabela, const QString& kolumna,
                                   const QString& typ, const QString& domyslna) {
    // The text only labels a skipped error; the change itself is made by PrzebudujTabele.
    const QString opis = QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 %3")
                             .arg(tabela, kolumna, DefinicjaKolumny(typ, domyslna));
    WykonajBezBledow(opis, [&] {
        const auto info =
            con_.rows(QStringLiteral("SELECT type, dflt_value FROM pragma_table_info(:t) "
                                     "WHERE name = :c COLLATE NOCASE"),
                      {{QStringLiteral("t"), tabela}, {QStringLiteral("c"), kolumna}});
        // A missing table or column throws inside WykonajBezBledow and so is noted as skipped.
        if (info.empty())
            throw Wyjatek(
                QStringLiteral("Brak tabeli %1 lub jej kolumny %2.").arg(tabela, kolumna));
        const QString typDocelowy = Logiczna(typ) ? kLogiczna : typ;
        QString domyslnaDocelowa = NormalizujDomyslna(domyslna);
        if (Logiczna(typ) && domyslnaDocelowa.isEmpty()) domyslnaDocelowa = QStringLiteral("0");
        // Trace: a column declared "boolean" with default "(-1)", asked to become BOOLEAN with
        // "TRUE", normalises to BOOLEAN/1 on both sides, so no rebuild happens.
        if (NormalizujTyp(info[0][0].toString()) == NormalizujTyp(typDocelowy) &&
            NormalizujDomyslna(info[0][1].toString()) == domyslnaDocelowa)
            return;
        PrzebudujTabele(tabela, kolumna, typ, domyslna);
    });
}

// A column's type or default changes by building the table anew: the rows, the keys, the
// autoincrement counter, the indexes and triggers stay; views find the table by its name.
void TdmAktualizacje::PrzebudujTabele(const QString& tabela, const QString& kolumna,
                                      const QString& typ, const QString& domyslna) {
    // The lookup ignores letter case; nazwa then keeps the table's stored spelling for every later
    // statement.
    const auto tabelaInfo =
        con_.rows(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                 "AND name = :t COLLATE NOCASE"),
                  {{QStringLiteral("t"), tabela}});
    if (tabelaInfo.empty()) throw Wyjatek(QStringLiteral("Brak tabeli %1.").arg(tabela));
    const QString nazwa = tabelaInfo[0][0].toString();
    // Found by a text search of the stored CREATE statement.
    const bool autoinc =
        tabelaInfo[0][1].toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    const auto kolumny = con_.rows(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                                                  "FROM pragma_table_info(:t) ORDER BY cid"),
                                   {{QStringLiteral("t"), nazwa}});
    int kluczy = 0;
    // The number of primary key columns decides, below, whether the key is written inline or as a
    // constraint.
    for (const auto& k : kolumny) kluczy += k[4].toInt() > 0 ? 1 : 0;

    QStringList definicje, nazwy, wybor, klucz;
    for (const auto& k : kolumny) {
        const QString n = k[0].toString();
        const bool docelowa = n.compare(kolumna, Qt::CaseInsensitive) == 0;
        QString def = db::CytujNazwe(n) + QLatin1Char(' ');
        if (docelowa) {
            def += DefinicjaKolumny(typ, domyslna);
        } else {
            def += k[1].toString();
            // A single-column key is written inline, the only place SQLite accepts AUTOINCREMENT;
            // a key of several columns becomes a table constraint after the columns.
            if (k[4].toInt() > 0 && kluczy == 1)
                def += autoinc ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT")
                               : QStringLiteral(" PRIMARY KEY");
            if (k[2].toInt() != 0) def += QStringLiteral(" NOT NULL");
            if (!k[3].isNull()) def += QStringLiteral(" DEFAULT ") + k[3].toString();
        }
        if (k[4].toInt() > 0) klucz << db::CytujNazwe(n);
        definicje << def;
        nazwy << db::CytujNazwe(n);
        // The target yes/no column becomes NOT NULL, so its NULLs are copied as 0.
        wybor << (docelowa && Logiczna(typ) ? QStringLiteral("coalesce(%1, 0)").arg(db::CytujNazwe(n))
                                            : db::CytujNazwe(n));
    }
    if (kluczy > 1)
        definicje << QStringLiteral("PRIMARY KEY (%1)").arg(klucz.join(QStringLiteral(", ")));

    QStringList dodatki;
    // Dropping the table drops its indexes and triggers, so their SQL is saved first; automatic
    // indexes have NULL sql and return with the constraints.
    for (const auto& w : con_.rows(
             QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                            "AND tbl_name = :t AND sql IS NOT NULL"),
             {{QStringLiteral("t"), nazwa}}))
        dodatki << w[0].toString();
    QVariant licznik;
    // The table's sqlite_sequence row disappears with the drop, so its value is kept.
    if (autoinc)
        licznik = con_.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = :t"),
                              {{QStringLiteral("t"), nazwa}});

    const QString tymczasowa = QStringLiteral("rpr_przebudowa");
    // With legacy_alter_table ON the rename leaves views and triggers unrewritten; they name the
    // original table, which exists again after the rename.
    con_.executeScript(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    try {
        con_.executeScript(QStringLiteral("CREATE TABLE %1 (%2)")
                               .arg(tymczasowa, definicje.join(QStringLiteral(", "))));
        con_.executeScript(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                               .arg(tymczasowa, nazwy.join(QStringLiteral(", ")),
                                    wybor.join(QStringLiteral(", ")), db::CytujNazwe(nazwa)));
        con_.executeScript(QStringLiteral("DROP TABLE %1").arg(db::CytujNazwe(nazwa)));
        con_.executeScript(
            QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(tymczasowa, db::CytujNazwe(nazwa)));
        // Recreated after the rename so they attach to the new table.
        for (const QString& sql : dodatki) con_.executeScript(sql);
        if (licznik.isValid()) {
            const db::Params p{{QStringLiteral("t"), nazwa}, {QStringLiteral("s"), licznik}};
            // Copying rows may already have made a sqlite_sequence row; max keeps the higher
            // counter, and a row is inserted only when none exists.
            if (con_.execute(
                    QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, :s) WHERE name = :t"),
                    p) == 0)
                con_.execute(
                    QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (:t, :s)"), p);
        }
    } catch (...) {
        con_.executeScript(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        throw;
    }
    con_.executeScript(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    con_.forgetSchema();
}

void TdmAktualizacje::UtworzTabele(const QString& tabela, const QString& kolumny) {
    // An existing table is kept unchanged even if its columns differ.
    if (con_.tableExists(tabela)) return;
    con_.executeScript(QStringLiteral("CREATE TABLE %1 (%2)").arg(tabela, kolumny));
    con_.forgetSchema();
}

void TdmAktualizacje::ZapiszWersje(int n) {
    const db::Params p{{QStringLiteral("w"), n}};
    // Wersje keeps one row: it is updated, or inserted when the table is empty.
    if (con_.execute(QStringLiteral("UPDATE Wersje SET Wersja = :w"), p) == 0)
        con_.execute(QStringLiteral("INSERT INTO Wersje (Wersja) VALUES (:w)"), p);
}

void TdmAktualizacje::Polacz() {
    con_.forgetSchema();
}

QString TdmAktualizacje::PobierzWartosc(const QString& kolumna, const QString& tabela) {
    // Any error, such as a missing column or table, gives an empty string, indistinguishable from
    // an empty value.
    try {
        return con_.scalar(QStringLiteral("SELECT %1 FROM %2").arg(kolumna, tabela)).toString();
    } catch (const std::exception&) {
        return {};
    }
}

// --- Script folders -------------------------------------------------------------------------

QString TdmAktualizacje::FolderSQL(int wersja) {
    // Example: version 35 gives program folder + "sql/0035".
    return QDir(FolderProgramu)
        .filePath(QStringLiteral("sql/") + IntToStrZera(static_cast<quint64>(wersja), 4));
}

void TdmAktualizacje::UruchomPlikSQL(const QString& plik) {
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly))
        throw Wyjatek(QStringLiteral("Nie można odczytać skryptu aktualizacji %1:\r\n%2")
                          .arg(QDir::toNativeSeparators(plik), f.errorString()));
    // The script is read as UTF-8 and run as a whole; a database error is rethrown with the file
    // name.
    const QString sql = QString::fromUtf8(f.readAll());
    try {
        con_.executeScript(sql);
    } catch (const db::BladBazy& e) {
        throw Wyjatek(QStringLiteral("Błąd skryptu aktualizacji %1:\r\n%2")
                          .arg(QDir::toNativeSeparators(plik), e.tekst()));
    }
    con_.forgetSchema();
}

void TdmAktualizacje::DodajKolumnyWersji35() {
    // Each column is added only if missing; CanSQL is a yes/no column, so existing rows get 0.
    DodajKolumne(QStringLiteral("kasy"), QStringLiteral("kSposobUzytkowania"),
                 QStringLiteral("TEXT(255)"));
    DodajKolumne(QStringLiteral("kasy"), QStringLiteral("kWersja"), QStringLiteral("INTEGER"));
    DodajKolumne(QStringLiteral("kasy"), QStringLiteral("kPotwCalosciPlomb"),
                 QStringLiteral("TEXT(255)"));
    DodajKolumne(QStringLiteral("kasy"), QStringLiteral("kWlascicielKasy"),
                 QStringLiteral("TEXT(255)"));
    DodajKolumne(QStringLiteral("TSerwisy"), QStringLiteral("sKierSerwisuID"),
                 QStringLiteral("INTEGER"));
    DodajKolumne(QStringLiteral("TFirmy"), QStringLiteral("fWlasciciel"),
                 QStringLiteral("TEXT(255)"));
    DodajKolumne(QStringLiteral("users"), QStringLiteral("CanSQL"), kLogiczna);
}

bool TdmAktualizacje::UruchomFolderySQL(quint16& wersja) {
    try {
        while (wersja < kWymaganaWersjaBazy) {
            const QDir folder(FolderSQL(wersja));
            // Each version's folder runs in its own exclusive transaction, committed with its
            // version number.
            db::Transakcja transakcja(con_, db::Connection::TransMode::Exclusive);
            // At version 35 the extra columns come first, inside the same transaction.
            if (wersja == kWersjaPoKrokach) DodajKolumnyWersji35();
            // Scripts run in the order of their names.
            const QStringList pliki = folder.exists() ? folder.entryList({QStringLiteral("*.sql")},
                                                                         QDir::Files, QDir::Name)
                                                      : QStringList();
            for (const QString& plik : pliki) UruchomPlikSQL(folder.filePath(plik));
            // After the version 35 scripts, SzefSerwisu gets the connection and every user loses
            // CanSQL, all before the commit.
            if (wersja == kWersjaPoKrokach) {
                oknaAktualizacji().SzefSerwisu(con_);
                con_.execute(QStringLiteral("UPDATE users SET CanSQL = 0"));
            }
            ZapiszWersje(wersja + 1);
            transakcja.commit();
            con_.forgetSchema();
            // wersja advances only after the commit, so after a throw it still names the folder
            // that failed.
            ++wersja;
        }
        return true;
    } catch (const Przerwanie&) {
    } catch (const std::exception& e) {
        PokazBlad(TekstBledu(e));
    }
    // Przerwanie also lands here, returning false without an error box.
    con_.forgetSchema();
    return false;
}

}  // namespace rpr
