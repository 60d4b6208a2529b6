/*
 * Runs one HTTPS fetch of the version text on a private QThread. start moves a bare worker object
 * into the thread and queues fetch on it, so the network manager, request and reply live and run
 * there. fetch, or its reply handler, ends by emitting finished and quitting the thread. stop
 * marks the run as stopping so end() no longer emits, queues an abort to the worker, waits for the
 * thread and deletes the worker; the destructor calls it.
 */
#include "core/VersionCheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace rpr {

VersionCheck::VersionCheck(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
    thread_.setObjectName(QStringLiteral("JvThreadWersja"));
}

VersionCheck::~VersionCheck() {
    stop();
}

QString VersionCheck::failureText() {
    return QStringLiteral(
        "Nie można pobrać informacji o najnowszej wersji - problem z połączeniem\r\n\r\n\r\n\r\n");
}

void VersionCheck::start() {
    // A running thread keeps its request; a thread that has already quit still needs wait() and
    // its old worker deleted before reuse, which stop() does.
    if (thread_.isRunning()) return;
    stop();  // a thread that just quit
    stopping_ = false;
    worker_ = new QObject;
    worker_->moveToThread(&thread_);
    thread_.start();
    // Queued to the worker, so fetch runs inside the new thread's event loop rather than in the
    // caller.
    QMetaObject::invokeMethod(
        worker_, [this] { fetch(); }, Qt::QueuedConnection);
}

void VersionCheck::fetch() {
    const auto end = [this](const QString& text) {
        // stopping_ is atomic because stop() sets it from the owner's thread while this runs in
        // the worker thread.
        if (!stopping_) Q_EMIT finished(text);
        thread_.quit();
    };
    if (!options_.url.isValid() ||
        options_.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        end(failureText());
        return;
    }
    auto* net = new QNetworkAccessManager(worker_);
    // The network objects go in their own thread, as it ends.
    connect(&thread_, &QThread::finished, net, &QObject::deleteLater);
    QNetworkRequest request(options_.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(options_.timeoutMs);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!options_.caCertificates.isEmpty()) tls.setCaCertificates(options_.caCertificates);
    request.setSslConfiguration(tls);
    QNetworkReply* reply = net->get(request);
    // stop() aborts through the worker's queue: the reply is found by name there.
    reply->setObjectName(QStringLiteral("reply"));
    // With the worker as context the handler runs in the worker thread.
    connect(reply, &QNetworkReply::finished, worker_, [reply, net, end] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A transport error or any status outside 200–299, such as a 404 page, yields the failure
        // text instead of the body.
        const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        const QString text = ok ? QString::fromUtf8(reply->readAll()) : failureText();
        net->deleteLater();
        end(text);
    });
}

void VersionCheck::stop() {
    if (thread_.isRunning()) {
        stopping_ = true;
        QObject* worker = worker_;
        QMetaObject::invokeMethod(
            worker,
            [worker] {
                if (auto* reply = worker->findChild<QNetworkReply*>(QStringLiteral("reply")))
                    reply->abort();
            },
            Qt::QueuedConnection);
        thread_.quit();
    }
    // wait() returns at once on a thread that never started or has ended, so stop() may be called
    // when idle.
    thread_.wait();
    delete worker_;  // a bare object: nothing of it is bound to the ended thread
    worker_ = nullptr;
}

}  // namespace rpr
