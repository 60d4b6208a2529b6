/*
 * A dialog that binds a lookup combo to the sKierSerwisuID field of the sSerwisy row, offering
 * rprReparanci rows shown by first and last name. The datasets open on the first show, which also
 * puts the row into edit. Saving posts that row and, when a manager is chosen, writes its key and
 * shown name into sks_SerwKas. Every close cancels an unposted edit and warns while the stored row
 * still has no manager.
 */
#include "shell/SzefSerwisu.h"

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "ui_SzefSerwisu.h"

namespace rpr {

QPointer<TfrmSzefSerwisu> frmSzefSerwisu;

namespace {
// A NULL column and 0 both count as no manager.
bool BezKierownika(const QVariant& id) {
    return id.isNull() || id.toInt() == 0;
}
}  // namespace

TfrmSzefSerwisu::TfrmSzefSerwisu(db::Connection& con, QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TfrmSzefSerwisu>()), con_(con) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmSzefSerwisu"));
    // The upgrade keeps the window on its stack.
    zwalniajPoZamknieciu_ = false;
    adsSerwis.setObjectName(QStringLiteral("adsSerwis"));
    adsSerwis.setConnection(&con_);
    // The key comes along so that the row can be written back.
    adsSerwis.setCommandText(QStringLiteral("SELECT Id, sKierSerwisuID FROM sSerwisy"));
    adsSerwis.setUnique_Table(QStringLiteral("sSerwisy"));
    adsReparanci.setObjectName(QStringLiteral("adsReparanci"));
    adsReparanci.setConnection(&con_);
    // coalesce keeps a missing part from making the whole name NULL, so a technician without a
    // first name still shows " Surname".
    adsReparanci.setCommandText(QStringLiteral(
        "SELECT ID, rprImie, rprNazwisko, coalesce(rprImie, '') || ' ' || coalesce(rprNazwisko, "
        "'') AS rprReparant FROM rprReparanci"));
    dsSerwis_.setDataSet(&adsSerwis);
    dsReparanci_.setDataSet(&adsReparanci);
    ui_->cbKierSerwisu->setDataSource(&dsSerwis_);
    ui_->cbKierSerwisu->setDataField(QStringLiteral("sKierSerwisuID"));
    ui_->cbKierSerwisu->setLookupSource(&dsReparanci_);
    ui_->cbKierSerwisu->setLookupField(QStringLiteral("ID"));
    ui_->cbKierSerwisu->setLookupDisplay(QStringLiteral("rprReparant"));

    // The buttons only trigger the actions, so one handler serves both.
    connect(ui_->btnZapisz, &QPushButton::clicked, ui_->acZapisz, &QAction::trigger);
    connect(ui_->btnAnuluj, &QPushButton::clicked, ui_->acAnuluj, &QAction::trigger);
    connect(ui_->acZapisz, &QAction::triggered, this, [this] {
        // The dialog accepts only when Bezpiecznie returns true; otherwise it stays open.
        if (Bezpiecznie([this] { acZapiszExecute(); })) accept();
    });
    connect(ui_->acAnuluj, &QAction::triggered, this, &QDialog::reject);
    FormCreate();
}

TfrmSzefSerwisu::~TfrmSzefSerwisu() = default;

void TfrmSzefSerwisu::showEvent(QShowEvent* event) {
    Bezpiecznie([this] { Przygotuj(); });
    Tforma_bazowa::showEvent(event);
}

void TfrmSzefSerwisu::Przygotuj() {
    // The flag is set before opening, so a failing open is not retried on later shows.
    if (przygotowane_) return;
    przygotowane_ = true;
    adsReparanci.open();
    adsSerwis.open();
    // An empty table has no row to edit, so it is left browsing.
    if (!adsSerwis.isEmpty()) adsSerwis.edit();
}

void TfrmSzefSerwisu::acZapiszExecute() {
    // Posting first makes the field read below hold the combo's choice.
    if (adsSerwis.editing()) adsSerwis.post();
    const QVariant id =
        adsSerwis.isEmpty() ? QVariant() : adsSerwis.fieldValue(QStringLiteral("sKierSerwisuID"));
    // With no manager nothing is written, yet the dialog still accepts.
    if (BezKierownika(id)) return;
    // The statement has no row filter, so every sks_SerwKas row gets the combo's key and shown
    // text.
    con_.execute(QStringLiteral("UPDATE sks_SerwKas SET \r\nsksKierID = :sksKierID, \r\n"
                                "sksKierImieNazwisko = :sksKierImieNazwisko\r\n"),
                 {{QStringLiteral("sksKierID"), ui_->cbKierSerwisu->KeyValue()},
                  {QStringLiteral("sksKierImieNazwisko"), ui_->cbKierSerwisu->DisplayValue()}});
}

void TfrmSzefSerwisu::done(int wynik) {
    // Dropping an unposted edit makes the check read the stored value; after Zapisz the post
    // already ended editing.
    if (adsSerwis.active() && adsSerwis.editing()) adsSerwis.cancel();
    const QVariant id = adsSerwis.active() && !adsSerwis.isEmpty()
                            ? adsSerwis.fieldValue(QStringLiteral("sKierSerwisuID"))
                            : QVariant();
    // The warning also comes on Anuluj, and when the dataset is empty or closed.
    if (BezKierownika(id))
        KomunikatBledu(QStringLiteral("Brak kierownika serwisu, informacje o przypisanych "
                                      "reparantach nie mają kompletu informacji\r\nMożesz później "
                                      "zdefiniować te parametry i użyć wymian seryjnych do ich "
                                      "aktualizacji"),
                       QStringLiteral("Brak kierownika"));
    Tforma_bazowa::done(wynik);
}

}  // namespace rpr
