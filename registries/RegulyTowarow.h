#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/db/Waluta.h"

namespace rpr {

// --- Prices of an item, from the catalogue price K alone.
// Purchase price: K less the producer's discount, to 4 decimals and then to the cent (ties to
// even).
db::Currency CenaZakupuTowaru(db::Currency katalogowa, double rabat);
// Selling price: K with the mark-up (negative: a discount), rounded the same way.
db::Currency CenaSprzedazyTowaru(db::Currency katalogowa, double marza);
// The discount a typed purchase price means; 0 when K or the price is 0.
double RabatZCenyZakupu(db::Currency katalogowa, db::Currency zakupu);
// The mark-up a typed selling price means; 0 when K or the price is 0.
double MarzaZCenySprzedazy(db::Currency katalogowa, db::Currency sprzedazy);
// The import's prices: to 4 decimals only.
db::Currency CenaZakupuImportu(double katalogowa, double rabat);
db::Currency CenaSprzedazyImportu(double katalogowa, double marza);

// --- Codes.
inline constexpr int kDlugoscKoduTowaru = 20;
// The automatic code: the number padded with zeros to the width, never cut.
QString KodAutomatycznyTowaru(quint64 numer, int szerokosc);
// Whether the code is in TTowary (the whole table, not a list's filtered view).
bool KodTowaruIstnieje(const QString& kod);

// What refuses saving an item, in the order the record checks it.
enum class OdmowaTowaru { Brak, BrakKodu, KodZaDlugi, KodIstnieje, BrakNazwy, BrakVat };
// `sprawdzKod`: the code is new or changed, so its uniqueness is tested.
OdmowaTowaru SprawdzTowar(const QString& kod, const QString& nazwa, const QVariant& vatId,
                          bool sprawdzKod);
// The balloon's text of a refusal.
QString TekstOdmowyTowaru(OdmowaTowaru odmowa);

// The numbering of a new item's code when automatic numbering is on: a whole number N other
// than 0 that is the counter's next one is taken; another one asks whether to move the counter
// (Yes: the next number follows N and the preferred width grows to the code's length; No: the
// counter stays). False when the user cancelled: nothing is to be saved.
bool NumerujKodTowaru(const QString& kod);
// The preferences read live: automatic numbering and the code's width (1 when unknown).
bool NumeracjaTowarowAutomatyczna();
int SzerokoscKoduTowaru();

// --- The goods list's filter.
// The list's own terms: the producer (null or 0: all), and Typ when only one kind is shown.
QStringList OgraniczeniaTowarow(const QVariant& producent, bool towary, bool uslugi);
// Texts of the view (status panel 2) and of the count's caption (panel 0) for the kinds shown.
QString WidokTowarow(bool towary, bool uslugi);
QString PodpisLicznikaTowarow(bool towary, bool uslugi);

}  // namespace rpr
