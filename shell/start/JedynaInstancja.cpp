#include "shell/start/JedynaInstancja.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace rpr {

namespace {

QByteArray skrot(const QString& tekst) {
    return QCryptographicHash::hash(tekst.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
}

#ifndef Q_OS_WIN
// The longest path a local socket takes (its address field holds the terminating zero too).
constexpr qsizetype kNajdluzszaSciezka = sizeof(sockaddr_un::sun_path) - 1;

// Where the guard goes when the runtime folder is too deep for a socket: a folder of the user's
// own, always short.
QString folderZapasowy() {
    return QStringLiteral("/tmp/Reparant-%1").arg(::geteuid());
}

// The fallback folder, made when missing; empty when it can be used, else why not: it must be
// the user's own folder that nobody else may enter.
QString przygotujFolderZapasowy() {
    const QByteArray folder = QFile::encodeName(folderZapasowy());
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return QString::fromLocal8Bit(std::strerror(errno));
    struct stat st {};
    if (::lstat(folder.constData(), &st) != 0) return QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return QStringLiteral("%1 is not a folder of this user's alone").arg(folderZapasowy());
    return {};
}
#endif

void nieDziala(const QString& nazwa, const QString& dlaczego) {
    qWarning().noquote() << QStringLiteral(
                                "The one-copy guard cannot start (%1: %2); another copy of the "
                                "program is not stopped.")
                                .arg(QDir::toNativeSeparators(nazwa), dlaczego);
}

}  // namespace

QString NazwaInstancji(const QString& program) {
#ifdef Q_OS_WIN
    // Pipe names are one space for the computer: the user's name keeps users apart.
    const QString uzytkownik = qEnvironmentVariable("USERNAME");
    return QStringLiteral("Reparant-") + QString::fromLatin1(skrot(program + QLatin1Char('|') + uzytkownik));
#else
    // A socket in the user's own runtime folder, named by the user's id: no other user shares it,
    // whatever the environment says.
    const QString nazwa = QStringLiteral("Reparant-%1-%2").arg(program).arg(::geteuid());
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    const QString sciezka = QDir(folder).filePath(nazwa);
    if (QFile::encodeName(sciezka).size() <= kNajdluzszaSciezka) return sciezka;
    // Too deep for a socket: the user's short folder, the name keeping runtime folders apart.
    return QDir(folderZapasowy())
        .filePath(nazwa + QLatin1Char('-') + QString::fromLatin1(skrot(folder)));
#endif
}

JedynaInstancja::JedynaInstancja(const QString& nazwa, QObject* parent) : QObject(parent), nazwa_(nazwa) {}

JedynaInstancja::~JedynaInstancja() = default;

bool JedynaInstancja::pierwsza() {
#ifndef Q_OS_WIN
    if (QFileInfo(nazwa_).absolutePath() == folderZapasowy()) {
        if (const QString blad = przygotujFolderZapasowy(); !blad.isEmpty()) {
            nieDziala(nazwa_, blad);
            return true;
        }
    }
#endif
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
        if (!serwer_->listen(nazwa_)) {
            nieDziala(nazwa_, serwer_->errorString());
            return true;
        }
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
