/*
 * Sends one form-encoded POST to the manufacturer's API and reports the outcome through
 * zakonczono. wyslij checks the address, builds the body and headers, and posts through the
 * QNetworkAccessManager. Handlers on the reply collect TLS errors and vet redirects into shared
 * state, which the finished handler turns into a WynikRZS. Every path ends in koniec, which clears
 * the busy flag set by wyslij.
 */
#include "exchange/rzs/KlientRZS.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>
#include <memory>

#include "core/Funkcje.h"
#include "core/Szyfr.h"

namespace rpr {

// Only the URL is trimmed; the user and the NIP are taken as given.
DaneLogowaniaRZS DaneLogowaniaRZS::zZapisanych(const QString& url, const QString& kluczSzyfr,
                                               const QString& user, const QString& hasloSzyfr,
                                               const QString& nip) {
    return {url.trimmed(), Odszyfruj(kluczSzyfr), user, Odszyfruj(hasloSzyfr), nip};
}

// The NIP is not required.
bool DaneLogowaniaRZS::pelne() const {
    return !url.isEmpty() && !hash.isEmpty() && !user.isEmpty() && !pass.isEmpty();
}

// An unconnected result with a status appends it. A 500 reply, for example, shows its body, a
// blank line and "Status HTTP: 500".
QString WynikRZS::komunikat() const {
    QString t = blad.isEmpty() ? odpowiedz : blad;
    if (!polaczono && status != 0) t += QStringLiteral("\r\n\r\nStatus HTTP: %1").arg(status);
    return t;
}

KlientRZS::KlientRZS(Opcje opcje, QObject* parent)
    : QObject(parent), opcje_(std::move(opcje)), siec_(new QNetworkAccessManager(this)) {}

KlientRZS::~KlientRZS() = default;

// For example, {a, "x y"} and {b, "ł"} give "a=x%20y&b=%C5%82".
QByteArray KlientRZS::trescFormularza(const QList<std::pair<QString, QString>>& parametry) {
    QByteArray t;
    for (const auto& [nazwa, wartosc] : parametry) {
        if (!t.isEmpty()) t += '&';
        t += nazwa.toUtf8().toPercentEncoding() + '=' + wartosc.toUtf8().toPercentEncoding();
    }
    return t;
}

// The match is case-sensitive and on whole words: "OK." passes, while "OKAY" and "ok" do not.
bool KlientRZS::zawieraOK(const QString& odpowiedz) {
    static const QRegularExpression slowo(QStringLiteral("\\bOK\\b"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return slowo.match(odpowiedz).hasMatch();
}

namespace {

bool tenSamOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(443) == b.port(443);
}

bool https(const QUrl& u) {
    return u.isValid() && !u.host().isEmpty() &&
           u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// The flag is cleared before the signal, so a slot may call wyslij again.
void KlientRZS::koniec(const WynikRZS& wynik) {
    zajety_ = false;
    Q_EMIT zakonczono(wynik);
}

bool KlientRZS::wyslij(const DaneLogowaniaRZS& dane, const QString& mod, const QString& json) {
    if (zajety_) return false;
    zajety_ = true;
    const QUrl adres(dane.url);
    // The busy flag stays set until the deferred result arrives. An event loop started after
    // wyslij returns still receives that result.
    if (!https(adres)) {
        // Delivered from the event loop, as a reply would be.
        const WynikRZS w{false, 0, {},
                         QStringLiteral("Adres API musi zaczynać się od https:// - dane nie zostały wysłane.")};
        QTimer::singleShot(0, this, [this, w] { koniec(w); });
        return true;
    }
    const QString nip = UsunMyslniki(dane.nip);
    const QByteArray tresc = trescFormularza({{QStringLiteral("mod"), mod},
                                              {QStringLiteral("NIP"), nip},
                                              {QStringLiteral("Hash"), dane.hash},
                                              {QStringLiteral("PROGRAM"), QStringLiteral("REPARANT")},
                                              {QStringLiteral("Dane_JSON"), json},
                                              {QStringLiteral("Wersja"), QStringLiteral("1.0")}});
    QNetworkRequest r(adres);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    r.setRawHeader("Accept", "application/json, text/plain; q=0.9, text/html;q=0.8,");
    r.setRawHeader("Accept-Charset", "UTF-8");
    r.setRawHeader("Accept-Encoding", "identity");
    r.setRawHeader("Authorization", "Basic " + (dane.user + u':' + dane.pass).toUtf8().toBase64());
    // Each redirect waits for the redirected handler below to allow or refuse it.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    r.setTransferTimeout(opcje_.timeoutMs);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!opcje_.caCertificates.isEmpty()) tls.setCaCertificates(opcje_.caCertificates);
    r.setSslConfiguration(tls);

    QNetworkReply* odp = siec_->post(r, tresc);
    // The TLS and redirect handlers fill these objects, and the finished handler reads them.
    auto bledyTls = std::make_shared<QStringList>();
    auto odrzucone = std::make_shared<QUrl>();
    connect(odp, &QNetworkReply::sslErrors, odp, [bledyTls](const QList<QSslError>& bledy) {
        for (const QSslError& e : bledy) *bledyTls << e.errorString();
    });
    connect(odp, &QNetworkReply::redirected, odp, [odp, adres, odrzucone](const QUrl& cel) {
        if (https(cel) && tenSamOrigin(adres, cel)) {
            Q_EMIT odp->redirectAllowed();
        } else {
            *odrzucone = cel;
            odp->abort();
        }
    });
    connect(odp, &QNetworkReply::finished, this, [this, odp, bledyTls, odrzucone, timeout = opcje_.timeoutMs] {
        odp->deleteLater();
        WynikRZS w;
        w.status = odp->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (odp->isOpen()) w.odpowiedz = QString::fromUtf8(odp->readAll());
        // Checked first because a refused redirect aborts the reply, which would otherwise look
        // like a cancelled request.
        if (!odrzucone->isEmpty()) {
            w.status = 0;
            w.odpowiedz.clear();
            w.blad = QStringLiteral("Serwer przekierował żądanie pod inny adres (%1) - nie wysłano tam danych.")
                         .arg(odrzucone->toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
        } else if (!bledyTls->isEmpty()) {
            w.blad = QStringLiteral("Certyfikat serwera nie jest zaufany: %1").arg(bledyTls->join(QStringLiteral("; ")));
        } else if (odp->error() == QNetworkReply::OperationCanceledError ||
                   odp->error() == QNetworkReply::TimeoutError) {
            // A transfer past timeoutMs ends cancelled or timed out; 30000 ms is shown as 30 s.
            w.blad = QStringLiteral("Serwer nie odpowiedział w ciągu %1 s.").arg(timeout / 1000.0);
        } else if (odp->error() != QNetworkReply::NoError && w.status == 0) {
            // Used only when no HTTP status came. A 404 with a body keeps blad empty and shows
            // that body with its status.
            w.blad = QStringLiteral("Błąd połączenia z serwerem API: %1").arg(odp->errorString());
        }
        w.polaczono = w.blad.isEmpty() && w.status >= 200 && w.status < 300 && zawieraOK(w.odpowiedz);
        koniec(w);
    });
    return true;
}

}  // namespace rpr
