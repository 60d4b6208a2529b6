#include "shell/GlownaPusta.h"

#include <QLabel>
#include <QShowEvent>
#include <QStatusBar>

#include "core/Edycja.h"

namespace rpr {

GlownaPusta::GlownaPusta(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("GlowneForm"));
    setWindowTitle(BiezacaEdycja().tytul);
    auto* srodek = new QLabel(this);
    srodek->setObjectName(QStringLiteral("PanelKlienta"));
    setCentralWidget(srodek);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    resize(1024, 700);
}

void GlownaPusta::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) Q_EMIT pokazana();
}

}  // namespace rpr
