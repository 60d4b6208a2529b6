/*
 * Lets the user pick the paper or envelope size for envelope printouts and keeps the three values
 * (paper name, width and height in millimetres) in a settings section. WybierzKoperte creates the
 * dialog in the global formUstawKoperte and calls Execute. Execute fills the controls through
 * Pokaz, runs the dialog modally and reads the values back with Odczytaj; WybierzKoperte then
 * deletes the dialog and stores the values through Koperta::Zapisz. ComboBoxRodzPapieruChange ties
 * the size fields to the chosen paper: editable for a user-defined paper, filled from the
 * catalogue otherwise.
 */
#include "printouts/UstawKoperte.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>

#include "core/Funkcje.h"
#include "core/Ustawienia.h"
#include "printouts/Modalne.h"
#include "ui_UstawKoperte.h"

namespace rpr {

QPointer<TformUstawKoperte> formUstawKoperte;

TformUstawKoperte::TformUstawKoperte(QWidget* parent, QList<report::PaperInfo> papiery)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TformUstawKoperte>()),
      papiery_(papiery.isEmpty() ? report::paperCatalogue() : std::move(papiery)) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("formUstawKoperte"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The combo entries follow the order of papiery_, and the shown name is the key later used to
    // look the paper up again.
    for (const auto& p : papiery_) ui_->ComboBoxRodzPapieru->addItem(p.name);
    for (QDoubleSpinBox* e : {ui_->EditWys, ui_->EditSzer}) {
        // The text parts of the spin boxes are read-only, so the sizes change only by stepping or
        // through the choice of a paper.
        if (auto* tekst = e->findChild<QLineEdit*>()) tekst->setReadOnly(true);
        // The filter on the size fields and the combo turns Return and Enter into a move to the
        // next control instead of pressing the default button.
        e->installEventFilter(this);
    }
    ui_->ComboBoxRodzPapieru->installEventFilter(this);
    connect(ui_->ComboBoxRodzPapieru, &QComboBox::currentIndexChanged, this,
            [this] { ComboBoxRodzPapieruChange(); });
    connect(ui_->ButtonWybierz, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->ButtonAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

TformUstawKoperte::~TformUstawKoperte() = default;

void TformUstawKoperte::Pokaz(quint16 pgSzerokosc, quint16 pgWysokosc, const QString& pgRodzaj) {
    // Signals are blocked while the stored values go in, so no change handler overwrites the sizes
    // midway. The single explicit call at the end then sets the enabled state and, for a catalogue
    // paper, its sizes.
    QSignalBlocker blokada(ui_->ComboBoxRodzPapieru);
    // A name missing from the list gives index -1, which leaves no paper selected.
    ui_->ComboBoxRodzPapieru->setCurrentIndex(ui_->ComboBoxRodzPapieru->findText(pgRodzaj));
    ui_->EditWys->setValue(pgWysokosc);
    ui_->EditSzer->setValue(pgSzerokosc);
    ComboBoxRodzPapieruChange();
}

void TformUstawKoperte::ComboBoxRodzPapieruChange() {
    Klepsydra klepsydra;
    const QString nazwa = ui_->ComboBoxRodzPapieru->currentText();
    const int numer = report::paperNumber(papiery_, nazwa);
    // Only the user-defined paper number makes the sizes editable. For it, the fields keep the
    // values given to Pokaz.
    const bool wlasny = numer == report::kUserDefinedPaper;
    for (QWidget* w : {static_cast<QWidget*>(ui_->EditWys), static_cast<QWidget*>(ui_->EditSzer),
                       static_cast<QWidget*>(ui_->LabelWys), static_cast<QWidget*>(ui_->LabelSzer)})
        w->setEnabled(wlasny);
    if (wlasny) return;
    // A name not found in the catalogue leaves the sizes as they were.
    if (const auto p = report::findPaper(papiery_, nazwa)) {
        ui_->EditSzer->setValue(p->sizeMm.width());
        ui_->EditWys->setValue(p->sizeMm.height());
    }
}

void TformUstawKoperte::Odczytaj(quint16& pgSzerokosc, quint16& pgWysokosc,
                                 QString& pgRodzaj) const {
    pgRodzaj = ui_->ComboBoxRodzPapieru->currentText();
    // The fraction is cut, not rounded: 209.9 becomes 209.
    pgWysokosc = static_cast<quint16>(std::trunc(ui_->EditWys->value()));
    pgSzerokosc = static_cast<quint16>(std::trunc(ui_->EditSzer->value()));
}

bool TformUstawKoperte::Execute(quint16& pgSzerokosc, quint16& pgWysokosc, QString& pgRodzaj) {
    Pokaz(pgSzerokosc, pgWysokosc, pgRodzaj);
    // The dialog is set to delete itself on close, so the guarded pointer is checked before the
    // controls are read back.
    QPointer<TformUstawKoperte> ja = this;
    const bool ok = Pokazywanie().modalnie(*this) == QDialog::Accepted;
    if (ok && ja) Odczytaj(pgSzerokosc, pgWysokosc, pgRodzaj);
    return ok;
}

bool TformUstawKoperte::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

QString OpisKoperty(const QString& pgRodzaj, quint16 pgSzerokosc, quint16 pgWysokosc) {
    // The break is "\n" followed by "\r". For example, A4 at 210 by 297 gives "A4\n\r210mm x
    // 297mm".
    return pgRodzaj + QStringLiteral("\n\r") + QString::number(pgSzerokosc) +
           QStringLiteral("mm x ") + QString::number(pgWysokosc) + QStringLiteral("mm");
}

void Koperta::Wczytaj(const QString& sekcja) {
    const auto s = OtworzUstawienia(sekcja);
    // Missing keys give A4 at 210 by 297 mm, the same as Koperta's defaults.
    pgRodzaj = s->value(QStringLiteral("pgRodzaj"), QStringLiteral("A4")).toString();
    pgWysokosc = static_cast<quint16>(s->value(QStringLiteral("pgWysokosc"), 297).toUInt());
    pgSzerokosc = static_cast<quint16>(s->value(QStringLiteral("pgSzerokosc"), 210).toUInt());
}

void Koperta::Zapisz(const QString& sekcja) const {
    const auto s = OtworzUstawienia(sekcja);
    s->setValue(QStringLiteral("pgRodzaj"), pgRodzaj);
    s->setValue(QStringLiteral("pgWysokosc"), pgWysokosc);
    s->setValue(QStringLiteral("pgSzerokosc"), pgSzerokosc);
}

bool WybierzKoperte(Koperta& koperta, const QString& sekcja, QList<report::PaperInfo> papiery) {
    bool wybrano = false;
    {
        Klepsydra klepsydra;
        // An existing global instance is reused, and then the papers passed here are ignored.
        if (!formUstawKoperte)
            formUstawKoperte = new TformUstawKoperte(nullptr, std::move(papiery));
        QPointer<TformUstawKoperte> okno = formUstawKoperte;
        wybrano = okno->Execute(koperta.pgSzerokosc, koperta.pgWysokosc, koperta.pgRodzaj);
        // Deleting through the QPointer is a no-op when the dialog is already gone, since deleting
        // a null pointer does nothing. Afterwards the global pointer reads null.
        delete okno.data();  // freed when closed: the next call reads the papers afresh
    }
    // Execute changes the values only on Wybierz, so after Anuluj this writes back what the caller
    // passed in.
    koperta.Zapisz(sekcja);
    return wybrano;
}

}  // namespace rpr
