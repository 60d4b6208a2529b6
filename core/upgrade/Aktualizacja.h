#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <map>

#include "core/db/Connection.h"

namespace rpr {

// The schema version this program works on.
constexpr int kWymaganaWersjaBazy = 38;
// The version that the last built-in step writes; the script folders take it further.
constexpr int kWersjaPoKrokach = 35;

// Declared type of a yes/no column; DodajKolumne makes it NOT NULL with a default.
inline const QString kLogiczna = QStringLiteral("BOOLEAN");

// Runs the compaction of the database file after a successful upgrade (with the index list
// file beside the program); false means the compaction failed. Nothing runs until one is set.
// Returns the one set before.
using KompaktowanieBazy = std::function<bool(const QString& plikBazy, const QString& plikIndeksow)>;
KompaktowanieBazy UstawKompaktowanieBazy(KompaktowanieBazy kompaktowanie);

// The schema upgrade of the main database.
class TdmAktualizacje {
public:
    using Krok = std::function<void(TdmAktualizacje&)>;

    TdmAktualizacje();
    ~TdmAktualizacje();
    TdmAktualizacje(const TdmAktualizacje&) = delete;
    TdmAktualizacje& operator=(const TdmAktualizacje&) = delete;

    // Upgrades the (closed) database file to the required version. The version is read again
    // under the exclusive lock and written back; `Result` is false after a refused or failed
    // upgrade. Every step runs in one transaction with its version write.
    void ExecUpdate(const QString& plikBazy, quint16& DBCurVersion, bool& Result);

    // --- Routines of the steps, on the upgrade connection.
    // Runs one statement; an error of the statement is skipped (and noted in pominiete()).
    void Wykonaj(const QString& sql, const QVariantList& parametry = {});
    // Runs a piece of work like a statement of Wykonaj: its errors are skipped.
    void WykonajBezBledow(const QString& opis, const std::function<void()>& praca);
    // Adds a column unless the table has it. Rows that exist get what the old engine gave
    // them: Null, or No in a yes/no column; `domyslna` (an SQL literal) holds for new rows.
    void DodajKolumne(const QString& tabela, const QString& kolumna, const QString& typ,
                      const QString& domyslna = {});
    // Changes the declared type and default of a column (rebuilding the table when they
    // differ); a missing table or column is skipped like a failing statement.
    void ZmienKolumne(const QString& tabela, const QString& kolumna, const QString& typ,
                      const QString& domyslna = {});
    // Creates a table unless a table or view of that name exists.
    void UtworzTabele(const QString& tabela, const QString& kolumny);
    void ZapiszWersje(int n);
    // Starts afresh on the connection (statement and schema caches); the lock stays.
    void Polacz();
    // First row's value of one column as text; empty on any error.
    QString PobierzWartosc(const QString& kolumna, const QString& tabela);
    // The script folder of a version: program folder + "sql/" + four digits.
    static QString FolderSQL(int wersja);
    // Runs one script file; an unreadable file or a failing statement raises an error.
    void UruchomPlikSQL(const QString& plik);
    // The columns added before the scripts of version 35 (each unless it exists).
    void DodajKolumnyWersji35();
    // Runs the script folders from `wersja` up to the required version; false on an error
    // (shown to the user), and then the version stays at the last folder completed.
    bool UruchomFolderySQL(quint16& wersja);

    // --- Steps. A step is registered under the version it starts from.
    void UstawKrok(int wersja, Krok krok);
    void UsunKrok(int wersja);
    bool maKrok(int wersja) const { return kroki_.count(wersja) > 0; }
    // Runs the step of version `n` and writes version n + 1, in one transaction.
    void WykonajKrok(int n);

    db::Connection& Con() { return con_; }
    // Errors of statements skipped since the upgrade started, "statement: error".
    const QStringList& pominiete() const { return pominiete_; }
    // The name of the backup copy made before the first change.
    const QString& plikKopii() const { return plikKopii_; }

private:
    void ZrobKopie(const QString& plikBazy);
    void PrzebudujTabele(const QString& tabela, const QString& kolumna, const QString& typ,
                         const QString& domyslna);

    db::Connection con_;
    std::map<int, Krok> kroki_;
    QStringList pominiete_;
    QString plikKopii_;
};

// Built-in steps, by the version they start from.
void DodajKroki1do10(std::map<int, TdmAktualizacje::Krok>& kroki);
void DodajKroki11do22(std::map<int, TdmAktualizacje::Krok>& kroki);
void DodajKrok21(std::map<int, TdmAktualizacje::Krok>& kroki);
void DodajKroki23do34(std::map<int, TdmAktualizacje::Krok>& kroki);

}  // namespace rpr
