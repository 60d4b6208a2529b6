#include "registers/WymianaModulu.h"

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/RegulyKasy.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ModalRun.h"
#include "ui_WymianaModulu.h"

namespace rpr {

QPointer<TFormWymianaModulu> FormWymianaModulu;

namespace {
db::DataSet& wym() {
    return *Modul_bazy->ADSWymMod;
}
db::Field& pole(const char* n) {
    return wym().fieldByName(QString::fromLatin1(n));
}
}  // namespace

TFormWymianaModulu::TFormWymianaModulu(QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TFormWymianaModulu>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormWymianaModulu"));
    TModul_bazy& m = *Modul_bazy;
    if (!wym().active()) wym().open();
    wym().append();
    pole("StaryNrUn").setValue(m.ADSKasy->fieldByName(QStringLiteral("NrUnikatowy")).rawValue());
    pole("DataPoprzFisk").setValue(m.ADSKasy->fieldByName(QStringLiteral("DataFiskalizacji")).rawValue());
    const double dzis = db::DoSerialu(ui().now().date());
    pole("DataOdczytu").setAsFloat(dzis);
    pole("DataFiskalizacji").setAsFloat(dzis);
    const std::pair<QWidget*, const char*> pola[] = {
        {ui_->DBDateEditDataOdczytu, "DataOdczytu"},
        {ui_->DBEditNowyNrUn, "NowyNrUn"},
        {ui_->DBDateEditDataFiskalizacji, "DataFiskalizacji"},
        {ui_->DBMemoUwagi, "Uwagi"}};
    for (const auto& [w, p] : pola) db::bindField(w, m.DSWymMod, QString::fromLatin1(p));
    if (m.ADSKasy->fieldByName(QStringLiteral("MInstalacjiID")).asLargeInt() == 0) {
        ui_->CheckBoxInitDateZapelnienia->setChecked(false);
        ui_->CheckBoxInitDateZapelnienia->setEnabled(false);
        ui_->CheckBoxInitDateZapelnienia->setText(QStringLiteral("Brak miejsca instalacji"));
    }
    connect(ui_->ButtonWymien, &QPushButton::clicked, this, [this] { ButtonWymienClick(); });
    connect(ui_->ButtonAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

TFormWymianaModulu::~TFormWymianaModulu() = default;

void TFormWymianaModulu::ButtonWymienClick() {
    ui_->DBEditNowyNrUn->updateRecord();
    ui_->DBDateEditDataOdczytu->updateRecord();
    ui_->DBDateEditDataFiskalizacji->updateRecord();
    ui_->DBMemoUwagi->updateRecord();
    if (pole("DataOdczytu").isNull()) {
        ui().balloonHint(ui_->DBDateEditDataOdczytu, RodzajDymka::Blad, QStringLiteral("Brak daty!"),
                         QStringLiteral("Data odczytu nie może być pusta!!!"), 10000);
        return;
    }
    if (pole("NowyNrUn").asString().trimmed().isEmpty()) {
        ui().balloonHint(ui_->DBEditNowyNrUn, RodzajDymka::Blad, QStringLiteral("Brak numeru!"),
                         QStringLiteral("Proszę wpisać nowy nr unikatowy kasy!"), 10000);
        return;
    }
    if (ui().messageBox(QStringLiteral("Czy napewno chcesz dokonać wymiany pamięci fisklanej!!!"),
                        QStringLiteral("Wymiana PF"), mb::OkCancel | mb::IconExclamation) != mrOk)
        return;
    db::DataSet& kasy = *Modul_bazy->ADSKasy;
    const qint64 kasaId = kasy.fieldByName(QStringLiteral("Id")).asLargeInt();
    const bool zapisano = Bezpiecznie([&] {
        Klepsydra k;
        Fiskalizacja f;
        f.data = pole("DataFiskalizacji").asFloat();
        f.aktualizujPrzeglad = ui_->CheckBoxAktDatePrzegl->isChecked();
        f.zainicjujZapelnienie = ui_->CheckBoxInitDateZapelnienia->isChecked();
        ZapiszWymianeModulu(wym(), kasy, f);
    });
    if (!zapisano) return;
    WindowRegistry::global().run(QStringLiteral("TFormWydruki"), nullptr,
                                 {kasaId, QStringLiteral("Wymiana pamięci fiskalnej")});
    accept();
}

void TFormWymianaModulu::done(int wynik) {
    if (wym().state() == db::DataSetState::Insert) Bezpiecznie([] { wym().cancel(); });
    Tforma_bazowa::done(wynik);
}

void ZarejestrujWymianeModulu() {
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormWymianaModulu"), [](QWidget* owner, const QVariantList&) {
            FormWymianaModulu = new TFormWymianaModulu(owner);
            return QVariant(list::runModal(*FormWymianaModulu));
        });
}

}  // namespace rpr
