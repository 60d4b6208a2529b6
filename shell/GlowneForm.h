#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "core/UiServices.h"
#include "core/VersionCheck.h"

class QAction;
class QStackedLayout;
class QTabWidget;
class QSystemTrayIcon;

namespace Ui {
class TGlowneForm;
}

namespace rpr {

class Ribbon;

// A balloon hint component of the main window: windows show a message at a control through it.
class TJvBalloonHint : public QObject {
    Q_OBJECT
public:
    TJvBalloonHint(RodzajDymka rodzaj, QObject* parent);
    void ActivateHint(QObject* kotwica, const QString& tekst, const QString& tytul, int ms);

private:
    RodzajDymka rodzaj_;
};

// The main window: the ribbon whose actions open the list windows inside `PanelGl` and the
// program's dialogs (all reached through the window registry by class name), the services other
// windows use (embedding, orders, history and replacement dialogs, balloon hints, the mail to the
// maker), the version check and the orderly shutdown.
class TGlowneForm : public QMainWindow {
    Q_OBJECT
public:
    struct Opcje {
        int szerokoscEkranu = 0;  // 0: the primary screen's
        // The version file's address; empty: the maker's server and the edition's file.
        VersionCheck::Options wersja;
        bool sprawdzajWersje = true;
    };

    explicit TGlowneForm(QWidget* parent = nullptr);
    explicit TGlowneForm(Opcje opcje, QWidget* parent = nullptr);
    ~TGlowneForm() override;

    // --- services of the other windows
    // Embeds a list window into PanelGl, closing first every window there with its name.
    void OsadzForme(QWidget* forma);
    // The order dialog (register or, with cmdCo, device order) with the command cmdDoBazy.
    void Zlec(int cmdDoBazy, bool cmdCo);
    // The register history on the page named by the sender's "Tag" property.
    void AcWymianyPFExecute(QObject* sender);
    void AcWymModuluExecute();
    void AcInsertKaseExecute();
    // Called before a ribbon button is pressed down; does nothing.
    void Odznacz(bool urzadzenia);
    // The archiving of AcArchiwizacja; a failure is thrown (the exit dialog shows it and stays).
    void archiwizacja();
    // Switches the tray icon on or off.
    void AktywujIkone(bool aktywna);

    QWidget* PanelGl() const;
    Ribbon* Wstazka() const;
    QAction* akcja(const QString& nazwa) const;
    TJvBalloonHint* JvBalloonHintStop() const { return stop_; }
    TJvBalloonHint* JvBalloonHintUwaga() const { return uwaga_; }
    TJvBalloonHint* JvBalloonHintInformacja() const { return informacja_; }
    QSystemTrayIcon* JvTrayIcon1() const { return ikona_; }
    VersionCheck* JvThreadWersja() const { return wersja_.get(); }
    bool ikonaAktywna() const { return ikonaAktywna_; }
    // The version check's reply (the failure text when it failed); empty until it came.
    QString OdpowiedzWersji() const { return odpowiedzWersji_; }

    // --- events, callable without a screen
    // The first showing: while the splash exists, opens the start page and frees the splash.
    void FormShow();
    // Asks the exit dialog and, on Yes, runs the closing steps; false when the close is refused.
    bool FormClose();

Q_SIGNALS:
    void wersjaOdebrana(const QString& tekst);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void utworzAkcje();
    void zbudujWstazke();
    void wylaczNiedostepne();
    bool wczytajUstawienia();  // true when a stored placement was applied
    void zapiszUstawienia();
    void krokiZamkniecia();
    QAction* polacz(const QString& nazwa, std::function<void()> f);
    QWidget* otworzListe(const QString& klasa);
    // The ticked buttons follow the window in front: an embedded window's action is ticked
    // while it is the current one (the register list's two by its page, the order list's two by
    // its mode), every other one is released.
    void zaznaczBiezace();
    void otworzListeKas(bool doPrzegladu);
    void otworzZlecenia(bool kasy);
    QVariant uruchom(const QString& klasa, QWidget* wlasciciel, const QVariantList& argumenty = {});
    void zmianaMiejscaInstalacji();

    std::unique_ptr<Ui::TGlowneForm> ui_;
    Opcje opcje_;
    QStackedLayout* stos_ = nullptr;
    TJvBalloonHint* stop_ = nullptr;
    TJvBalloonHint* uwaga_ = nullptr;
    TJvBalloonHint* informacja_ = nullptr;
    QSystemTrayIcon* ikona_ = nullptr;
    bool ikonaAktywna_ = false;
    std::unique_ptr<VersionCheck> wersja_;
    QString odpowiedzWersji_;
    bool zamkniete_ = false;
    bool zleceniaKas_ = true;  // the order list's mode: register orders
    QPointer<QTabWidget> stronyListyKas_;  // the register list's pages, followed by the marks
};

// Registers the routines and windows of the shell that the main window opens by name.
void ZarejestrujOknaPowloki();

// The status bar's text: the edition's name, the version and the settings profile.
QString TekstPaskaStanu();

}  // namespace rpr
