/*
 * Helpers that link list windows to pick dialogs and set up lookup combos. One makes a button
 * action that is enabled from the window registry's "Execute" pick. Another runs a pick and puts
 * the chosen ID into a combo. The last two bind the manufacturer combo's lookup and read the
 * typing filter from the open preferences window.
 */
#include "devices/Wybor.h"

#include <QAbstractButton>
#include <QAction>

#include "core/moduly/OknaListy.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/WindowRegistry.h"
#include "shell/list/RecordWindow.h"
#include "shell/lookup/QVDBLookupCombo.h"

namespace rpr {

void PodlaczWybor(QAbstractButton* przycisk, const QString& nazwa, const QString& klasa,
                  std::function<void()> wybierz) {
    list::buttonAction(przycisk, nazwa, std::move(wybierz))
        ->setEnabled(WindowRegistry::global().hasPick(klasa, QStringLiteral("Execute")));
}

int WybierzDoCombo(TQVDBLookupCombo* combo, const QString& klasa, QWidget* wlasciciel) {
    const QVariant klucz = combo->KeyValue();
    // A null key is passed as 0, so the pick opens without a position. A returned 0 leaves the
    // combo's value and focus untouched.
    const int id = WindowRegistry::global()
                       .pick(klasa, QStringLiteral("Execute"), wlasciciel,
                             klucz.isNull() ? QVariant(0) : QVariant(klucz.toInt()))
                       .toInt();
    if (id != 0) {
        combo->setKeyValue(id);
        combo->setFocus();
    }
    return id;
}

void UstawComboProducenta(TQVDBLookupCombo* combo, db::DataSource* zrodlo, const QString& pole) {
    combo->setLookupSource(Modul_bazy->DSProducent);
    combo->setLookupField(QStringLiteral("Id"));
    combo->setLookupDisplay(QStringLiteral("KodProducenta;Nazwa"));
    combo->setDisplayFieldsHeader(true);
    combo->setDropDownLookupWidth(QStringLiteral("80;"));
    combo->setDropDownWidth(320);
    combo->setDataSource(zrodlo);
    combo->setDataField(pole);
}

void UstawFiltrZPreferencji(TQVDBLookupCombo* combo, const QString& radio,
                            const QString& opoznienie) {
    OknoModulu* pref = OtwarteOkno(OknoListy::FormPreferencje);
    // Without an open preferences window the combo keeps its current filter settings.
    if (!pref) return;
    combo->setUseFilter(pref->wartosc(radio).toBool());
    combo->setDelayFilterTime(pref->wartosc(opoznienie).toInt());
}

}  // namespace rpr
