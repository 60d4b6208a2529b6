#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Waluta.h"
#include "printouts/engine/Formatting.h"

// Select lists of the report datasets and the rules of their calculated fields.
namespace rpr::raporty {

// A select list as the templates read it: items "T.*", "T.C" or "T.C AS Alias"; `T.*` stands
// for every column of the table behind T. A column name (letter case ignored) that more than one
// item delivers is given its qualified name ("TMInstal.Ulica"). `from` follows FROM.
QString ListaPol(db::Connection& conn, const QStringList& pozycje, const QString& from,
                 bool distinct = false);

// The value of a field named "T.C", else "TC", else "C"; empty text when there is none.
QString TekstPola(db::DataSet& ds, const QString& tabela, const QString& kolumna);

// Street line: street, a blank and house number, then "/" and flat number when there is one;
// an empty part leaves no blank.
QString UlicaNr(const QString& ulica, const QString& nrDomu, const QString& nrLokalu);
// Address block: the name, the street line and the postal code with the town, each on a line of
// its own (CR LF), or with `przecinek` the last two on one line joined by ", ". An empty part
// leaves out its line or its separator.
QString BlokAdresu(const report::AddressParts& a, bool przecinek = false);
// The post office when the flag says it follows the postal code, else the town.
QString Miejscowosc(bool pocztaZaKodem, const QString& poczta, const QString& miasto);
// CR LF "tel: " and the phones; empty without phones.
QString Telefony(const QString& telefon1, const QString& telefon2);

// Price rules of an order item; an empty operand gives an empty result.
struct CenyPozycji {
    std::optional<db::Currency> ostCenaNetto;
    std::optional<db::Currency> wartosc;
    std::optional<db::Currency> wartoscBrutto;
};
CenyPozycji LiczCeny(const QVariant& cenaNetto, const QVariant& upust, const QVariant& ilosc,
                     const QVariant& vat);

}  // namespace rpr::raporty
