/*
 * Downloads one URL into a file through QNetworkAccessManager, writing chunks into a QSaveFile as
 * they arrive and committing the file only when the reply ended with success. start() checks the
 * address and opens the target; readyRead then drives daneNadeszly and finished drives koniec,
 * which picks one failure reason or commits, then emits zakonczone. przerwij is the common path
 * that records the error and discards the partial file. pobierz wraps this asynchronous flow in a
 * local event loop.
 */
#include "core/Pobieranie.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

namespace rpr {

PobieraniePliku::PobieraniePliku(const QUrl& adres, const QString& plik, int limitMs,
                                 QObject* parent)
    : QObject(parent), adres_(adres), plik_(plik), limitMs_(limitMs) {}

// Disconnecting before the abort keeps the reply's finished signal from reaching koniec on an
// object being destroyed; cancelWriting drops any partial file.
PobieraniePliku::~PobieraniePliku() {
    if (odpowiedz_) {
        odpowiedz_->disconnect(this);
        odpowiedz_->abort();
        odpowiedz_->deleteLater();
        odpowiedz_ = nullptr;
    }
    if (cel_) cel_->cancelWriting();
}

// Resets the result fields, so one object can be started again after an earlier run.
void PobieraniePliku::start() {
    udane_ = false;
    anulowane_ = false;
    pobrano_ = 0;
    blad_.clear();
    const QString schemat = adres_.scheme().toLower();
    if (!adres_.isValid() ||
        (schemat != QLatin1String("https") && schemat != QLatin1String("http"))) {
        przerwij(QStringLiteral("Nieprawidłowy adres pliku: %1").arg(adres_.toDisplayString()));
        // Emitted synchronously, before any reply exists; trwa() stays false, which is why pobierz
        // tests it before entering its loop.
        Q_EMIT zakonczone(false);
        return;
    }
    cel_ = std::make_unique<QSaveFile>(plik_);
    if (!cel_->open(QIODevice::WriteOnly)) {
        przerwij(QStringLiteral("Nie można zapisać pliku %1:\r\n%2")
                     .arg(QDir::toNativeSeparators(plik_), cel_->errorString()));
        Q_EMIT zakonczone(false);
        return;
    }
    // The manager is created on the first start and kept for later restarts.
    if (!siec_) siec_ = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest zadanie(adres_);
    zadanie.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("WebCopy"));
    zadanie.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // The timeout measures inactivity; when it fires the reply ends with OperationCanceledError,
    // which koniec tells apart from a user cancel through anulowane_.
    zadanie.setTransferTimeout(limitMs_);
    odpowiedz_ = siec_->get(zadanie);
    connect(odpowiedz_, &QNetworkReply::readyRead, this, &PobieraniePliku::daneNadeszly);
    connect(odpowiedz_, &QNetworkReply::finished, this, &PobieraniePliku::koniec);
}

void PobieraniePliku::daneNadeszly() {
    if (!odpowiedz_ || !cel_) return;
    const int status = odpowiedz_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Bytes of a redirect response are skipped, so they do not land at the start of the file.
    if (status >= 300 && status < 400) return;  // the body of a redirect
    const QByteArray dane = odpowiedz_->readAll();
    if (dane.isEmpty()) return;
    // A short write records the reason and aborts; koniec then reports blad_ rather than the
    // cancel error that the abort produces.
    if (cel_->write(dane) != dane.size()) {
        blad_ = QStringLiteral("Nie można zapisać pliku %1:\r\n%2")
                    .arg(QDir::toNativeSeparators(plik_), cel_->errorString());
        odpowiedz_->abort();
        return;
    }
    pobrano_ += dane.size();
    const QVariant calosc = odpowiedz_->header(QNetworkRequest::ContentLengthHeader);
    Q_EMIT postep(pobrano_, calosc.isValid() ? calosc.toLongLong() : -1);
}

void PobieraniePliku::koniec() {
    QNetworkReply* r = odpowiedz_;
    if (!r) return;
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Drains any data not yet taken by readyRead before the reply is released; on an error nothing
    // more is written.
    if (r->error() == QNetworkReply::NoError && blad_.isEmpty()) daneNadeszly();
    // Cleared before zakonczone is emitted, so listeners see trwa() false and the destructor never
    // aborts a finished reply.
    odpowiedz_ = nullptr;
    r->deleteLater();
    // The order decides which reason wins: user cancel, write error, HTTP status, timeout, other
    // network error, then commit failure. Status 0 means no HTTP response arrived and is left to
    // the error checks.
    if (anulowane_) {
        przerwij(QStringLiteral("Pobieranie zostało przerwane."));
    } else if (!blad_.isEmpty()) {
        przerwij(blad_);
    } else if (status != 0 && (status < 200 || status > 299)) {
        przerwij(QStringLiteral("Nie udało się pobrać pliku %1:\r\nserwer odpowiedział kodem %2.")
                     .arg(adres_.toDisplayString())
                     .arg(status));
    } else if (r->error() == QNetworkReply::OperationCanceledError) {
        przerwij(QStringLiteral("Serwer nie odpowiada: przekroczono czas oczekiwania."));
    } else if (r->error() != QNetworkReply::NoError) {
        przerwij(QStringLiteral("Nie udało się pobrać pliku %1:\r\n%2")
                     .arg(adres_.toDisplayString(), r->errorString()));
    } else if (!cel_->commit()) {
        const QString tekst = cel_->errorString();
        cel_.reset();
        przerwij(QStringLiteral("Nie można zapisać pliku %1:\r\n%2")
                     .arg(QDir::toNativeSeparators(plik_), tekst));
    } else {
        cel_.reset();
        udane_ = true;
    }
    Q_EMIT zakonczone(udane_);
}

// Also called when no file is open; resetting cel_ keeps koniec and the destructor from touching
// it again.
void PobieraniePliku::przerwij(const QString& blad) {
    udane_ = false;
    blad_ = blad;
    if (cel_) {
        cel_->cancelWriting();
        cel_.reset();
    }
}

// Does nothing when no reply is running; the abort ends the reply, which brings koniec and its
// cancel message.
void PobieraniePliku::anuluj() {
    if (!odpowiedz_) return;
    anulowane_ = true;
    odpowiedz_->abort();
}

bool PobieraniePliku::pobierz() {
    QEventLoop petla;
    // Connected before start() because start can emit zakonczone synchronously for a bad address
    // or an unopenable file.
    connect(this, &PobieraniePliku::zakonczone, &petla, &QEventLoop::quit);
    start();
    if (trwa()) petla.exec();
    return udane_;
}

}  // namespace rpr
