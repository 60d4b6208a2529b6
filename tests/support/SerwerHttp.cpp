#include "support/SerwerHttp.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace rpr::test {

SerwerHttp::SerwerHttp() : serwer_(new QTcpServer(this)) {
    serwer_->listen(QHostAddress::LocalHost, 0);
    connect(serwer_, &QTcpServer::newConnection, this, &SerwerHttp::polaczenie);
}

SerwerHttp::~SerwerHttp() = default;

QUrl SerwerHttp::adres(const QString& sciezka) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serwer_->serverPort()).arg(sciezka));
}

void SerwerHttp::polaczenie() {
    while (QTcpSocket* s = serwer_->nextPendingConnection()) {
        s->setParent(this);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { dane(s); });
    }
}

void SerwerHttp::dane(QTcpSocket* s) {
    QByteArray zadanie = s->property("zadanie").toByteArray() + s->readAll();
    s->setProperty("zadanie", zadanie);
    if (!zadanie.contains("\r\n\r\n")) return;
    const QList<QByteArray> pierwsza = zadanie.left(zadanie.indexOf("\r\n")).split(' ');
    zadania << QString::fromLatin1(pierwsza.value(1));
    if (tryb == Tryb::Milczy) return;
    QByteArray odp = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n";
    odp += "Content-Type: application/octet-stream\r\n";
    odp += "Content-Length: " + QByteArray::number(tresc.size()) + "\r\n";
    if (tryb == Tryb::Odpowiedz) odp += "Connection: close\r\n";
    odp += "\r\n";
    odp += tryb == Tryb::Czesc ? tresc.left(czesc) : tresc;
    s->write(odp);
    s->flush();
    if (tryb == Tryb::Odpowiedz) s->disconnectFromHost();
}

}  // namespace rpr::test
