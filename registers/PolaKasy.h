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

// --- The taxpayer and place of a register (the record window and the wizard's frame).
// The place box on the taxpayer's places (DSMInstalF): with automatic place codes
// (`ChBAutoMIEdit`) it shows the name, street and town, else the code and name with the
// drop-down widths `szerokosci`.
void PowiazMiejsce(TQVDBLookupCombo* c, db::DataSource* src, const char* pole,
                   const QString& szerokosci = QString());
// Locates the taxpayer among all taxpayers and opens its places on `miejsceId`; without one (or
// not found) the places are closed. Whether the taxpayer was found.
bool PokazMiejscaPodatnika(qint64 podatnikId, qint64 miejsceId);

// --- Picks shared by the register record window and the wizard's frames (window registry).
// The models window, listing only the producer's models (by its key) when one is chosen; the
// chosen model's id, 0 on cancel.
qint64 WybierzModelKasy(QWidget* owner, qint64 producentId, const QString& tekst);
// The taxpayer list as a picker; the chosen taxpayer's id, 0 on cancel.
qint64 WybierzPodatnika(QWidget* owner, const QString& tekst);
// The place window on a new place of the taxpayer (`nowe`) or on place `miejsceId`; the box
// "Brak firmy o tym kodzie" when the taxpayer is not found. The places are re-read after it.
// The place window's id (0 on cancel); nothing when it was not shown.
QVariant OknoMiejscaPodatnika(QWidget* owner, qint64 podatnikId, qint64 miejsceId, bool nowe);

}  // namespace rpr
