#include "shell/FormaBazowa.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QThread>
#include <QVBoxLayout>
#include <utility>

#include "core/Globalne.h"
#include "shell/Uprawnienia.h"

namespace rpr {

namespace {
QPointer<QWidget> g_glowne;
}

bool IstniejeGlowneOkno() { return !g_glowne.isNull(); }
void UstawGlowneOkno(QWidget* okno) { g_glowne = okno; }

TJvImage::TJvImage(QWidget* parent) : QLabel(parent) { setAlignment(Qt::AlignCenter); }

void WczytajObrazy(QWidget* forma) {
    for (TJvImage* obraz : forma->findChildren<TJvImage*>()) {
        if (obraz->objectName().isEmpty()) continue;
        const QString plik = FolderProgramu + QStringLiteral("Obrazy/") + obraz->objectName() + QStringLiteral(".png");
        if (!QFile::exists(plik)) continue;
        QPixmap p(plik);
        if (!p.isNull()) obraz->setPixmap(p);
    }
}

Tforma_bazowa::Tforma_bazowa(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("forma_bazowa"));
    setWindowTitle(QStringLiteral("FormaBazowa"));
}

namespace {
// Shown, a window applies the rights again to what it built after its creation.
class RightsOnShow : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && IstniejeGlowneOkno()) ZastosujUprawnienia(o);
        return false;
    }
};
}  // namespace

void Tforma_bazowa::FormCreate() {
    static RightsOnShow onShow;
    installEventFilter(&onShow);
    if (IstniejeGlowneOkno()) ZastosujUprawnienia(this);
    WczytajObrazy(this);
}

void ActivateAgain(QWidget* window) {
    // Closed too (the wizard that opened the printouts): the window below it, else the main one.
    while (window && !window->isVisible())
        window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!window) window = g_glowne;
    if (window && window->isVisible()) window->activateWindow();
}

void Tforma_bazowa::done(int r) {
    // Closed while it or the window below had (or was about to get) the keys: the window
    // below takes them again.
    const QPointer<QWidget> below = parentWidget() ? parentWidget()->window() : nullptr;
    const QWidget* active = QApplication::activeWindow();
    const bool keys = !active || active == this || active == below;
    freeOnClose();
    QDialog::done(r);
    if (keys) ActivateAgain(below);
}

namespace {
// Deletes its target later from inside an event delivery.
class DeferredFree : public QObject {
public:
    explicit DeferredFree(QObject* target) : target_(target) {}
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        target_->deleteLater();
        return true;
    }

private:
    QObject* target_;
};

// Frees `o` once control is back in its caller's event loop. Qt runs a deferred delete in a loop
// nested deeper than where it was posted, and one posted where no loop runs yet (a test, the
// start-up before the main loop) in the first loop that starts, a modal window the caller opens
// next included; posted from inside an event delivery it waits for the caller's own loop or
// processing of events.
void freeWhenCallerIsDone(QObject* o) {
    if (QThread::currentThread()->loopLevel() > 0) {
        o->deleteLater();
        return;
    }
    DeferredFree f(o);
    QEvent e(QEvent::User);
    QCoreApplication::sendEvent(&f, &e);
}
}  // namespace

// Freed inside its modal loop, a window would go in the next modal loop its caller opens, under
// the caller that still holds it.
void Tforma_bazowa::freeOnClose() {
    if (inModalRun_) {
        freeAfterRun_ = zwalniajPoZamknieciu_;
        setAttribute(Qt::WA_DeleteOnClose, false);
    } else {
        setAttribute(Qt::WA_DeleteOnClose, zwalniajPoZamknieciu_);
    }
}

int Tforma_bazowa::runModally(const std::function<int()>& run) {
    const QPointer<Tforma_bazowa> self = this;
    const bool outer = !inModalRun_;
    inModalRun_ = true;
    if (outer) freeAfterRun_ = false;
    int result = 0;
    try {
        result = run();
    } catch (...) {
        if (self && outer) inModalRun_ = false;
        throw;
    }
    if (!self || !outer) return result;  // freed by a close flag set before the run
    inModalRun_ = false;
    if (std::exchange(freeAfterRun_, false)) freeWhenCallerIsDone(this);
    return result;
}

int Tforma_bazowa::exec() {
    return runModally([this] { return QDialog::exec(); });
}

void Tforma_bazowa::showEvent(QShowEvent* e) {
    // No button becomes the default one by being the first of the tab chain or by having had the
    // focus, so Enter in a grid presses nothing; a default set on purpose stays.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (!b->isDefault()) b->setAutoDefault(false);
    QDialog::showEvent(e);
    if (!e->spontaneous()) focusShown();
}

void Tforma_bazowa::focusShown() {
    QWidget* w = shownFocus();
    if (w && w->isEnabled() && w->isVisibleTo(this) && (w->focusPolicy() & Qt::TabFocus))
        w->setFocus(Qt::OtherFocusReason);
}

void Tforma_bazowa::closeEvent(QCloseEvent* e) {
    freeOnClose();
    QDialog::closeEvent(e);
}

TfrmWizard::TfrmWizard(QWidget* parent) : Tforma_bazowa(parent) {
    setObjectName(QStringLiteral("frmWizard"));
    setWindowTitle(QStringLiteral("Kreator"));
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    pnWizardMain = new QFrame(this);
    pnWizardMain->setObjectName(QStringLiteral("pnWizardMain"));
    auto* srodek = new QVBoxLayout(pnWizardMain);
    JvPageList1 = new QStackedWidget(pnWizardMain);
    JvPageList1->setObjectName(QStringLiteral("JvPageList1"));
    srodek->addWidget(JvPageList1);
    pnWizBottom = new QFrame(this);
    pnWizBottom->setObjectName(QStringLiteral("pnWizBottom"));
    pnWizBottom->setFixedHeight(51);
    pnWizBottom->setFrameShape(QFrame::StyledPanel);
    auto* dol = new QHBoxLayout(pnWizBottom);
    dol->addStretch();
    auto przycisk = [&](const char* nazwa, const char* tekst) {
        auto* b = new QPushButton(QString::fromUtf8(tekst), pnWizBottom);
        b->setObjectName(QString::fromLatin1(nazwa));
        b->setFixedSize(95, 30);
        dol->addWidget(b);
        return b;
    };
    btWstecz = przycisk("btWstecz", "< Wstecz");
    btDalej = przycisk("btDalej", "Dalej >");
    btZakoncz = przycisk("btZakoncz", "Zakończ");
    uklad->addWidget(pnWizardMain, 1);
    uklad->addWidget(pnWizBottom);
}

}  // namespace rpr
