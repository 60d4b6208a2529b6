#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QProgressBar;
class QPushButton;

namespace rpr {

class PobieraniePliku;

// The progress of a download: what has arrived, how long it will still take, and a button
// that stops it.
class OknoPobierania : public QDialog {
    Q_OBJECT
public:
    OknoPobierania(const QUrl& adres, const QString& plik, QWidget* parent = nullptr);
    ~OknoPobierania() override;

    // Starts the download and shows the window until it ends; true when the file arrived.
    bool Pobierz();
    // Starts the download without showing the window (tests drive it from here).
    void Rozpocznij();
    PobieraniePliku& pobieranie() { return *pobieranie_; }

    QLabel* lbAdres = nullptr;
    QLabel* lbPobrano = nullptr;
    QLabel* lbPozostalo = nullptr;
    QProgressBar* pbPostep = nullptr;
    QPushButton* btnAnuluj = nullptr;

protected:
    void reject() override;

private:
    void Postep(qint64 pobrano, qint64 calosc);

    PobieraniePliku* pobieranie_ = nullptr;
    qint64 start_ = 0;
};

}  // namespace rpr
