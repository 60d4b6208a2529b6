/*
 * Edits service data through widgets bound to DSSerwis fields. On its first non-spontaneous show
 * it records whether ADSSerwis was already in edit and the values of the listed fields. Zapisz
 * pushes editor text into the record and saves, and the window is accepted only if that succeeds.
 * Every close goes through done, which restores the data and frees the window. If editing started
 * here, it is cancelled; otherwise the recorded values are written back.
 */
#include "shell/DodDaneSerwisu.h"

#include <QShowEvent>

#include "core/Wyjatki.h"
#include "core/moduly/DaneSerwisu.h"
#include "core/moduly/TModul_bazy.h"
#include "ui_DodDaneSerwisu.h"

namespace rpr {

QPointer<TfrmDodDaneSerwisu> frmDodDaneSerwisu;

namespace {

// Pairs an object name with a field name. The order also indexes the snapshot in naPoczatku_, so
// both loops must walk this same array.
const std::pair<const char*, const char*> kPola[] = {
    {"DBCheckBoxSerwisGlownyEdit", "tSerwisSerwisGlowny"},
    {"DBEditPartnerID", "tSerwisPartnerID"},
    {"DBEditAPIHashDatecs", "APIHashDatecs"},
    {"DBEditAPIUserDatecs", "APIUserDatecs"},
    {"DBEditAPIPassDatecs", "APIPassDatecs"},
    {"DBEditAPIURLDatecs", "APIURLDatecs"},
};

// Null when the data module does not exist.
db::DataSet* Serwis() {
    return Modul_bazy ? Modul_bazy->ADSSerwis : nullptr;
}

}  // namespace

TfrmDodDaneSerwisu::TfrmDodDaneSerwisu(QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TfrmDodDaneSerwisu>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmDodDaneSerwisu"));
    if (Modul_bazy) {
        for (const auto& [nazwa, pole] : kPola)
            db::bindField(findChild<QWidget*>(QString::fromLatin1(nazwa)), Modul_bazy->DSSerwis,
                          QString::fromLatin1(pole));
    }
    connect(ui_->ButtonZapisz, &QPushButton::clicked, this, &TfrmDodDaneSerwisu::ZapiszClick);
    connect(ui_->ButtonAnuluj, &QPushButton::clicked, this, &TfrmDodDaneSerwisu::AnulujClick);
    FormCreate();
}

TfrmDodDaneSerwisu::~TfrmDodDaneSerwisu() = default;

void TfrmDodDaneSerwisu::showEvent(QShowEvent* e) {
    Tforma_bazowa::showEvent(e);
    // Spontaneous shows come from the window system, for example restoring a minimised window, and
    // must not retake the snapshot.
    if (!e->spontaneous()) FormShow();
}

void TfrmDodDaneSerwisu::FormShow() {
    // The snapshot is taken once per opening. done resets the flag.
    if (pokazany_) return;
    pokazany_ = true;
    naPoczatku_.clear();
    db::DataSet* s = Serwis();
    // A missing or closed dataset leaves the snapshot empty, so PrzywrocPola writes nothing back.
    if (!s || !s->active()) return;
    edycjaNaPoczatku_ = s->editing();
    for (const auto& para : kPola)
        naPoczatku_ << s->fieldByName(QString::fromLatin1(para.second)).value();
}

void TfrmDodDaneSerwisu::ZapiszClick() {
    // Pushes typed text into the fields before the save reads them.
    for (auto* e : findChildren<db::DBEdit*>()) e->updateRecord();
    db::DataSet* s = Serwis();
    // A false result from Bezpiecznie keeps the window open. A null dataset skips the save but
    // still accepts.
    if (!Bezpiecznie([s] {
            if (s) ZapiszSerwis(*s);
        }))
        return;
    accept();
}

void TfrmDodDaneSerwisu::AnulujClick() {
    reject();
}

// Runs only while the dataset is open and in edit. If the edit began in this window, it is
// cancelled. Otherwise the recorded values are written back and the dataset stays in edit. Indexes
// beyond the snapshot are skipped.
void TfrmDodDaneSerwisu::PrzywrocPola() {
    db::DataSet* s = Serwis();
    if (!s || !s->active() || !s->editing()) return;
    if (!edycjaNaPoczatku_) {
        s->cancel();
        return;
    }
    int i = 0;
    for (const auto& para : kPola) {
        if (i < naPoczatku_.size())
            s->fieldByName(QString::fromLatin1(para.second)).setValue(naPoczatku_.at(i));
        ++i;
    }
}

void TfrmDodDaneSerwisu::done(int wynik) {
    // Also runs after a successful Zapisz. It then changes nothing unless the dataset is still in
    // edit.
    Bezpiecznie([this] { PrzywrocPola(); });
    pokazany_ = false;
    // The flag is cleared before the base close, so the next opening takes a fresh snapshot.
    Tforma_bazowa::done(wynik);
    // Frees itself like every base form.
    deleteLater();
}

}  // namespace rpr
