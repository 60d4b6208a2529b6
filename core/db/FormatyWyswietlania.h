#pragma once

#include <QString>

namespace rpr::db {

// How grids and labels show a date and a time of day.
inline QString FormatDatyWyswietlanej() { return QStringLiteral("dd.MM.yyyy"); }
inline QString FormatCzasuWyswietlanego() { return QStringLiteral("hh:mm"); }

// A column title for a field that has no title of its own: a name of capitalised words spelled
// as Polish words ("IloscRaportow": "Ilość raportów"); any other name stays as it is.
QString CzytelnyTytul(const QString& pole);

}  // namespace rpr::db
