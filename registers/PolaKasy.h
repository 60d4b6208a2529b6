#pragma once

#include <QWidget>
#include <initializer_list>
#include <utility>

#include "core/db/DataSource.h"

namespace rpr {

class TQVDBLookupCombo;

// Binds each data control (edit, memo, date, spin, text) to its field of `src`.
void PowiazPola(db::DataSource* src, std::initializer_list<std::pair<QWidget*, const char*>> pola);
// A lookup combo on field `pole` of `src`, listing `lista` by key "Id" with `wyswietl` shown.
void PowiazLookup(TQVDBLookupCombo* c, db::DataSource* src, const char* pole,
                  db::DataSource* lista, const char* wyswietl);

}  // namespace rpr
