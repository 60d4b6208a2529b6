#pragma once

#include <QString>
#include <QVariant>

namespace rpr {

namespace db {
class DataSet;
}  // namespace db

// Rules of the electronic service book of a register.

// The book's list of place changes and memory replacements marked for the book, by date.
extern const char* const kSqlZmianyKS;
// The register's statutory inspections (kind 0).
extern const char* const kSqlPrzegladyKS;
// Opens one of the two queries above on the register.
void OtworzDlaKasy(db::DataSet& ds, const char* sql, const QVariant& idKasy);

// --- Novitus check lists: hint texts joined by ", ".
// A ticked box: hint + ", " appended unless the hint is already in the list.
QString ZaznaczNaLiscie(const QString& lista, const QString& hint);
// An unticked box: the first hint + ", " removed, then every double blank made one.
QString OdznaczNaLiscie(const QString& lista, const QString& hint);
// A box is ticked on show when its hint occurs anywhere in its list.
bool NaLiscie(const QString& lista, const QString& hint);

// Writes the current order row's service-book change alone (posting an edit first); other rows'
// pending changes of the shared order dataset stay pending.
void ZapiszZlecenieKS(db::DataSet& zlecenia);
// Drops the current order row's edit and its cached change alone.
void PorzucZlecenieKS(db::DataSet& zlecenia);

}  // namespace rpr
