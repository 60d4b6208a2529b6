#pragma once

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QThread>
#include <QUrl>
#include <atomic>

namespace rpr {

// Fetches the published version file in a thread of its own. Only https is used (any other
// address fails without a request), the peer's certificate is checked, a redirect never leads to
// a less safe place, and a transfer that stalls for `timeoutMs` fails. The text, or the failure
// text, reaches receivers of `finished` on their own thread (a queued hand-over), once per start.
class VersionCheck : public QObject {
    Q_OBJECT
public:
    struct Options {
        QUrl url;
        int timeoutMs = 15000;
        // Certificates trusted instead of the system's (tests); empty: the system's.
        QList<QSslCertificate> caCertificates;
    };

    explicit VersionCheck(Options options, QObject* parent = nullptr);
    ~VersionCheck() override;

    void start();
    // Aborts a request in flight and waits until the thread has ended; `finished` is not
    // emitted for an aborted request.
    void stop();
    bool isRunning() const { return thread_.isRunning(); }
    QThread* thread() { return &thread_; }

    static QString failureText();

Q_SIGNALS:
    void finished(const QString& text);

private:
    void fetch();  // runs in the thread

    Options options_;
    QThread thread_;
    QObject* worker_ = nullptr;
    std::atomic<bool> stopping_{false};
};

}  // namespace rpr
