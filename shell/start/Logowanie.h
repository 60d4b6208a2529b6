#pragma once

#include <QPointer>

#include "shell/FormaBazowa.h"

class QLineEdit;
class QPushButton;

namespace rpr {

class TQVDBLookupCombo;

// The login: the user picked from the users table and the password checked against its hash.
class TFormLogin : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TFormLogin(QWidget* parent = nullptr);
    ~TFormLogin() override;

    // True when the typed password is the chosen user's (a password of older data is stored
    // hashed on the way).
    bool SprawdzHaslo();
    void BtnLogujClick();
    void BtnAnulujClick();
    // What showing the window does: the last user chosen again, focus on the password.
    void FormShow();

    TJvImage* imgLogin = nullptr;
    QLabel* Label1 = nullptr;
    TQVDBLookupCombo* JvDBLookupComboLogin = nullptr;
    QLineEdit* EdHaslo = nullptr;
    QPushButton* BtnLoguj = nullptr;
    QPushButton* BtnAnuluj = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool wybierzPoLoginie(const QString& jawny);
    bool przygotowany_ = false;
};

extern QPointer<TFormLogin> FormLogin;
// Wrong passwords typed since the program started.
extern int LicznikBledowLogowania;

// Shows the login modally; true exactly when it ended with OK.
bool PokazLogowanie();

}  // namespace rpr
