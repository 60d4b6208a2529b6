#include "shell/SzefSerwisu.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Funkcje.h"
#include "core/UiServices.h"

namespace rpr {

QPointer<TfrmSzefSerwisu> frmSzefSerwisu;

namespace {
bool BezKierownika(const QVariant& id) {
    return id.isNull() || id.toInt() == 0;
}
}  // namespace

TfrmSzefSerwisu::TfrmSzefSerwisu(db::Connection& con, QWidget* parent)
    : QDialog(parent), con_(con) {
    setObjectName(QStringLiteral("frmSzefSerwisu"));
    setWindowTitle(QStringLiteral("Wybierz szefa serwisu"));
    adsSerwis.setObjectName(QStringLiteral("adsSerwis"));
    adsSerwis.setConnection(&con_);
    // The key comes along so that the row can be written back.
    adsSerwis.setCommandText(QStringLiteral("SELECT Id, sKierSerwisuID FROM sSerwisy"));
    adsSerwis.setUnique_Table(QStringLiteral("sSerwisy"));
    adsReparanci.setObjectName(QStringLiteral("adsReparanci"));
    adsReparanci.setConnection(&con_);
    adsReparanci.setCommandText(QStringLiteral(
        "SELECT ID, rprImie, rprNazwisko, coalesce(rprImie, '') || ' ' || coalesce(rprNazwisko, "
        "'') AS rprReparant FROM rprReparanci"));

    auto* l1 = new QLabel(
        QStringLiteral("Proszę podać który z reparantów jest Kierownikiem Serwisu  "), this);
    auto* l2 =
        new QLabel(QStringLiteral("Wpis do książki serwisowej kasy musi potwierdzać Kierownik "
                                  "Serwisu podmiotu prowadzącego serwis kas.  "),
                   this);
    l2->setWordWrap(true);
    cbKierSerwisu = new QComboBox(this);
    cbKierSerwisu->setObjectName(QStringLiteral("cbKierSerwisu"));
    auto* l3 = new QLabel(QStringLiteral("Powyższy kierownik serwisu zostanie ustawiony przy "
                                         "wszystkich reparantach jako akceptujący ich wpisanie do "
                                         "książki serwisowej."),
                          this);
    l3->setWordWrap(true);
    acZapisz = new QAction(QStringLiteral("Zapisz"), this);
    acZapisz->setObjectName(QStringLiteral("acZapisz"));
    acZapisz->setToolTip(QStringLiteral("Zapisz dane kierownika serwisu"));
    acAnuluj = new QAction(QStringLiteral("Anuluj"), this);
    acAnuluj->setObjectName(QStringLiteral("acAnuluj"));
    acAnuluj->setToolTip(QStringLiteral("Anuluj - nie ma kierownika"));
    btnZapisz = new QPushButton(acZapisz->text(), this);
    btnZapisz->setObjectName(QStringLiteral("btnZapisz"));
    btnZapisz->setToolTip(acZapisz->toolTip());
    btnAnuluj = new QPushButton(acAnuluj->text(), this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    btnAnuluj->setToolTip(acAnuluj->toolTip());
    connect(btnZapisz, &QPushButton::clicked, acZapisz, &QAction::trigger);
    connect(btnAnuluj, &QPushButton::clicked, acAnuluj, &QAction::trigger);
    connect(acZapisz, &QAction::triggered, this, &TfrmSzefSerwisu::acZapiszExecute);
    connect(acAnuluj, &QAction::triggered, this, &QDialog::reject);
    connect(cbKierSerwisu, &QComboBox::activated, this, &TfrmSzefSerwisu::WybranoKierownika);

    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(l1);
    uklad->addWidget(l2);
    uklad->addWidget(cbKierSerwisu);
    uklad->addWidget(l3);
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(btnZapisz);
    przyciski->addWidget(btnAnuluj);
    uklad->addLayout(przyciski);
}

TfrmSzefSerwisu::~TfrmSzefSerwisu() = default;

void TfrmSzefSerwisu::showEvent(QShowEvent* event) {
    Przygotuj();
    QDialog::showEvent(event);
}

void TfrmSzefSerwisu::Przygotuj() {
    if (przygotowane_) return;
    przygotowane_ = true;
    adsReparanci.open();
    adsSerwis.open();
    cbKierSerwisu->clear();
    for (adsReparanci.first(); !adsReparanci.eof(); adsReparanci.next())
        cbKierSerwisu->addItem(adsReparanci.fieldByName(QStringLiteral("rprReparant")).asString(),
                               adsReparanci.fieldValue(QStringLiteral("ID")));
    if (!adsSerwis.isEmpty()) adsSerwis.edit();
    PokazKierownika();
}

void TfrmSzefSerwisu::PokazKierownika() {
    const QVariant id =
        adsSerwis.isEmpty() ? QVariant() : adsSerwis.fieldValue(QStringLiteral("sKierSerwisuID"));
    cbKierSerwisu->setCurrentIndex(BezKierownika(id) ? -1 : cbKierSerwisu->findData(id));
}

void TfrmSzefSerwisu::WybranoKierownika(int indeks) {
    if (!adsSerwis.editing() || indeks < 0) return;
    adsSerwis.fieldByName(QStringLiteral("sKierSerwisuID"))
        .setValue(cbKierSerwisu->itemData(indeks));
}

void TfrmSzefSerwisu::acZapiszExecute() {
    if (adsSerwis.editing()) adsSerwis.post();
    const QVariant id =
        adsSerwis.isEmpty() ? QVariant() : adsSerwis.fieldValue(QStringLiteral("sKierSerwisuID"));
    if (!BezKierownika(id) && cbKierSerwisu->currentIndex() >= 0) {
        con_.execute(QStringLiteral("UPDATE sks_SerwKas SET \r\nsksKierID = :sksKierID, \r\n"
                                    "sksKierImieNazwisko = :sksKierImieNazwisko\r\n"),
                     {{QStringLiteral("sksKierID"), cbKierSerwisu->currentData()},
                      {QStringLiteral("sksKierImieNazwisko"), cbKierSerwisu->currentText()}});
    }
    accept();
}

void TfrmSzefSerwisu::done(int wynik) {
    if (adsSerwis.active() && adsSerwis.editing()) adsSerwis.cancel();
    const QVariant id = adsSerwis.active() && !adsSerwis.isEmpty()
                            ? adsSerwis.fieldValue(QStringLiteral("sKierSerwisuID"))
                            : QVariant();
    if (BezKierownika(id))
        KomunikatBledu(QStringLiteral("Brak kierownika serwisu, informacje o przypisanych "
                                      "reparantach nie mają kompletu informacji\r\nMożesz później "
                                      "zdefiniować te parametry i użyć wymian seryjnych do ich "
                                      "aktualizacji"),
                       QStringLiteral("Brak kierownika"));
    QDialog::done(wynik);
}

}  // namespace rpr
