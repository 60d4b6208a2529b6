#include "shell/GlownaPusta.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>

#include "core/Edycja.h"
#include "core/Funkcje.h"
#include "core/Globalne.h"

namespace rpr {

GlownaPusta::GlownaPusta(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("GlowneForm"));
    setWindowTitle(BiezacaEdycja().tytul);
    auto* srodek = new QLabel(this);
    srodek->setObjectName(QStringLiteral("PanelKlienta"));
    setCentralWidget(srodek);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    auto* tekst = new QLabel(TekstPaskaStanu(), statusBar());
    tekst->setObjectName(QStringLiteral("StatusText"));
    statusBar()->addWidget(tekst, 1);
    // Starts at 966×661 and is maximized on screens narrower than 1024 available pixels. It is
    // centred either way: on a 1920×1040 area, centre (959,519) minus the rectangle's centre
    // (482,330) puts the top-left at (477,189).
    resize(966, 661);
    if (QScreen* ekran = QGuiApplication::primaryScreen()) {
        const QRect obszar = ekran->availableGeometry();
        if (obszar.width() < 1024) setWindowState(Qt::WindowMaximized);
        move(obszar.center() - rect().center());
    }
}

QString TekstPaskaStanu() {
    const QString nazwa = BiezacaEdycja().zave ? QStringLiteral("Reparant Rira") : QStringLiteral("Reparant Standard");
    // Uses the version held in WersjaProgramu, or the executable's FileVersion entry when that is
    // empty.
    QString tekst = nazwa + QStringLiteral(" ") + (WersjaProgramu.isEmpty() ? WersjaPliku(QStringLiteral("FileVersion")) : WersjaProgramu);
    if (!ProfilRejestru.isEmpty()) tekst += QStringLiteral("   Profil: ") + ProfilRejestru;
    return tekst;
}

void GlownaPusta::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore from minimized, and do not
    // emit the signal.
    if (!event->spontaneous()) Q_EMIT pokazana();
}

}  // namespace rpr
