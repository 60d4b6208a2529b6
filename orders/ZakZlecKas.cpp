#include "orders/ZakZlecKas.h"

#include "core/UiServices.h"
#include "orders/ZlecKas.h"
#include "orders/Zlecenie.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/list/RecordWindow.h"
#include "ui_ZakZlecKas.h"

namespace rpr {

TFormZakZlecKas::TFormZakZlecKas(QWidget* wlasciciel)
    : Tforma_bazowa(wlasciciel), ui_(std::make_unique<Ui::TFormZakZlecKas>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormZakZlecKas"));
    list::installEnterAsTab(this);
    // What each action and button writes decides the right it needs, whatever its name.
    requireRights(this, {{"BitBtn1", Right::Edit}});
    // Every input holds what the window writes: without the right it only shows them.
    requireRightForInputs(this, Right::Edit);
    FormCreate();
    const QDateTime teraz = ui().now();
    ui_->DateTimePicker1->setDate(teraz.date());
    ui_->DateTimePicker2->setTime(teraz.time());
    connect(ui_->BitBtn1, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ui_->BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TFormZakZlecKas::~TFormZakZlecKas() = default;

QDateTime TFormZakZlecKas::moment() const {
    return QDateTime(ui_->DateTimePicker1->date(), ui_->DateTimePicker2->time());
}

QDateTime TFormZakZlecKas::Execute() {
    return exec() == mrOk ? moment() : QDateTime();
}

void ZarejestrujOknaZlecen() {
    // The completion moment (QDateTime), invalid for "Nie".
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormZakZlecKas"),
        [](QWidget* wlasciciel, const QVariantList&) -> QVariant {
            TFormZakZlecKas okno(wlasciciel);
            return okno.Execute();
        });
    ZarejestrujListeZlecen();
    ZarejestrujZlecenie();
}

}  // namespace rpr
