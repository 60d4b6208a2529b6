#pragma once

#include <QByteArray>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace rpr::test {

// A tiny HTTP server on 127.0.0.1 for tests: answers every request (GET, or POST with a body) with
// the set reply. With TLS it
// serves https with a certificate for 127.0.0.1 made at start; trust `certyfikat()` to reach it.
class SerwerHttp : public QObject {
    Q_OBJECT
public:
    enum class Tryb {
        Odpowiedz,  // status line, headers and the whole body
        Czesc,   // headers with the full length, then only `czesc` bytes, and the line stays open
        Milczy,  // accepts the connection and sends nothing
    };

    enum class Szyfrowanie { Brak, Tls };

    explicit SerwerHttp(Szyfrowanie szyfrowanie = Szyfrowanie::Brak);
    ~SerwerHttp() override;

    // The server's self-signed certificate (TLS only).
    QSslCertificate certyfikat() const { return certyfikat_; }

    QUrl adres(const QString& sciezka = {}) const;

    Tryb tryb = Tryb::Odpowiedz;
    int status = 200;
    QByteArray tresc;
    int czesc = 0;
    // When set, a request for any other path is redirected there.
    QUrl przekierowanie;
    int statusPrzekierowania = 307;
    // Paths asked for, in order, and each whole request (headers and body) as received.
    QStringList zadania;
    QList<QByteArray> surowe;

private:
    void polaczenie();
    void dane(QTcpSocket* s);

    QTcpServer* serwer_;
    QSslCertificate certyfikat_;
};

}  // namespace rpr::test
