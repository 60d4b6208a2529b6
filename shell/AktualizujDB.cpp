/*
 * Shows the check made before a database schema upgrade: the current and required versions, two
 * read-only results, signal lamps, and Uruchom and Zaniechaj buttons driven by actions. Przygotuj
 * fills the dialog from a ParametryAktualizacji. When the overall check fails, Uruchom stays
 * disabled until the user ticks the risk box. OknaAktualizacjiQt gives the upgrade code its
 * windows: this check, the service-chief window and a download window. ZarejestrujOknaAktualizacji
 * installs a single static instance of it.
 */
#include "shell/AktualizujDB.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Globalne.h"
#include "core/Pobieranie.h"
#include "core/UiServices.h"
#include "shell/OknoPobierania.h"
#include "shell/SzefSerwisu.h"

namespace rpr {

// The dialog sets WA_DeleteOnClose, so it is deleted after it closes and this pointer clears. The
// next SprawdzenieBazy then builds a new one.
QPointer<TfrmAktualizujDB> frmAktualizujDB;

// --- Lampka ---------------------------------------------------------------------------------

Lampka::Lampka(QWidget* parent) : QWidget(parent) {
    // A fixed size policy keeps the lamp at its 18×18 size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Lampka::setWlaczona(bool wlaczona) {
    // Repaints only when the state actually changes.
    if (wlaczona_ == wlaczona) return;
    wlaczona_ = wlaczona;
    update();
}

void Lampka::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor kolor = wlaczona_ ? QColor(0, 200, 0) : QColor(60, 70, 60);
    p.setPen(kolor.darker(160));
    p.setBrush(kolor);
    // The diameter is the shorter side minus 2, centred. Example: 18×18 gives d = 16, drawn at
    // (1,1), which leaves room for the outline.
    const int d = std::min(width(), height()) - 2;
    p.drawEllipse(QRect((width() - d) / 2, (height() - d) / 2, d, d));
}

// --- TfrmAktualizujDB -----------------------------------------------------------------------

namespace {
// A check box that shows a result: neither the mouse nor the keyboard changes it.
class PoleWyniku : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Left empty, so a click or Space never toggles the box. setChecked from code still works.
    void nextCheckState() override {}
};

QCheckBox* PoleTylkoDoOdczytu(const QString& nazwa, QWidget* rodzic) {
    auto* pole = new PoleWyniku(rodzic);
    pole->setObjectName(nazwa);
    pole->setFocusPolicy(Qt::NoFocus);
    return pole;
}

// A push button (the kind a dialog's Return presses) that shows and follows its action.
QPushButton* PrzyciskAkcji(QAction* akcja, const QString& nazwa, QWidget* rodzic) {
    auto* przycisk = new QPushButton(akcja->text(), rodzic);
    przycisk->setObjectName(nazwa);
    przycisk->setToolTip(akcja->toolTip());
    przycisk->setEnabled(akcja->isEnabled());
    QObject::connect(przycisk, &QPushButton::clicked, akcja, &QAction::trigger);
    QObject::connect(akcja, &QAction::enabledChanged, przycisk, &QWidget::setEnabled);
    return przycisk;
}
}  // namespace

TfrmAktualizujDB::TfrmAktualizujDB(QWidget* parent) : QDialog(parent) {
    namespace t = tekstyAktualizacji;
    setObjectName(QStringLiteral("frmAktualizujDB"));
    setWindowTitle(t::kTytul);
    // Deleted when closed, which lets frmAktualizujDB clear itself.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* panel = new QGroupBox(t::kTytul, this);
    panel->setObjectName(QStringLiteral("pnlAktualizacja"));
    lbWersje = new QLabel(panel);
    lbWersje->setObjectName(QStringLiteral("lbWersje"));
    lbWersje->setTextFormat(Qt::RichText);
    lbWersje->setWordWrap(true);

    pnlInne = new QGroupBox(t::kInneParametry, panel);
    pnlInne->setObjectName(QStringLiteral("pnlInne"));
    chkIlf = PoleTylkoDoOdczytu(QStringLiteral("chkIlf"), pnlInne);
    chkZapytania = PoleTylkoDoOdczytu(QStringLiteral("chkZapytania"), pnlInne);
    ledInne = new Lampka(pnlInne);
    ledInne->setObjectName(QStringLiteral("ledInne"));
    lbInne = new QLabel(t::kInneZle, pnlInne);
    lbInne->setObjectName(QStringLiteral("lbInne"));
    auto* inne = new QVBoxLayout(pnlInne);
    inne->addWidget(chkIlf);
    inne->addWidget(chkZapytania);
    auto* wierszInne = new QHBoxLayout;
    wierszInne->addWidget(ledInne);
    wierszInne->addWidget(lbInne, 1);
    inne->addLayout(wierszInne);

    ledTotal = new Lampka(panel);
    ledTotal->setObjectName(QStringLiteral("ledTotal"));
    lbTotal = new QLabel(panel);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    lbTotal->setWordWrap(true);
    chkTotal = new QCheckBox(t::kRyzyko, panel);
    chkTotal->setObjectName(QStringLiteral("chkTotal"));

    acUruchom = new QAction(t::kUruchom, this);
    acUruchom->setObjectName(QStringLiteral("acUruchom"));
    acZaniechaj = new QAction(t::kZaniechaj, this);
    acZaniechaj->setObjectName(QStringLiteral("acZaniechaj"));
    acZaniechaj->setToolTip(t::kZaniechajPodpowiedz);
    // Return presses "Uruchom aktualizacje" while it is enabled.
    btnUruchom = PrzyciskAkcji(acUruchom, QStringLiteral("btnUruchom"), this);
    // Return presses this button only while it is enabled.
    btnUruchom->setDefault(true);
    btnZaniechaj = PrzyciskAkcji(acZaniechaj, QStringLiteral("btnZaniechaj"), this);

    auto* uklad = new QVBoxLayout(panel);
    uklad->addWidget(lbWersje);
    uklad->addWidget(pnlInne);
    auto* wierszTotal = new QHBoxLayout;
    wierszTotal->addWidget(ledTotal);
    wierszTotal->addWidget(lbTotal, 1);
    uklad->addLayout(wierszTotal);
    uklad->addWidget(chkTotal);
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(btnUruchom);
    przyciski->addWidget(btnZaniechaj);
    auto* glowny = new QVBoxLayout(this);
    glowny->addWidget(panel);
    glowny->addLayout(przyciski);

    // Ticking the risk box enables the Uruchom action, and unticking disables it again. The button
    // follows through enabledChanged.
    connect(chkTotal, &QCheckBox::clicked, acUruchom, &QAction::setEnabled);
    connect(acUruchom, &QAction::triggered, this, &QDialog::accept);
    connect(acZaniechaj, &QAction::triggered, this, &QDialog::reject);
}

TfrmAktualizujDB::~TfrmAktualizujDB() = default;

// The overall lamp mirrors the lamp for the other parameters. When they are ok, Uruchom is enabled
// and the risk box is disabled. When they are not, Uruchom is disabled and the risk box is
// enabled. The risk box is unticked on every call, so a reused dialog never keeps an earlier
// consent.
void TfrmAktualizujDB::Przygotuj(const ParametryAktualizacji& p) {
    namespace t = tekstyAktualizacji;
    iDBCurVer = p.wersjaBazy;
    iDBTargetVer = p.wersjaWymagana;
    // The first placeholder gets the current version and the second gets the required one.
    lbWersje->setText(t::kWersje.arg(iDBCurVer).arg(iDBTargetVer));
    chkIlf->setText(p.opisIndeksow);
    chkIlf->setChecked(p.plikIndeksow);
    chkZapytania->setText(p.opisFolderow);
    chkZapytania->setChecked(p.folderySql);
    ledInne->setWlaczona(p.inneOk());
    lbInne->setText(p.inneOk() ? t::kInneOk : t::kInneZle);
    ledTotal->setWlaczona(ledInne->wlaczona());
    const bool ok = ledTotal->wlaczona();
    lbTotal->setText(ok ? t::kTotalOk : t::kTotalZle);
    chkTotal->setChecked(false);
    chkTotal->setEnabled(!ok);
    acUruchom->setEnabled(ok);
}

// Closing the window any way other than Uruchom gives mrCancel.
int TfrmAktualizujDB::fuExec(int wersjaBazy) {
    Przygotuj(SprawdzParametryAktualizacji(wersjaBazy, FolderProgramu));
    return exec() == QDialog::Accepted ? mrOk : mrCancel;
}

// --- The upgrade's windows ------------------------------------------------------------------

int OknaAktualizacjiQt::SprawdzenieBazy(const ParametryAktualizacji& p) {
    // Reuses an open dialog and creates one only when the pointer is null.
    if (!frmAktualizujDB) frmAktualizujDB = new TfrmAktualizujDB();
    frmAktualizujDB->Przygotuj(p);
    return frmAktualizujDB->exec() == QDialog::Accepted ? mrOk : mrCancel;
}

void OknaAktualizacjiQt::SzefSerwisu(db::Connection& con) {
    // frmSzefSerwisu points at this stack object while it runs modally.
    TfrmSzefSerwisu okno(con);
    frmSzefSerwisu = &okno;
    okno.exec();
}

// An error text is set only on failure. It is cleared when the download was cancelled, so a cancel
// returns false with an empty error.
bool OknaAktualizacjiQt::PobierzPlik(const QUrl& adres, const QString& plik, QString& blad) {
    OknoPobierania okno(adres, plik);
    const bool ok = okno.Pobierz();
    blad = ok ? QString() : okno.pobieranie().blad();
    if (okno.pobieranie().anulowane()) blad.clear();
    return ok;
}

void ZarejestrujOknaAktualizacji() {
    // The static instance lives until the program ends, so the pointer passed on stays valid.
    static OknaAktualizacjiQt okna;
    UstawOknaAktualizacji(&okna);
}

}  // namespace rpr
