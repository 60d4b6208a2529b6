#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>

#include "core/db/Command.h"
#include "core/db/DataSet.h"
#include "core/db/DataSource.h"
#include "core/moduly/MiejscaInstalacji.h"

namespace rpr {

class TModul_bazy;

// The history of one register: the archive of its installations, the write-back of inspection
// dates and the undo of its last events. The register is kept by id (UstawKase); every routine
// that writes through the main module's registers (ADSKasy) first makes that register current
// there and refuses ("Nie znaleziono kasy") when it cannot. Each undo writes the register and
// deletes its history row in one transaction, so a failure leaves both as they were.
// "Newest" is the register module's order (latest date, ties to the highest key).
class TdmHistoriaKas : public QObject {
    Q_OBJECT
public:
    explicit TdmHistoriaKas(TModul_bazy& modul, QObject* owner = nullptr);
    ~TdmHistoriaKas() override;

    // The archive of installations of the register (hin_HistInst by hinKasaID = :ID).
    db::DataSet* fqHistInstal = nullptr;
    db::DataSource* dsHistInstal = nullptr;
    // The installation columns of one register (k-names), all bound.
    db::Command acmdUpdInstalKas;

    void UstawKase(qint64 kasaId);
    qint64 kasaId() const { return kasaId_; }
    // Makes the register current in ADSKasy (its filter lifted while it is not found there);
    // false when the register is not in the dataset.
    bool NaKasie();
    // The archive row of the highest ID, 0 when there is none (the aggregate maxID).
    qint64 maxID() const;

    // --- Inspections (the current row of ADSHPrzegl)
    // The register's newest inspection, 0 when it has none.
    qint64 fuMaxIDHistPrzegl() const;
    // The current inspection row is the register's newest.
    bool fuCheckMaxIDHistPrzegl() const;
    // The current row's dates, next mode and months into the working values.
    void fuAktualizujDatZHistKas();
    // Writes the four values to the register (ADSKasy, posted; its rule derives the next date
    // of an active register) and refreshes it keeping the record.
    void fuUpdDataPrzegl(const QVariant& iTrybID, const QVariant& iNaIleMcy,
                         const QVariant& dtDataNastPrzegl, const QVariant& dtDataOstPrzegl);
    void fuUaktualnijKase();
    // Only for the newest row: its values written to the register. Whether it wrote.
    bool fuUpdateDatyKasZHistoriPrzegl();
    // "Wycofaj": the newest inspection deleted and the register given the one before (its date,
    // next mode and months) or, with none left, its fiscalisation date and the preference
    // defaults. False when the register has no inspection.
    bool WycofajOstatniPrzeglad();

    // --- Fiscal memory replacements
    bool JestWymiana() const;
    // The replacement of the latest fiscalisation date deleted, the register's unique number and
    // fiscalisation date set back to the row's old ones. False when there is none.
    bool WycofajOstatniaWymiane();

    // --- Installation places
    // The newest place change deleted and the register put back into the previous place (an
    // empty previous place gives no place). False when there is none.
    bool WycofajZmianeMiejsca();

    // --- Installations
    // The ten installation values of the register (variants stored unchanged, null included).
    void fuUpdateInstKasy(const QVariant& vDataInstal, const QVariant& vGodzInstal, qint64 iID,
                          const QVariant& vWersja, const QVariant& vDataFiskalizacji,
                          const QVariant& vIReparantID, const QVariant& vWlascicielKasy,
                          const QVariant& vPotwCalosciPlomb, const QVariant& vSposobUzytkowania,
                          const QVariant& vStanLicznInst);
    // Every installation value null except kWersja, which stays; nothing is archived.
    void fuCzyscInstalKasy();
    // The archive row `id` of the register back into the register (its version included), then
    // deleted. Throws "Nie znaleziono ID w histori instalacji!" when there is no such row.
    void WycofajInstalacje(qint64 id);
    // "Usun z historii": the current archive row deleted.
    void UsunZHistorii();
    void OdswiezHistorie();

    // Working values of the write-back.
    QVariant dtDataOstPrzegl, dtDataNastPrzegl, iTrybID, iNaIleMcy;

private:
    db::DataSet& kasy() const;
    // The register current in ADSKasy, put into edit, changed and posted in one transaction
    // with what `zmiana` writes; a failure cancels the edit and rethrows.
    void zapiszKase(const std::function<void(db::Connection&, db::DataSet&)>& zmiana);
    void poZmianieKasy();
    TModul_bazy& m_;
    qint64 kasaId_ = 0;
};

// The end-of-memory page's working copy and its estimate.
struct KoniecKasy {
    int IloscRap = 0;
    int IloscRapNaDobe = 1;
    int PozostIloscRap = 0;
    int MaxIloscRap = 0;
    double DataWpisuIlosciRap = 0;
    double DataKonca = 0;
    int DniOtwarcia = kCzynneDomyslnie;
    int IleDni = kDniDomyslnie;

    // Remaining := capacity - made; fill date := count date + whole days of remaining * 7 /
    // (per day * open days), a divisor of 0 taken as 1; no count date gives no fill date.
    void Wylicz();
    // The ticked days: their sum and count; none ticked ticks Monday. True when it did so.
    bool UstawDni(DniTygodnia& dni);
};

// Loads the working copy from the register and its place (ADSKasy, ADSMInstal, current rows).
KoniecKasy WczytajKoniecKasy(TModul_bazy& m);
// "Zapisz": the place's opening days and the register's counts in one transaction.
void ZapiszKoniecKasy(TModul_bazy& m, const KoniecKasy& k);

// The history's data module while it exists.
extern QPointer<TdmHistoriaKas> dmHistoriaKas;

}  // namespace rpr
