#include "shell/start/JedynaInstancja.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace rpr {

QString NazwaInstancji(const QString& program) {
#ifdef Q_OS_WIN
    // Pipe names are one space for the computer: the user's name keeps users apart.
    const QString uzytkownik = qEnvironmentVariable("USERNAME");
    const QByteArray skrot =
        QCryptographicHash::hash((program + QLatin1Char('|') + uzytkownik).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return QStringLiteral("Reparant-") + QString::fromLatin1(skrot);
#else
    // A socket in the user's own runtime folder, named by the user's id: no other user shares it,
    // whatever the environment says.
    const QString nazwa = QStringLiteral("Reparant-%1-%2").arg(program).arg(::geteuid());
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? nazwa : QDir(folder).filePath(nazwa);
#endif
}

JedynaInstancja::JedynaInstancja(const QString& nazwa, QObject* parent) : QObject(parent), nazwa_(nazwa) {}

JedynaInstancja::~JedynaInstancja() = default;

bool JedynaInstancja::pierwsza() {
    {
        QLocalSocket gniazdo;
        gniazdo.connectToServer(nazwa_);
        if (gniazdo.waitForConnected(500)) {
            gniazdo.write("pokaz\n");
            gniazdo.waitForBytesWritten(1000);
            gniazdo.disconnectFromServer();
            return false;
        }
    }
    serwer_ = new QLocalServer(this);
    serwer_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!serwer_->listen(nazwa_)) {
        // A socket left behind by a copy that crashed.
        QLocalServer::removeServer(nazwa_);
        serwer_->listen(nazwa_);
    }
    connect(serwer_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = serwer_->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().startsWith("pokaz")) Q_EMIT pokazSie();
                s->disconnectFromServer();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return true;
}

}  // namespace rpr
