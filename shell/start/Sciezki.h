#pragma once

#include <QDialog>
#include <QPointer>

#include "core/Sciezki.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace rpr {

// The four locations the program works with; shown modally, it only hides when closed and its
// edits are the program's settings of these paths for the whole run.
class TFormSciezki : public QDialog, public ZrodloSciezek {
    Q_OBJECT
public:
    explicit TFormSciezki(QWidget* parent = nullptr);
    ~TFormSciezki() override;

    QLineEdit* PlikiBazDanychEdit = nullptr;
    QLineEdit* PlikiNumeracjiEdit = nullptr;
    QLineEdit* SciezkaWydrukowEdit = nullptr;
    QLineEdit* FolderEksportuEdit = nullptr;
    QPushButton* ButtonOKEdit = nullptr;
    QPushButton* ButtonAnuluj = nullptr;

    QString OldReparant;
    QString OldNumeracja;

    // The database and numbering files without quotes and blanks around them.
    QString PlikBazDanych() const override;
    QString PlikNumeracji() const override;
    bool PokazModalnie() override;

    // Window logic, callable without exec().
    void OkClick();
    void AnulujClick();
    void Zapisz();
    void Odczytaj();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QToolButton* przyciskPliku(QLineEdit* edit, const QString& podpowiedz, const QString& filtr);
    QToolButton* przyciskFolderu(QLineEdit* edit, const QString& podpowiedz, const QString& tytul);
    QString initialDir(QLineEdit* edit) const;
    void zapamietaj();
    QStringList zapamietane_;  // the texts Cancel goes back to
};

extern QPointer<TFormSciezki> FormSciezki;

}  // namespace rpr
