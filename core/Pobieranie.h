#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

namespace rpr {

// Downloads one file over http(s) into a file of the disk. The file appears only when the
// whole reply arrived with a success status; a cancelled or failed download leaves no file
// (nor a part of one). A peer that sends nothing for `limitMs` ends the download. Redirects
// are followed only to a place as safe as the first (never from https to http).
class PobieraniePliku : public QObject {
    Q_OBJECT
public:
    PobieraniePliku(const QUrl& adres, const QString& plik, int limitMs = 30000,
                    QObject* parent = nullptr);
    ~PobieraniePliku() override;

    void start();
    void anuluj();
    // Runs the download to its end in a local event loop.
    bool pobierz();

    bool trwa() const { return odpowiedz_ != nullptr; }
    bool udane() const { return udane_; }
    bool anulowane() const { return anulowane_; }
    // The reason of a failure, in Polish.
    const QString& blad() const { return blad_; }

Q_SIGNALS:
    // `calosc` is -1 while the size is not known.
    void postep(qint64 pobrano, qint64 calosc);
    void zakonczone(bool udane);

private:
    void daneNadeszly();
    void koniec();
    void przerwij(const QString& blad);

    QUrl adres_;
    QString plik_;
    int limitMs_;
    std::unique_ptr<QNetworkAccessManager> siec_;
    QNetworkReply* odpowiedz_ = nullptr;
    std::unique_ptr<QSaveFile> cel_;
    qint64 pobrano_ = 0;
    bool udane_ = false;
    bool anulowane_ = false;
    QString blad_;
};

}  // namespace rpr
