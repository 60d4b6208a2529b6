#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace rpr {

// Lets one copy of a program run per user: a later start tells the running copy to come to the
// front and ends.
class JedynaInstancja : public QObject {
    Q_OBJECT
public:
    explicit JedynaInstancja(const QString& nazwa, QObject* parent = nullptr);
    ~JedynaInstancja() override;
    // True for the first copy (it now listens); false when another copy runs (it was told to show
    // itself). A guard that cannot start says why in the log and answers true.
    bool pierwsza();

Q_SIGNALS:
    void pokazSie();

private:
    QString nazwa_;
    QLocalServer* serwer_ = nullptr;
};

// The name of the guard for a program and the current user: a socket named by the user's id in
// the user's runtime folder, or, when that folder is too deep for a socket's path, in the short
// folder /tmp/Reparant-<id> of the user's alone (on Windows a pipe named after the user).
QString NazwaInstancji(const QString& program);

}  // namespace rpr
