#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace rpr::test {

// A tiny HTTP server on 127.0.0.1 for tests: answers every GET with the set reply.
class SerwerHttp : public QObject {
    Q_OBJECT
public:
    enum class Tryb {
        Odpowiedz,  // status line, headers and the whole body
        Czesc,   // headers with the full length, then only `czesc` bytes, and the line stays open
        Milczy,  // accepts the connection and sends nothing
    };

    SerwerHttp();
    ~SerwerHttp() override;

    QUrl adres(const QString& sciezka = {}) const;

    Tryb tryb = Tryb::Odpowiedz;
    int status = 200;
    QByteArray tresc;
    int czesc = 0;
    // Paths asked for, in order.
    QStringList zadania;

private:
    void polaczenie();
    void dane(QTcpSocket* s);

    QTcpServer* serwer_;
};

}  // namespace rpr::test
