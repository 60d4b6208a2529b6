#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <utility>

#include "core/db/DataSet.h"

namespace rpr::reguly {

using Zdarzenie = std::function<void(db::DataSet&)>;

// Runs `nowe` after the handler the event already has.
void Dolacz(Zdarzenie& zdarzenie, Zdarzenie nowe);
// The field holds a key (neither empty nor 0).
bool MaKlucz(db::DataSet& ds, const QString& pole);
// The multi-line address of the current row: name, street line, postal code with the post office
// (when `pocztaZaKodem` is true) or the town, and the telephone line.
QString AdresZeZbioru(db::DataSet& ds, const QString& nazwa, const QString& poczta,
                      const QString& pocztaZaKodem);
// Display labels of fields, given as (field, label) pairs; set whenever the fields are created.
void UstawEtykiety(db::DataSet& ds,
                   std::initializer_list<std::pair<const char*, const char*>> etykiety);
// The value of a control of the preferences window; invalid while the window does not exist.
QVariant Preferencja(const QString& kontrolka);

}  // namespace rpr::reguly
