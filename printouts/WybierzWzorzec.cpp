/*
 * Lets the user choose, for the current row of Modul_bazy->adsWzorceWydruku, between the default
 * template and an own .fr3 file. The constructor wires the Zapisz and Anuluj actions to their
 * buttons and keys, then shows the row's default template path, own file name and CzyWlasny flag.
 * rbClick enables the file field and its button only for the own choice. ActionZapiszEditExecute
 * checks the named file, writes NazwaWlasnego and CzyWlasny into the row, posts it and closes.
 */
#include "printouts/WybierzWzorzec.h"

#include <QAction>
#include <QFileInfo>

#include "core/UiServices.h"
#include "core/moduly/TModul_bazy.h"
#include "printouts/Wzorce.h"
#include "shell/list/FocusShortcuts.h"
#include "ui_WybierzWzorzec.h"

namespace rpr {

QPointer<TfrmWybierzWzorzec> frmWybierzWzorzec;

TfrmWybierzWzorzec::TfrmWybierzWzorzec(QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TfrmWybierzWzorzec>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmWybierzWzorzec"));
    ActionZapiszEdit = new QAction(QStringLiteral("Zapisz"), this);
    ActionZapiszEdit->setObjectName(QStringLiteral("ActionZapiszEdit"));
    ActionAnuluj = new QAction(QStringLiteral("Anuluj"), this);
    ActionAnuluj->setObjectName(QStringLiteral("ActionAnuluj"));
    addAction(ActionZapiszEdit);
    addAction(ActionAnuluj);
    list::bindKey(ActionZapiszEdit, QKeySequence(Qt::CTRL | Qt::Key_Return));
    list::bindKey(ActionAnuluj, QKeySequence(Qt::Key_Escape));
    connect(ActionZapiszEdit, &QAction::triggered, this, [this] { ActionZapiszEditExecute(); });
    connect(ActionAnuluj, &QAction::triggered, this, [this] { ActionAnulujExecute(); });
    // The button mirrors the action's enabled state, so disabling ActionZapiszEdit also disables
    // btnZapisz.
    connect(ActionZapiszEdit, &QAction::changed, this,
            [this] { ui_->btnZapisz->setEnabled(ActionZapiszEdit->isEnabled()); });
    // The buttons trigger their actions rather than the handlers, so a button press and a shortcut
    // take one path.
    connect(ui_->btnZapisz, &QPushButton::clicked, ActionZapiszEdit, &QAction::trigger);
    connect(ui_->btnAnuluj, &QPushButton::clicked, ActionAnuluj, &QAction::trigger);
    connect(ui_->rbDomyslny, &QRadioButton::clicked, this, [this] { rbClick(); });
    connect(ui_->rbWlasny, &QRadioButton::clicked, this, [this] { rbClick(); });
    connect(ui_->btnWlasnyWzorzec, &QToolButton::clicked, this, [this] { WybierzPlik(); });
    FormCreate();

    db::DataSet& w = *Modul_bazy->adsWzorceWydruku;
    ui_->lbDomyslny->setText(
        SciezkaWzorca(w.fieldByName(QStringLiteral("NazwaDomyslnego")).asString()));
    ui_->filedWlasnyWzorzec->setText(w.fieldByName(QStringLiteral("NazwaWlasnego")).asString());
    // Only a true CzyWlasny checks rbWlasny; otherwise the radios keep their state from setupUi.
    if (w.fieldByName(QStringLiteral("CzyWlasny")).asBoolean()) ui_->rbWlasny->setChecked(true);
    // setChecked does not emit clicked, so this call is needed for the enabled state to follow the
    // loaded row.
    rbClick();
}

TfrmWybierzWzorzec::~TfrmWybierzWzorzec() = default;

void TfrmWybierzWzorzec::rbClick() {
    const bool wlasny = ui_->rbWlasny->isChecked();
    ui_->filedWlasnyWzorzec->setEnabled(wlasny);
    ui_->btnWlasnyWzorzec->setEnabled(wlasny);
}

void TfrmWybierzWzorzec::WybierzPlik() {
    // An empty field starts in the templates folder.
    QString start = ui_->filedWlasnyWzorzec->text();
    if (start.isEmpty()) start = FolderWzorcow();
    const QString plik = ui().openFileName(QStringLiteral("Wybierz wzorzec"), start,
                                           QStringLiteral("Pliki wzorców wydruku (*.fr3)"));
    if (!plik.isEmpty()) ui_->filedWlasnyWzorzec->setText(plik);
}

bool TfrmWybierzWzorzec::ActionZapiszEditExecute() {
    const QString f = ui_->filedWlasnyWzorzec->text();
    // An empty name passes this check and means no own file.
    if (!f.isEmpty() && !QFileInfo::exists(f)) {
        ui().balloonHint(ui_->filedWlasnyWzorzec, RodzajDymka::Blad, QString(),
                         QStringLiteral("Brak wzorca wydruku"), 5000);
        return false;
    }
    db::DataSet& w = *Modul_bazy->adsWzorceWydruku;
    w.edit();
    w.fieldByName(QStringLiteral("NazwaWlasnego")).setAsString(f);
    // The own choice counts only with a file named, so ticking it with an empty field saves as the
    // default template. The name itself is written either way.
    w.fieldByName(QStringLiteral("CzyWlasny"))
        .setAsBoolean(ui_->rbWlasny->isChecked() && !f.isEmpty());
    w.post();
    close();
    return true;
}

void TfrmWybierzWzorzec::ActionAnulujExecute() {
    close();
}

}  // namespace rpr
