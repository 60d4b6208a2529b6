/*
 * A dialog for editing the checklist items of device kinds in a grid bound to DSCechyUrz. Each
 * toolbar button is given a DataSetAction on that same source, so the buttons enable and act with
 * the dataset's state. Editing and appending in the grid follow the user's rights. The grid layout
 * is restored at creation; on close it is stored and any pending row is posted.
 */
#include "devices/TFormCechyUrzadzen.h"

#include <QAction>
#include <QSettings>

#include "core/Uprawnienia.h"
#include "core/Ustawienia.h"
#include "core/Wyjatki.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/db/AkcjeZbioru.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/RecordWindow.h"
#include "ui_TFormCechyUrzadzen.h"

namespace rpr {

// A QPointer, so it reads null once the form is destroyed.
QPointer<TFormCechyUrzadzen> FormCechyUrzadzen;

TFormCechyUrzadzen::TFormCechyUrzadzen(QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TFormCechyUrzadzen>()) {
    ui_->setupUi(this);
    // Both datasets are opened before the grid and actions are bound to the source.
    Modul_bazy->OtworzBazy({Modul_bazy->ADSRodzUrzadz, Modul_bazy->ADSCechyUrz});
    db::DataSource* src = Modul_bazy->DSCechyUrz;
    list::ListGrid* siatka = ui_->JvDBGridCechy;
    siatka->setDataSource(src);
    siatka->setColumns(
        {{QStringLiteral("Lp")}, {QStringLiteral("Cecha")}, {QStringLiteral("Opis")}});
    // The grid is read-only without the edit right, and new rows can be appended only with the
    // insert right.
    siatka->setReadOnly(!PrawaUzytkownika.CanEdit);
    siatka->setCanAppend(PrawaUzytkownika.CanInsert);
    using R = db::DataSetAction::Rodzaj;
    const std::pair<QToolButton*, std::pair<const char*, R>> akcje[] = {
        {ui_->btnPorzuc, {"AcPorzuc", R::Cancel}},
        {ui_->btnZapisz, {"AcZapisz", R::Post}},
        {ui_->btnUsun, {"AcUsun", R::Delete}},
        {ui_->btnPopraw, {"AcPopraw", R::Edit}},
        {ui_->btnNowy, {"AcNowy", R::Insert}}};
    for (const auto& [przycisk, opis] : akcje) {
        // Each action is created with the form as owner and acts on the items source.
        auto* a = new db::DataSetAction(opis.second, this);
        a->setObjectName(QString::fromLatin1(opis.first));
        a->setText(przycisk->text());
        a->setDataSource(src);
        addAction(a);
        przycisk->setDefaultAction(a);  // the button is its action: enabled with it, pressed as it
    }
    // The actions are found by the object names set in the loop above. A name that changes there
    // must change here too.
    list::bindKey(findChild<QAction*>(QStringLiteral("AcUsun")), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    list::bindKey(findChild<QAction*>(QStringLiteral("AcPopraw")), QKeySequence(Qt::Key_F2));
    list::bindKey(findChild<QAction*>(QStringLiteral("AcNowy")), QKeySequence(Qt::Key_Insert));
    // The refresh requeries the kinds dataset, not the items. Errors go through Bezpiecznie.
    connect(ui_->btnOdswiez, &QAbstractButton::clicked, this,
            [] { Bezpiecznie([] { Modul_bazy->ADSRodzUrzadz->requery(); }); });
    connect(ui_->btnZamknij, &QAbstractButton::clicked, this, &QDialog::reject);
    auto ustawienia = OtworzUstawienia(objectName());
    siatka->restoreLayout(*ustawienia);
    list::installEnterAsTab(this);
    setShownFocus(siatka);  // the items' keys (Ins, F2, Ctrl+Del) work at once
    FormCreate();
}

TFormCechyUrzadzen::~TFormCechyUrzadzen() = default;

void TFormCechyUrzadzen::done(int r) {
    auto ustawienia = OtworzUstawienia(objectName());
    ui_->JvDBGridCechy->saveLayout(*ustawienia);
    db::DataSet& c = *Modul_bazy->ADSCechyUrz;
    // A row still being edited is posted through Bezpiecznie before the base class closes the
    // dialog.
    if (c.editing()) Bezpiecznie([&] { c.post(); });
    Tforma_bazowa::done(r);
}

}  // namespace rpr
