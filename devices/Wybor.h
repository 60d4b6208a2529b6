#pragma once

#include <QString>
#include <functional>

class QAbstractButton;
class QWidget;

namespace rpr {

class TQVDBLookupCombo;
namespace db {
class DataSource;
}

// The action `nazwa` of the button's window: runs `wybierz`, enabled only while the list
// `klasa` has its pick entry "Execute" in the window registry.
void PodlaczWybor(QAbstractButton* przycisk, const QString& nazwa, const QString& klasa,
                  std::function<void()> wybierz);

// Runs the pick entry "Execute" of `klasa` positioned on the combo's key (0 when empty); an
// ID other than 0 goes into the combo, which gets the focus. The ID, or 0.
int WybierzDoCombo(TQVDBLookupCombo* combo, const QString& klasa, QWidget* wlasciciel);

// A combo over the manufacturers and service firms: code and name with a header, bound to the
// field of `zrodlo`.
void UstawComboProducenta(TQVDBLookupCombo* combo, db::DataSource* zrodlo, const QString& pole);

// The combo's typing filter and its delay from the preferences' radio button and delay edit
// (nothing while the preferences are not there).
void UstawFiltrZPreferencji(TQVDBLookupCombo* combo, const QString& radio,
                            const QString& opoznienie);

}  // namespace rpr
