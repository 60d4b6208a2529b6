#pragma once

#include <QDate>
#include <QString>
#include <initializer_list>
#include <QVariant>

#include "printouts/RegulyWydrukow.h"
#include "printouts/engine/Template.h"

class QComboBox;

class QDialog;
class QWidget;

namespace rpr::db {
class DataSet;
class DateEdit;
}

// Small pieces the printout windows share.
namespace rpr {

// Fills a combo with an empty entry and the rows (key, text) of a query on the main database;
// further columns of a row are kept for a drop-down in columns (below). The entries are not
// measured to size the combo: the layout and the combo's minimum width decide its width.
void WypelnijKombo(QComboBox* c, const QString& pusty, const QString& sql);
// The same for combos that show the same entries, read once and held once.
void WypelnijKombo(std::initializer_list<QComboBox*> kombi, const QString& pusty, const QString& sql);
// Draws the combo's drop-down `szerokoscListy` pixels wide (at least the combo's width) with the
// further columns of its rows at the given widths, the last column taking the rest.
void UstawListeKolumn(QComboBox* c, std::initializer_list<int> szerokosci, int szerokoscListy);
// Opens the datasets that are closed.
void OtworzZbiory(std::initializer_list<db::DataSet*> zbiory);
// Closes the dataset, gives it the query and its values, opens it.
void OtworzZapytanie(db::DataSet& ds, const wydruki::Zapytanie& z);
// The date of a date edit whose minimum stands for "no date".
QDate DataPola(const db::DateEdit* d);
// Puts a date (or "no date") into such an edit.
void UstawDatePola(db::DateEdit* d, const QDate& data);
// Shows a printout window modally and frees it; true once shown.
QVariant PokazOknoWydrukow(QDialog* okno);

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
