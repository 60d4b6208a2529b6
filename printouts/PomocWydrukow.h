#pragma once

#include <QString>
#include <QVariant>

#include "printouts/RegulyWydrukow.h"
#include "printouts/engine/Template.h"

class QComboBox;

// Small pieces the printout windows share.
namespace rpr {

// Selects the entry of a combo whose data is the key (the first, empty entry for none).
void UstawWyborKombo(QComboBox* c, const QVariant& klucz);
// The key of the combo's entry (null for its empty entry).
QVariant WyborKombo(const QComboBox* c);

// What the register list shows: its page of registers due for inspection and the
// notification-mode boxes of that page. A closed list shows neither.
struct StanListy {
    bool stronaDoPrzegladu = false;
    wydruki::TrybyZawiadomien tryby;
};
StanListy StanListyKas();

// Puts the HTML into every rich-text object of that name; false when the template has none.
bool UstawTekstBogaty(report::Template& t, const QString& nazwa, const QString& html);

}  // namespace rpr
