#include "orders/ZlecKas.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Uprawnienia.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/TDMUtils.h"
#include "core/moduly/TModul_bazy.h"
#include "orders/RegulyZlecen.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ListRegistration.h"
#include "shell/list/StatusPanels.h"

namespace rpr {

QPointer<TFormZlecKas> FormZlecKas;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
}  // namespace

TFormZlecKas::TFormZlecKas(QWidget* parent) : ListWindow(parent) {
    TModul_bazy& m = *Modul_bazy;
    list::ListDeclaration d;
    d.name = QStringLiteral("FormZlecKas");
    d.caption = S("Zlecenia kas fiskalnych");
    d.moduleWindow = OknoListy::FormZlecKas;
    d.dataSet = m.ADSZlecKas;
    d.gridName = QStringLiteral("RxDBGridListaZlecen");
    d.columns = {{QStringLiteral("nr")},
                 {QStringLiteral("Kodfirmy")},
                 {QStringLiteral("NazwaFirmy"), S("Nazwa firmy")},
                 {QStringLiteral("DataPrzZlec")},
                 {QStringLiteral("kasy_typ.Nazwa"), S("Model kasy")}};
    d.keyField = QStringLiteral("newID");
    d.initialSort = QStringLiteral("nr");
    d.search = list::SearchKind::None;
    d.statusPanels = {0};
    d.removeFilterOnClose = true;
    declare(std::move(d));

    kasyAktywne_ = new QAction(this);
    kasyAktywne_->setObjectName(QStringLiteral("KasyAktywne"));
    kasyAktywne_->setCheckable(true);
    kasyAktywne_->setChecked(true);

    niezak_ = new QCheckBox(S("niezakończone"), this);
    niezak_->setObjectName(QStringLiteral("ChBoxWRealizacji"));
    niezak_->setChecked(true);
    zak_ = new QCheckBox(S("zakończone"), this);
    zak_->setObjectName(QStringLiteral("ChBoxZakonczone"));
    rok_ = new QComboBox(this);
    rok_->setObjectName(QStringLiteral("ComboBoxRok"));
    edit1_ = new QLineEdit(this);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->hide();
    searchArea()->addWidget(niezak_);
    searchArea()->addWidget(zak_);
    searchArea()->addWidget(new QLabel(S("Rok:"), this));
    searchArea()->addWidget(rok_);
    searchArea()->addStretch();
    connect(niezak_, &QCheckBox::clicked, this,
            [this] { Bezpiecznie([this] { ChBoxWRealizacjiClick(); }); });
    connect(zak_, &QCheckBox::clicked, this,
            [this] { Bezpiecznie([this] { ChBoxWRealizacjiClick(); }); });
    connect(rok_, &QComboBox::activated, this,
            [this] { Bezpiecznie([this] { ComboBoxRokChange(true); }); });
    connect(edit1_, &QLineEdit::textChanged, this, [this] { Edit1Change(); });

    addListAction({QStringLiteral("AcZakonczenieEdit"), S("Zakończ"), {}, [this] {
                       AcZakonczenieEditExecute();
                   }});
    addListAction({QStringLiteral("AcDeleteZlecenie"), S("Usuń zlecenie"),
                   QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { AcDeleteZlecenieExecute(); }});

    grid()->cellColours = [this](int row, const QString&, list::CellColours& k) {
        db::DataSet& z = dataSet();
        const int status =
            z.rowValue(row, z.fieldByName(QStringLiteral("zlec_kasy.Status")).index()).toInt();
        const QVariant data = z.rowValue(row, z.fieldByName(QStringLiteral("DataPrzZlec")).index());
        const QDate przyjete =
            data.isNull() || data.toDouble() == 0 ? QDate() : db::DataZSerialu(data.toDouble());
        const KoloryWiersza w = KolorZlecenia(status, przyjete, ui().now().date(),
                                              niezak_->isChecked(), zak_->isChecked(), false);
        k.text = w.tekst;
        k.background = w.tlo;
    };
    finishCreate();
}

TFormZlecKas::~TFormZlecKas() = default;

RegulyZlecen& TFormZlecKas::reguly() {
    if (!reguly_) reguly_ = std::make_unique<RegulyZlecen>(*Modul_bazy, *DMUtils);
    return *reguly_;
}

bool TFormZlecKas::KasyAktywne() const {
    return kasyAktywne_->isChecked();
}

void TFormZlecKas::UstawTryb(bool kasy) {
    kasyAktywne_->setChecked(kasy);
    setWindowTitle(kasy ? S("Zlecenia kas fiskalnych") : S("Zlecenia innych urządzeń"));
}

void TFormZlecKas::ChBoxWRealizacjiClick() {
    const StatusyListy s =
        ParametryStatusow(KasyAktywne(), niezak_->isChecked(), zak_->isChecked());
    niezak_->setChecked(s.niezakonczone);
    db::DataSet& z = dataSet();
    z.setParameter(QStringLiteral("Status"), s.Status);
    z.setParameter(QStringLiteral("Status2"), s.Status2);
    if (z.active()) z.requery();
    grid()->viewport()->update();
    Edit1Change();
}

void TFormZlecKas::wypelnijLata() {
    const int biezacy = ui().now().date().year();
    QStringList lata;
    db::Connection& c = Modul_bazy->ADOConReparant;
    const QString wszystkie =
        c.scalar(QStringLiteral("SELECT group_concat(Rok) FROM (SELECT DISTINCT Rok FROM "
                                "Zlec_kasy WHERE Rok IS NOT NULL ORDER BY Rok ASC)"))
            .toString();
    if (!wszystkie.isEmpty()) lata = wszystkie.split(QLatin1Char(','));
    if (!lata.contains(QString::number(biezacy))) lata << QString::number(biezacy);
    rok_->clear();
    rok_->addItems(lata);
    rok_->setCurrentText(QString::number(biezacy));
}

void TFormZlecKas::ComboBoxRokChange(bool przezUzytkownika) {
    Klepsydra k;
    db::DataSet& z = dataSet();
    if (!rok_->currentText().isEmpty())
        z.setParameter(QStringLiteral("Rok"), rok_->currentText().toInt());
    if (z.active()) z.requery();
    const bool biezacy = rok_->currentText().toInt() == ui().now().date().year();
    for (const char* a : {"AcNoweZlecenie", "AcNoweZlecenieZDataRozp", "AcRozpocznijZlecenie"}) {
        if (QAction* akcja = action(QString::fromLatin1(a)))
            akcja->setEnabled(biezacy && (QByteArray(a) == "AcRozpocznijZlecenie"
                                              ? PrawaUzytkownika.CanEdit
                                              : PrawaUzytkownika.CanInsert));
    }
    if (przezUzytkownika && z.active() && !z.isEmpty()) z.last();
    Edit1Change();
}

void TFormZlecKas::Edit1Change() {
    if (!statusBar()) return;
    const int ile = dataSet().active() ? dataSet().recordCount() : 0;
    statusBar()->setPanelText(
        0, S(" Liczba zleceń: ") + QString::number(ile) + S(" | ") + edit1_->text());
}

void TFormZlecKas::listShown() {
    statusyKas_ = std::make_unique<StatusyKas>(*Modul_bazy->ADSKasy);
    if (Modul_bazy->ADSKasy->active()) statusyKas_->WszystkieKasy();
    wypelnijLata();
    ComboBoxRokChange(false);
    ChBoxWRealizacjiClick();
}

void TFormZlecKas::listClosed() {
    statusyKas_.reset();
}

void TFormZlecKas::AcZakonczenieEditExecute() {
    db::DataSet& z = dataSet();
    if (z.isEmpty()) return;
    const int status = z.fieldByName(QStringLiteral("zlec_kasy.Status")).asInteger();
    if (status == 0 || status == 2) {
        const QDateTime moment =
            WindowRegistry::global().run(QStringLiteral("TFormZakZlecKas"), this).toDateTime();
        if (moment.isValid()) reguly().ZmienStatusZlecenia(KasyAktywne() ? 1 : 3, moment);
    } else if (PytanieTakNie(S("Czy wznowić bieżące zlecenie?"), S("Wznowienie")) == mrYes) {
        reguly().ZmienStatusZlecenia(KasyAktywne() ? 0 : 2, QDateTime());
    }
    Edit1Change();
}

void TFormZlecKas::AcDeleteZlecenieExecute() {
    reguly().UsunZlecenie(KasyAktywne());
    Edit1Change();
}

void ZarejestrujListeZlecen() {
    list::registerListWindow<TFormZlecKas>(QStringLiteral("TFormZlecKas"), FormZlecKas);
    WindowRegistry& r = WindowRegistry::global();
    r.registerOperation(QStringLiteral("TFormZlecKas"), QStringLiteral("UstawTryb"),
                        [](QWidget* w, const QVariantList& a) {
                            static_cast<TFormZlecKas*>(w)->UstawTryb(a.value(0, true).toBool());
                            return QVariant();
                        });
    r.registerOperation(QStringLiteral("TFormZlecKas"), QStringLiteral("ChBoxWRealizacjiClick"),
                        [](QWidget* w, const QVariantList&) {
                            static_cast<TFormZlecKas*>(w)->ChBoxWRealizacjiClick();
                            return QVariant();
                        });
}

}  // namespace rpr
