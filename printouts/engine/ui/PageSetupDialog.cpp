/*
 * Builds and runs a dialog for a page's paper, orientation and four margins, all in millimetres.
 * The constructor fills the paper list from the catalogue it is given. It connects the paper combo
 * and the portrait button to paperChanged and orientationChanged, which keep the size boxes in
 * step: a catalogue paper fills them with its own size, turned for landscape, and locks them,
 * while the user-defined size leaves them editable. setSettings loads values with updating_ set so
 * those handlers stay quiet, then runs paperChanged once. settings reads the widgets back, and
 * accept refuses margins that leave no room on the page.
 */
#include "printouts/engine/ui/PageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

#include "core/UiServices.h"

namespace rpr::report {

namespace {

// Makes a spin box for a length in millimetres with one decimal, e.g. 12.5 mm; the caller gives
// the object name and the allowed range.
QDoubleSpinBox* millimetres(const QString& name, double min, double max) {
    auto* s = new QDoubleSpinBox;
    s->setObjectName(name);
    s->setRange(min, max);
    s->setDecimals(1);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}

}  // namespace

PageSetupDialog::PageSetupDialog(QList<PaperInfo> catalogue, QWidget* parent)
    : QDialog(parent), catalogue_(std::move(catalogue)) {
    setObjectName(QStringLiteral("FormUstawieniaStrony"));
    setWindowTitle(QStringLiteral("Ustawienia strony"));

    paper_ = new QComboBox;
    paper_->setObjectName(QStringLiteral("cbPapier"));
    // The combo's items follow the catalogue's order, and its current text is what findPaper looks
    // up later.
    for (const PaperInfo& p : catalogue_) paper_->addItem(p.name);
    // Paper sides take 10 to 5000 mm; the margins below take 0 to 500 mm.
    width_ = millimetres(QStringLiteral("sbSzerokosc"), 10, 5000);
    height_ = millimetres(QStringLiteral("sbWysokosc"), 10, 5000);
    auto* paperBox = new QGroupBox(QStringLiteral("Papier"));
    auto* paperForm = new QFormLayout(paperBox);
    paperForm->addRow(QStringLiteral("Rozmiar:"), paper_);
    paperForm->addRow(QStringLiteral("Szerokość:"), width_);
    paperForm->addRow(QStringLiteral("Wysokość:"), height_);

    portrait_ = new QRadioButton(QStringLiteral("Pionowa"));
    portrait_->setObjectName(QStringLiteral("rbPionowa"));
    landscape_ = new QRadioButton(QStringLiteral("Pozioma"));
    landscape_->setObjectName(QStringLiteral("rbPozioma"));
    // Portrait is checked before any handler is connected, so this sets no sizes; the paperChanged
    // call at the end of the constructor does.
    portrait_->setChecked(true);
    auto* orientationBox = new QGroupBox(QStringLiteral("Orientacja"));
    auto* orientationLayout = new QHBoxLayout(orientationBox);
    orientationLayout->addWidget(portrait_);
    orientationLayout->addWidget(landscape_);

    // Index i of both arrays matches margins_[i]: left, top, right, bottom, the order that
    // settings() and setSettings rely on.
    const char* names[4] = {"sbMarginesLewy", "sbMarginesGorny", "sbMarginesPrawy",
                            "sbMarginesDolny"};
    const QString labels[4] = {QStringLiteral("Lewy:"), QStringLiteral("Górny:"),
                               QStringLiteral("Prawy:"), QStringLiteral("Dolny:")};
    auto* marginBox = new QGroupBox(QStringLiteral("Marginesy"));
    auto* marginForm = new QFormLayout(marginBox);
    for (int i = 0; i < 4; ++i) {
        margins_[i] = millimetres(QString::fromLatin1(names[i]), 0, 500);
        marginForm->addRow(labels[i], margins_[i]);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnAnuluj"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PageSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PageSetupDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paperBox);
    layout->addWidget(orientationBox);
    layout->addWidget(marginBox);
    layout->addWidget(buttons);

    // Only portrait_ is watched: the two buttons share a group box and exclude each other, so each
    // change of orientation toggles portrait_ once.
    connect(paper_, &QComboBox::currentIndexChanged, this, [this] { paperChanged(); });
    connect(portrait_, &QRadioButton::toggled, this, [this] { orientationChanged(); });
    // Fills and locks the size boxes for the first paper in the list when it is a catalogue paper.
    paperChanged();
}

void PageSetupDialog::selectPaper(const QString& name) {
    // When neither this name nor the user-defined entry is listed, findText gives -1 and the combo
    // is left with no selection.
    const int i = paper_->findText(name);
    // A paper the printer does not offer keeps its size as a user-defined one.
    paper_->setCurrentIndex(i >= 0 ? i : paper_->findText(userDefinedPaperName()));
}

// Checking one radio button unchecks the other; the toggled signal then runs orientationChanged
// unless updating_ is set.
void PageSetupDialog::setOrientation(Orientation o) {
    (o == Orientation::Landscape ? landscape_ : portrait_)->setChecked(true);
}

void PageSetupDialog::setSettings(const PageSettings& s) {
    // While updating_ is set the handlers skip their work, so changing orientation or paper midway
    // does not overwrite the width and height set below.
    updating_ = true;
    setOrientation(s.orientation);
    selectPaper(s.paper);
    width_->setValue(s.width);
    height_->setValue(s.height);
    const double m[4] = {s.marginLeft, s.marginTop, s.marginRight, s.marginBottom};
    for (int i = 0; i < 4; ++i) margins_[i]->setValue(m[i]);
    updating_ = false;
    // Runs once everything is loaded: for a catalogue paper it replaces the loaded width and
    // height with the paper's own size, turned for landscape; for the user-defined size it only
    // enables the boxes.
    paperChanged();
}

PageSettings PageSetupDialog::settings() const {
    PageSettings s;
    s.paper = paper_->currentText();
    s.width = width_->value();
    s.height = height_->value();
    s.orientation = landscape_->isChecked() ? Orientation::Landscape : Orientation::Portrait;
    s.marginLeft = margins_[0]->value();
    s.marginTop = margins_[1]->value();
    s.marginRight = margins_[2]->value();
    s.marginBottom = margins_[3]->value();
    return s;
}

void PageSetupDialog::paperChanged() {
    if (updating_) return;
    const auto p = findPaper(catalogue_, paper_->currentText());
    // A name missing from the catalogue is treated like the user-defined size: the boxes keep
    // their values and become editable.
    const bool user = !p || p->number == kUserDefinedPaper;
    width_->setEnabled(user);
    height_->setEnabled(user);
    if (user) return;
    QSizeF size = p->sizeMm;
    // Catalogue sizes are portrait; landscape swaps the sides, e.g. A4 at 210 × 297 becomes 297 ×
    // 210.
    if (landscape_->isChecked()) size.transpose();
    width_->setValue(size.width());
    height_->setValue(size.height());
}

void PageSetupDialog::orientationChanged() {
    if (updating_) return;
    const auto p = findPaper(catalogue_, paper_->currentText());
    // A catalogue paper gets its size again in the new orientation.
    if (p && p->number != kUserDefinedPaper) {
        paperChanged();
        return;
    }
    // A user-defined size swaps its typed sides, e.g. 100 × 200 becomes 200 × 100.
    const double w = width_->value();
    width_->setValue(height_->value());
    height_->setValue(w);
}

void PageSetupDialog::accept() {
    const PageSettings s = settings();
    // The margins must leave room on both axes: with a width of 210, a left margin of 100 and a
    // right margin of 110 sum to 210, which is refused, and the dialog stays open.
    if (s.marginLeft + s.marginRight >= s.width || s.marginTop + s.marginBottom >= s.height) {
        ui().messageBox(QStringLiteral("Marginesy nie zostawiają miejsca na wydruk."),
                        QStringLiteral("Ustawienia strony"), mb::Ok | mb::IconExclamation);
        return;
    }
    QDialog::accept();
}

}  // namespace rpr::report
