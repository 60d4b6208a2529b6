#pragma once

#include <QObject>
#include <QString>

#include "core/db/Command.h"
#include "core/db/DataSet.h"
#include "core/db/DataSource.h"
#include "core/moduly/SerwisanciKasy.h"

namespace rpr {

// --- The end-of-memory estimate ------------------------------------------------------------
// The fiscal memory holds `pojemnosc` daily reports. remaining = capacity - made (may be
// negative); days = remaining * 7 / (per day * days a week) in floating point, truncated toward
// zero; fill date = start + days (a day serial, so the start's time of day stays).

struct Zapelnienie {
    int pozostalo = 0;  // PozostIloscRap
    double data = 0;    // DataWyliczRap
};

// The estimate itself; a divisor of 0 is taken as 1 (the inspection, fiscalisation, module
// replacement and history windows: their defaults, not stored).
Zapelnienie SzacujZapelnienie(int pojemnosc, int zrobione, int naDobe, int dniWTygodniu,
                              double start);

// The register record window's and inspection frame's member: what it reads and what it writes.
struct ZapelnienieKasy {
    int pojemnosc = 0;        // IloscRaportow of the chosen model
    int iloscRap = 0;         // IloscRap
    int naDobe = 0;           // IloscRapNaDobe; 0 is stored as 1
    int dniWTygodniu = 0;     // DniWTygodniu of the chosen place; 0 counts as 5
    double fiskalizacja = 0;  // DataFiskalizacji (0: none)
    double dataWpisu = 0;     // DataWpisuIlosciRap
};
struct ZapisZapelnienia {  // the six columns written
    int iloscRap = 0;
    int naDobe = 0;
    double dataWpisu = 0;
    int pozostalo = 0;
    double dataWylicz = 0;
};
// Start = the later of fiscalisation and count date; without a fiscalisation everything is 0.
ZapisZapelnienia SzacujDlaKasy(const ZapelnienieKasy& k);

// The serial recalculation ("Wylicz") of every register whose last inspection is on or after
// `od`, of one manufacturer and one taxpayer when given (0: any). Two statements on the main
// connection: the remaining reports from the model's capacity, then the fill date from the
// stored count date, rounded half to even; registers with no or zero days a week or reports per
// day keep their date, and an empty count date gives an empty fill date.
struct FiltrPrzeliczenia {
    double od = 0;
    qint64 producentId = 0;
    qint64 podatnikId = 0;
};
QString SqlPrzeliczPozostale(const FiltrPrzeliczenia& f);
QString SqlPrzeliczDate(const FiltrPrzeliczenia& f);
db::Params ParametryPrzeliczenia(const FiltrPrzeliczenia& f);
void PrzeliczZapelnienieSeryjnie(const FiltrPrzeliczenia& f);

// --- "Newest" ------------------------------------------------------------------------------
// The one order of a register's history used by the record window, the order items and the
// history: the newest inspection has the latest DataWykonania, the newest module replacement the
// latest DataOdczytu; an empty date is the oldest; ties go to the highest key.
QString KolejnoscPrzegladowOdNajnowszego();  // ORDER BY text over HistPrzegladow
QString KolejnoscWymianOdNajnowszej();       // ORDER BY text over WymModulow
// The newest row's key of the register, 0 when it has none.
qint64 NajnowszyPrzeglad(qint64 kasaId);
qint64 NajnowszaWymiana(qint64 kasaId);
// The replacement the register's fiscalisation comes from: the latest DataFiskalizacji (an empty
// date the oldest, ties to the highest key); the history's undo takes this one back. 0: none.
qint64 WymianaOstatniejFiskalizacji(qint64 kasaId);

// A register of the file has this model (RodzajKasyID): the model may not be deleted.
bool ModelKasyWUzyciu(qint64 modelId);

// --- Unique numbers ------------------------------------------------------------------------
// Refuses (Wyjatek) a post of a register dataset that changes the unique number `poleNumeru`
// (key `poleId`) to one another register holds. An unchanged number is not tested.
void SprawdzNrUnikatowy(db::DataSet& kasy, const QString& poleNumeru, const QString& poleId);

// The register data module: one register row under the prefixed names (fqKasy on kKasy), the
// technicians of the register, the installation version and its archive. On the main
// connection; reached through dmKasaData while it exists.
//
// The technician queries (fqReparanciKasy, fqReparanci with sksSerwKasy "Przypisany" and the
// "Brak uprawnień!" card text, fqCzyJestReparantem, fqSerw4Kier, fcmAddRpr, fcmRmvRpr) are those
// of `Serwisanci`, which follows the current fqKasy row through this module's ZrodloKasy.
class TdmKasaData : public QObject, public ZrodloKasy {
    Q_OBJECT
public:
    explicit TdmKasaData(QObject* owner = nullptr);
    ~TdmKasaData() override;

    // "SELECT * FROM kKasy", key ID; every column with its k-name. Its post refuses a unique
    // number another register holds. A new row gets the defaults (DomyslneNowejKasy).
    db::DataSet* fqKasy = nullptr;
    db::DataSource* dsKasy = nullptr;
    SerwisanciKasy* Serwisanci = nullptr;
    // Archives the stored installation of :IDKasy into hin_HistInst.
    db::Command fcmHistInstalKas;

    // ZrodloKasy: the current fqKasy row.
    qint64 KasaID() const override;
    qint64 ProducentID() const override;
    // Opens the technicians of the current register; once open they follow fqKasy's row.
    void PokazReparantow();

    // Carries a changed value of column `sPole` (serial or unique number) of register `kasaId`
    // into its own rows of history table `sTabela`: HistPrzegladow, hin_HistInst, WymModulow, or
    // zlec_kasy (register orders only, Status < 2). Other registers' rows keep it. The rows
    // changed. Another table is refused.
    int fuUpdDaneHist(const QString& sTabela, const QString& sPole, const QString& sNewVal,
                      const QString& sOldVal, qint64 kasaId);
    // Saving an installation: with a stored version above 0 the stored installation is archived
    // (one hin_HistInst row), then kWersja + 1; both in one transaction that joins the caller's,
    // so a failure leaves neither (and a failed read of the version fails the step, never counts
    // as 0). Then kDataFiskalizacji := kDataInstal in fqKasy (put into edit; the caller posts).
    void fuPodniesWersjeKasy(qint64 iKasaID);
    // Empties the installation fields of fqKasy (in edit): kDataInstal, kGodzInstal,
    // kStanLicznInst, kSposobUzytkowania, kPotwCalosciPlomb, kWlascicielKasy, kIReparantID.
    void fuCzyscInstalacje();
    // The inspection frame's estimate on the current fqKasy row (put into edit): capacity of
    // kRodzajKasyID's model, days a week of kMInstalacjiID's place; writes the six columns.
    void SzacujZapelnienieKasy();

private:
    void nowaKasa(db::DataSet& ds);
};

// The inspection period and notification mode a register starts with: from the preferences
// window when it exists (the period's whole part, the mode's item index + 1), else 24 and 1.
struct DomyslnyPrzeglad {
    int okres = 24;
    int tryb = 1;
};
DomyslnyPrzeglad DomyslnyPrzegladZPreferencji();

// Defaults of a new register: kStatus 1, kWersja 0, kIloscRapNaDobe 1, kIloscRap 1,
// kStanLicznInst 0, and from the preferences window (when it exists) the inspection period and
// the notification mode (item index + 1), else 24 and 1.
void DomyslneNowejKasy(db::DataSet& ds);

// The register data module while it exists.
extern TdmKasaData* dmKasaData;

}  // namespace rpr
