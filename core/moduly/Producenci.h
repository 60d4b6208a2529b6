#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace rpr {

namespace db {
class DataSet;
}

// Rules of the manufacturers, importers and service firms (table Producent) and their contacts.

// Why the firm may not be deleted (the first reason found, in the order the users know them),
// or an empty text. `kod` is the firm's KodProducenta.
QString PowodOdmowyUsunieciaProducenta(qint64 id, const QString& kod);

// Deletes the current firm of `producenci` with its contacts, in one transaction.
void UsunProducentaZKontaktami(db::DataSet& producenci);

// An item of the export template combo and the value stored for it.
struct SzablonEksportu {
    QString tekst;
    int wartosc;
};
const QList<SzablonEksportu>& SzablonyEksportu();
// The combo index of a stored value (none reads as 0); -1 (an empty combo) for a value without
// an item.
int IndeksSzablonu(const QVariant& wartosc);
// Controls named with "RZS" show with the fourth item, those named with "PartnerID" with the
// second.
bool WidocznaKontrolkaSzablonu(const QString& nazwaKontrolki, int indeks);

// The web API key and password: stored through the string cipher, never in clear.
QString OdczytajSekret(const QVariant& zapisany);
QString ZapiszSekret(const QString& jawny);

}  // namespace rpr
