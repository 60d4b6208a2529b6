#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace rpr {

class TModul_bazy;
class TDMUtils;
namespace db {
class DataSet;
class Connection;
}

// Status parameters of the order list for its mode and its two boxes ("niezakończone",
// "zakończone"); `niezakonczone` tells whether that box stays (or becomes again) ticked.
struct StatusyListy {
    int Status = 0;
    int Status2 = 0;
    bool niezakonczone = true;
};
StatusyListy ParametryStatusow(bool kasy, bool niezakonczone, bool zakonczone);

// Colours of an order row in the list grids; invalid colours leave the grid's own.
struct KoloryWiersza {
    QColor tekst;
    QColor tlo;
    // Selected cell: the highlight colours (grid focused) or the inactive-caption colours in
    // place of the colours above.
    bool wyroznienie = false;
};
KoloryWiersza KolorZlecenia(int status, const QDate& przyjete, const QDate& dzis,
                            bool niezakonczone, bool zakonczone, bool zaznaczona);

// The time-of-day part of a moment as the order's time columns keep it (day serial 0).
QDateTime CzasDnia(const QDateTime& moment);

// Whether the register was under warranty at the acceptance moment: strictly later warranty end;
// no warranty end gives false.
bool Gwarancyjne(const QDateTime& koniecGwarancji, const QDateTime& przyjecie);

// The status and filter parameters of the register dataset, kept while an order window works on
// every register and given back on every way out.
class StatusyKas {
public:
    explicit StatusyKas(db::DataSet& kasy);
    ~StatusyKas();
    StatusyKas(const StatusyKas&) = delete;
    StatusyKas& operator=(const StatusyKas&) = delete;
    // Active and liquidated registers: an open dataset reads what it lacks of them with the
    // controls held back; a closed one stays closed until something needs the registers.
    void WszystkieKasy();
    // Something needs the registers: a closed dataset is opened (with the controls held back).
    void Otworz();
    // Whether the statuses select any register, without reading the registers.
    bool JestKasa() const;

private:
    void wybierz(const QVariant& status, const QVariant& status2);
    db::DataSet& kasy_;
    QVariant status_, status2_;
};

// The rules of register service orders on the main data module's order datasets and the
// numbering database.
// True when the device has an owner and the taxpayer is given and they differ: an order of that
// taxpayer must not point at the device.
bool UrzadzenieInnejFirmy(db::Connection& c, const QVariant& urzadzenie, const QVariant& podatnik);

class RegulyZlecen {
public:
    // `kasy` false: device orders (their numbering series, statuses 2 and 3, device warranty).
    RegulyZlecen(TModul_bazy& modul, TDMUtils& numeracja, bool kasy = true);

    // --- order list
    // Sets the order's status and completion moment, writes the order and requeries the list.
    void ZmienStatusZlecenia(int status, const QDateTime& moment);
    // Deletes the current order after the question, with its log lines, items and delivered items
    // in one transaction; gives its number back only after the write. False when refused, declined
    // or failed (the order and the counter stay).
    bool UsunZlecenie(bool kasy);
    // Posts the start moment into the cache (after the question when already started); false when
    // declined.
    bool RozpocznijZlecenie();
    // Fills the technician columns of the current order.
    void lfuLegitymacja();

    // --- order dialog
    // cmdType 0 new, 2 new started now, 1 edit the current order: the order row in edit mode.
    void NoweLubEdycja(int cmdType);
    // OK: the final number (with the retry question), the warranty flag, the order and its
    // delivered items written together. False keeps everything as typed (nothing written); a
    // device order whose device belongs to another taxpayer is refused with a box.
    bool Zatwierdz();
    // Cancel: the order's and the delivered items' pending changes discarded.
    void Porzuc();
    // Copies the register snapshot columns from the order's register.
    void KopiujDaneKasy();
    // A column (named by the code) of the order's register; null without a register.
    QVariant ZKasy(const QString& kolumna) const;
    // The provisional number of a new order (0 when none).
    int numerTymczasowy() const { return numerTymczasowy_; }

    // --- symptoms
    // Adds the text to the dictionary unless it is there already (box shown); true when added.
    bool DodajObjaw(const QString& tekst);
    // "Wybierz": the order's symptoms become the chosen dictionary text.
    void WybierzObjaw(const QString& nazwa);

private:
    db::DataSet& zlecenia() const;
    QString rodzajNumeru(bool kasy) const;
    TModul_bazy& m_;
    TDMUtils& nr_;
    int numerTymczasowy_ = 0;
    bool kasy_ = true;
};

}  // namespace rpr
