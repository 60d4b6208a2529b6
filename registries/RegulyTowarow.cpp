/*
 * Calculations and checks behind the goods windows. They cover prices from the catalogue price
 * with a discount or mark-up and the percentages worked back from a typed price. They also cover
 * the automatic code and its counter, the order in which an item's save is refused, and the goods
 * list's filter terms and captions. The price and text functions take everything from their
 * arguments. The code checks read TTowary, the numbering reads the preferences and the DMUtils
 * counter, and it may ask the user.
 */
#include "registries/RegulyTowarow.h"

#include <limits>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/moduly/OknaListy.h"
#include "core/moduly/RegulyWspolne.h"
#include "core/moduly/TDMUtils.h"

namespace rpr {

using db::Currency;

Currency CenaZakupuTowaru(Currency katalogowa, double rabat) {
    // Example: a catalogue price of 200.00 with a 10 discount gives 200 × 0.90 = 180.00.
    return (katalogowa * ((100.0 - rabat) / 100.0)).zaokraglij(2);
}

Currency CenaSprzedazyTowaru(Currency katalogowa, double marza) {
    // Example: 80.00 with a mark-up of 25 gives 100.00; with -10 it gives 72.00.
    return (katalogowa * ((marza + 100.0) / 100.0)).zaokraglij(2);
}

namespace {
double procentCeny(Currency katalogowa, Currency cena, double znak) {
    // The zero guard avoids dividing by 0 and stops a 0 price from reading as a 100 discount.
    if (katalogowa.raw() == 0 || cena.raw() == 0) return 0;
    // The ratio of raw units cancels the currency's scale. For 100.00 and 85.00 with znak 1 the
    // result is 15. A sale at 125.00 with znak -1 gives −(1 − 1.25) × 100 = 25.
    return znak * (1.0 - double(cena.raw()) / double(katalogowa.raw())) * 100.0;
}
}  // namespace

double RabatZCenyZakupu(Currency katalogowa, Currency zakupu) {
    return procentCeny(katalogowa, zakupu, 1.0);
}

double MarzaZCenySprzedazy(Currency katalogowa, Currency sprzedazy) {
    return procentCeny(katalogowa, sprzedazy, -1.0);
}

Currency CenaZakupuImportu(double katalogowa, double rabat) {
    // Unlike the goods prices, this result is not rounded to the cent: 99.99 with a 10 discount
    // stays 89.991.
    return Currency(katalogowa - rabat * katalogowa / 100.0);
}

Currency CenaSprzedazyImportu(double katalogowa, double marza) {
    return Currency(marza * katalogowa / 100.0 + katalogowa);
}

QString KodAutomatycznyTowaru(quint64 numer, int szerokosc) {
    return IntToStrZera(numer, szerokosc);
}

bool KodTowaruIstnieje(const QString& kod) {
    return CzyIstniejeTekst(QStringLiteral("TTowary"), QStringLiteral("KodTowaru"), kod);
}

OdmowaTowaru SprawdzTowar(const QString& kod, const QString& nazwa, const QVariant& vatId,
                          bool sprawdzKod) {
    // The checks run in a fixed order and only the first failure is returned. The table is queried
    // only for a code of 1 to 20 characters, and only when sprawdzKod is set.
    if (kod.isEmpty()) return OdmowaTowaru::BrakKodu;
    if (kod.size() > kDlugoscKoduTowaru) return OdmowaTowaru::KodZaDlugi;
    if (sprawdzKod && KodTowaruIstnieje(kod)) return OdmowaTowaru::KodIstnieje;
    if (nazwa.isEmpty()) return OdmowaTowaru::BrakNazwy;
    // A VAT id counts as missing when it is null, invalid, or converts to empty text.
    if (vatId.isNull() || !vatId.isValid() || vatId.toString().isEmpty())
        return OdmowaTowaru::BrakVat;
    return OdmowaTowaru::Brak;
}

QString TekstOdmowyTowaru(OdmowaTowaru odmowa) {
    switch (odmowa) {
        case OdmowaTowaru::Brak:
            return {};
        case OdmowaTowaru::BrakKodu:
            return QStringLiteral("Brak kodu towaru!");
        case OdmowaTowaru::KodZaDlugi:
            return QStringLiteral("Kod towaru może mieć najwyżej %1 znaków!")
                .arg(kDlugoscKoduTowaru);
        case OdmowaTowaru::KodIstnieje:
            return QStringLiteral(
                "Taki KOD TOWARU już istnieje!!!\r\nPopraw kod lub naciśnij ESC, aby anulować "
                "zmiany!");
        case OdmowaTowaru::BrakNazwy:
            return QStringLiteral("Brak nazwy towaru");
        case OdmowaTowaru::BrakVat:
            return QStringLiteral("Brak stawki VAT towaru / usługi");
    }
    // This is reached only for a value outside the listed enumerators.
    return {};
}

bool NumeracjaTowarowAutomatyczna() {
    return reguly::Preferencja(QStringLiteral("ChBoxNumTowAutomEdit")).toBool();
}

int SzerokoscKoduTowaru() {
    const QVariant v = reguly::Preferencja(QStringLiteral("JvSpinEdSzerTowEdit"));
    // A missing, non-numeric, zero or negative width falls back to 1.
    return v.isValid() && v.toInt() > 0 ? v.toInt() : 1;
}

bool NumerujKodTowaru(const QString& kod) {
    bool liczba = false;
    const qint64 n = kod.toLongLong(&liczba);
    // A non-numeric, zero, negative or beyond-int code is accepted without touching the counter,
    // as is any code when DMUtils is absent. For example, "A12" or "0" is saved as typed.
    if (!liczba || n <= 0 || n > std::numeric_limits<int>::max() || !DMUtils) return true;
    // When the code equals the number CzytajNr returns, ZapiszNr is called for the counter without
    // asking anything.
    if (n == DMUtils->CzytajNr(kNrTowary)) {
        DMUtils->ZapiszNr(kNrTowary);
        return true;
    }
    switch (PytanieTakNieAnuluj(
        QStringLiteral("W preferencjach jest ustawione automatyczne zwiększanie numeru kodu "
                       "towaru\r\nTen nr nie jest następny w kolejności\r\nCzy dokonać zmiany "
                       "numeracji?"),
        QStringLiteral("Zmiana numeracji"))) {
        case mrYes:
            // UstawNr moves the counter to N. The width preference is raised only when the code is
            // longer than it, and only if the preferences window is open. For example, code
            // "123456" with width 5 sets that field to "6".
            DMUtils->UstawNr(kNrTowary, int(n));
            if (SzerokoscKoduTowaru() < kod.size())
                if (OknoModulu* p = OtwarteOkno(OknoListy::FormPreferencje))
                    p->ustawTekst(QStringLiteral("JvSpinEdSzerTowEdit"),
                                  QString::number(kod.size()));
            return true;
        case mrNo:
            return true;
        // Cancel, or closing the box, returns false so the caller does not save.
        default:
            return false;
    }
}

QStringList OgraniczeniaTowarow(const QVariant& producent, bool towary, bool uslugi) {
    QStringList w;
    // A null, invalid or 0 producer adds no term, and both kinds or neither add no Typ term. For
    // example, producer 7 with goods only gives "ProducentID = 7" and "Typ = 0".
    if (producent.isValid() && !producent.isNull() && producent.toLongLong() != 0)
        w << QStringLiteral("ProducentID = %1").arg(producent.toLongLong());
    if (towary && !uslugi) w << QStringLiteral("Typ = 0");
    if (uslugi && !towary) w << QStringLiteral("Typ = 1");
    return w;
}

QString WidokTowarow(bool towary, bool uslugi) {
    // Neither flag set falls through to the combined text, the same as both flags set.
    if (towary && !uslugi) return QStringLiteral("Widok - tylko części");
    if (uslugi && !towary) return QStringLiteral("Widok - tylko usługi");
    return QStringLiteral("Widok - części i usługi");
}

QString PodpisLicznikaTowarow(bool towary, bool uslugi) {
    if (towary && !uslugi) return QStringLiteral("Liczba części w tabeli:");
    if (uslugi && !towary) return QStringLiteral("Liczba usług w tabeli:");
    return QStringLiteral("Liczba części i usług w tabeli:");
}

}  // namespace rpr
