#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace rpr {

namespace db {
class Connection;
class DataSet;
}  // namespace db
class TdmGlBaza;

// Rules of the technicians, their ID cards (one per manufacturer) and their entitlements to
// register models.

// --- ID cards
// The expiry of a card issued on `dataOtrzymania`: twelve months later (Feb 29 -> Feb 28).
double TerminWaznosci(double dataOtrzymania);

// How a card is drawn: purple within 14 days of its expiry, red once expired (today included).
enum class KolorLegitymacji { Zwykly, Fioletowy, Czerwony };
KolorLegitymacji KolorWaznosci(const QVariant& dataWygasn, const QDateTime& teraz);

// Whether the technician holds a card of the manufacturer.
bool MaLegitymacjeProducenta(qint64 osoba, qint64 producent);

// Replaces the old card number by the new one in the four history columns, only in the
// technician's rows on registers of the manufacturer (device orders are left alone).
// The number of rows changed.
int PrzenumerujLegitymacje(TdmGlBaza& gl, qint64 osoba, qint64 producent, const QString& stary,
                           const QString& nowy);

// Posts the edited card; with `gl`, the history is renumbered (PrzenumerujLegitymacje with the
// card's technician and `producent`) in the same transaction.
void ZapiszLegitymacje(db::DataSet& legitymacje, TdmGlBaza* gl, qint64 producent,
                       const QString& stary);

// Whether registers of the manufacturer have the technician as first or second technician.
bool SerwisujeKasyProducenta(qint64 osoba, qint64 producent);

// Deletes the current card of `legitymacje` with its entitlements, in one transaction.
void UsunLegitymacje(db::DataSet& legitymacje);

// --- Technicians
// Why the technician may not be deleted (a register names him), or an empty text.
QString PowodOdmowyUsunieciaReparanta(qint64 id);

// Deletes the current technician of `reparanci` with his cards and entitlements, and strikes
// him off every register he is assigned to now with the date `dzis`; one transaction.
void UsunReparanta(db::DataSet& reparanci, double dzis);

// --- Entitlements
// A register model as an item of the entitlement lists: the id as data, the text as the users
// know it (the id in five characters, then the name).
struct ModelKasy {
    qint64 id = 0;
    QString tekst;
};
struct ListyUprawnien {
    QList<ModelKasy> bez;  // "Kasy bez uprawnień"
    QList<ModelKasy> z;    // "Kasy z uprawnieniami"
};
// The manufacturer's models, split by whether the technician is entitled to them under any card.
ListyUprawnien ListyUprawnienDoKas(qint64 osoba, qint64 producent);
// Removes the technician's entitlements to the models `bez` (under every card) and adds the
// missing ones of `z` under the card; one transaction.
void ZapiszUprawnienia(qint64 osoba, qint64 legitymacja, const QList<qint64>& bez,
                       const QList<qint64>& z);

}  // namespace rpr
