#include "SkryptyNazw.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "core/Wyjatki.h"
#include "core/db/Connection.h"

namespace rpr {

namespace {

// One generated object: the view name, the prefix added to its columns, the base table it reads
// and the version folder for its scripts. Entries may share a table; each still gets its own view
// and triggers.
struct Obiekt {
    const char* nazwa;
    const char* prefiks;
    const char* tabela;
    const char* folder;
};

// In the order of their scripts. The technicians and the service company come with version 35:
// the manager dialog after that version's scripts reads them.
const Obiekt kObiekty[] = {
    {"sSerwisy", "s", "TSerwisy", "0035"},
    {"rprReparanci", "rpr", "Reparanci", "0035"},
    {"rpr_Reparanci", "rpr", "Reparanci", "0035"},
    {"k_Kasy", "k", "kasy", "0036"},
    {"kKasy", "k", "kasy", "0036"},
    {"f_Firmy", "f", "TFirmy", "0036"},
    {"mi_MInstal", "mi", "TMInstal", "0036"},
    {"mk_ModeleKas", "mk", "kasy_typ", "0036"},
    {"lg_Legitymacje", "lg", "Legitymacje", "0036"},
    {"lgLegitymacje", "lg", "Legitymacje", "0036"},
    {"hp_HistPrzegl", "hp", "HistPrzegladow", "0036"},
    {"upr_Uprawnienia", "upr", "Uprawnienia", "0036"},
    {"pr_Producent", "pr", "Producent", "0036"},
};

// Columns of the old tables that already carry their prefix.
const QStringList kZPrefiksem = {
    QStringLiteral("kSposobUzytkowania"), QStringLiteral("kWersja"),
    QStringLiteral("kPotwCalosciPlomb"),  QStringLiteral("kWlascicielKasy"),
    QStringLiteral("sKierSerwisuID"),     QStringLiteral("fWlasciciel")};

// Gives the view's name for one base-table column. A key keeps its name, except in HistPrzegladow,
// where it becomes ID. Listed columns and hp columns of HistPrzegladow also keep their names. In
// kasy, tKasyNumer becomes kNumer. Any other column takes the prefix, so Nazwa in TFirmy with
// prefix f becomes fNazwa.
QString NazwaPrefiksowa(const QString& tabela, const QString& prefiks, const QString& kolumna,
                        bool klucz) {
    if (klucz) return tabela == QLatin1String("HistPrzegladow") ? QStringLiteral("ID") : kolumna;
    if (kZPrefiksem.contains(kolumna)) return kolumna;
    if (tabela == QLatin1String("kasy") && kolumna.startsWith(QLatin1String("tKasy")))
        return QStringLiteral("k") + kolumna.mid(5);
    if (tabela == QLatin1String("HistPrzegladow") && kolumna.startsWith(QLatin1String("hp")))
        return kolumna;
    return prefiks + kolumna;
}

// One column as read from the table: its name there, its name in the view, its default text and
// whether it belongs to the primary key.
struct Kolumna {
    QString stara;
    QString nowa;
    QString domyslna;  // SQL literal, empty when none
    bool klucz = false;
};

// Replaces the file's whole content with the UTF-8 text, throwing Wyjatek with the reason when the
// file cannot be opened.
void Zapisz(const QString& plik, const QString& tresc) {
    QFile f(plik);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Wyjatek(QStringLiteral("Nie można zapisać %1: %2").arg(plik, f.errorString()));
    f.write(tresc.toUtf8());
}

}  // namespace

void ZapiszSkryptyNazw(db::Connection& con, const QString& folderSql) {
    // Matches only generated names (10 to 99, a letter a to d, an underscore), so hand-written
    // scripts in the same folders are kept.
    const QRegularExpression wygenerowany(QStringLiteral("^[1-9][0-9][a-d]_.*\\.sql$"));
    for (const char* f : {"0035", "0036", "0037"}) {
        QDir folder(QDir(folderSql).filePath(QString::fromLatin1(f)));
        folder.mkpath(QStringLiteral("."));
        for (const QString& p : folder.entryList({QStringLiteral("*.sql")}, QDir::Files))
            if (wygenerowany.match(p).hasMatch()) folder.remove(p);
    }
    int nr = 10;
    for (const Obiekt& o : kObiekty) {
        const QString nazwa = QString::fromLatin1(o.nazwa);
        const QString tabela = QString::fromLatin1(o.tabela);
        const QString prefiks = QString::fromLatin1(o.prefiks);
        std::vector<Kolumna> kolumny;
        // Reading in cid order keeps the view list, the insert list and the update list in the
        // same column order.
        for (const auto& w : con.rows(QStringLiteral("SELECT name, dflt_value, pk FROM "
                                                     "pragma_table_info(:t) ORDER BY cid"),
                                      {{QStringLiteral("t"), tabela}})) {
            Kolumna k;
            k.stara = w[0].toString();
            k.klucz = w[2].toInt() > 0;
            k.nowa = NazwaPrefiksowa(tabela, prefiks, k.stara, k.klucz);
            k.domyslna = w[1].toString();
            kolumny.push_back(k);
        }
        // No rows means the table does not exist in the version-35 database.
        if (kolumny.empty()) throw Wyjatek(QStringLiteral("Brak tabeli %1.").arg(tabela));
        QString klucz, kluczWidoku;
        QStringList wybor, stare, nowe, przypisania;
        for (const Kolumna& k : kolumny) {
            // With a composite key, the last key column read is the one the update and delete
            // triggers match on.
            if (k.klucz) {
                klucz = k.stara;
                kluczWidoku = k.nowa;
            }
            wybor << (k.stara == k.nowa ? QStringLiteral("    ") + k.stara
                                        : QStringLiteral("    %1 AS %2").arg(k.stara, k.nowa));
            stare << k.stara;
            nowe << (k.domyslna.isEmpty()
                         ? QStringLiteral("NEW.") + k.nowa
                         : QStringLiteral("coalesce(NEW.%1, %2)").arg(k.nowa, k.domyslna));
            przypisania << QStringLiteral("        %1 = NEW.%2").arg(k.stara, k.nowa);
        }
        const QDir folder(QDir(folderSql).filePath(QString::fromLatin1(o.folder)));
        const QString poczatek = QString::number(nr);
        Zapisz(folder.filePath(poczatek + QStringLiteral("a_") + nazwa + QStringLiteral(".sql")),
               QStringLiteral("-- %1: the rows of %2, every column with the prefix \"%3\".\n"
                              "CREATE VIEW %1 AS SELECT\n%4\nFROM %2;\n")
                   .arg(nazwa, tabela, prefiks, wybor.join(QStringLiteral(",\n"))));
        Zapisz(
            folder.filePath(poczatek + QStringLiteral("b_") + nazwa + QStringLiteral("_Wstaw.sql")),
            QStringLiteral("-- A row inserted into %1 goes to %2; columns left out take their "
                           "defaults.\n"
                           "CREATE TRIGGER %1_Wstaw INSTEAD OF INSERT ON %1 FOR EACH ROW BEGIN\n"
                           "    INSERT INTO %2 (%3)\n    VALUES (%4);\nEND;\n")
                .arg(nazwa, tabela, stare.join(QStringLiteral(", ")),
                     nowe.join(QStringLiteral(", "))));
        Zapisz(
            folder.filePath(poczatek + QStringLiteral("c_") + nazwa + QStringLiteral("_Zmien.sql")),
            QStringLiteral("-- A change made through %1 changes the row of %2.\n"
                           "CREATE TRIGGER %1_Zmien INSTEAD OF UPDATE ON %1 FOR EACH ROW BEGIN\n"
                           "    UPDATE %2 SET\n%3\n    WHERE %4 = OLD.%5;\nEND;\n")
                .arg(nazwa, tabela, przypisania.join(QStringLiteral(",\n")), klucz, kluczWidoku));
        Zapisz(
            folder.filePath(poczatek + QStringLiteral("d_") + nazwa + QStringLiteral("_Usun.sql")),
            QStringLiteral("-- A row deleted through %1 is deleted from %2.\n"
                           "CREATE TRIGGER %1_Usun INSTEAD OF DELETE ON %1 FOR EACH ROW BEGIN\n"
                           "    DELETE FROM %2 WHERE %3 = OLD.%4;\nEND;\n")
                .arg(nazwa, tabela, klucz, kluczWidoku));
        ++nr;
    }
}

}  // namespace rpr
