#pragma once

#include <QString>

#include "core/db/DataSet.h"
#include "core/db/Waluta.h"

namespace rpr {

class TdmKasaData;

// Rules of the register record window and the new-register wizard, on a register row. A row of
// the main module's registers (ADSKasy) has the table's names; fqKasy has the same names with
// the prefix "k" (kNrSeryjny beside NrSeryjny), so each rule takes the prefix of its row.

// The warranty end for a sale date: 12 months later, a month end clamped (29 February gives
// 28 February). 0 for no sale date.
double KoniecGwarancji(double dataSprzedazy);
// Leaving the sale date: with a sale date and no warranty end, the warranty end is set.
void UzupelnijGwarancje(db::DataSet& kasa, const QString& prefiks);

// The required values of a register, in the order they are tested.
enum class BrakDanychKasy { Nic, Model, NrUnikatowy, NrSeryjny };
BrakDanychKasy BrakujaceDaneKasy(db::DataSet& kasa, const QString& prefiks);
// "Brak modelu kasy", "Brak numeru unikatowego", "Brak numeru seryjnego"; empty for Nic.
QString KomunikatBrakuKasy(BrakDanychKasy brak);

// The prefix of model `modelId` for an empty unique number; empty when the number is typed or
// there is no model.
QString PrefiksDlaNrUnikatowego(const QString& nrUnikatowy, qint64 modelId);
// The number differs from `zapamietany` (trimmed) and a register already holds it.
bool NrUnikatowyZajety(const QString& nr, const QString& zapamietany);

// The end-of-memory estimate on a register row (put into edit): capacity of the row's model,
// days a week of its place; writes IloscRap, IloscRapNaDobe, DataWpisuIlosciRap,
// PozostIloscRap and DataWyliczRap.
void SzacujZapelnienieWiersza(db::DataSet& kasa, const QString& prefiks);

// Clears the installation of a row of the main module's registers (in edit): date, time and
// counter of the installation, way of use, seals, owner's representative, the technician and
// the fiscalisation date.
void CzyscInstalacjeRekordu(db::DataSet& kasy);

// The save of the register record window, on a row of the main module's registers in edit or
// insert. `staryNrSeryjny`/`staryNrUnikatowy` are the numbers shown when the window opened.
// Asks, for a changed serial and then a changed unique number (an empty old value asks
// nothing), whether to carry it into the history; then in one transaction: the history rows
// answered Yes, the post, and the rewrite of the newest inspection row (by the register
// module's "newest" order) with the register's inspection data. The rewrite runs in its own
// savepoint and its failure is ignored. A failed post throws and changes no history.
void ZapiszKaseZHistoria(TdmKasaData& kd, db::DataSet& kasy, const QString& staryNrSeryjny,
                         const QString& staryNrUnikatowy);
// The rewrite alone: the newest inspection of `kasaId` takes the register's last and next
// date, mode and period. False when the register has no inspection.
bool PrzepiszNajnowszyPrzeglad(qint64 kasaId, db::DataSet& kasy, const QString& prefiks);

// --- Owner's representative ----------------------------------------------------------------
// The text of kWlascicielKasy and whether the installation frame filled it from the taxpayer.
struct Przedstawiciel {
    QString tekst;
    bool zPodatnika = false;
};
// Showing the installation frame with the taxpayer's stored representative `podatnika`: a text
// stored with the register or typed is kept; one the frame filled follows the taxpayer; an
// empty text takes it; a taxpayer without one never empties a text.
Przedstawiciel PrzedstawicielPoPokazaniu(const Przedstawiciel& obecny, const QString& podatnika);
// The stored representative of the taxpayer (f_Firmy.fWlasciciel), empty when none.
QString PrzedstawicielPodatnika(qint64 podatnikId);
// "Ustaw właściciela": the taxpayer's representative becomes `tekst` at once (bound values).
void UstawPrzedstawicielaPodatnika(qint64 podatnikId, const QString& tekst);

// --- Next inspection -----------------------------------------------------------------------
// The last inspection plus the period in whole months (rounded); 0 without a last date.
double WyliczonyNastepnyPrzeglad(double ostatni, double okres);
// Leaving the last date or the period: the next date to store. An empty stored date (below
// 100) takes the computed one; a different one asks "Data nastastępnego przeglądu nie wynika
// z daty poprzedniego!..." and takes it on Yes only.
double NastepnyPrzegladPoZmianie(double ostatni, double okres, double zapisany);

// --- New-register wizard -------------------------------------------------------------------
// The unique number of the wizard's first page: a number another register holds keeps the page
// until it is changed; the last accepted number is not tested again.
class NrUnikatowyKreatora {
public:
    // The number shown when the page is shown becomes the accepted one.
    void pokazano(const QString& nr);
    // Leaving the number: true when another register holds it (the page is kept).
    bool opuszczono(const QString& nr);
    bool bCanExit() const { return bCanExit_; }
    const QString& sTymczNrUnikat() const { return sTymczNrUnikat_; }

private:
    QString sTymczNrUnikat_;
    bool bCanExit_ = true;
};

// Saves the wizard's new register (fqKasy in insert): posts it and gives its id; 0 when it was
// not being inserted.
qint64 ZapiszNowaKase(TdmKasaData& kd);
// Leaving the installation date: it becomes the fiscalisation date (fqKasy, put into edit).
void KopiujDateInstalacji(db::DataSet& fqKasy);


// --- Installation, fiscalisation, fiscal memory replacement --------------------------------
// The installation window's OK: the installation of fqKasy (k-names) goes into the register row
// of the main module's registers (put into edit); the counter keeps its whole part.
void PrzepiszInstalacjeDoKasy(db::DataSet& fqKasy, db::DataSet& kasy);
// The technician's name as the register list shows it ("Imie Nazwisko"); empty for none.
QString NazwaReparanta(qint64 reparantId);
// A new installation: the stored installation archived, the version raised and the register
// row posted, in one transaction that joins the caller's; a failure writes none of them.
void ZapiszNowaInstalacje(TdmKasaData& kd, db::DataSet& kasy);

// A fiscalisation on `data`; the review date and the report counters when asked.
struct Fiskalizacja {
    double data = 0;
    bool aktualizujPrzeglad = false;
    bool zainicjujZapelnienie = false;
};
// Writes it on a register row (main module's names, put into edit): DataFiskalizacji, with
// aktualizujPrzeglad DataOstPrzegladu, with zainicjujZapelnienie IloscRap 0, DataWpisuIlosciRap
// the date, PozostIloscRap the model's capacity and DataWyliczRap the estimate from the date
// (reports a day and days a week of 0 count as 1).
void UstawFiskalizacje(db::DataSet& kasy, const Fiskalizacja& f);
// "Ufiskalnij": register `kasaId` is located in `kasy` (whatever row is current), written and
// posted. False when the register is not there (nothing written).
bool Fiskalizuj(db::DataSet& kasy, qint64 kasaId, const Fiskalizacja& f);

// "Wymień": the replacement row (in insert, a detail of the current register; NowyNrUn) is
// posted and the current register gets the new unique number and the fiscalisation, posted, in
// one transaction that joins the caller's; a failure writes neither.
void ZapiszWymianeModulu(db::DataSet& wymiana, db::DataSet& kasy, const Fiskalizacja& f);
// "Do książki serwisowej" on the replacement row: ticked while the note is empty, the row (put
// into edit) gets the note "Wymiana pamięci fiskalnej kasy. Nowy nr unikatowy <NowyNrUn>. Data
// ufiskalnienia: dd.mm.rrrr."; a note that is there stays. Whether the box is ticked.
bool ProponujNoteWymiany(db::DataSet& wymiana);


// --- Read-out protocol and liquidation -----------------------------------------------------
// The registers stand on register `kasaId` (0: the current one stays); its id, 0 when there is
// no such register or none at all.
qint64 NaKasie(db::DataSet& kasy, qint64 kasaId);
// The text a rate edit shows while it is entered: " %" removed, "ZW" turned into "-1".
QString TekstEdycjiStawki(const QString& pokazany);
// A rate typed into a rate edit: "ZW" (any case) is stored as -1, a trailing "%" is ignored, an
// empty text clears the rate; anything else not a whole number is refused with a message.
void UstawStawkeZTekstu(db::Field& stawka, const QString& tekst);
// The tax of the pre-2011 page: sales × (1 + procent/100) − sales, in currency precision.
db::Currency PodatekStarszy(db::Currency sprzedaz, int procent);

// The pages of the protocol window, as the summary buttons tell them apart.
enum class StronaProtokolu { Rozliczenie, RozliczenieDo2013, Inna };
// "Wpisz sumę podatku z powyższej tabeli": on Rozliczenie the tax of letters A-F of both rate
// sets, on RozliczenieDo2013 the lines' Wartosc, elsewhere 0.
db::Currency SumaPodatkuProtokolu(StronaProtokolu strona, db::DataSet& protokol, db::DataSet& linie);
// "Przelicz i wpisz należność z powyższej tabeli": on Rozliczenie the sales of letters A-G of
// both sets plus the same tax; on RozliczenieDo2013 the lines' Sprzedaz plus Wartosc; else 0.
db::Currency NaleznoscProtokolu(StronaProtokolu strona, db::DataSet& protokol, db::DataSet& linie);
// "Przelicz wiersz": the current line's Wartosc := rate × sales × 0.01 when it has a rate; posted.
void PrzeliczWierszProtokolu(db::DataSet& linie);

// The protocol row put into edit (a new one when the register has none), posted into the cache
// and put into edit again.
void RozpocznijProtokol(db::DataSet& protokol);
// OK: the pending edits of the lines and the protocol posted and both caches written in one
// transaction that joins the caller's; a failure writes neither and keeps both caches.
void ZapiszProtokol(db::DataSet& protokol, db::DataSet& linie);
// Cancel: the pending edits cancelled and the cached changes of both discarded.
void OdrzucProtokol(db::DataSet& protokol, db::DataSet& linie);

// The liquidation of register `kasaId` on `data`: status 2 and the liquidation date.
void ZlikwidujKase(qint64 kasaId, const QDate& data);

}  // namespace rpr

// --- Inspection ----------------------------------------------------------------------------
namespace rpr {

// The report counts of an inspection: capacity of the model, days a week of the place, reports a
// day, reports made, reports remaining, the count date and the estimated fill date (serials).
struct RaportyPrzegladu {
    double pojemnosc = 0;
    double dniWTygodniu = 0;
    double naDobe = 0;
    double iloscRap = 0;
    double pozostale = 0;
    double dataWpisu = 0;
    double dataWyliczenia = 0;
};
// Whole days until the fiscal memory fills: remaining × 7 / (days a week × reports a day), each
// divisor 0 counted as 1.
int DniDoZapelnienia(double pozostale, double naDobe, double dniWTygodniu);
// The remaining reports changed: reports made = capacity − remaining.
void ZmienionoPozostale(RaportyPrzegladu& r);
// The reports made or the count date changed: remaining = capacity − made, fill date estimated
// (none without a count date).
void ZmienionoIloscRaportow(RaportyPrzegladu& r);

// The technician columns of an inspection row (hpRprLegitymacja, hpReparant) for its ReparantID at
// register `kasaId`'s manufacturer.
void UzupelnijReparantaPrzegladu(db::DataSet& przeglad, qint64 kasaId);

// Records the inspection row of `przeglady` (in insert or edit) for register `kasaId`. With
// `aktualizujKase` the register takes the counts, the last and next inspection, the period, the
// mode and the technician: into the register row of `kasyRekordu` (put into edit, posted by its
// window) when given, else written at once. The row and the register update go in one transaction
// that joins the caller's; on a failure neither is written and the row is in insert again with
// the values typed. Gives the row's key.
qint64 ZapiszPrzeglad(db::DataSet& przeglady, qint64 kasaId, const RaportyPrzegladu& r,
                      bool aktualizujKase, db::DataSet* kasyRekordu);

}  // namespace rpr
