#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "exchange/xls/XlsReader.h"

namespace rpr {

// What an imported row takes where the sheet has no column for it.
struct DomyslneImportuTowarow {
    QVariant producent = 0;  // Producent.Id, 0: none
    QVariant model = 0;      // kasy_typ.ID, 0: none
    QVariant vat = 1;        // VAT.IDVat
    double rabat = 0;
    double marza = 0;
    double gwProducenta = 0;
    double gwSerwisu = 0;
    double stanMinimalny = 0;
    double czasDostawy = 0;
    QString pkwiu;
    QString jednostka;
    int typ = 0;  // 0 goods, 1 service: for a sheet without the column Rodzaj
};

// What the import does with a code already in the catalogue.
enum class KonfliktKoduTowaru { Zastap = 0, Zignoruj = 1, DodajZMantysa = 2 };

// The goods workbook: the table "Towary" of an .xls file, imported into TTowary row by row.
class TDMImpTow : public QObject {
    Q_OBJECT
public:
    explicit TDMImpTow(QObject* parent = nullptr);
    ~TDMImpTow() override;

    // Reads the workbook's table Towary; a file that is not a workbook, has no such table or
    // lacks the column KodTowaru or Nazwa throws Wyjatek with the reason. True when connected.
    bool PodlaczBaze(const QString& plik);
    bool polaczona() const { return arkusz_ != nullptr; }
    // The connected table (only while connected).
    const xls::Table& arkusz() const { return *arkusz_; }

    // Imports every sheet row: after each one `poWierszu` gets the rows done and `stop` is
    // asked whether to end. Each row is written in full or not at all; what was written before
    // a stop or a failure stays. A failure throws Wyjatek naming the sheet row. The number of
    // rows written (inserted or replaced); `przerwany` tells whether stop ended it.
    int Importuj(const DomyslneImportuTowarow& domyslne, KonfliktKoduTowaru konflikt,
                 const std::function<void(int)>& poWierszu, const std::function<bool()>& stop,
                 bool* przerwany = nullptr);

private:
    std::unique_ptr<xls::Table> arkusz_;
};

extern QPointer<TDMImpTow> DMImpTow;

}  // namespace rpr
