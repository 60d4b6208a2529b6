/*
 * A printout dialog with a page of built-in printouts and, when the settings name a folder of own
 * templates, a second page listing the .fr3 files of that folder. The constructor creates the
 * actions, binds them to the tool buttons, and routes their triggers through Bezpiecznie to the
 * Execute methods. It also registers the window with the shared DMRaporty module, which the
 * destructor releases. finishCreate must be called once the window is built; it restores the
 * "print dialog" box, which closeEvent stores again. Print, preview and design start with
 * DMRaporty->CoDrukowac(this); this class's CoDrukowac finds the template file, loads it into the
 * module and prepares the data.
 */
#include "printouts/PrintoutWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Uprawnienia.h"
#include "core/Ustawienia.h"
#include "printouts/DMRaporty.h"
#include "printouts/Modalne.h"
#include "printouts/Wzorce.h"
#include "printouts/engine/ui/Printing.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/list/FocusMark.h"
#include "shell/list/FocusShortcuts.h"
#include "ui_PrintoutWindow.h"

namespace rpr {

namespace {
// The box is stored under "<its object name>/Checked" in the window's settings group.
const QString kCheckedKey = QStringLiteral("Checked");
}

PrintoutWindow::PrintoutWindow(Settings settings, QWidget* parent)
    : Tforma_bazowa(parent),
      settings_(std::move(settings)),
      ui_(std::make_unique<Ui::PrintoutWindow>()) {
    ui_->setupUi(this);
    setWindowTitle(settings_.caption);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    printDialog_ = ui_->chkPRNDialog;
    // The object name comes from the settings and forms the stored key, so each kind of window
    // keeps its own box state.
    printDialog_->setObjectName(settings_.printDialogBox);
    if (settings_.printDialogBoxTwoLines)
        printDialog_->setText(QStringLiteral("Pokaż okno\n\"Drukuj\""));

    // A button with a default action takes the action's text, enabled state and triggering.
    auto bind = [](QToolButton* b, QAction* a) { b->setDefaultAction(a); };
    bind(ui_->btnDrukuj, action("ActionDrukuj", QStringLiteral("&Drukuj")));
    bind(ui_->btnPodglad, action("ActionPodglad", QStringLiteral("&Podgląd")));
    QAction* zamknij = action("ActionZamknij", QStringLiteral("Zamknij"));
    // Escape triggers Zamknij, which closes the window.
    list::bindKey(zamknij, QKeySequence(Qt::Key_Escape));
    bind(ui_->btnZamknij, zamknij);
    bind(ui_->btnProjektuj, action("acProjektuj_EdtPrn", settings_.designCaption));
    bind(ui_->btnDomyslne, action("acPrzywrocDomyslne_EdtPrn", QStringLiteral("Domyślne")));
    bind(ui_->btnWzorzec, action("acWybierzWzorzec_EdtPrn", QStringLiteral("Wzorzec")));
    bind(ui_->btnNowy, action("acNowy_EdtPrn", QStringLiteral("Nowy wzór")));
    bind(ui_->btnKopiuj, action("acKopuj_EdtPrn", QStringLiteral("Kopiuj wzór")));
    bind(ui_->btnUsun, action("acUsun_EdtPrn", QStringLiteral("Usuń wzór")));

    // The action is found by its object name, so these connections must follow the action() calls
    // above. Each trigger runs its Execute method through Bezpiecznie, and the method's return
    // value is dropped.
    auto on = [this](const char* name, auto f) {
        connect(findChild<QAction*>(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, f] { Bezpiecznie([&] { (this->*f)(); }); });
    };
    on("ActionDrukuj", &PrintoutWindow::ActionDrukujExecute);
    on("ActionPodglad", &PrintoutWindow::ActionPodgladExecute);
    on("acProjektuj_EdtPrn", &PrintoutWindow::acProjektujExecute);
    on("acPrzywrocDomyslne_EdtPrn", &PrintoutWindow::acPrzywrocDomyslneExecute);
    on("acWybierzWzorzec_EdtPrn", &PrintoutWindow::acWybierzWzorzecExecute);
    on("acNowy_EdtPrn", &PrintoutWindow::acNowyExecute);
    on("acKopuj_EdtPrn", &PrintoutWindow::acKopujExecute);
    on("acUsun_EdtPrn", &PrintoutWindow::acUsunExecute);
    connect(zamknij, &QAction::triggered, this, &QWidget::close);
    // Printing, previewing and exporting all need the print right.
    requireRight(findChild<QAction*>(QStringLiteral("ActionDrukuj")), Right::Print);
    requireRight(findChild<QAction*>(QStringLiteral("ActionPodglad")), Right::Print);
    requireRight(ui_->btnEksport, Right::Print);

    // Paired with WyrejestrujOkno and ZwolnijDMRaporty in the destructor.
    UzyjDMRaporty()->ZarejestrujOkno(this);
    // The module's menu, told which window asks each time it drops down.
    connect(ui_->btnEksport, &QToolButton::clicked, this, [this] {
        // Passes this window to the module each time and opens the menu just below the button.
        DMRaporty->PopupMenu(this)->exec(
            ui_->btnEksport->mapToGlobal(QPoint(0, ui_->btnEksport->height())));
    });

    // With no own folder, the own-template tab is removed and the tab bar is hidden, leaving a
    // single page.
    if (settings_.ownTemplatesFolder.isEmpty()) ui_->pcWydruki->removeTab(1);
    ui_->pcWydruki->tabBar()->setVisible(!settings_.ownTemplatesFolder.isEmpty());
    connect(ui_->pcWydruki, &QTabWidget::currentChanged, this, [this] { pageChanged(); });
}

PrintoutWindow::~PrintoutWindow() {
    // DMRaporty is checked, since the module may already be gone when the window is destroyed;
    // ZwolnijDMRaporty still runs to balance UzyjDMRaporty.
    if (DMRaporty) {
        DMRaporty->WyrejestrujOkno(this);
        if (settings_.closeDataSetsOnClose) DMRaporty->ZamknijZbiory();
    }
    ZwolnijDMRaporty();
}

QAction* PrintoutWindow::action(const char* name, const QString& caption) {
    // Parented to the window and added to it, so its shortcut works while the window has focus;
    // the object name is what findChild and the connections look up.
    auto* a = new QAction(caption, this);
    a->setIconText(caption);  // its button shows the caption's Alt letter, which then presses it
    a->setObjectName(QString::fromLatin1(name));
    addAction(a);
    return a;
}

QWidget* PrintoutWindow::choicePage() const {
    return ui_->tsWbudowane;
}

QWidget* PrintoutWindow::choiceWidget() {
    // Each call adds one more widget to the end of the built-in page's layout.
    auto* w = new QWidget(ui_->tsWbudowane);
    ui_->tsWbudowane->layout()->addWidget(w);
    return w;
}

QWidget* PrintoutWindow::ownPage() const {
    return ui_->tsWlasne;
}

void PrintoutWindow::finishCreate() {
    // Runs in this order: focus marking for every list, then FormCreate, then the designer state,
    // then the stored box. The box defaults to checked when nothing is stored, and it is not read
    // at all without a settings key.
    for (QListWidget* l : findChildren<QListWidget*>()) list::markFocusBySelection(l);
    FormCreate();
    applyDesignerState();
    if (!settings_.settingsKey.isEmpty())
        printDialog_->setChecked(
            OtworzUstawienia(settings_.settingsKey)
                ->value(printDialog_->objectName() + QLatin1Char('/') + kCheckedKey, true)
                .toBool());
}

void PrintoutWindow::closeEvent(QCloseEvent* e) {
    if (!settings_.settingsKey.isEmpty())
        OtworzUstawienia(settings_.settingsKey)
            ->setValue(printDialog_->objectName() + QLatin1Char('/') + kCheckedKey,
                       printDialog_->isChecked());
    // The box state is stored before the base class handles the close.
    Tforma_bazowa::closeEvent(e);
}

void PrintoutWindow::showEvent(QShowEvent* e) {
    Tforma_bazowa::showEvent(e);
    // After showing, the window is centred on the first visible main window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) {
            move(w->frameGeometry().center() - rect().center());
            break;
        }
}

QWidget* PrintoutWindow::shownFocus() const {
    const QWidget* page = ui_->pcWydruki->currentWidget();
    // Walks the focus chain until it comes back to the window and returns the first widget on the
    // current page that is enabled, visible and reachable by Tab.
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w) || !w->isEnabled() || !w->isVisibleTo(this) ||
            !(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QTabBar*>(w) ||
            qobject_cast<QTabWidget*>(w))
            continue;  // a page's tabs are not the choice of a printout
        // For an auto-exclusive radio button, its checked, enabled and visible sibling is returned
        // instead; when there is none, the button itself is returned.
        if (auto* r = qobject_cast<QRadioButton*>(w); r && r->autoExclusive())
            for (QRadioButton* b : r->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                if (b->isChecked() && b->isEnabled() && b->isVisibleTo(this)) return b;
        return w;
    }
    return Tforma_bazowa::shownFocus();
}

// The designer and new templates made from the empty one need the report designer.
void PrintoutWindow::applyDesignerState() {
    // Both actions stay enabled only when the report designer is registered as a modal window.
    if (WindowRegistry::global().hasModal(kProjektantRaportu)) return;
    findChild<QAction*>(QStringLiteral("acProjektuj_EdtPrn"))->setEnabled(false);
    findChild<QAction*>(QStringLiteral("acNowy_EdtPrn"))->setEnabled(false);
}

// --- Own-template page ---------------------------------------------------------------------------

bool PrintoutWindow::ownPageActive() const {
    return !settings_.ownTemplatesFolder.isEmpty() &&
           ui_->pcWydruki->currentWidget() == ui_->tsWlasne;
}

void PrintoutWindow::showOwnPage(bool own) {
    if (settings_.ownTemplatesFolder.isEmpty()) return;
    ui_->pcWydruki->setCurrentWidget(own ? ui_->tsWlasne : ui_->tsWbudowane);
}

QString PrintoutWindow::ownFolder() const {
    return FolderWzorcow() + QLatin1Char('/') + settings_.ownTemplatesFolder;
}

QString PrintoutWindow::selectedOwnFile() const {
    const QListWidgetItem* i = ui_->flbRaporty->currentItem();
    // A current item that is not selected counts as no choice.
    return i && i->isSelected() ? i->text() : QString();
}

void PrintoutWindow::selectOwnFile(const QString& name) {
    const auto found = ui_->flbRaporty->findItems(name, Qt::MatchExactly);
    // When the name is not found, the current item is cleared.
    ui_->flbRaporty->setCurrentItem(found.isEmpty() ? nullptr : found.first());
}

void PrintoutWindow::refreshOwnFiles() {
    ui_->flbRaporty->clear();
    // Only the .fr3 files, sorted by name.
    ui_->flbRaporty->addItems(
        QDir(ownFolder()).entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name));
}

void PrintoutWindow::pageChanged() {
    const bool own = ownPageActive();
    // The own list is read again each time its page is shown, so files changed elsewhere appear.
    if (own) refreshOwnFiles();
    for (const char* n : {"acPrzywrocDomyslne_EdtPrn", "acWybierzWzorzec_EdtPrn"})
        findChild<QAction*>(QString::fromLatin1(n))
            ->setEnabled(!own && PrawaUzytkownika.CanEditPrn);
    pageShown(own);
}

// --- The contract --------------------------------------------------------------------------------

bool PrintoutWindow::CoDrukowac() {
    QString sciezka;
    if (ownPageActive()) {
        const QString plik = selectedOwnFile();
        if (plik.isEmpty()) {
            // The hint is shown for 5000 ms.
            ui().balloonHint(ui_->flbRaporty, RodzajDymka::Blad, QStringLiteral("Zaznacz wzorzec"),
                             QStringLiteral("Zaznacz nazwę wzorca"), 5000);
            return false;
        }
        sciezka = QDir(ownFolder()).filePath(plik);
    } else {
        const QString nazwa = NazwaWzorca();
        // The built-in printout's name becomes a path through SciezkaWzorca and
        // NazwaWzorcaWydruku; an empty name leaves the path empty, which leads to the message
        // below.
        if (!nazwa.isEmpty()) sciezka = NazwaWzorcaWydruku(SciezkaWzorca(nazwa));
    }
    if (sciezka.isEmpty() || !QFileInfo(sciezka).isFile()) {
        ui().messageBox(QStringLiteral("Brak pliku wzoru wydruku"),
                        QGuiApplication::applicationDisplayName(), mb::Ok);
        return false;
    }
    QString blad;
    // A load error is shown with the text the module returns, and nothing is printed.
    if (!DMRaporty->LoadReport(sciezka, &blad)) {
        KomunikatBledu(blad, QStringLiteral("Błąd"));
        return false;
    }
    return PrzygotujDane();
}

bool PrintoutWindow::ActionDrukujExecute() {
    if (!DMRaporty->CoDrukowac(this)) return false;
    // The system print dialog is shown only when the box is checked.
    DMRaporty->frxReport1.printOptions().showDialog = printDialog_->isChecked();
    return report::printReport(DMRaporty->frxReport1, this);
}

bool PrintoutWindow::ActionPodgladExecute() {
    if (!DMRaporty->CoDrukowac(this)) return false;
    std::optional<Klepsydra> klepsydra;
    // The hourglass is built only when the settings ask for it, and it lasts until the method
    // returns, through the whole preview.
    if (settings_.hourglassInPreview) klepsydra.emplace();
    return Pokazywanie().podglad(DMRaporty->frxReport1, this);
}

bool PrintoutWindow::acProjektujExecute() {
    // Without the designer registered, nothing is loaded.
    if (!WindowRegistry::global().hasModal(kProjektantRaportu)) return false;
    if (!DMRaporty->CoDrukowac(this)) return false;
    // The designer gets the template the module has just loaded.
    WindowRegistry::global().run(kProjektantRaportu, this, {DMRaporty->WczytanyWzorzec()});
    return true;
}

void PrintoutWindow::acPrzywrocDomyslneExecute() {
    DMRaporty->PrzywrocDomyslne(NazwaWzorca());
}

bool PrintoutWindow::acWybierzWzorzecExecute() {
    return WybierzWzorzecWydruku(NazwaWzorca());
}

bool PrintoutWindow::acNowyExecute() {
    const bool zmiana = NowyWzor(ownFolder());
    // The list is read again whether or not a template was created.
    refreshOwnFiles();
    return zmiana;
}

bool PrintoutWindow::acKopujExecute() {
    // The list widget is passed on along with the folder and the selected file.
    const bool zmiana = KopiujWzor(ownFolder(), selectedOwnFile(), ui_->flbRaporty);
    refreshOwnFiles();
    return zmiana;
}

bool PrintoutWindow::acUsunExecute() {
    const bool zmiana = UsunWzor(ownFolder(), selectedOwnFile(), ui_->flbRaporty);
    refreshOwnFiles();
    return zmiana;
}

bool PrintoutWindow::Eksportuj(const QString& entry) {
    return DMRaporty->Eksportuj(entry, this);
}

}  // namespace rpr
