#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;

namespace rpr {

class TJvImage;

// The splash shown while the start-up objects are created.
class TFormWinietka : public QDialog {
    Q_OBJECT
public:
    explicit TFormWinietka(QWidget* parent = nullptr);
    ~TFormWinietka() override;
    // Raises the bar by 7 and repaints at once.
    void posun();

    TJvImage* imgLogo = nullptr;
    QLabel* NazwaProgramu = nullptr;
    QLabel* lbWersja = nullptr;
    QLabel* lbCopr = nullptr;
    QLabel* lbAutor = nullptr;
    QProgressBar* PBWinietka = nullptr;
};

extern QPointer<TFormWinietka> FormWinietka;

}  // namespace rpr
