/*
 * Fetches the stored API login of the current manufacturer, asks the user for missing fields, and
 * runs a request to completion. UzupelnijDaneLogowania reads and writes the four API columns of
 * the shared ADSProducent dataset. PobierzDaneLogowania turns those columns and the manufacturer's
 * NIP into DaneLogowaniaRZS. WykonajZapytanie waits for KlientRZS in a local event loop.
 */
#include "exchange/rzs/PolaczenieRZS.h"

#include <QEventLoop>
#include <QHash>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/Wyjatki.h"
#include "core/moduly/Producenci.h"
#include "core/moduly/TModul_bazy.h"
#include "exchange/okna/FieldsDialog.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ModalRun.h"

namespace rpr {

// One options object serves the whole process; each WykonajZapytanie copies it into a new client.
OpcjeKlientaRZS& UstawieniaKlientaRZS() {
    static OpcjeKlientaRZS opcje;
    return opcje;
}

const char* const kBrakDanychHubu =
    "Nie danych do logowania i obsługi transferu API\r\n\r\nProszę podać te dane teraz";
const char* const kBrakDanychOkna =
    "Brak danych do logowania i obsługi transferu API\r\n\r\nProszę podać te dane teraz";

namespace {

const char* const kKolumny[] = {"RZSAPIUrl", "RZSAPIKey", "RZSAPIUser", "RZSAPIPass"};

// These two columns are written through ZapiszSekret and read back through OdczytajSekret.
bool Sekret(const QString& kolumna) {
    return kolumna == QLatin1String("RZSAPIKey") || kolumna == QLatin1String("RZSAPIPass");
}

}  // namespace

bool UzupelnijDaneLogowania(const QString& tekst, QWidget* parent) {
    db::TqvADODataSet& prod = *Modul_bazy->ADSProducent;
    if (!prod.active()) prod.open();
    const QList<PromptField> pola{
        {QStringLiteral("RZSAPIUrl"), QStringLiteral("Host:"), QStringLiteral("Podaj adres (Host):"), 340, false},
        {QStringLiteral("RZSAPIKey"), QStringLiteral("Klucz:"), QStringLiteral("Podaj klucz API"), 340, true},
        {QStringLiteral("RZSAPIUser"), QStringLiteral("User:"), QStringLiteral("Podaj użytkownika (user)"), 0, false},
        {QStringLiteral("RZSAPIPass"), QString::fromUtf8("Hasło:"), QString::fromUtf8("Podaj Hasło"), 0, true}};
    // Returns true once all four values of the current record are non-blank. Returns false when
    // there is no record, the dialog is not accepted, or the save does not complete. After a save
    // the record is read again, so a field left blank brings the dialog back.
    for (;;) {
        if (prod.isEmpty()) return false;
        QHash<QString, QString> wartosci;
        bool pelne = true;
        for (const char* k : kKolumny) {
            const QString kolumna = QString::fromLatin1(k);
            const QVariant v = prod.fieldValue(kolumna);
            wartosci[kolumna] = Sekret(kolumna) ? OdczytajSekret(v) : v.toString();
            pelne = pelne && !wartosci[kolumna].trimmed().isEmpty();
        }
        if (pelne) return true;
        QString komunikat = tekst;
        FieldsDialog d(parent, komunikat.replace(QStringLiteral("\r\n"), QStringLiteral("\n")), pola);
        for (auto it = wartosci.cbegin(); it != wartosci.cend(); ++it) d.setValue(it.key(), it.value());
        const bool ok = list::runModal(d) == QDialog::Accepted && Bezpiecznie([&] {
            if (!prod.editing()) prod.edit();
            for (const char* k : kKolumny) {
                const QString kolumna = QString::fromLatin1(k);
                const QString t = d.value(kolumna).trimmed();
                prod.fieldByName(kolumna).setAsString(Sekret(kolumna) ? ZapiszSekret(t) : t);
            }
            prod.post();
        });
        if (!ok) {
            // Drops a pending edit, so the dataset is not left in edit mode.
            if (prod.editing()) prod.cancel();
            return false;
        }
    }
}

std::optional<DaneLogowaniaRZS> PobierzDaneLogowania(qint64 prID, const QString& tekstBraku, QWidget* parent) {
    if (!UzupelnijDaneLogowania(tekstBraku, parent)) return std::nullopt;
    db::TqvADODataSet& prod = *Modul_bazy->ADSProducent;
    const auto pole = [&](const char* k) { return prod.fieldValue(QString::fromLatin1(k)).toString(); };
    // The NIP is looked up in the Producent table by prID, not read from the dataset record.
    DaneLogowaniaRZS d = DaneLogowaniaRZS::zZapisanych(
        pole("RZSAPIUrl"), pole("RZSAPIKey"), pole("RZSAPIUser"), pole("RZSAPIPass"),
        PobierzWartosc(QStringLiteral("NIP"), QStringLiteral("Producent"), QStringLiteral("ID"), prID));
    if (!d.pelne()) return std::nullopt;
    return d;
}

WynikRZS WykonajZapytanie(const DaneLogowaniaRZS& dane, const QString& mod, const QString& json) {
    // A fresh client is never busy, so wyslij always starts the request here.
    KlientRZS klient(UstawieniaKlientaRZS());
    WynikRZS wynik;
    QEventLoop petla;
    QObject::connect(&klient, &KlientRZS::zakonczono, &petla, [&](const WynikRZS& w) {
        wynik = w;
        petla.quit();
    });
    klient.wyslij(dane, mod, json);
    // Blocks until zakonczono arrives. User input is held back meanwhile.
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
    WindowRegistry::global().registerModal(QStringLiteral("acSprawdzAPI"), [](QWidget* owner, const QVariantList&) {
        db::TqvADODataSet& prod = *Modul_bazy->ADSProducent;
        if (!prod.active()) prod.open();
        // Uses the dataset's current record. The TEST request sends an empty JSON value, and the
        // modal returns whether it connected.
        const qint64 prID = prod.fieldValue(QStringLiteral("ID")).toLongLong();
        const auto dane = PobierzDaneLogowania(prID, QString::fromUtf8(kBrakDanychHubu), owner);
        if (!dane) return QVariant(false);
        const WynikRZS w = WykonajZapytanie(*dane, QStringLiteral("TEST"), QString());
        PokazOdpowiedz(w);
        return QVariant(w.polaczono);
    });
}

}  // namespace rpr
