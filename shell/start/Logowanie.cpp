/*
 * Builds the login dialog, fills its user list from the users table of the database module, and
 * checks the typed password of the chosen user. Each change of the list stores its display text as
 * the last login, and the first show chooses that user again, falling back to the user named
 * "Nikt". A good password reloads the current user's row and permissions before the dialog is
 * accepted, and the third wrong password in a run cancels it. PokazLogowanie keeps the dialog in
 * FormLogin and runs it modally.
 */
#include "shell/start/Logowanie.h"

#include <QGroupBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/Aplikacja.h"
#include "core/Funkcje.h"
#include "core/Szyfr.h"
#include "core/Ustawienia.h"
#include "core/Wyjatki.h"
#include "core/moduly/DaneSerwisu.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "shell/start/Winietka.h"

namespace rpr {

QPointer<TFormLogin> FormLogin;
// Compared with 2 in BtnLogujClick, so the third wrong password cancels the login.
int LicznikBledowLogowania = 0;

namespace {
QString ostatniLogin() {
    // "Nikt" when no last login has been stored yet.
    return OtworzUstawienia(QStringLiteral("FormLogin"))->value(QStringLiteral("LastLogin"), QStringLiteral("Nikt")).toString();
}
}  // namespace

TFormLogin::TFormLogin(QWidget* parent) : Tforma_bazowa(parent) {
    setObjectName(QStringLiteral("FormLogin"));
    setWindowTitle(QStringLiteral("Logowanie"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* uklad = new QVBoxLayout(this);
    auto* gora = new QHBoxLayout;
    imgLogin = new TJvImage(this);
    imgLogin->setObjectName(QStringLiteral("imgLogin"));
    imgLogin->setStretch(true);
    imgLogin->setFixedSize(64, 64);
    gora->addWidget(imgLogin);
    Label1 = new QLabel(QStringLiteral("Logowanie do programu Reparant:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    gora->addWidget(Label1, 1);
    uklad->addLayout(gora);

    auto* panel = new QGroupBox(QStringLiteral("Wybierz użytkownika programu i wprowadź jego hasło"), this);
    auto* formularz = new QFormLayout(panel);
    JvDBLookupComboLogin = new TQVDBLookupCombo(panel);
    JvDBLookupComboLogin->setObjectName(QStringLiteral("JvDBLookupComboLogin"));
    JvDBLookupComboLogin->setToolTip(QStringLiteral("Wybierz z listy użytkownika programu"));
    EdHaslo = new QLineEdit(panel);
    EdHaslo->setObjectName(QStringLiteral("EdHaslo"));
    EdHaslo->setEchoMode(QLineEdit::Password);
    EdHaslo->setToolTip(QStringLiteral("Podaj hasło dla wybranego z listy użytkownika"));
    auto* lbUzytkownik = new QLabel(QStringLiteral("Nazwa &użytkownika"), panel);
    lbUzytkownik->setBuddy(JvDBLookupComboLogin);
    auto* lbHaslo = new QLabel(QStringLiteral("&Hasło"), panel);
    lbHaslo->setBuddy(EdHaslo);
    formularz->addRow(lbUzytkownik, JvDBLookupComboLogin);
    formularz->addRow(lbHaslo, EdHaslo);
    uklad->addWidget(panel);

    auto* dol = new QHBoxLayout;
    dol->addStretch();
    BtnLoguj = new QPushButton(QStringLiteral("Loguj"), this);
    BtnLoguj->setObjectName(QStringLiteral("BtnLoguj"));
    BtnLoguj->setDefault(true);
    BtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    BtnAnuluj->setObjectName(QStringLiteral("BtnAnuluj"));
    BtnAnuluj->setToolTip(QStringLiteral("Anuluj i zamknij program"));
    dol->addWidget(BtnLoguj);
    dol->addWidget(BtnAnuluj);
    uklad->addLayout(dol);
    connect(BtnLoguj, &QPushButton::clicked, this, &TFormLogin::BtnLogujClick);
    connect(BtnAnuluj, &QPushButton::clicked, this, &TFormLogin::BtnAnulujClick);

    FormCreate();
    PosunWinietke();
    if (Modul_bazy) {
        // With the connection closed the list gets no source and no OnChange, so changes of it are
        // not stored as the last login.
        if (!Modul_bazy->ADOConReparant.isOpen()) return;
        try {
            // An error opening the table is reported and the list is left without a source.
            if (!Modul_bazy->ADSUsers->active()) Modul_bazy->ADSUsers->open();
        } catch (const std::exception& e) {
            ObsluzWyjatek(e);
            return;
        }
        JvDBLookupComboLogin->setLookupSource(Modul_bazy->DSUsers);
        JvDBLookupComboLogin->setLookupField(QStringLiteral("ID"));
        JvDBLookupComboLogin->setLookupDisplay(QStringLiteral("Login"));
        // Only when nothing is chosen yet and the table has rows: takes the ID of the dataset's
        // current record, which FormShow may later replace with the stored last login.
        if (!JvDBLookupComboLogin->KeyValue().isValid() && !Modul_bazy->ADSUsers->isEmpty())
            JvDBLookupComboLogin->setKeyValue(Modul_bazy->ADSUsers->fieldByName(QStringLiteral("ID")).value());
        // Set after the initial choice above, so that choice is not written to the settings as the
        // last login.
        JvDBLookupComboLogin->OnChange = [this] {
            OtworzUstawienia(QStringLiteral("FormLogin"))
                ->setValue(QStringLiteral("LastLogin"), JvDBLookupComboLogin->DisplayValue());
        };
    }
}

TFormLogin::~TFormLogin() = default;

bool TFormLogin::wybierzPoLoginie(const QString& jawny) {
    if (!Modul_bazy || !Modul_bazy->ADSUsers->active()) return false;
    // The same name always gives the same cipher text, so users are found by it.
    const QString szyfr = Zaszyfruj(jawny);
    db::DataSet& uzytkownicy = *Modul_bazy->ADSUsers;
    // Scans the rows by index; the first row whose stored Login equals the cipher text is chosen.
    for (int i = 0; i < uzytkownicy.recordCount(); ++i) {
        const int pole = uzytkownicy.fieldByName(QStringLiteral("Login")).index();
        if (uzytkownicy.rowValue(i, pole).toString() == szyfr) {
            const QVariant id = uzytkownicy.rowValue(i, uzytkownicy.fieldByName(QStringLiteral("ID")).index());
            // OnChange is moved out while the key is set, so choosing the stored login again does
            // not write the setting back; it is restored afterwards.
            const auto zmiana = std::move(JvDBLookupComboLogin->OnChange);
            JvDBLookupComboLogin->setKeyValue(id);
            JvDBLookupComboLogin->OnChange = zmiana;
            return true;
        }
    }
    return false;
}

void TFormLogin::FormShow() {
    // If no user matches the stored login, the user named "Nikt" is tried; if neither matches, the
    // choice made in the constructor stays.
    if (!wybierzPoLoginie(ostatniLogin())) wybierzPoLoginie(QStringLiteral("Nikt"));
    EdHaslo->setFocus();
}

void TFormLogin::showEvent(QShowEvent* e) {
    Tforma_bazowa::showEvent(e);
    // Above the splash, which stays until the main window shows; below it on the screen when
    // there is room, so that the splash's logo and version line stay in sight.
    if (FormWinietka && FormWinietka->isVisible()) {
        const QRect winietka = FormWinietka->frameGeometry();
        const QScreen* ekran = FormWinietka->screen();
        // The larger of the current frame size and the size hint, since before the first layout
        // the frame can be smaller than the dialog will become.
        const QSize rozmiar = frameGeometry().size().expandedTo(sizeHint());
        // Centred horizontally under the splash, 8 pixels below its bottom edge; e.g. a splash
        // centred at x=640 and a 300-pixel-wide dialog give x=490.
        const QPoint miejsce(winietka.center().x() - rozmiar.width() / 2, winietka.bottom() + 8);
        // Moved only when the whole rectangle fits in the screen's available area; otherwise the
        // dialog stays where it was placed.
        if (ekran && ekran->availableGeometry().contains(QRect(miejsce, rozmiar))) move(miejsce);
    }
    raise();
    activateWindow();
    // FormShow runs on the first show only, so showing the dialog again keeps the user's current
    // choice.
    if (!przygotowany_) {
        przygotowany_ = true;
        FormShow();
    }
}

bool TFormLogin::SprawdzHaslo() {
    if (!Modul_bazy) return false;
    db::DataSet& uzytkownicy = *Modul_bazy->ADSUsers;
    const QVariant id = JvDBLookupComboLogin->KeyValue();
    // Fails without a chosen user or when its ID is not found. locate leaves the users table on
    // that row, which the password check and the ID read in BtnLogujClick both rely on.
    if (!id.isValid() || id.isNull() || !uzytkownicy.locate(QStringLiteral("ID"), id)) return false;
    return SprawdzHasloUzytkownika(uzytkownicy, EdHaslo->text());
}

void TFormLogin::BtnLogujClick() {
    if (BtnLoguj->isEnabled()) BtnLoguj->setFocus();
    bool dobre = false;
    // A database error is shown as itself; it is not a wrong password.
    if (!Bezpiecznie([&] { dobre = SprawdzHaslo(); })) return;
    if (!dobre) {
        KomunikatBledu(QStringLiteral("Błąd logowania! Hasło jest niepoprawne!!!"), QStringLiteral("Błąd logowania!"));
        ++LicznikBledowLogowania;
        // Selected, so that the next password typed replaces the wrong one.
        EdHaslo->setFocus();
        EdHaslo->selectAll();
        // LicznikBledowLogowania is global, so wrong passwords count across every showing of the
        // login in one run.
        if (LicznikBledowLogowania > 2) reject();
        return;
    }
    const bool wczytane = Bezpiecznie([] {
        db::TqvADODataSet& uzytkownik = *Modul_bazy->adsUser;
        // Reads the ID of the row SprawdzHaslo located, so the loaded user is the one whose
        // password was checked.
        uzytkownik.setParameter(QStringLiteral("user"), Modul_bazy->ADSUsers->fieldByName(QStringLiteral("ID")).value());
        uzytkownik.requery();
        WczytajUprawnienia();
    });
    // If reloading the user or the permissions fails, the dialog stays open.
    if (wczytane) accept();
}

void TFormLogin::BtnAnulujClick() { reject(); }

bool PokazLogowanie() {
    if (!FormLogin) FormLogin = new TFormLogin;
    // Set on every call. When the dialog closes it deletes itself and the QPointer FormLogin turns
    // null, so the next call builds a new dialog.
    FormLogin->setAttribute(Qt::WA_DeleteOnClose);
    // While the program is ending the login closes at once as cancelled.
    if (AplikacjaKonczy()) {
        // With WA_DeleteOnClose set just above, this close also deletes the dialog.
        FormLogin->close();
        return false;
    }
    return FormLogin->exec() == QDialog::Accepted;
}

}  // namespace rpr
