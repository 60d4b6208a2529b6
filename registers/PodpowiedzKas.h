#pragma once

#include <QString>

namespace rpr {
namespace list {
class ListGrid;
}

// The hint over the title row and the indicator column of a register grid; `jakich` names the
// registers shown ("aktywnych", "wymagających przeglądu").
QString PodpowiedzListyKas(const QString& jakich);

// The hint of a register row: "Uwaga:" and its notes broken after ". " and ", ", or "Brak uwag".
QString PodpowiedzUwag(const QString& uwagi);

// Hints of a list grid: `naglowek` over the titles and the indicator column, the notes (field
// "Uwagi") of the row under the mouse elsewhere.
void UstawPodpowiedziSiatki(list::ListGrid* siatka, const QString& naglowek);
// The same for a register grid, with the register list's hint.
void UstawPodpowiedziKas(list::ListGrid* siatka, const QString& jakich);

}  // namespace rpr
