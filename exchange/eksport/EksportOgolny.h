#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>

#include "core/db/Connection.h"
#include "exchange/xls/Workbook.h"

// The general workbook every manufacturer can receive, and the export hub's rules that run
// without its window.
namespace rpr::eksport {

// The hub's opening range for `dzis`: from the first day of the month three months back (six
// before 1 October 2013) to the last day of the previous month.
std::pair<QDate, QDate> OkresPoczatkowy(const QDate& dzis);

// Toolbars and the Novitus page shown for a manufacturer's export template.
struct PaskiEksportu {
    bool novitus = false;  // tbNovitus and pgNovitus
    bool posnet = false;
    bool rzs = false;
    bool elzab = false;
    bool emar = false;
    friend bool operator==(const PaskiEksportu&, const PaskiEksportu&) = default;
};
PaskiEksportu PaskiSzablonu(int szablEksportuId);

// Colours of a grid cell (Qt RGB values); 0 text or background keeps the grid's own.
struct KolorKomorki {
    unsigned tekst = 0;
    unsigned tlo = 0;
    friend bool operator==(const KolorKomorki&, const KolorKomorki&) = default;
};
// Orders and inspections pages: a row missing its technician or card (or, for inspections,
// of another kind than 0) is red on light grey; its faulty cells are light orange.
struct WierszEksportu {
    bool brakReparanta = false;
    bool brakLegitymacji = false;
    bool innyRodzaj = false;  // inspections only: tHistPrzeglRodzaj <> 0
};
enum class KolumnaEksportu { Inna, Reparant, NrLegitymacji, Rodzaj };
KolorKomorki KolorEksportu(const WierszEksportu& w, KolumnaEksportu k);

// The manufacturer's code made a bare file name with ".xls": characters a file name cannot hold
// become "_", leading dots go. Throws Wyjatek when nothing is left.
QString NazwaSkoroszytu(const QString& kodProducenta);

// The five sheets (Serwis, Kasy_Dodane, Kasy_Zdjete_z_ewid, Interwencje_serwisu,
// Przeglądy_techniczne) of manufacturer `producentId` for the day serials od..do.
xls::Workbook SkoroszytOgolny(db::Connection& con, qint64 producentId, double od, double doDnia);

// The SELECT of each sheet in sheet order, with the parameters :PrID, :DS1 and :DS3.
QStringList SqlArkuszyOgolnych();

// Writes the workbook as `folder`/NazwaSkoroszytu(kod) through a temporary file renamed over the
// old one only when complete; returns the path. A failure (Wyjatek) leaves the old file as it
// was and no temporary file.
QString ZapiszSkoroszyt(const xls::Workbook& book, const QString& folder, const QString& kod);

}  // namespace rpr::eksport
