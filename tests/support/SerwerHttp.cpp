/*
 * Serves canned HTTP or HTTPS answers on a free port of 127.0.0.1. For TLS it makes a self-signed
 * EC certificate at start. Each socket gathers bytes until the headers and the Content-Length body
 * are complete. It then logs the path in zadania and the raw request in surowe. Finally it answers
 * as tryb says: silence, a redirect to przekierowanie, or status and tresc, possibly cut to czesc
 * bytes.
 */
#include "support/SerwerHttp.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QHostAddress>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

namespace rpr::test {

namespace {

// Runs the writer against a memory BIO and copies out what it wrote. A writer returning anything
// but 1 yields an empty array. The bytes belong to the BIO, so they are copied before it is freed.
QByteArray pem(const std::function<int(BIO*)>& zapisz) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (zapisz(bio.get()) != 1) return {};
    char* dane = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &dane);
    return QByteArray(dane, static_cast<int>(n));
}

// A self-signed certificate for 127.0.0.1, valid for a day, with its EC key, both PEM.
std::pair<QByteArray, QByteArray> certyfikatLokalny() {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> klucz(EVP_EC_gen("prime256v1"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> x(X509_new(), X509_free);
    if (!klucz || !x) return {};
    X509_set_version(x.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(x.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x.get()), 86400);
    X509_set_pubkey(x.get(), klucz.get());
    X509_NAME* nazwa = X509_get_subject_name(x.get());
    X509_NAME_add_entry_by_txt(nazwa, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    // Issuer equals subject and the key signs itself, which makes the certificate self-signed.
    X509_set_issuer_name(x.get(), nazwa);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x.get(), x.get(), nullptr, nullptr, 0);
    // The IP goes into the subject alternative name, where TLS clients match an IP address.
    for (const auto& [nid, wartosc] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                       std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, wartosc);
        X509_add_ext(x.get(), ext, -1);
        X509_EXTENSION_free(ext);
    }
    if (X509_sign(x.get(), klucz.get(), EVP_sha256()) == 0) return {};
    return {pem([&](BIO* b) { return PEM_write_bio_X509(b, x.get()); }),
            pem([&](BIO* b) {
                return PEM_write_bio_PrivateKey(b, klucz.get(), nullptr, nullptr, 0, nullptr, nullptr);
            })};
}

}  // namespace

SerwerHttp::SerwerHttp(Szyfrowanie szyfrowanie) {
    if (szyfrowanie == Szyfrowanie::Tls) {
        const auto [cert, klucz] = certyfikatLokalny();
        certyfikat_ = QSslCertificate(cert, QSsl::Pem);
        auto* tls = new QSslServer(this);
        QSslConfiguration konf = QSslConfiguration::defaultConfiguration();
        konf.setLocalCertificate(certyfikat_);
        konf.setPrivateKey(QSslKey(klucz, QSsl::Ec, QSsl::Pem));
        konf.setPeerVerifyMode(QSslSocket::VerifyNone);
        tls->setSslConfiguration(konf);
        serwer_ = tls;
    } else {
        serwer_ = new QTcpServer(this);
    }
    // Port 0 lets the system pick a free port, which adres reads back through serverPort.
    serwer_->listen(QHostAddress::LocalHost, 0);
    // An encrypted connection is pending only after its handshake.
    connect(serwer_, &QTcpServer::pendingConnectionAvailable, this, &SerwerHttp::polaczenie);
}

SerwerHttp::~SerwerHttp() = default;

QUrl SerwerHttp::adres(const QString& sciezka) const {
    const QString schemat = certyfikat_.isNull() ? QStringLiteral("http") : QStringLiteral("https");
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(schemat).arg(serwer_->serverPort()).arg(sciezka));
}

void SerwerHttp::polaczenie() {
    while (QTcpSocket* s = serwer_->nextPendingConnection()) {
        s->setParent(this);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { dane(s); });
    }
}

void SerwerHttp::dane(QTcpSocket* s) {
    // A request may arrive over several readyRead calls, so the bytes so far are kept on the
    // socket under the property zadanie.
    QByteArray zadanie = s->property("zadanie").toByteArray() + s->readAll();
    s->setProperty("zadanie", zadanie);
    const qsizetype koniecNaglowkow = zadanie.indexOf("\r\n\r\n");
    if (koniecNaglowkow < 0) return;
    // A body of Content-Length bytes follows the headers.
    static const QRegularExpression dlugosc(QStringLiteral("\r\ncontent-length:\\s*(\\d+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = dlugosc.match(QString::fromLatin1(zadanie.left(koniecNaglowkow)));
    // Example: headers ending at index 100 with Content-Length 5 need 100 + 4 + 5 = 109 bytes
    // before the request counts as whole.
    const qsizetype potrzeba = koniecNaglowkow + 4 + (m.hasMatch() ? m.captured(1).toLongLong() : 0);
    if (zadanie.size() < potrzeba) return;
    // The gotowe flag makes each connection answer only its first complete request; later bytes
    // are stored but ignored.
    if (s->property("gotowe").toBool()) return;
    s->setProperty("gotowe", true);
    const QList<QByteArray> pierwsza = zadanie.left(zadanie.indexOf("\r\n")).split(' ');
    // The path is the second word of the request line, e.g. "/a" from "GET /a HTTP/1.1". A line
    // without one gives an empty string.
    zadania << QString::fromLatin1(pierwsza.value(1));
    surowe << zadanie.left(potrzeba);
    if (tryb == Tryb::Milczy) return;
    // Every path except the target's own is redirected, so a client that follows the redirect then
    // gets the normal answer.
    if (!przekierowanie.isEmpty() && zadania.constLast() != przekierowanie.path()) {
        s->write("HTTP/1.1 " + QByteArray::number(statusPrzekierowania) + " X\r\nLocation: " +
                 przekierowanie.toEncoded() + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        s->flush();
        s->disconnectFromHost();
        return;
    }
    QByteArray odp = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n";
    odp += "Content-Type: application/octet-stream\r\n";
    odp += "Content-Length: " + QByteArray::number(tresc.size()) + "\r\n";
    // Only Odpowiedz closes the connection. In Czesc fewer bytes are sent than Content-Length
    // promises, which leaves the client waiting for the rest.
    if (tryb == Tryb::Odpowiedz) odp += "Connection: close\r\n";
    odp += "\r\n";
    odp += tryb == Tryb::Czesc ? tresc.left(czesc) : tresc;
    s->write(odp);
    s->flush();
    if (tryb == Tryb::Odpowiedz) s->disconnectFromHost();
}

}  // namespace rpr::test
