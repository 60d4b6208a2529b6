#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

#include "core/db/Connection.h"

// The rules of the printout windows, without windows.
namespace rpr::wydruki {

// A query text with the values bound to its parameters.
struct Zapytanie {
    QString sql;
    db::Params parametry;
};

// Appends a condition with " WHERE" the first time and " AND" afterwards.
class Warunki {
public:
    explicit Warunki(QString sql) : sql_(std::move(sql)) {}
    void Dodaj(const QString& warunek);
    const QString& sql() const { return sql_; }

private:
    QString sql_;
    bool pierwszy_ = true;
};

// A date range; an empty start is the start of the date scale, an empty end today.
struct ZakresDat {
    QDate od;
    QDate do_;
};
void UstawZakres(Zapytanie& z, Warunki& w, const QString& kolumna, const ZakresDat& zakres,
                 const QDate& dzis);

// The order tables: status by the combo (0 open, 1 finished, else both), warranty, taxpayer,
// technician, the date of the order. Devices' orders carry the statuses 2 and 3.
struct WarunkiZlecen {
    int rodzaj = 2;
    bool gwarancyjne = false;
    QVariant podatnik;  // null: every taxpayer
    QVariant reparant;  // null: every technician
    std::optional<ZakresDat> daty;
    bool urzadzenia = false;
};
Zapytanie UstawWarunkiZlecen(const QString& sqlProjektu, const WarunkiZlecen& w,
                             const QDate& dzis);

// The inspections summary: technician, manufacturer, the date of the inspection.
struct WarunkiPrzegladow {
    QVariant reparant;
    QVariant producent;
    std::optional<ZakresDat> daty;
};
Zapytanie UstawWarunkiPrzegladow(const QString& sqlProjektu, const WarunkiPrzegladow& w,
                                 const QDate& dzis);

// The taxpayers table limited to taxpayers with an active register.
QString TylkoFirmyZAktywnymiKasami(const QString& sqlProjektu);

// The whole calendar month before the one of `dzis`.
ZakresDat PoprzedniMiesiac(const QDate& dzis);

// Whether any item of the order carries a discount.
bool CzyUpust(db::Connection& c, const QVariant& newIdZlecenia);

// The register printouts' template of an item (0..11) and the additional text it may replace.
struct WyborWydruku {
    int pozycja = 0;
    bool zaznaczone = false;  // the slider on the ticked registers
    QString ukladUS;          // the preference "ComboBoxWydrukiUSEdit"
    bool stronaDoPrzegladu = false;  // the register list shows its due page...
    bool wgKartoteki = true;         // ...and the tables print the list's registers
};
QString NazwaWzorcaKas(const WyborWydruku& w);
// The notification layout of the preference "ComboBoxWydrukiUSEdit": the preferences window
// gives its combo's index (entries "Pionowo - 1 strona", "Poziomo - 1 strona", "Poziomo - 2
// strony"); a text is taken as it stands. Empty for an index outside the list.
QString UkladZgloszenia(const QVariant& preferencja);

// The notification-mode boxes of the register list's due page, as the tables print them.
struct TrybyZawiadomien {
    bool naWezwanie = false;
    bool bezWezwania = false;
    bool poTelefonie = false;
    bool nieWykonywac = false;
};
QString TrybTxt(const TrybyZawiadomien& t);

// The filter of the registers table for a technician or tax office (`kolumna` its key column),
// limited to registers whose next inspection is before today when asked.
QString FiltrTabeliKas(const QString& kolumna, const QVariant& klucz, bool bezPrzegladu,
                       const QDate& dzis);

// The typed additional text: capitals, empty for "Brak tekstu".
QString TekstDodatkowy(const QString& wpisany, bool brakTekstuPusty);

}  // namespace rpr::wydruki
