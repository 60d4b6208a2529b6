#include "exchange/rzs/PolaczenieRZS.h"

#include <QEventLoop>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/WindowRegistry.h"

namespace rpr {

OpcjeKlientaRZS& UstawieniaKlientaRZS() {
    static OpcjeKlientaRZS opcje;
    return opcje;
}

std::optional<DaneLogowaniaRZS> PobierzDaneLogowania(qint64 prID, const QString& tekstBraku) {
    db::TqvADODataSet& prod = *Modul_bazy->ADSProducent;
    if (!prod.active()) prod.open();
    const auto pole = [&](const char* k) { return prod.fieldValue(QString::fromLatin1(k)).toString(); };
    DaneLogowaniaRZS d = DaneLogowaniaRZS::zZapisanych(
        pole("RZSAPIUrl"), pole("RZSAPIKey"), pole("RZSAPIUser"), pole("RZSAPIPass"),
        PobierzWartosc(QStringLiteral("NIP"), QStringLiteral("Producent"), QStringLiteral("ID"), prID));
    d.nip = UsunMyslniki(d.nip);
    if (!d.pelne()) {
        Informacja(tekstBraku, QStringLiteral("Informacja"));
        return std::nullopt;
    }
    return d;
}

WynikRZS WykonajZapytanie(const DaneLogowaniaRZS& dane, const QString& mod, const QString& json) {
    KlientRZS klient(UstawieniaKlientaRZS());
    WynikRZS wynik;
    QEventLoop petla;
    QObject::connect(&klient, &KlientRZS::zakonczono, &petla, [&](const WynikRZS& w) {
        wynik = w;
        petla.quit();
    });
    klient.wyslij(dane, mod, json);
    petla.exec(QEventLoop::ExcludeUserInputEvents);
    return wynik;
}

void PokazOdpowiedz(const WynikRZS& wynik) {
    if (wynik.polaczono)
        Informacja(wynik.komunikat(), QStringLiteral("Połączono"));
    else
        KomunikatBledu(wynik.komunikat(), QStringLiteral("Niepołączono"));
}

void ZarejestrujPolaczenieRZS() {
    WindowRegistry::global().registerModal(QStringLiteral("acSprawdzAPI"), [](QWidget*, const QVariantList&) {
        db::TqvADODataSet& prod = *Modul_bazy->ADSProducent;
        if (!prod.active()) prod.open();
        const qint64 prID = prod.fieldValue(QStringLiteral("ID")).toLongLong();
        const auto dane = PobierzDaneLogowania(
            prID, QStringLiteral("Nie danych do logowania i obsługi transferu API\r\n\r\nProszę podać te dane teraz"));
        if (!dane) return QVariant(false);
        const WynikRZS w = WykonajZapytanie(*dane, QStringLiteral("TEST"), QString());
        PokazOdpowiedz(w);
        return QVariant(w.polaczono);
    });
}

}  // namespace rpr
