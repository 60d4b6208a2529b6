/*
 * A modal progress window around a PobieraniePliku, which it owns as a child. The constructor
 * builds the address label, the bar, two text labels and the Cancel button in code. It routes the
 * download's progress to Postep and its end to done, with Accepted on success. Pobierz starts the
 * transfer and runs the event loop only while it is still going. Cancel only asks the download to
 * stop and lets its end close the window. The remaining time is estimated from the time elapsed
 * since Rozpocznij.
 */
#include "shell/OknoPobierania.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Pobieranie.h"
#include "core/UiServices.h"

namespace rpr {

namespace {
QString Rozmiar(qint64 bajty) {
    // Example: 1536 bytes give 1.5, shown with the Polish decimal comma as "1,5 KB".
    return QLocale(QLocale::Polish).toString(static_cast<double>(bajty) / 1024.0, 'f', 1) +
           QStringLiteral(" KB");
}

QString Czas(qint64 sekundy) {
    // Example: 125 s gives "2:05"; minutes are not capped, so 3700 s gives "61:40".
    return QStringLiteral("%1:%2").arg(sekundy / 60).arg(sekundy % 60, 2, 10, QLatin1Char('0'));
}
}  // namespace

OknoPobierania::OknoPobierania(const QUrl& adres, const QString& plik, QWidget* parent)
    : QDialog(parent), pobieranie_(new PobieraniePliku(adres, plik, 30000, this)) {
    setObjectName(QStringLiteral("frmPobieranie"));
    setWindowTitle(QStringLiteral("Pobieranie"));
    lbAdres = new QLabel(QStringLiteral("Pobieranie pliku: ") + adres.toDisplayString(), this);
    lbAdres->setObjectName(QStringLiteral("lbAdres"));
    pbPostep = new QProgressBar(this);
    pbPostep->setObjectName(QStringLiteral("pbPostep"));
    // A 0..0 range shows a busy bar until Postep learns the total size.
    pbPostep->setRange(0, 0);
    lbPobrano = new QLabel(QStringLiteral("Łączenie z serwerem..."), this);
    lbPobrano->setObjectName(QStringLiteral("lbPobrano"));
    lbPozostalo = new QLabel(QStringLiteral("Pozostały czas: nieznany"), this);
    lbPozostalo->setObjectName(QStringLiteral("lbPozostalo"));
    btnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    connect(btnAnuluj, &QPushButton::clicked, this, &OknoPobierania::reject);

    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(lbAdres);
    uklad->addWidget(pbPostep);
    uklad->addWidget(lbPobrano);
    uklad->addWidget(lbPozostalo);
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(btnAnuluj);
    uklad->addLayout(przyciski);
    setMinimumWidth(420);

    connect(pobieranie_, &PobieraniePliku::postep, this, &OknoPobierania::Postep);
    connect(pobieranie_, &PobieraniePliku::zakonczone, this,
            [this](bool udane) { done(udane ? QDialog::Accepted : QDialog::Rejected); });
}

OknoPobierania::~OknoPobierania() = default;

void OknoPobierania::Rozpocznij() {
    start_ = ui().tickMs();
    pobieranie_->start();
}

bool OknoPobierania::Pobierz() {
    Rozpocznij();
    // When the download has already ended inside start, exec is skipped and the window never
    // appears; the answer still comes from udane().
    if (pobieranie_->trwa()) exec();
    return pobieranie_->udane();
}

void OknoPobierania::reject() {
    // Every way of rejecting while the download runs (the button, Esc, the close box) only
    // requests cancellation.
    if (pobieranie_->trwa()) {
        pobieranie_->anuluj();
        return;  // the end of the download closes the window
    }
    QDialog::reject();
}

void OknoPobierania::Postep(qint64 pobrano, qint64 calosc) {
    if (calosc > 0) {
        // 1000 steps give a resolution of a tenth of a percent; the product is taken in qint64
        // before the cast.
        pbPostep->setRange(0, 1000);
        pbPostep->setValue(static_cast<int>(pobrano * 1000 / calosc));
        lbPobrano->setText(QStringLiteral("Pobrano %1 z %2 (%3%)")
                               .arg(Rozmiar(pobrano), Rozmiar(calosc))
                               .arg(pobrano * 100 / calosc));
        const qint64 uplynelo = ui().tickMs() - start_;
        // Both guards keep the division below from dividing by zero at the very start.
        if (pobrano > 0 && uplynelo > 0) {
            // Example: 250000 of 1000000 bytes after 5000 ms gives 750000*5000/250000/1000 = 15 s,
            // shown as "0:15".
            const qint64 pozostalo = (calosc - pobrano) * uplynelo / pobrano / 1000;
            lbPozostalo->setText(QStringLiteral("Pozostały czas: ") + Czas(pozostalo));
        }
    } else {
        // With no total known, the bar stays busy and the remaining-time label keeps its last
        // text.
        lbPobrano->setText(QStringLiteral("Pobrano %1").arg(Rozmiar(pobrano)));
    }
}

}  // namespace rpr
