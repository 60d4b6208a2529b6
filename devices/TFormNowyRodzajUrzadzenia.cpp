/*
 * Edits the name of the current ADSRodzUrzadz row through DSRodzUrzadz and registers the window as
 * OknoListy::FormNowyRodzajUrzadzenia. On each showing, showEvent notes the name the row had and
 * forgets any earlier typing. checkBeforeSave then puts the last typed text back into the editor
 * and refuses an empty name or a changed name that IstniejeInnyRodzaj reports. It ends by writing
 * the editor into the record. Execute returns the saved row's ID, or 0 when the dialog is not
 * accepted.
 */
#include "devices/TFormNowyRodzajUrzadzenia.h"

#include "core/UiServices.h"
#include "core/Urzadzenia.h"
#include "core/Wyjatki.h"
#include "core/moduly/TModul_bazy.h"
#include "ui_TFormNowyRodzajUrzadzenia.h"

namespace rpr {

QPointer<TFormNowyRodzajUrzadzenia> FormNowyRodzajUrzadzenia;

TFormNowyRodzajUrzadzenia::TFormNowyRodzajUrzadzenia(QWidget* parent)
    : RecordWindow(parent), ui_(std::make_unique<Ui::TFormNowyRodzajUrzadzenia>()) {
    ui_->setupUi(this);
    ui_->DBEditRodzajUrzadzenia->setDataSource(Modul_bazy->DSRodzUrzadz);
    ui_->DBEditRodzajUrzadzenia->setDataField(QStringLiteral("Nazwa"));
    // What the user typed last: a name the kinds' rule refused on leaving the editor is
    // reloaded there, and must still be refused here rather than saved unchanged.
    connect(ui_->DBEditRodzajUrzadzenia, &QLineEdit::textEdited, this,
            [this](const QString& t) { wpisane_ = t; });
    saveErrorText.clear();
    okno_.registerAs(OknoListy::FormNowyRodzajUrzadzenia);
    setUpRecord(Modul_bazy->DSRodzUrzadz, ui_->btnZapisz, ui_->btnAnuluj);
}

TFormNowyRodzajUrzadzenia::~TFormNowyRodzajUrzadzenia() = default;

void TFormNowyRodzajUrzadzenia::showEvent(QShowEvent* e) {
    // Cleared on every showing, so typing from an earlier opening is never restored into a
    // different record.
    wpisane_.reset();
    // An unchanged name skips the duplicate check: editing "Kasa" and saving "Kasa" is not
    // compared against itself.
    nazwaPrzyPokazaniu_ =
        Modul_bazy->ADSRodzUrzadz->fieldByName(QStringLiteral("Nazwa")).asString();
    RecordWindow::showEvent(e);
}

int TFormNowyRodzajUrzadzenia::Execute() {
    if (exec() != QDialog::Accepted) return 0;
    return Modul_bazy->ADSRodzUrzadz->fieldByName(QStringLiteral("ID")).asInteger();
}

void TFormNowyRodzajUrzadzenia::checkBeforeSave() {
    db::DBEdit* edit = ui_->DBEditRodzajUrzadzenia;
    // Only when the user has typed at all; without typing, the editor's current text stands as it
    // is.
    if (wpisane_ && *wpisane_ != edit->text()) edit->setText(*wpisane_);
    const QString nazwa = edit->text();
    if (nazwa.trimmed().isEmpty()) {
        ui().balloonHint(edit, RodzajDymka::Blad, QStringLiteral("Błąd - Brak nazwy"),
                         QStringLiteral("Rodzaj urządzenia nie może być pusty\r\nwpisz rodzaj "
                                        "urządzenia lub naciśnij ESC, aby anulować zmiany!!!"),
                         10000);
        edit->setFocus();
        Przerwij();
    }
    // A null ID, as on a fresh insert, is passed on as an empty QVariant rather than a typed null.
    const QVariant id = Modul_bazy->ADSRodzUrzadz->fieldByName(QStringLiteral("ID")).value();
    if (nazwa != nazwaPrzyPokazaniu_ && IstniejeInnyRodzaj(nazwa, id.isNull() ? QVariant() : id)) {
        ui().balloonHint(edit, RodzajDymka::Blad, QStringLiteral("Rodzaj urządzenia istnieje"),
                         QStringLiteral("Taki rodzj urządzenia już istnieje. Popraw go\n\rlub "
                                        "naciśnij ESC, aby anulować dodawanie!!!"),
                         10000);
        Przerwij();
    }
    // The editor's text goes into the record only after both checks, so the save stores the
    // restored typed name.
    edit->updateRecord();
}

}  // namespace rpr
