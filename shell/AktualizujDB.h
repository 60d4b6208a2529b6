#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "core/upgrade/OknoAktualizacji.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace rpr {

// A signal lamp: green when on, dark when off.
class Lampka : public QWidget {
    Q_OBJECT
public:
    explicit Lampka(QWidget* parent = nullptr);
    void setWlaczona(bool wlaczona);
    bool wlaczona() const { return wlaczona_; }
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool wlaczona_ = false;
};

// The check shown before the schema upgrade changes anything.
class TfrmAktualizujDB : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAktualizujDB(QWidget* parent = nullptr);
    ~TfrmAktualizujDB() override;

    // Checks what lies beside the program for the database's version and shows the window
    // modally; mrOk runs the upgrade, mrCancel gives it up.
    int fuExec(int wersjaBazy);
    // Fills the window from the checks.
    void Przygotuj(const ParametryAktualizacji& parametry);

    int iDBCurVer = 0;
    int iDBTargetVer = 0;

    QLabel* lbWersje = nullptr;
    QGroupBox* pnlInne = nullptr;
    QCheckBox* chkIlf = nullptr;
    QCheckBox* chkZapytania = nullptr;
    Lampka* ledInne = nullptr;
    QLabel* lbInne = nullptr;
    Lampka* ledTotal = nullptr;
    QLabel* lbTotal = nullptr;
    QCheckBox* chkTotal = nullptr;
    QAction* acUruchom = nullptr;
    QAction* acZaniechaj = nullptr;
    QPushButton* btnUruchom = nullptr;
    QPushButton* btnZaniechaj = nullptr;
};

// The one window, empty when none is open.
extern QPointer<TfrmAktualizujDB> frmAktualizujDB;

// The upgrade's dialogs as windows of the shell.
class OknaAktualizacjiQt : public OknaAktualizacji {
public:
    int SprawdzenieBazy(const ParametryAktualizacji& parametry) override;
    void SzefSerwisu(db::Connection& con) override;
    bool PobierzPlik(const QUrl& adres, const QString& plik, QString& blad) override;
};

// Installs the shell's windows for the upgrade (once, at start-up).
void ZarejestrujOknaAktualizacji();

}  // namespace rpr
