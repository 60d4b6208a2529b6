/*
 * Builds the paths dialog: two database files and two folders, each an edit with a button that
 * opens a file or folder chooser. The four edits are found by the object names in kEdycje, and
 * their text and InitialDir are read from and written to the FormSciezki settings group under
 * those names. Texts are captured at construction and again at each show so that cancel can
 * restore them. The database paths are kept from construction so OK can tell a switch of
 * databases. Such a switch outside startup asks for confirmation, checks that both files exist and
 * ends the program.
 */
#include "shell/start/Sciezki.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Aplikacja.h"
#include "core/Funkcje.h"
#include "core/Globalne.h"
#include "core/UiServices.h"
#include "core/Ustawienia.h"
#include "shell/FormaBazowa.h"
#include "shell/Uprawnienia.h"
#include "shell/start/Winietka.h"

namespace rpr {

QPointer<TFormSciezki> FormSciezki;

namespace {
// Object names of the four edits. AnulujClick restores them by index from zapamietane_, which
// zapamietaj fills in this same order.
const char* kEdycje[] = {"PlikiBazDanychEdit", "PlikiNumeracjiEdit", "SciezkaWydrukowEdit", "FolderEksportuEdit"};
}

TFormSciezki::TFormSciezki(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormSciezki"));
    setWindowTitle(QStringLiteral("Ścieżki"));
    // A fixed border with the system menu and a minimise button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto* uklad = new QVBoxLayout(this);
    // The dialog is held at its layout's size hint, so it cannot be resized.
    uklad->setSizeConstraint(QLayout::SetFixedSize);

    // Wide enough for a usual path, such as a database in a folder of the user's home.
    const int szerokoscEdycji = fontMetrics().horizontalAdvance(QLatin1Char('x')) * 64;
    auto nowaEdycja = [&](const char* nazwa, const char* podpowiedz) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nazwa));
        e->setToolTip(QString::fromUtf8(podpowiedz));
        e->setMinimumWidth(szerokoscEdycji);
        return e;
    };
    QList<QLabel*> etykiety;
    auto wiersz = [&](QFormLayout* f, const char* etykieta, QLineEdit* e, QToolButton* b) {
        auto* h = new QHBoxLayout;
        h->addWidget(e, 1);
        h->addWidget(b);
        // Labels are gathered here so that both group boxes can be given one label width below.
        etykiety << new QLabel(QString::fromUtf8(etykieta), this);
        f->addRow(etykiety.back(), h);
    };

    auto* bazy = new QGroupBox(QStringLiteral("  Położenie baz danych  "), this);
    auto* fb = new QFormLayout(bazy);
    PlikiBazDanychEdit = nowaEdycja(kEdycje[0], "Położenie głównego zbioru danych");
    PlikiNumeracjiEdit = nowaEdycja(kEdycje[1], "Położenie zbioru danych numeracji");
    wiersz(fb, "Główna baza danych:", PlikiBazDanychEdit,
           przyciskPliku(PlikiBazDanychEdit, QStringLiteral("Wybierz położenie bazy głównej"),
                         QStringLiteral("Baza podstawowa (reparant.mdb)")));
    wiersz(fb, "Baza numeracji:", PlikiNumeracjiEdit,
           przyciskPliku(PlikiNumeracjiEdit, QStringLiteral("Wybierz położenie bazy numeracji"),
                         QStringLiteral("Baza numeracji (numery.mdb)")));
    uklad->addWidget(bazy);

    auto* inne = new QGroupBox(QStringLiteral("  Inne zbiory  "), this);
    auto* fi = new QFormLayout(inne);
    SciezkaWydrukowEdit = nowaEdycja(kEdycje[2], "Folder przechowujący wzorce wydruków");
    FolderEksportuEdit = nowaEdycja(kEdycje[3], "Folder docelowy dla skoroszytów eksportu");
    wiersz(fi, "Folder z wzorcami wydruku:", SciezkaWydrukowEdit,
           przyciskFolderu(SciezkaWydrukowEdit, QStringLiteral("Wybierz folder z wzorcami wydruków"),
                           QStringLiteral("Wybierz folder z wzorcami wydruków")));
    wiersz(fi, "Folder ze skoroszytami eksprotu kas:", FolderEksportuEdit,
           przyciskFolderu(FolderEksportuEdit, QStringLiteral("Wybierz folder z wzorcami wydruków"),
                           QStringLiteral("Wybierz folder dla skoroszytów eksprotu")));
    uklad->addWidget(inne);
    // The edits of both panels start at one column.
    int szerokoscEtykiet = 0;
    // The widest label's hint becomes every label's minimum, e.g. widths 120 and 210 give 210 to
    // both, so the edits of the two group boxes start at one column.
    for (QLabel* l : etykiety) szerokoscEtykiet = qMax(szerokoscEtykiet, l->sizeHint().width());
    for (QLabel* l : etykiety) l->setMinimumWidth(szerokoscEtykiet);

    auto* dol = new QHBoxLayout;
    dol->addStretch();
    ButtonOKEdit = new QPushButton(QStringLiteral("Ok"), this);
    ButtonOKEdit->setObjectName(QStringLiteral("ButtonOKEdit"));
    ButtonOKEdit->setToolTip(QStringLiteral("Zapisz dane"));
    ButtonOKEdit->setDefault(true);
    ButtonAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    ButtonAnuluj->setObjectName(QStringLiteral("ButtonAnuluj"));
    ButtonAnuluj->setToolTip(QStringLiteral("Anuluj zmiany"));
    dol->addWidget(ButtonOKEdit);
    dol->addWidget(ButtonAnuluj);
    uklad->addLayout(dol);
    connect(ButtonOKEdit, &QPushButton::clicked, this, &TFormSciezki::OkClick);
    connect(ButtonAnuluj, &QPushButton::clicked, this, &TFormSciezki::AnulujClick);

    // Stored values win over the defaults; empty ones take the edition's default folders.
    Odczytaj();
    auto domyslna = [](QLineEdit* e, const QString& tekst, const QString& folder) {
        if (!e->text().isEmpty()) return;
        e->setText(tekst);
        e->setProperty("InitialDir", folder);
    };
    domyslna(SciezkaWydrukowEdit, FolderWydrukowDomyslny, FolderWydrukowDomyslny);
    domyslna(FolderEksportuEdit, FolderEksportuDomyslny, FolderEksportuDomyslny);
    // The default database paths are wrapped in double quotes; PlikBazDanych, PlikNumeracji,
    // initialDir and the file check in OkClick strip them with BezCudzyslowow.
    domyslna(PlikiBazDanychEdit, QLatin1Char('"') + FolderDanychDomyslny + QStringLiteral("reparant.mdb\""),
             FolderDanychDomyslny);
    domyslna(PlikiNumeracjiEdit, QLatin1Char('"') + FolderDanychDomyslny + QStringLiteral("numery.mdb\""),
             FolderDanychDomyslny);
    // Read again so that any stored value, a stored InitialDir included, overrides what the
    // defaults just set.
    Odczytaj();
    // The database paths as loaded; OkClick compares against them to tell whether the databases
    // are being switched.
    OldReparant = PlikiBazDanychEdit->text();
    OldNumeracja = PlikiNumeracjiEdit->text();
    // Captured here too, so that cancel has texts to restore even before the first show.
    zapamietaj();
}

void TFormSciezki::zapamietaj() {
    zapamietane_.clear();
    // Texts in kEdycje order, the order AnulujClick restores them in.
    for (const char* n : kEdycje) zapamietane_ << findChild<QLineEdit*>(QString::fromLatin1(n))->text();
}

// Stores the texts and InitialDir whenever the dialog is destroyed, whether it was cancelled or
// never shown.
TFormSciezki::~TFormSciezki() { Zapisz(); }

QString TFormSciezki::initialDir(QLineEdit* edit) const {
    const QString d = edit->property("InitialDir").toString();
    // A folder chosen earlier or stored wins; otherwise the folder of the typed path without
    // quotes, e.g. "C:\Dane\reparant.mdb" gives C:/Dane.
    if (!d.isEmpty()) return d;
    return QFileInfo(BezCudzyslowow(edit->text())).absolutePath();
}

QToolButton* TFormSciezki::przyciskPliku(QLineEdit* edit, const QString& podpowiedz, const QString& filtr) {
    auto* b = new QToolButton(this);
    b->setText(QStringLiteral("..."));
    b->setToolTip(podpowiedz);
    connect(b, &QToolButton::clicked, this, [this, edit, podpowiedz, filtr] {
        const QString plik = ui().openFileName(podpowiedz, initialDir(edit), filtr);
        if (plik.isEmpty()) return;
        // A chosen name that does not exist leaves the edit unchanged.
        if (!QFileInfo::exists(plik)) return;
        edit->setText(QDir::toNativeSeparators(plik));
        // The chosen file's folder becomes the chooser's next starting folder.
        edit->setProperty("InitialDir", QFileInfo(plik).absolutePath());
    });
    return b;
}

QToolButton* TFormSciezki::przyciskFolderu(QLineEdit* edit, const QString& podpowiedz, const QString& tytul) {
    auto* b = new QToolButton(this);
    b->setText(QStringLiteral("..."));
    b->setToolTip(podpowiedz);
    connect(b, &QToolButton::clicked, this, [this, edit, tytul] {
        const QString folder = ui().folderName(tytul, initialDir(edit));
        if (folder.isEmpty()) return;
        QString f = QDir::toNativeSeparators(folder);
        // A trailing separator is added, e.g. C:\Wydruki becomes C:\Wydruki\.
        if (!f.endsWith(QDir::separator())) f += QDir::separator();
        edit->setText(f);
        // InitialDir keeps the chooser's own form, without native separators or the added trailing
        // separator.
        edit->setProperty("InitialDir", folder);
    });
    return b;
}

QString TFormSciezki::PlikBazDanych() const {
    return BezCudzyslowow(PlikiBazDanychEdit->text());
}
QString TFormSciezki::PlikNumeracji() const {
    return BezCudzyslowow(PlikiNumeracjiEdit->text());
}
bool TFormSciezki::PokazModalnie() { return exec() == QDialog::Accepted; }

void TFormSciezki::Zapisz() {
    auto ust = OtworzUstawienia(QStringLiteral("FormSciezki"));
    for (const char* n : kEdycje) {
        auto* e = findChild<QLineEdit*>(QString::fromLatin1(n));
        // Keys are the edit's name with ".Text" or ".InitialDir", e.g. "PlikiBazDanychEdit.Text".
        ust->setValue(QString::fromLatin1(n) + QStringLiteral(".Text"), e->text());
        ust->setValue(QString::fromLatin1(n) + QStringLiteral(".InitialDir"), e->property("InitialDir").toString());
    }
}

void TFormSciezki::Odczytaj() {
    auto ust = OtworzUstawienia(QStringLiteral("FormSciezki"));
    for (const char* n : kEdycje) {
        auto* e = findChild<QLineEdit*>(QString::fromLatin1(n));
        const QString klucz = QString::fromLatin1(n);
        // Only keys that are present change an edit, so a missing key keeps the current text or
        // InitialDir.
        if (ust->contains(klucz + QStringLiteral(".Text"))) e->setText(ust->value(klucz + QStringLiteral(".Text")).toString());
        if (ust->contains(klucz + QStringLiteral(".InitialDir")))
            e->setProperty("InitialDir", ust->value(klucz + QStringLiteral(".InitialDir")).toString());
    }
}

void TFormSciezki::showEvent(QShowEvent* e) {
    // Captured at each show, so cancel returns to what this showing began with, not to what was
    // there at construction.
    zapamietaj();
    // Permissions are applied only once the main window exists, so during startup the dialog keeps
    // its controls as built.
    if (IstniejeGlowneOkno()) ZastosujUprawnienia(this);
    QDialog::showEvent(e);
}

void TFormSciezki::closeEvent(QCloseEvent* e) {
    // Closing from the title bar stores the current texts as well.
    Zapisz();
    QDialog::closeEvent(e);
}

void TFormSciezki::AnulujClick() {
    // Back to the texts the window had when it was shown (the stored ones, or the defaults).
    for (int i = 0; i < 4; ++i) findChild<QLineEdit*>(QString::fromLatin1(kEdycje[i]))->setText(zapamietane_.value(i));
    Zapisz();
    reject();
}

void TFormSciezki::OkClick() {
    ButtonOKEdit->setFocus();
    // Compared as the file system names files: a name that differs in letter case alone is
    // another file where letter case counts.
    const bool teSameBazy =
        PlikiBazDanychEdit->text().compare(OldReparant, WielkoscLiterSciezek()) == 0 &&
        PlikiNumeracjiEdit->text().compare(OldNumeracja, WielkoscLiterSciezek()) == 0;
    // While FormWinietka is set, new paths are accepted without ending the program; otherwise a
    // change of either database path must pass the confirmation and the checks below.
    if (teSameBazy || FormWinietka) {
        Zapisz();
        accept();
        return;
    }
    if (OstrzezenieOkAnuluj(QStringLiteral("Przełączasz się na inny zestaw baz danych!\r\n"
                                           "Aby zapewnić bezpieczne logowanie program Reparant zostanie zamknięty.\r\n"
                                           "Po ponownym uruchomieniu można będzie się zalogować do nowej bazy.\r\n"
                                           "Kontynuować?"),
                            QStringLiteral("Zmiana bazy danych")) != mrOk)
        return;
    // Both files must exist as regular files once quotes are stripped; the first missing one takes
    // the focus, and the dialog stays open with nothing stored.
    for (QLineEdit* e : {PlikiBazDanychEdit, PlikiNumeracjiEdit}) {
        if (!QFileInfo(BezCudzyslowow(e->text())).isFile()) {
            KomunikatBledu(QStringLiteral("Brak kompletnych baz danych!!!"), QStringLiteral("Brak baz!"));
            e->setFocus();
            return;
        }
    }
    Klepsydra k;
    // The new paths are stored and the dialog accepted before the program ends, so the next start
    // reads them.
    Zapisz();
    accept();
    StartPrzerwany = true;
    ZakonczProgram();
}

}  // namespace rpr
