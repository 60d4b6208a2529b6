#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <array>

namespace rpr {

namespace db {
class Connection;
class DataSet;
}  // namespace db
class TModul_bazy;

// Rules of the installation places (TMInstal) and of moving a register between them (tHistMI).

// --- Opening days: Monday 2, Tuesday 4, ... Sunday 128 (day k from Monday counts 2^(k+1)).
using DniTygodnia = std::array<bool, 7>;  // Monday first
constexpr int kCzynneDomyslnie = 62;      // Monday to Friday
constexpr int kDniDomyslnie = 5;
// The days ticked by a stored sum, tested from Sunday down as the stored sums were made.
DniTygodnia DniZSumy(int suma);
struct SumaDni {
    int suma = 0;
    int ile = 0;
    bool poprawiono = false;  // no day was ticked: Monday was ticked again
};
// The sum and count of the ticked days; none ticked gives Monday alone (and ticks it).
SumaDni PoliczDni(DniTygodnia& dni);

// The taxpayer already has a place with the code (values bound, apostrophes as typed).
bool KodMiejscaZajety(db::Connection& conn, const QVariant& firmaId, const QString& kod);

// The multi-line address of the register's installation place, read through the work dataset
// (its SQL is replaced); an unknown register or one without a place gives the empty values.
QString AdresMIzKasyID(db::DataSet& rob, const QVariant& idKasy);

// The service-book note of a move: the date and the new address on one line.
QString NotaZmianyMiejsca(const QDate& data, const QString& adres);

// Finds a register by id in the register list's dataset with its filter lifted; the filter stays
// lifted while the object lives, then comes back. The row found is current.
class KasaBezFiltra {
public:
    KasaBezFiltra(db::DataSet& kasy, const QVariant& id);
    ~KasaBezFiltra();
    KasaBezFiltra(const KasaBezFiltra&) = delete;
    KasaBezFiltra& operator=(const KasaBezFiltra&) = delete;
    bool znaleziona() const { return znaleziona_; }

private:
    db::DataSet& kasy_;
    bool filtr_;
    bool znaleziona_ = false;
};

// Makes the register current in the shared register dataset and its taxpayer current among all
// taxpayers; returns the error text ("Nie znaleziono kasy", "Kasa nie posiada podatnika",
// "Nie znaleziono firmy") or an empty text.
QString PrzygotujZmianeMiejsca(TModul_bazy& m, const QVariant& idKasy);

// One move of the current register of `m.ADSKasy`, already set to its new place in edit state.
struct ZmianaMiejsca {
    QVariant poprzednie;
    QDate data;
    QString przyczyna;
    QString uwagi;
    bool doKsiazki = false;
    QString nota;
};
// Posts the register and, when `zHistoria`, the history row, in one transaction. A failure
// rolls both back, leaves the register edited with its new place and rethrows. Afterwards the
// history datasets and the register dataset are refreshed (the register stays current).
void ZapiszZmianeMiejsca(TModul_bazy& m, const ZmianaMiejsca& z, bool zHistoria);

}  // namespace rpr
