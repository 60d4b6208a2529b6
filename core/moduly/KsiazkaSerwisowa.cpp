/*
 * Serves the electronic service book of a register. It opens the book's queries for one register,
 * edits the comma-joined check lists, and writes or drops only the current order row's change.
 */
#include "core/moduly/KsiazkaSerwisowa.h"

#include "core/db/DataSet.h"

namespace rpr {

const char* const kSqlZmianyKS =
    "SELECT tHistMINotaKS AS NotaKS, tHistMIDataZmiany AS DataZmiany, tHistMIDoKS AS DoKS FROM "
    "tHistMI WHERE (tHistMIDoKS<>0) AND (tHistMIKasaID=:IDkasy1) UNION ALL SELECT tWymModuluNotaKS "
    "AS NotaKS, DataFiskalizacji AS DataZmiany, tWymModuluDoKS AS DoKS FROM WymModulow WHERE "
    "(tWymModuluDoKS<>0) AND (KasaID=:IDkasy2) ORDER BY DataZmiany";

const char* const kSqlPrzegladyKS =
    "SELECT * FROM HistPrzegladow WHERE (tHistPrzeglRodzaj=0) AND (KasaID = :IDKasy)";

void OtworzDlaKasy(db::DataSet& ds, const char* sql, const QVariant& idKasy) {
    ds.close();
    ds.setCommandText(QString::fromLatin1(sql));
    // Every parameter gets the same register id, so both halves of the union in kSqlZmianyKS read
    // one register.
    for (const QString& p : ds.parameterNames()) ds.setParameter(p, idKasy);
    ds.open();
}

QString ZaznaczNaLiscie(const QString& lista, const QString& hint) {
    if (lista.contains(hint)) return lista;
    // For example, "A, " with hint "B" gives "A, B, ".
    return lista + hint + QStringLiteral(", ");
}

QString OdznaczNaLiscie(const QString& lista, const QString& hint) {
    QString wynik = lista;
    // For "A, B, " and hint "A", the "A, " at position 0 is removed (hint size plus 2), leaving
    // "B, ".
    const qsizetype i = wynik.indexOf(hint + QStringLiteral(", "));
    if (i >= 0) wynik.remove(i, hint.size() + 2);
    while (wynik.contains(QStringLiteral("  "))) wynik.replace(QStringLiteral("  "), QStringLiteral(" "));
    return wynik;
}

bool NaLiscie(const QString& lista, const QString& hint) {
    return !hint.isEmpty() && lista.contains(hint);
}

void ZapiszZlecenieKS(db::DataSet& zlecenia) {
    if (zlecenia.editing()) zlecenia.post();
    // Only the current row's cached change is sent.
    zlecenia.updateBatch(db::DataSet::BatchScope::Current);
}

void PorzucZlecenieKS(db::DataSet& zlecenia) {
    if (zlecenia.editing()) zlecenia.cancel();
    if (zlecenia.hasPendingChanges()) zlecenia.cancelBatch(db::DataSet::BatchScope::Current);
}

}  // namespace rpr
