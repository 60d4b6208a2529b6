/*
 * Keeps the devices feature in use (a do-nothing default until one is registered) and checks
 * device kind names for duplicates in the main database.
 */
#include "core/Urzadzenia.h"

#include "core/FunkcjeBazy.h"
#include "core/db/Connection.h"

namespace rpr {

namespace {
FunkcjaUrzadzen g_brak;
FunkcjaUrzadzen* g_urzadzenia = &g_brak;
}  // namespace

FunkcjaUrzadzen& Urzadzenia() { return *g_urzadzenia; }
void ZarejestrujUrzadzenia(FunkcjaUrzadzen* funkcja) { g_urzadzenia = funkcja ? funkcja : &g_brak; }

bool IstniejeInnyRodzaj(const QString& nazwa, const QVariant& id) {
    // A null id makes ':id IS NULL' true on every row, so any kind with the name counts; otherwise
    // the row with that ID is left out.
    return PolaczenieGlowne()
               .scalar(
                   QStringLiteral("SELECT count(*) FROM TRodzUrzadzen WHERE Nazwa = :n COLLATE PL "
                                  "AND (:id IS NULL OR ID <> :id)"),
                   {{QStringLiteral("n"), nazwa}, {QStringLiteral("id"), id}})
               .toLongLong() != 0;
}

}  // namespace rpr
