#include "shell/start/Winietka.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "core/Edycja.h"
#include "core/Funkcje.h"
#include "core/Globalne.h"
#include "shell/FormaBazowa.h"

namespace rpr {

QPointer<TFormWinietka> FormWinietka;

TFormWinietka::TFormWinietka(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FormWinietka"));
    setFixedSize(448, 297);
    setCursor(Qt::WaitCursor);
    // The comparison appends '/', so it assumes FolderProgramu ends with one. An empty folder
    // leaves the current directory alone.
    if (QDir::currentPath() + QLatin1Char('/') != FolderProgramu && !FolderProgramu.isEmpty())
        QDir::setCurrent(FolderProgramu);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Box);
    panel->setStyleSheet(QStringLiteral("#Panel1 { background: white; border: 1px solid #6d8fc6; }"));
    uklad->addWidget(panel);
    auto* w = new QVBoxLayout(panel);
    imgLogo = new TJvImage(panel);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    const QString logo = FolderProgramu + QStringLiteral("Obrazy/imgLogoRpr.png");
    // Read as 8-bit colour: a pixmap straight from the 16-bit file shows black on some X servers.
    const QImage obraz = QImage(logo).convertToFormat(QImage::Format_ARGB32);
    if (!obraz.isNull())
        imgLogo->setPixmap(QPixmap::fromImage(obraz.scaled(200, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    imgLogo->setAlignment(Qt::AlignCenter);
    w->addWidget(imgLogo, 1);
    NazwaProgramu = new QLabel(QStringLiteral("Reparant"), panel);
    NazwaProgramu->setObjectName(QStringLiteral("NazwaProgramu"));
    NazwaProgramu->setAlignment(Qt::AlignCenter);
    NazwaProgramu->setStyleSheet(QStringLiteral("color: navy; font-weight: bold; font-size: 19px;"));
    w->addWidget(NazwaProgramu);
    // This sets the global WersjaProgramu as a side effect; the label below only shows it.
    WersjaProgramu = WersjaPliku(QStringLiteral("FileVersion"));
    lbWersja = new QLabel(QStringLiteral("Wersja %1").arg(WersjaProgramu), panel);
    lbWersja->setObjectName(QStringLiteral("lbWersja"));
    lbCopr = new QLabel(WersjaPliku(QStringLiteral("LegalCopyright")), panel);
    lbCopr->setObjectName(QStringLiteral("lbCopr"));
    lbAutor = new QLabel(WersjaPliku(QStringLiteral("CompanyName")), panel);
    lbAutor->setObjectName(QStringLiteral("lbAutor"));
    for (QLabel* l : {lbWersja, lbCopr, lbAutor}) {
        l->setAlignment(Qt::AlignCenter);
        w->addWidget(l);
    }
    PBWinietka = new QProgressBar(panel);
    PBWinietka->setObjectName(QStringLiteral("PBWinietka"));
    PBWinietka->setRange(0, 100);
    PBWinietka->setValue(0);
    PBWinietka->setTextVisible(false);
    w->addWidget(PBWinietka);
    // The ZAVE edition names itself; the Standard edition keeps the design caption.
    if (BiezacaEdycja().zave) NazwaProgramu->setText(QStringLiteral("Reparant ZAVE"));
    // Moving by the difference of the centres puts the splash's centre on the full screen
    // geometry's centre. With no primary screen it stays where it was placed.
    if (QScreen* ekran = QGuiApplication::primaryScreen()) move(ekran->geometry().center() - rect().center());
}

TFormWinietka::~TFormWinietka() = default;

void TFormWinietka::posun() {
    // The step is capped at the maximum. For example, 98 + 7 would give 105, so the bar stops at
    // 100; fifteen calls fill it from zero.
    PBWinietka->setValue(std::min(PBWinietka->maximum(), PBWinietka->value() + 7));
    // repaint draws at once, whereas update would wait for an event loop that start-up keeps busy.
    repaint();
}

}  // namespace rpr
