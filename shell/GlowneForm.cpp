/*
 * The program's main window. It turns the Akcje table into named actions, binds each one to a
 * handler that opens or runs a window through the WindowRegistry, and lays the actions out on the
 * ribbon, quick-access bar and application menu. List windows are embedded in a stacked panel
 * where all of them stay visible under the raised one. zaznaczBiezace keeps each action's tick
 * matching the front window, its tab page and the order mode. Construction also restores the saved
 * geometry and ribbon state, starts the version check and creates the tray icon. Closing runs the
 * exit dialog and then a fixed teardown: save settings, close embedded windows, close and free the
 * database module, stop the version check.
 */
#include "shell/GlowneForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStackedLayout>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolButton>

#include "core/Aplikacja.h"
#include "core/Archiwizacja.h"
#include "core/Edycja.h"
#include "core/Funkcje.h"
#include "core/Globalne.h"
#include "core/Sciezki.h"
#include "core/Uprawnienia.h"
#include "core/Ustawienia.h"
#include "core/Wyjatki.h"
#include "core/moduly/TModul_bazy.h"
#include "core/upgrade/OknoAktualizacji.h"
#include "shell/FormaBazowa.h"
#include "shell/Ribbon.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/start/Start.h"
#include "shell/start/Winietka.h"
#include "ui_GlowneForm.h"

namespace rpr {

namespace {

// Registry class names of the register list and the order list. Several actions share these
// windows, so ticking them needs the extra checks in zaznaczBiezace.
const QString ListaKas = QStringLiteral("TFrmListaKasTC");
const QString ListaZlecen = QStringLiteral("TFormZlecKas");

// One action of the window: its name, caption, hint, shortcut, whether it is ticked, the page
// it opens (Tag), its picture, and the registered window it needs (empty: none).
struct OpisAkcji {
    const char* nazwa;
    const char* tekst;
    const char* podpowiedz;
    const char* skrot;
    bool zaznaczana;
    // Sent to the serial-change window as its first argument and read from the action at trigger
    // time; it selects the page that window opens on.
    int tag;
    QStyle::StandardPixmap obraz;
    // The window a non-empty cel names decides two things: wylaczNiedostepne keeps the action
    // enabled only when that window is registered, and zaznaczBiezace ticks the action when that
    // window's instance is at the front.
    const char* cel;
};

// clang-format off
const OpisAkcji Akcje[] = {
    {"AcStart", "Start", "", "", true, 0, QStyle::SP_DirHomeIcon, "TFormStart"},
    {"AcListaKasTC", "Tabela\nkas", "", "Ctrl+K", true, 0, QStyle::SP_FileDialogDetailedView, "TFrmListaKasTC"},
    {"AcTblZlecKas", "Zlecenia kas", "", "", true, 0, QStyle::SP_FileDialogListView, "TFormZlecKas"},
    {"AcDPrzegladu", "Kasy do przeglądu", "", "", true, 0, QStyle::SP_BrowserReload, "TFrmListaKasTC"},
    {"AcInsertKase", "Nowa kasa", "", "", false, 0, QStyle::SP_FileIcon, "TfrmNowaKasa"},
    {"AcUrzadzenia", "Inne urzadzenia", "", "", true, 0, QStyle::SP_ComputerIcon, "TFormListaUrzadzen"},
    {"AcZlecUrzadzen", "Zlecenia urządzeń", "", "", true, 0, QStyle::SP_FileDialogContentsView, "TFormZlecKas"},
    {"AcWymienEdit", "Wymiany", "", "", false, 0, QStyle::SP_BrowserReload, "TfrmZamianySeryjne"},
    {"acWymianaReparantaEdit", "Seryjnie wymień reparantów", "", "", false, 0, QStyle::SP_ArrowRight, "TfrmZamianySeryjne"},
    {"acWymienCzPrzeglKasEdit", "Zmień częstotliwości przeglądów kas", "", "", false, 1, QStyle::SP_ArrowRight, "TfrmZamianySeryjne"},
    {"acWyliczKoniecKasEdit", "Wylicz datę końca kas", "", "", false, 2, QStyle::SP_ArrowRight, "TfrmZamianySeryjne"},
    {"acZmienVatEdit", "Wymień stawki VAT", "Zmiana listy stawek VAT", "", false, 3, QStyle::SP_ArrowRight, "TfrmZamianySeryjne"},
    {"acWymPocztaEdit", "Wym. Poczta <-> Miejscowość", "", "", false, 4, QStyle::SP_ArrowRight, "TfrmZamianySeryjne"},
    {"AcPrintDodat", "Wydruki dodatkowe", "", "", false, 0, QStyle::SP_DialogSaveButton, "TFormWydrDodatk"},
    {"AcTransferEdit", "Eksport do serwisu", "", "", false, 0, QStyle::SP_DriveNetIcon, "TFormTransferDProd"},
    {"AcListaFirm", "Lista Firm", "", "", true, 0, QStyle::SP_DirIcon, "TFormListaFirm"},
    {"AcTypKasy", "Typy kas", "", "", true, 0, QStyle::SP_DriveHDIcon, "TFormTypKasy"},
    {"AcUprawnienia", "Uprawnienia", "", "", true, 0, QStyle::SP_DialogYesButton, "TFormReparanci"},
    {"AcProducenci", "Producenci", "", "", true, 0, QStyle::SP_DirLinkIcon, "TFormProducenci"},
    {"acVat", "Stawki VAT", "", "", true, 0, QStyle::SP_FileDialogInfoView, "TfrmListaVAT"},
    {"AcRodzUrzadzen", "Rodzaje urządzeń", "", "", true, 0, QStyle::SP_DriveCDIcon, "TFormRodzUrzadzen"},
    {"AcListaTowarow", "Towary / usługi", "", "", true, 0, QStyle::SP_DriveFDIcon, "TFormListaTowarow"},
    {"AcListaUS", "Urzędy skarbowe", "", "", true, 0, QStyle::SP_DirClosedIcon, "TFormListaUS"},
    {"ACKody", "Kody pocztowe", "", "", true, 0, QStyle::SP_FileDialogStart, "TFormKody"},
    {"AcGminy", "Lista gmin", "", "", true, 0, QStyle::SP_FileDialogToParent, "TFormGminy"},
    {"AcPowiaty", "Lista powiatów", "", "", true, 0, QStyle::SP_FileDialogNewFolder, "TFormPowiaty"},
    {"AcZmianMInstalEdit", "Zmiana miejsca instalacji kasy", "", "", false, 0, QStyle::SP_ArrowForward, "TFormZmMInstal"},
    {"AcFiskalizacjaEdit", "Ufiskalnienie kasy", "", "", false, 0, QStyle::SP_DialogApplyButton, "TFormFiskalizacja"},
    {"AcWymModulu", "Wym. PF", "", "", false, 0, QStyle::SP_DriveHDIcon, "TFormWymianaModulu"},
    {"AcWymianyPF", "Wym. PF", "", "", false, 0, QStyle::SP_FileDialogBack, "TFormHistoria"},
    {"AcPreferencje", "Preferencje", "", "", false, 0, QStyle::SP_FileDialogDetailedView, "TFormPreferencje"},
    {"AcSciezki", "Ścieżki", "", "", false, 0, QStyle::SP_DirOpenIcon, ""},
    {"AcOdbudowaBaz", "Odbudowa baz", "", "", false, 0, QStyle::SP_BrowserReload, "KompaktujBaze"},
    {"AcArchiwizacja", "Archiwizacja", "", "", false, 0, QStyle::SP_DialogSaveButton, ""},
    {"AcOProgramie", "O programie", "", "", false, 0, QStyle::SP_MessageBoxQuestion, "TOProgramieForm"},
    {"AcWyjscie", "Wyjście", "", "", false, 0, QStyle::SP_DialogCloseButton, ""},
    {"AcPrzZlecKasInsert", "Przyjmij zlecenie", "", "", false, 0, QStyle::SP_FileIcon, "TFormZlecenie"},
    {"AcRozpZlecKasInsert", "Rozpocznij zlecenie", "", "", false, 0, QStyle::SP_MediaPlay, "TFormZlecenie"},
    {"AcJvSendMailReparant", "Napisz do nas", "Napisz do nas", "", false, 0, QStyle::SP_DialogHelpButton, ""},
};
// clang-format on

// The actions of the devices: disabled in the Standard edition.
const QStringList AkcjeUrzadzen{QStringLiteral("AcRodzUrzadzen"), QStringLiteral("AcZlecUrzadzen"),
                                QStringLiteral("AcUrzadzenia")};
// These actions open as a drop-down under AcWymienEdit on the ribbon. Each runs TfrmZamianySeryjne
// with its own Tag, from 0 to 4.
const QStringList AkcjeZamianSeryjnych{
    QStringLiteral("acWymianaReparantaEdit"), QStringLiteral("acWymienCzPrzeglKasEdit"),
    QStringLiteral("acWyliczKoniecKasEdit"), QStringLiteral("acZmienVatEdit"),
    QStringLiteral("acWymPocztaEdit")};

// The recipient of the mail composed by AcJvSendMailReparant.
const QString AdresPomocy = QStringLiteral("pomoc@halvasoft.pl");

// A check box of the preferences window; its default while that window does not carry it.
bool preferencja(const QString& nazwa, bool domyslnie) {
    // Without the preferences window, or without a check box of that name in it, the default is
    // returned.
    if (!FormPreferencje) return domyslnie;
    auto* pole = FormPreferencje->findChild<QAbstractButton*>(nazwa);
    return pole ? pole->isChecked() : domyslnie;
}

// Builds the version file's URL from the producer server. For a server path of "/pliki//", the
// trailing slashes are chopped to "/pliki", and the fixed subfolder and the edition's plikWersji
// are appended.
QUrl adresWersji() {
    QUrl adres = SerwerProducenta();
    QString sciezka = adres.path();
    while (sciezka.endsWith(QLatin1Char('/'))) sciezka.chop(1);
    adres.setPath(sciezka + QStringLiteral("/reparant/") + BiezacaEdycja().plikWersji);
    return adres;
}

}  // namespace

TJvBalloonHint::TJvBalloonHint(RodzajDymka rodzaj, QObject* parent)
    : QObject(parent), rodzaj_(rodzaj) {}

void TJvBalloonHint::ActivateHint(QObject* kotwica, const QString& tekst, const QString& tytul,
                                  int ms) {
    // The kind chosen at construction picks the balloon's icon. Note that the title is passed
    // before the text here, the reverse of this method's own parameters.
    ui().balloonHint(kotwica, rodzaj_, tytul, tekst, ms);
}

// Delegates with default options, so the version check uses the URL from adresWersji and the
// screen width comes from the real screen.
TGlowneForm::TGlowneForm(QWidget* parent) : TGlowneForm(Opcje{}, parent) {}

TGlowneForm::TGlowneForm(Opcje opcje, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TGlowneForm>()), opcje_(std::move(opcje)) {
    ui_->setupUi(this);
    setWindowTitle(BiezacaEdycja().tytul);
    stos_ = new QStackedLayout(ui_->PanelGl);
    // StackAll keeps every embedded window shown, with the current one on top. Changing the
    // current window re-syncs the action ticks.
    stos_->setStackingMode(QStackedLayout::StackAll);
    connect(stos_, &QStackedLayout::currentChanged, this, [this] { zaznaczBiezace(); });
    stop_ = new TJvBalloonHint(RodzajDymka::Blad, this);
    stop_->setObjectName(QStringLiteral("JvBalloonHintStop"));
    uwaga_ = new TJvBalloonHint(RodzajDymka::Ostrzezenie, this);
    uwaga_->setObjectName(QStringLiteral("JvBalloonHintUwaga"));
    informacja_ = new TJvBalloonHint(RodzajDymka::Informacja, this);
    informacja_->setObjectName(QStringLiteral("JvBalloonHintInformacja"));
    ikona_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
    ikona_->setObjectName(QStringLiteral("JvTrayIcon1"));
    ikona_->setToolTip(QStringLiteral("Tu siedzi reparant"));
    // Falls back to a stock picture when the application has no window icon, so the tray icon has
    // something to show.
    if (ikona_->icon().isNull()) ikona_->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    connect(ikona_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason powod) {
                // Only a plain click toggles the window between minimized and restored; double
                // clicks and context clicks are ignored.
                if (powod != QSystemTrayIcon::Trigger) return;
                if (isMinimized()) {
                    showNormal();
                    activateWindow();
                } else {
                    showMinimized();
                }
            });
    // The order matters: the ribbon and every connection look actions up by object name, so the
    // actions must exist first. The embedder then lets the registry put windows into PanelGl
    // through OsadzForme.
    utworzAkcje();
    zbudujWstazke();
    WindowRegistry::global().setEmbedder(ui_->PanelGl, [this](QWidget* okno) { OsadzForme(okno); });

    // Creation: the application data folder, the version check, settings, the splash, the screen.
    const QString appData = qEnvironmentVariable("APPDATA");
    // mkpath also creates the missing parent folders. Nothing is created when APPDATA is unset.
    if (!appData.isEmpty()) QDir(appData).mkpath(QStringLiteral("Halvasoft/Reparant"));
    // A URL given in the options, for example by a test, takes precedence over the computed one.
    if (opcje_.wersja.url.isEmpty()) opcje_.wersja.url = adresWersji();
    wersja_ = std::make_unique<VersionCheck>(opcje_.wersja);
    connect(wersja_.get(), &VersionCheck::finished, this, [this](const QString& tekst) {
        // Keeps the last answer, so it can still be read after the signal has gone out.
        odpowiedzWersji_ = tekst;
        Q_EMIT wersjaOdebrana(tekst);
    });
    if (opcje_.sprawdzajWersje) wersja_->start();
    // Settings are read before positioning. A restored geometry keeps its place; otherwise the
    // window is centred on the available area, or on 1280×1024 when there is no screen.
    const bool polozone = wczytajUstawienia();
    PosunWinietke();
    int szerokosc = opcje_.szerokoscEkranu;
    QRect obszar(0, 0, 1280, 1024);
    if (QScreen* ekran = QGuiApplication::primaryScreen()) obszar = ekran->availableGeometry();
    // A width given in the options takes the place of the screen's. Below 1024 the window is
    // maximized, and any other state bits are kept.
    if (szerokosc <= 0) szerokosc = obszar.width();
    if (!polozone) move(obszar.center() - rect().center());
    if (szerokosc < 1024) setWindowState(windowState() | Qt::WindowMaximized);
    auto* tekst = new QLabel(TekstPaskaStanu(), statusBar());
    tekst->setObjectName(QStringLiteral("StatusText"));
    statusBar()->addWidget(tekst, 1);
    ZastosujUprawnienia(this);
    // Runs after rights are applied. It disables every action whose target window is not
    // registered, and in the Standard edition the device actions too.
    wylaczNiedostepne();
}

TGlowneForm::~TGlowneForm() {
    // Stops a version check that may still be running when the window is destroyed.
    if (wersja_) wersja_->stop();
}

QAction* TGlowneForm::polacz(const QString& nazwa, std::function<void()> f) {
    QAction* a = akcja(nazwa);
    // Each trigger runs through Bezpiecznie. The name must be one created from the table, because
    // akcja returns null for any other.
    connect(a, &QAction::triggered, this, [f = std::move(f)] { Bezpiecznie(f); });
    return a;
}

void TGlowneForm::utworzAkcje() {
    for (const OpisAkcji& o : Akcje) {
        auto* a = new QAction(QString::fromUtf8(o.tekst), this);
        a->setObjectName(QString::fromUtf8(o.nazwa));
        const QString podpowiedz = QString::fromUtf8(o.podpowiedz);
        // Without a hint, the tooltip is the caption with its line breaks turned into spaces, so
        // "Tabela\nkas" becomes "Tabela kas".
        a->setToolTip(podpowiedz.isEmpty() ? a->text().replace(QLatin1Char('\n'), QLatin1Char(' '))
                                           : podpowiedz);
        // Only entries with a non-empty shortcut are bound; in the table that is AcListaKasTC with
        // Ctrl+K.
        if (*o.skrot) list::bindKey(a, QKeySequence(QString::fromLatin1(o.skrot)));
        a->setCheckable(o.zaznaczana);
        a->setProperty("Tag", o.tag);
        // Pictures of one size, also where the style has only small ones.
        const QPixmap obraz = style()->standardIcon(o.obraz).pixmap(32, 32);
        // Icons that come out narrower than 32 are scaled up keeping their aspect ratio, so every
        // ribbon button has the same size.
        a->setIcon(QIcon(obraz.width() < 32
                             ? obraz.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : obraz));
        a->setProperty("cel", QString::fromUtf8(o.cel));
        addAction(a);  // shortcuts work wherever the focus is
    }
    // Binds an action that simply embeds or raises the named list window.
    const auto lista = [this](const char* akcja, const char* klasa) {
        const QString nazwa = QString::fromLatin1(akcja);
        const QString k = QString::fromLatin1(klasa);
        polacz(nazwa, [this, k] { otworzListe(k); });
    };
    polacz(QStringLiteral("AcStart"), [this] {
        // The hourglass lasts for the whole opening, since k lives until the lambda returns.
        Klepsydra k;
        otworzListe(QStringLiteral("TFormStart"));
    });
    polacz(QStringLiteral("AcListaKasTC"), [this] { otworzListeKas(false); });
    polacz(QStringLiteral("AcDPrzegladu"), [this] { otworzListeKas(true); });
    polacz(QStringLiteral("AcTblZlecKas"), [this] { otworzZlecenia(true); });
    polacz(QStringLiteral("AcZlecUrzadzen"), [this] { otworzZlecenia(false); });
    polacz(QStringLiteral("AcListaFirm"), [this] {
        Klepsydra k;
        otworzListe(QStringLiteral("TFormListaFirm"));
    });
    lista("AcTypKasy", "TFormTypKasy");
    lista("AcUprawnienia", "TFormReparanci");
    lista("AcProducenci", "TFormProducenci");
    lista("AcListaUS", "TFormListaUS");
    lista("AcListaTowarow", "TFormListaTowarow");
    lista("AcPowiaty", "TFormPowiaty");
    lista("AcGminy", "TFormGminy");
    lista("ACKody", "TFormKody");
    lista("acVat", "TfrmListaVAT");
    polacz(QStringLiteral("AcRodzUrzadzen"), [this] {
        // Device windows open only in the Rira edition; in Standard these actions are also
        // disabled.
        if (BiezacaEdycja().zave)
            otworzListe(QStringLiteral("TFormRodzUrzadzen"));
    });
    polacz(QStringLiteral("AcUrzadzenia"), [this] {
        if (BiezacaEdycja().zave)
            otworzListe(QStringLiteral("TFormListaUrzadzen"));
    });

    polacz(QStringLiteral("AcInsertKase"), [this] { AcInsertKaseExecute(); });
    for (const QString& nazwa :
         QStringList{QStringLiteral("AcWymienEdit")} + AkcjeZamianSeryjnych) {
        QAction* a = akcja(nazwa);
        polacz(nazwa, [this, a] {
            // The Tag is read when the action fires: AcWymienEdit carries 0, and acZmienVatEdit,
            // for example, carries 3.
            uruchom(QStringLiteral("TfrmZamianySeryjne"), this, {a->property("Tag")});
        });
    }
    // Dialogs owned by the main window, without arguments: the window the action names.
    for (const char* n :
         {"AcPrintDodat", "AcTransferEdit", "AcPreferencje", "AcOdbudowaBaz", "AcOProgramie"}) {
        QAction* a = akcja(QString::fromLatin1(n));
        // The target class comes from the action's cel property, so the table alone decides which
        // window each of these opens.
        polacz(a->objectName(), [this, a] { uruchom(a->property("cel").toString(), this); });
    }
    polacz(QStringLiteral("AcZmianMInstalEdit"), [this] { zmianaMiejscaInstalacji(); });
    polacz(QStringLiteral("AcFiskalizacjaEdit"),
           [this] { uruchom(QStringLiteral("TFormFiskalizacja"), nullptr); });
    polacz(QStringLiteral("AcWymModulu"), [this] { AcWymModuluExecute(); });
    QAction* wymianyPF = akcja(QStringLiteral("AcWymianyPF"));
    polacz(QStringLiteral("AcWymianyPF"), [this, wymianyPF] { AcWymianyPFExecute(wymianyPF); });
    polacz(QStringLiteral("AcSciezki"), [] { Sciezki().PokazModalnie(); });
    polacz(QStringLiteral("AcArchiwizacja"), [this] { archiwizacja(); });
    polacz(QStringLiteral("AcWyjscie"), [this] { close(); });
    // Command 0 accepts a new order and command 2 starts one at once. Both go to the register
    // order dialog (cmdCo false).
    polacz(QStringLiteral("AcPrzZlecKasInsert"), [this] { Zlec(0, false); });
    polacz(QStringLiteral("AcRozpZlecKasInsert"), [this] { Zlec(2, false); });
    polacz(QStringLiteral("AcJvSendMailReparant"), [] {
        // A mail with only the recipient filled in; the other fields stay empty.
        ui().composeMail(Wiadomosc{{AdresPomocy}, {}, {}, {}});
    });
}

void TGlowneForm::zbudujWstazke() {
    const auto s = [](const char* t) { return QString::fromUtf8(t); };
    // Two ribbon pages, each made of named groups that list actions by object name.
    const QList<Ribbon::Page> strony{
        {s("Kartoteka urządzeń"),
         {{s("Kasy"), {s("AcListaKasTC"), s("AcTblZlecKas"), s("AcDPrzegladu"), s("AcInsertKase")}},
          {s("Urządzenia"), {s("AcUrzadzenia"), s("AcZlecUrzadzen")}},
          {s("Narzędzia"), {s("AcWymienEdit"), s("AcPrintDodat"), s("AcTransferEdit")}}}},
        {s("Kartoteki pomocnicze"),
         {{s("Kartoteki"),
           {s("AcListaFirm"), s("AcTypKasy"), s("AcUprawnienia"), s("AcProducenci"), s("acVat"),
            s("AcRodzUrzadzen"), s("AcListaTowarow")}},
          {s("Kartoteki dodatkowe"), {s("AcListaUS"), s("ACKody"), s("AcGminy"), s("AcPowiaty")}}}},
    };
    QList<QAction*> zamiany;
    for (const QString& n : AkcjeZamianSeryjnych) zamiany << akcja(n);
    Ribbon* w = ui_->AdvToolBarPager1;
    // AcWymienEdit gets the serial-change actions as its drop-down. The five listed actions get
    // fixed object names for their ribbon buttons.
    w->build(strony, this, {{QStringLiteral("AcWymienEdit"), zamiany}},
             {{QStringLiteral("AcListaUS"), QStringLiteral("AdvGlowBtUS")},
              {QStringLiteral("AcPowiaty"), QStringLiteral("AdvGlowBtPowiaty")},
              {QStringLiteral("AcGminy"), QStringLiteral("AdvGlowBtGminy")},
              {QStringLiteral("ACKody"), QStringLiteral("AdvGlowBtKodyPoczt")},
              {QStringLiteral("acVat"), QStringLiteral("AdvGlowBtVat")}});
    QList<QAction*> szybkie;
    for (const char* n :
         {"AcStart", "AcArchiwizacja", "AcOdbudowaBaz", "AcSciezki", "AcPreferencje", "AcWyjscie"})
        szybkie << akcja(QString::fromLatin1(n));
    // Quick access and the application menu reuse the same action objects, so disabling or ticking
    // an action shows everywhere it appears.
    w->setQuickAccess(szybkie);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MenuAplikacji"));
    for (const char* n : {"AcStart", "AcArchiwizacja", "AcOdbudowaBaz", "AcSciezki"})
        menu->addAction(akcja(QString::fromLatin1(n)));
    QMenu* inne = menu->addMenu(QStringLiteral("Inne polecenia"));
    inne->addAction(akcja(QStringLiteral("AcOProgramie")));
    w->setApplicationMenu(menu);
    auto* pomoc = new QAction(style()->standardIcon(QStyle::SP_TitleBarContextHelpButton),
                              QStringLiteral("O programie"), w);
    pomoc->setToolTip(QStringLiteral("O programie"));
    // The ribbon's help button only forwards to AcOProgramie, so it shares that action's enabled
    // state and handler.
    connect(pomoc, &QAction::triggered, akcja(QStringLiteral("AcOProgramie")), &QAction::trigger);
    w->setHelpAction(pomoc);
}

void TGlowneForm::wylaczNiedostepne() {
    auto& r = WindowRegistry::global();
    for (const OpisAkcji& o : Akcje) {
        const QString cel = QString::fromUtf8(o.cel);
        // Actions with an empty cel are never disabled here.
        if (cel.isEmpty() || r.isRegistered(cel)) continue;
        akcja(QString::fromUtf8(o.nazwa))->setEnabled(false);
    }
    if (!BiezacaEdycja().zave)
        for (const QString& n : AkcjeUrzadzen) akcja(n)->setEnabled(false);
}

QAction* TGlowneForm::akcja(const QString& nazwa) const {
    // Searches direct children only, which are the actions utworzAkcje parents to this window. It
    // returns null for an unknown name.
    return findChild<QAction*>(nazwa, Qt::FindDirectChildrenOnly);
}

QWidget* TGlowneForm::PanelGl() const {
    return ui_->PanelGl;
}
Ribbon* TGlowneForm::Wstazka() const {
    return ui_->AdvToolBarPager1;
}

QVariant TGlowneForm::uruchom(const QString& klasa, QWidget* wlasciciel,
                              const QVariantList& argumenty) {
    // Returns whatever the registry run yields. AcInsertKaseExecute, for example, uses the result
    // as the new register to find in the list.
    return WindowRegistry::global().run(klasa, wlasciciel, argumenty);
}

void TGlowneForm::OsadzForme(QWidget* forma) {
    if (!forma) return;
    const auto dzieci = ui_->PanelGl->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Walking from last to first, any other panel child with the same non-empty object name is
    // closed, so one window of a kind stays embedded. A window with an empty name replaces
    // nothing.
    for (qsizetype i = dzieci.size() - 1; i >= 0; --i) {
        QWidget* w = dzieci[i];
        if (w != forma && !forma->objectName().isEmpty() && w->objectName() == forma->objectName())
            w->close();
    }
    if (forma->parentWidget() != ui_->PanelGl) forma->setParent(ui_->PanelGl);
    // Qt::Widget turns the window into a plain child of the panel, with no frame of its own.
    forma->setWindowFlags(Qt::Widget);
    forma->setAutoFillBackground(true);  // windows below stay open: the raised one covers them
    // A window larger than the screen leaves under the ribbon is clipped by the panel instead of
    // pushing the main window past the screen.
    if (QScreen* ekran = screen()) {
        // The free room is the available screen minus the frame and minus the height the window
        // needs outside the panel. Example: a 1920×1040 area, a 16×39 frame, a window minimum
        // height of 300 and a panel minimum height of 100 give 1904×801. A form needing 1000×900
        // gets a minimum of 1000×801; expandedTo keeps it at least 1×1.
        const QSize wolne = ekran->availableGeometry().size() - (frameGeometry().size() - size()) -
                            QSize(0, minimumSizeHint().height() -
                                         ui_->PanelGl->minimumSizeHint().height());
        const QSize potrzebne = forma->minimumSizeHint();
        if (potrzebne.width() > wolne.width() || potrzebne.height() > wolne.height())
            forma->setMinimumSize(potrzebne.boundedTo(wolne).expandedTo(QSize(1, 1)));
    }
    // The new window becomes the current page, which also fires currentChanged and updates the
    // ticks.
    stos_->addWidget(forma);
    stos_->setCurrentWidget(forma);
}

QWidget* TGlowneForm::otworzListe(const QString& klasa) {
    // The registry returns the existing instance or a new embedded one; null means the list cannot
    // be opened.
    QWidget* okno = WindowRegistry::global().embed(klasa);
    if (!okno) return nullptr;
    okno->show();
    // The stack is switched only when the window is one of its pages.
    if (stos_->indexOf(okno) >= 0) stos_->setCurrentWidget(okno);
    okno->raise();
    // Shown anew or brought to the front, the list takes the keys where its showing puts them.
    if (auto* forma = qobject_cast<Tforma_bazowa*>(okno)) forma->focusShown();
    zaznaczBiezace();
    return okno;
}

void TGlowneForm::zaznaczBiezace() {
    auto& r = WindowRegistry::global();
    QWidget* biezace = stos_->currentWidget();
    // The register list changes its page itself too (its tabs).
    if (QWidget* kasy = r.instance(ListaKas); kasy && kasy == biezace) {
        // The tab widget is connected once per instance. stronyListyKas_ remembers the last one,
        // so a new list window gets its own connection.
        auto* strony = kasy->findChild<QTabWidget*>(QStringLiteral("pglstListaKas"));
        if (strony && strony != stronyListyKas_) {
            stronyListyKas_ = strony;
            connect(strony, &QTabWidget::currentChanged, this, [this] { zaznaczBiezace(); });
        }
    }
    for (const OpisAkcji& o : Akcje) {
        QAction* a = akcja(QString::fromUtf8(o.nazwa));
        const QString cel = QString::fromUtf8(o.cel);
        if (!a || !a->isCheckable() || cel.isEmpty()) continue;
        // An action is ticked when its target's instance is the current page.
        bool zaznaczona = biezace && r.instance(cel) == biezace;
        if (zaznaczona && cel == ListaKas)
            zaznaczona = (a->objectName() == QLatin1String("AcDPrzegladu")) ==
                         r.runOperation(ListaKas, QStringLiteral("StronaDoPrzegladu")).toBool();
        else if (zaznaczona && cel == ListaZlecen)
            zaznaczona = (a->objectName() == QLatin1String("AcTblZlecKas")) == zleceniaKas_;
        a->setChecked(zaznaczona);
    }
}

void TGlowneForm::otworzListeKas(bool doPrzegladu) {
    Klepsydra k;
    auto& r = WindowRegistry::global();
    // Records whether the list existed before opening. A newly created list is left on the page it
    // opens with unless the due page is asked for.
    const bool byla = r.instance(ListaKas) != nullptr;
    // An existing list comes to the front on either page.
    if (!otworzListe(ListaKas)) return;
    if (doPrzegladu)
        r.runOperation(ListaKas, QStringLiteral("pglpKasyDPrzegladu"));
    else if (byla)
        r.runOperation(ListaKas, QStringLiteral("pglpKasyAktywne"));
    // The page's grid (moved onto the page shown) takes the typing at once.
    if (auto* forma = qobject_cast<Tforma_bazowa*>(r.instance(ListaKas))) forma->focusShown();
    zaznaczBiezace();
}

void TGlowneForm::otworzZlecenia(bool kasy) {
    // Device orders exist only in the Rira edition.
    if (!kasy && !BiezacaEdycja().zave) return;
    if (Modul_bazy) {
        // Opens the dataset for the chosen kind and closes the other one, so only one order
        // dataset is active.
        db::TqvADODataSet* otworz = kasy ? Modul_bazy->ADSKasyDZlec : Modul_bazy->ADSUrzadzDZlec;
        db::TqvADODataSet* zamknij = kasy ? Modul_bazy->ADSUrzadzDZlec : Modul_bazy->ADSKasyDZlec;
        if (!otworz->active()) otworz->open();
        zamknij->close();
    }
    auto& r = WindowRegistry::global();
    const QVariantList tryb{kasy};
    QWidget* okno = r.instance(ListaZlecen);
    // An open window in the other mode is switched with UstawTryb and then refreshed through
    // ChBoxWRealizacjiClick. A new window is created in PanelGl, gets its mode before embedding,
    // and is then embedded. A window already in this mode is only brought forward.
    if (okno && zleceniaKas_ != kasy) {
        r.runOperation(ListaZlecen, QStringLiteral("UstawTryb"), tryb);
        r.runOperation(ListaZlecen, QStringLiteral("ChBoxWRealizacjiClick"));
    } else if (!okno) {
        okno = r.open(ListaZlecen, ui_->PanelGl);
        if (!okno) return;
        r.runOperation(ListaZlecen, QStringLiteral("UstawTryb"), tryb);
        OsadzForme(okno);
    }
    // Updated before zaznaczBiezace, so the ticks follow the new mode.
    zleceniaKas_ = kasy;
    okno->show();
    if (stos_->indexOf(okno) >= 0) stos_->setCurrentWidget(okno);
    okno->raise();
    zaznaczBiezace();
    const QString siatka =
        kasy ? QStringLiteral("RxDBGridListaZlecen") : QStringLiteral("JvDBGridUrzadzenia");
    // Focuses the mode's grid, when the window has it, so typing goes there straight away.
    if (auto* s = okno->findChild<QWidget*>(siatka)) s->setFocus();
}

void TGlowneForm::Zlec(int cmdDoBazy, bool cmdCo) {
    // cmdCo selects device orders, which only the Rira edition has.
    if (cmdCo && !BiezacaEdycja().zave) return;
    QWidget* wlasciciel = WindowRegistry::global().instance(ListaZlecen);
    // The order list owns the dialog when it is open; otherwise the main window does.
    if (!wlasciciel) wlasciciel = this;
    if (!cmdCo) {
        uruchom(QStringLiteral("TFormZlecenie"), wlasciciel, {cmdDoBazy, PrawaUzytkownika.CanPrint});
        return;
    }
    // The device order dialog takes the order's newID (0: none), whether it is a new order,
    // whether to print after saving and the command (0 new, 1 edit, 2 new started now).
    QVariant zlecenie = 0;
    db::TqvADODataSet* zlecenia = Modul_bazy ? Modul_bazy->ADSZlecKas : nullptr;
    // Only an edit (command 1) with a non-empty active dataset passes the current order's newID.
    // Example: Zlec(1, true) on a filled dataset sends {newID, false, CanPrint, 1}.
    if (cmdDoBazy == 1 && zlecenia && zlecenia->active() && !zlecenia->isEmpty())
        zlecenie = zlecenia->fieldValue(QStringLiteral("newID"));
    uruchom(QStringLiteral("TFormZlecenieUrzadzen"), wlasciciel,
            {zlecenie, cmdDoBazy != 1, PrawaUzytkownika.CanPrint, cmdDoBazy});
}

void TGlowneForm::AcWymianyPFExecute(QObject* sender) {
    // The page, the register (0: the current one of ADSKasy), not from the list of registers due.
    uruchom(QStringLiteral("TFormHistoria"), this,
            {sender ? sender->property("Tag").toInt() : 0, 0, false});
}

void TGlowneForm::AcWymModuluExecute() {
    uruchom(QStringLiteral("TFormWymianaModulu"), this);
}

void TGlowneForm::AcInsertKaseExecute() {
    auto& r = WindowRegistry::global();
    db::TqvADODataSet* firmy = Modul_bazy ? Modul_bazy->ADSFirmyAll : nullptr;
    QVariant firma;
    // The firm is remembered only while the firm list is open and its dataset has a current
    // record.
    if (r.instance(QStringLiteral("TFormListaFirm")) && firmy && firmy->active() &&
        !firmy->isEmpty())
        firma = firmy->fieldValue(QStringLiteral("ID"));
    const QVariant nowa = uruchom(QStringLiteral("TfrmNowaKasa"), this);
    // Finds the newly added register in the list when the list is open.
    if (r.instance(ListaKas)) r.runOperation(ListaKas, QStringLiteral("ZnajdzKase"), {nowa});
    // Puts the firm dataset back on the remembered record after the dialog. firmy is non-null
    // whenever firma is valid.
    if (firma.isValid() && firmy->active()) firmy->locate(QStringLiteral("ID"), firma);
}

void TGlowneForm::Odznacz(bool) {}

void TGlowneForm::zmianaMiejscaInstalacji() {
    if (!Modul_bazy) return;
    db::TqvADODataSet* kasy = Modul_bazy->ADSKasy;
    // Opens the register dataset if needed. An empty one shows an error balloon over the panel for
    // 10 seconds instead of opening the dialog.
    if (!kasy->active()) kasy->open();
    if (kasy->isEmpty()) {
        stop_->ActivateHint(ui_->PanelGl, QStringLiteral("Aktualna lista kas jest pusta!"),
                            QStringLiteral("Błąd"), 10000);
        return;
    }
    uruchom(QStringLiteral("TFormZmMInstal"), this);
}

void TGlowneForm::archiwizacja() {
    // Archiwizuj gets the program folder, the database and numbering file paths with their quotes
    // removed, and two callbacks that close and then reopen the databases around the archiving.
    Archiwizuj({FolderProgramu, BezCudzyslowow(Sciezki().PlikBazDanych()),
                BezCudzyslowow(Sciezki().PlikNumeracji()),
                [] {
                    if (Modul_bazy) Modul_bazy->Zamknij_bazy();
                },
                [] {
                    if (Modul_bazy) Modul_bazy->Otworz_bazy();
                }});
}

void TGlowneForm::AktywujIkone(bool aktywna) {
    ikonaAktywna_ = aktywna;
    // The flag remembers the choice, so a minimize shows the tray balloon only while the icon is
    // active.
    ikona_->setVisible(aktywna);
}

void TGlowneForm::FormShow() {
    // Runs only while the splash still exists and the application is not quitting. Deleting the
    // splash below makes later shows skip this.
    if (!FormWinietka || AplikacjaKonczy()) return;
    PosunWinietke();
    // Triggering AcStart opens the start window through its action, so its tick is set as well.
    akcja(QStringLiteral("AcStart"))->trigger();
    delete FormWinietka.data();
    // The tray icon is shown unless the preferences turn it off; the default is on.
    AktywujIkone(preferencja(QStringLiteral("CheckBoxTrayIconEdit"), true));
}

void TGlowneForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only shows the program causes run FormShow; a restore by the window system does not.
    if (!event->spontaneous()) FormShow();
}

void TGlowneForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Reacts only to a state change into minimized.
    if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
    // The balloon needs the tray icon active and the preference on (default on), and it stays for
    // 10 seconds.
    if (ikonaAktywna_ && preferencja(QStringLiteral("CheckBoxDymekEdit"), true)) {
        ui().balloonHint(
            ikona_, RodzajDymka::Informacja,
            QStringLiteral("Reparant jest tutaj - zminimalizowany."),
            QStringLiteral(
                "Reparant został zminimalizowany do tej ikony!\r\nAby go odzyskać kliknij na "
                "nią.\r\nW Preferencjach można wyłączyć pojawianie się tej informacji."),
            10000);
    }
}

bool TGlowneForm::FormClose() {
    // After the teardown has run, any further close goes through at once.
    if (zamkniete_) return true;
    auto& r = WindowRegistry::global();
    // Until the exit dialog exists the close goes ahead; a dialog that cannot be shown refuses.
    if (r.isRegistered(QStringLiteral("TFormZamkniecie"))) {
        QVariant odpowiedz;
        try {
            odpowiedz = r.run(QStringLiteral("TFormZamkniecie"), this);
        } catch (...) {
        }
        if (odpowiedz.toInt() != mrYes) return false;
    }
    krokiZamkniecia();
    return true;
}

void TGlowneForm::krokiZamkniecia() {
    // The flag is set first, so a close reached again during teardown returns straight away. Each
    // step has its own try, so one failure does not skip the steps after it.
    zamkniete_ = true;
    try {
        zapiszUstawienia();
    } catch (...) {
    }
    KursorKlepsydra();
    const auto dzieci = ui_->PanelGl->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (qsizetype i = dzieci.size() - 1; i >= 0; --i) {
        try {
            // Closing one child may free another, so each one is held in a QPointer and skipped
            // once it is gone.
            if (QPointer<QWidget> w = dzieci[i]) w->close();
        } catch (...) {
        }
    }
    try {
        // The databases are closed before the module holding them is deleted.
        if (Modul_bazy) Modul_bazy->Zamknij_bazy();
    } catch (...) {
    }
    try {
        delete Modul_bazy;
    } catch (...) {
    }
    KursorDomyslny();
    try {
        wersja_->stop();
    } catch (...) {
    }
}

void TGlowneForm::closeEvent(QCloseEvent* event) {
    if (!FormClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // Hides the tray icon so it does not outlive the closed window.
    ikona_->hide();
}

bool TGlowneForm::wczytajUstawienia() {
    const auto u = OtworzUstawienia(QStringLiteral("GlowneForm"));
    const QByteArray geometria = u->value(QStringLiteral("Geometria")).toByteArray();
    // The window counts as placed only when a stored geometry exists and restoreGeometry accepts
    // it.
    const bool polozone = !geometria.isEmpty() && restoreGeometry(geometria);
    // Large ribbon buttons default to on. The ribbon page comes from the shared settings and
    // defaults to the first page.
    Wstazka()->largeButtonsAction()->setChecked(
        u->value(QStringLiteral("DuzePrzyciski"), true).toBool());
    Wstazka()->setCurrentPage(OtworzUstawieniaWspolne(QStringLiteral("mainRibbon"))
                                  ->value(QStringLiteral("Strona"), 0)
                                  .toInt());
    return polozone;
}

void TGlowneForm::zapiszUstawienia() {
    const auto u = OtworzUstawienia(QStringLiteral("GlowneForm"));
    // Writes the same keys wczytajUstawienia reads, so the next start restores this geometry,
    // button size and page.
    u->setValue(QStringLiteral("Geometria"), saveGeometry());
    u->setValue(QStringLiteral("DuzePrzyciski"), Wstazka()->largeButtonsAction()->isChecked());
    OtworzUstawieniaWspolne(QStringLiteral("mainRibbon"))
        ->setValue(QStringLiteral("Strona"), Wstazka()->currentPage());
}

void ZarejestrujOknaPowloki() {
    WindowRegistry::global().registerModal(
        QStringLiteral("KompaktujBaze"), [](QWidget*, const QVariantList&) {
            // The compaction reports false when there is no database module.
            return QVariant(Modul_bazy && Modul_bazy->KompaktujBaze());
        });
}

QString TekstPaskaStanu() {
    const QString nazwa = BiezacaEdycja().zave ? QStringLiteral("Reparant Rira")
                                               : QStringLiteral("Reparant Standard");
    // The edition name, a space and the version, then three spaces, "Profil: " and the profile
    // when one is set.
    QString tekst =
        nazwa + QStringLiteral(" ") +
        (WersjaProgramu.isEmpty() ? WersjaPliku(QStringLiteral("FileVersion")) : WersjaProgramu);
    if (!ProfilRejestru.isEmpty()) tekst += QStringLiteral("   Profil: ") + ProfilRejestru;
    return tekst;
}

}  // namespace rpr
