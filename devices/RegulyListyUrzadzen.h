#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

#include "registers/RegulyListyKas.h"

namespace rpr {

namespace db {
class DataSet;
}

// The rules of the device list's two pages, without the window. The status and mode parameters
// and the cell colours are those of the register list (ParametryStatusu, ParametryTrybow,
// KoloryKomorkiKasy).

// The statement of the due page: the file statement narrowed by the date, the notification modes
// and a period. A device without a next date (0 or NULL) or without a period is never due.
QString SqlUrzadzenDoPrzegladu(const QString& sqlKartoteki);

// The columns the filter may search, in the order of their preference boxes; `oznaczana` tells
// whether a match is drawn blue in the grid.
struct KolumnaFiltraUrzadzen {
    const char* preferencja;
    const char* pole;
    bool oznaczana;
};
extern const std::array<KolumnaFiltraUrzadzen, 6> kKolumnyFiltraUrzadzen;

// What the search box of the device list holds.
struct WarunkiFiltraUrzadzen {
    QString tekst;             // EdWyszukaj
    bool filtrowanie = false;  // "Filtrowanie" chosen
    QVariant rodzaj;           // the kind chosen (RodzajID), null: all
    QVariant reparant;         // the technician chosen (OpiekunID), null: all
    QString ulica, kodP, miasto;
    QStringList kolumny;  // the ticked filter columns (fields of kKolumnyFiltraUrzadzen)
};
// The filter of `Filtruj` (empty: none). User text is taken literally (%, _ and apostrophes).
// With the text but no column ticked, only the kind, technician and address terms apply.
QString FiltrListyUrzadzen(const WarunkiFiltraUrzadzen& w);
// The same conditions as the register grid's colouring reads them (blue only in the marked
// columns).
WarunkiFiltraKas WarunkiKolorow(const WarunkiFiltraUrzadzen& w);

}  // namespace rpr
