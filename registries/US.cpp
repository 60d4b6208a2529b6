/*
 * Two windows for tax offices: TFormUS is a record window over DSUs with save and cancel buttons,
 * and TFormPrefixNIP edits the Prefix field of the current ADSNip row. The prefix dialog loads the
 * value at creation, checks it with SprawdzPrefiks when accepted and posts it. Rejecting cancels
 * any edit in progress.
 */
#include "registries/US.h"

#include "core/Funkcje.h"
#include "core/Wyjatki.h"
#include "core/moduly/TModul_bazy.h"
#include "registries/RegulySlownikow.h"
#include "shell/list/FocusShortcuts.h"
#include "ui_PrefixNIP.h"
#include "ui_US.h"

namespace rpr {

QPointer<TFormUS> FormUS;

TFormUS::TFormUS(QWidget* parent) : RecordWindow(parent), ui_(std::make_unique<Ui::TFormUS>()) {
    ui_->setupUi(this);
    setUpRecord(Modul_bazy->DSUs, ui_->btnZapisz, ui_->btnAnuluj);
}

TFormUS::~TFormUS() = default;

TFormPrefixNIP::TFormPrefixNIP(QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TFormPrefixNIP>()) {
    ui_->setupUi(this);
    // Return triggers save and Escape triggers cancel.
    list::bindKey(ui_->btnZapisz, QKeySequence(Qt::Key_Return));
    ui_->btnZapisz->setDefault(true);
    list::bindKey(ui_->btnAnuluj, QKeySequence(Qt::Key_Escape));
    connect(ui_->btnZapisz, &QPushButton::clicked, this, [this] {
        ui_->btnZapisz->setFocus();
        accept();
    });
    connect(ui_->btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
    Przygotuj();
}

TFormPrefixNIP::~TFormPrefixNIP() = default;

void TFormPrefixNIP::Przygotuj() {
    db::DataSet& nip = *Modul_bazy->ADSNip;
    // An inactive dataset gives an empty prefix; the loaded value is passed to SprawdzPrefiks
    // alongside the new one.
    zapamietany_ = nip.active() ? nip.fieldByName(QStringLiteral("Prefix")).asString() : QString();
    ui_->DBEditPrefix->setText(zapamietany_);
}

bool TFormPrefixNIP::Zapisz() {
    // The typed text is first cleaned with OczyszczonyPrefiks, and checks and storage use the
    // cleaned value.
    const QString prefiks = OczyszczonyPrefiks(ui_->DBEditPrefix->text());
    bool zapisano = false;
    Bezpiecznie([&] {
        switch (SprawdzPrefiks(prefiks, zapamietany_)) {
            case WynikPrefiksu::ZaKrotki:
                KomunikatBledu(QStringLiteral("Prefix NIP musi zawierać 3 znaki!!!"),
                               QStringLiteral("Błędne dane"));
                // A refused prefix shows a message and returns before anything is written, leaving
                // zapisano false.
                return;
            case WynikPrefiksu::Istnieje:
                KomunikatBledu(
                    QStringLiteral("Taki prefiks istnieje przy innym urzędzie skarbowym"),
                    QStringLiteral("Prefiks istnieje"));
                return;
            case WynikPrefiksu::Dobry:
                break;
        }
        db::DataSet& nip = *Modul_bazy->ADSNip;
        nip.fieldByName(QStringLiteral("Prefix")).setAsString(prefiks);
        nip.post();
        zapisano = true;
    });
    if (!zapisano) ui_->DBEditPrefix->setFocus();
    return zapisano;
}

void TFormPrefixNIP::done(int r) {
    // An accept whose save fails returns early, so the dialog stays open with focus on the prefix
    // editor.
    if (r == QDialog::Accepted && !Zapisz()) return;
    db::DataSet& nip = *Modul_bazy->ADSNip;
    if (r != QDialog::Accepted && nip.editing()) Bezpiecznie([&] { nip.cancel(); });
    Tforma_bazowa::done(r);
}

}  // namespace rpr
