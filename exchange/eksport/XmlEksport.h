#pragma once

#include <QDateTime>
#include <QStringList>

namespace rpr {
class TdmKSBazy;
}

// The ELZAB and Emar files from the opened queries of the export data module.
namespace rpr::eksport {

struct SekcjeElzab {
    bool ksiazki = true;     // chkZgloszKas
    bool zmiany = true;      // chkZmianyKas
    bool reparanci = true;   // chkReparanciKas
    bool interwencje = true; // chkInterwSerwis
    bool przeglady = true;   // chkPrzegl
};

// The lines of the EKKR file; the error lines go to `bledy`.
QStringList LinieElzab(TdmKSBazy& ks, const SekcjeElzab& sekcje, bool pominBledne,
                       const QDateTime& teraz, QStringList& bledy);

// The lines of the Emar B2B file: orders first, then inspections, numbered from 1.
QStringList LinieEmar(TdmKSBazy& ks, bool interwencje, bool przeglady);

}  // namespace rpr::eksport

namespace rpr::eksport {

// Writes the lines as `folder`/`nazwa`, says so and offers to open the folder. Returns the path.
QString ZapiszXml(const QStringList& linie, const QString& folder, const QString& nazwa);

}  // namespace rpr::eksport
