#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

namespace rpr {

// What a request needs; the key and the password already deciphered.
struct DaneLogowaniaRZS {
    QString url;
    QString hash;
    QString user;
    QString pass;
    QString nip;  // dashes are dropped when sent

    // From the stored columns: the key and the password are kept through the string cipher.
    static DaneLogowaniaRZS zZapisanych(const QString& url, const QString& kluczSzyfr, const QString& user,
                                        const QString& hasloSzyfr, const QString& nip);
    bool pelne() const;
};

struct WynikRZS {
    bool polaczono = false;  // HTTP 2xx and "OK" as a whole word in the reply
    int status = 0;          // HTTP status; 0 when no reply came
    QString odpowiedz;       // this request's reply text only
    QString blad;            // the failure, in Polish; empty on a reply

    // The text shown under "Połączono" / "Niepołączono".
    QString komunikat() const;
};

struct OpcjeKlientaRZS {
    int timeoutMs = 30000;
    // Certificates trusted instead of the system's (tests); empty: the system's.
    QList<QSslCertificate> caCertificates;
};

// The manufacturer's web API: one form-encoded POST at a time over https, the peer's certificate
// checked, redirects followed only within the same origin, a silent request ended after a timeout.
class KlientRZS : public QObject {
    Q_OBJECT
public:
    using Opcje = OpcjeKlientaRZS;

    explicit KlientRZS(Opcje opcje = {}, QObject* parent = nullptr);
    ~KlientRZS() override;

    // Starts a request; false when one is running already (nothing sent). A refused address
    // finishes at once, without connecting.
    bool wyslij(const DaneLogowaniaRZS& dane, const QString& mod, const QString& json);
    bool zajety() const { return zajety_; }

    // The form body: the six parameters in order, each value's UTF-8 bytes percent-encoded.
    static QByteArray trescFormularza(const QList<std::pair<QString, QString>>& parametry);
    static bool zawieraOK(const QString& odpowiedz);

Q_SIGNALS:
    void zakonczono(const rpr::WynikRZS& wynik);

private:
    void koniec(const WynikRZS& wynik);

    Opcje opcje_;
    QNetworkAccessManager* siec_;
    bool zajety_ = false;
};

}  // namespace rpr
