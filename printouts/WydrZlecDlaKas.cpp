/*
 * Serves the register-order printouts. It shows a forms page and a tables page built from one
 * generated UI, plus own-template twins of the table conditions that mirror them both ways. The
 * constructor decides which order the forms describe: the given newID, or else the current row of
 * the shared orders dataset. It captures the orders' project SQL, fills the lookup combos and sets
 * the date range. Before a print, PrzygotujDane either rebuilds the table query from the current
 * conditions or parameterises the inspection dataset for the form's register and technician. The
 * template name is put together from the variant's prefixes and the checked radio button.
 */
#include "printouts/WydrZlecDlaKas.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLayout>
#include <QRadioButton>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/Ustawienia.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/RegulyWspolne.h"
#include "core/moduly/TModul_bazy.h"
#include "printouts/DMRaporty.h"
#include "printouts/Modalne.h"
#include "printouts/PomocWydrukow.h"
#include "shell/WindowRegistry.h"
#include "shell/db/DateEdit.h"
#include "ui_WydrZlecDlaKas.h"

namespace rpr {

// Set by the public constructor and cleared by the destructor only while it still points at this
// window.
QPointer<TFormWydrZlecKas> FormWydrZlecKas;

namespace {

// In the order of the choice numbers (Formularz), not of the screen.
QList<QRadioButton*> Formularze(Ui::TFormWydrZlecKas& u) {
    // The order must match the Formularz enum: WybierzFormularz and the podpisy captions index
    // this list by choice number.
    return {u.RadioZlecZPokw, u.RadioZlecBezPokw, u.RadioPokwZaKase, u.RadioRapDlaSerw,
            u.RadioProtZWycena};
}

}  // namespace

TFormWydrZlecKas::TFormWydrZlecKas(QWidget* parent)
    : TFormWydrZlecKas(Wariant{Settings{RodzajOknaWydruku::TFormWydrZlecKas, QStringLiteral("Drukuj"),
                                        QStringLiteral("checkBoxPRNDialog"), false,
                                        QStringLiteral("Projektowanie"),
                                        QStringLiteral("wlasne/ZleceniaKas"),
                                        QStringLiteral("FormWydrZlecKas"), false, true},
                               QVariant(), false, QStringLiteral("ZlecKas"),
                               QStringLiteral("TblZlecen"), {}, {}},
                       parent) {
    // Only the public constructor registers the global pointer, so a derived window built through
    // the protected constructor does not take it over.
    FormWydrZlecKas = this;
}

TFormWydrZlecKas::TFormWydrZlecKas(Wariant w, QWidget* parent)
    : PrintoutWindow(w.ustawienia, parent),
      ui_(std::make_unique<Ui::TFormWydrZlecKas>()),
      wariant_(std::move(w)) {
    setObjectName(wariant_.urzadzenia ? QStringLiteral("FormWydrZlecUrzadzen")
                                      : QStringLiteral("FormWydrZlecKas"));
    // The generated controls go into the base window's choice area; the firm panel is moved to the
    // own-template page afterwards.
    ui_->setupUi(choiceWidget());
    const auto radia = Formularze(*ui_);
    // Captions are applied pairwise up to the shorter list. With an empty podpisy every radio
    // button keeps its design caption, and with seven captions the last two are ignored.
    for (int i = 0; i < wariant_.podpisy.size() && i < radia.size(); ++i)
        radia[i]->setText(wariant_.podpisy[i]);
    if (!wariant_.opcje.isEmpty()) ui_->pnldblokupFirmy->setTitle(wariant_.opcje);
    ownPage()->layout()->addWidget(ui_->pnldblokupFirmy);
    ui_->btnFirmy->setText(QStringLiteral("..."));
    ui_->btnFirmy->setToolTip(QStringLiteral("Otwórz listę podaników"));
    // Bezpiecznie wraps the handler, as with the other UI actions, so the pick runs inside it
    // rather than directly in the signal.
    connect(ui_->btnFirmy, &QToolButton::clicked, this, [this] { Bezpiecznie([&] { AcFirmyExecute(); }); });

    OtworzZbiory({Modul_bazy->adsWzorceWydruku, Modul_bazy->ADSSerw, Modul_bazy->ADSSerwis});
    const QString firmy = QStringLiteral(
        "SELECT Id, Kodfirmy || ' - ' || COALESCE(NazwaFirmy, '') || ' ' || COALESCE(Nip, ''), "
        "Kodfirmy, NazwaFirmy, Nip FROM TFirmy ORDER BY Kodfirmy");
    const QString reparanci = QStringLiteral(
        "SELECT ID, Nazwisko || ' ' || COALESCE(Imie, '') FROM Reparanci ORDER BY Nazwisko, Imie");
    // Each list has two twins, one on the tables page and one on the own-template page. Both get
    // the same rows and the same all-items entry, so Mirror can keep them in step by index.
    WypelnijKombo({ui_->QVDBLookupComboListaFirm, ui_->dblokupFirmy}, QStringLiteral("WSZYSTKIE FIRMY"),
                  firmy);
    WypelnijKombo({ui_->JvDBLookupComboListaReparantow, ui_->dbLookupReparanci},
                  QStringLiteral("WSZYSCY REPARANCI"), reparanci);
    WypelnijKombo(ui_->JvDBLookupCombo1, QString(),
             QStringLiteral("SELECT Id, KodProducenta || ' - ' || COALESCE(Nazwa, ''), KodProducenta, "
                            "Nazwa FROM Producent ORDER BY KodProducenta"));
    for (QComboBox* c : {ui_->QVDBLookupComboListaFirm, ui_->dblokupFirmy})
        UstawListeKolumn(c, {90, 380}, 575);
    UstawListeKolumn(ui_->JvDBLookupCombo1, {90}, 350);

    // The order of the forms: the one given, else the shared orders dataset's.
    const db::DataSet& zlecenie = *Modul_bazy->ADSZlecKas;
    // biezace is true only when no newID was given and the shared dataset has a row to read. A
    // given newID always wins over the shared dataset's current row.
    const bool biezace = !wariant_.newID.isValid() && zlecenie.active() && !zlecenie.isEmpty();
    const auto pole = [&](const char* n) {
        const QString nazwa = QString::fromLatin1(n);
        // When a newID is given, the field is read by a one-off scalar query on zlec_kasy; with
        // neither source, the field is an invalid QVariant.
        if (biezace) return Modul_bazy->ADSZlecKas->fieldValue(nazwa);
        if (!wariant_.newID.isValid()) return QVariant();
        return Modul_bazy->ADOConReparant.scalar(
            QStringLiteral("SELECT %1 FROM zlec_kasy WHERE newID = :n").arg(nazwa),
            {{QStringLiteral("n"), wariant_.newID}});
    };
    const QVariant newID = pole("newID");
    // The discount flag is worked out once, at construction; a later move of the shared dataset
    // does not change it.
    czyUpust_ = !newID.isNull() && newID.isValid() &&
                wydruki::CzyUpust(Modul_bazy->ADOConReparant, newID);
    // The project SQL is captured before any conditions are applied, so each UstawWarunkiZlecen
    // builds on the untouched query.
    sqlZlecen_ = DMRaporty->SqlProjektu(&Zlecenia());
    const QVariant najwczesniejsza = Modul_bazy->ADOConReparant.scalar(
        QStringLiteral("SELECT MIN(DataPrzZlec) AS DataPrz FROM zlec_kasy"));
    // The date-from fields start at the earliest order's acceptance date; when the conversion
    // gives no valid date, they fall back to today.
    const QDate od = db::DataZSerialu(najwczesniejsza.toDouble());
    const QDate dzis = ui().now().date();
    for (db::DateEdit* d : {ui_->DataOD, ui_->deOD}) d->setDate(od.isValid() ? od : dzis);
    for (db::DateEdit* d : {ui_->DataDO, ui_->deDo}) d->setDate(dzis);

    // Showing: the order's manufacturer (a device window sets its service firm) and taxpayer.
    Modul_bazy->ADSProducent->setSort(QStringLiteral("KodProducenta"));
    // Only the register window preselects the order's manufacturer as the service firm; the device
    // variant leaves this to its own code.
    if (!wariant_.urzadzenia) UstawSerwis(pole("ProducentID"));
    db::DataSet& podatnicy = *Modul_bazy->ADSFirmyAll;
    const QVariant podatnik = pole("PodatnikID");
    if (podatnicy.active() && podatnik.isValid() && !podatnik.isNull())
        podatnicy.locate(QStringLiteral("Id"), podatnik);

    // The label "Serwis:" follows the radio buttons only for registers.
    const auto stanSerwisu = [this] {
        const bool serwis = ui_->RadioRapDlaSerw->isChecked();
        // In the device variant the label stays enabled whatever is checked, while the combo is
        // enabled only for the service report.
        ui_->lbSerwis->setEnabled(serwis || wariant_.urzadzenia);
        ui_->JvDBLookupCombo1->setEnabled(serwis);
    };
    for (QRadioButton* r : radia) connect(r, &QRadioButton::toggled, this, stanSerwisu);
    // Called once directly, because toggled signals fire only on a later change of the radio
    // buttons.
    stanSerwisu();
    connect(ui_->JvDBLookupCombo1, &QComboBox::activated, this,
            [this] { UstawSerwis(ui_->JvDBLookupCombo1->currentData()); });
    Mirror();
    // Switching tabs re-runs the enabling of the date controls, since the checkboxes may have
    // changed while the other page was shown.
    connect(ui_->pgrMain, &QTabWidget::currentChanged, this, [this] { RegulaDat(); });

    finishCreate();
    const auto s = OtworzUstawienia(QStringLiteral("FormWydrZlecKas"));
    // The text option defaults to ticked when no setting is stored yet.
    ui_->CheckBoxTekst->setChecked(s->value(QStringLiteral("CheckBoxTekst/Checked"), true).toBool());
}

TFormWydrZlecKas::~TFormWydrZlecKas() {
    if (FormWydrZlecKas == this) FormWydrZlecKas = nullptr;
}

void TFormWydrZlecKas::closeEvent(QCloseEvent* e) {
    OtworzUstawienia(QStringLiteral("FormWydrZlecKas"))->setValue(QStringLiteral("CheckBoxTekst/Checked"),
                                     ui_->CheckBoxTekst->isChecked());
    // The service combo is disabled before the base close runs.
    ui_->JvDBLookupCombo1->setEnabled(false);
    PrintoutWindow::closeEvent(e);
}

// The controls of the tables page and their twins on the own-template page copy each change.
void TFormWydrZlecKas::Mirror() {
    const auto kombo = [this](QComboBox* a, QComboBox* b) {
        // QSignalBlocker stops the twin from echoing the change back, which would otherwise bounce
        // between the two combos.
        connect(a, &QComboBox::currentIndexChanged, b, [b](int i) {
            const QSignalBlocker blok(b);
            b->setCurrentIndex(i);
        });
        connect(b, &QComboBox::currentIndexChanged, a, [a](int i) {
            const QSignalBlocker blok(a);
            a->setCurrentIndex(i);
        });
    };
    kombo(ui_->QVDBLookupComboListaFirm, ui_->dblokupFirmy);
    kombo(ui_->JvDBLookupComboListaReparantow, ui_->dbLookupReparanci);
    kombo(ui_->ComboBoxRodzajZlecenia, ui_->cboxZakonczone);
    const auto pole = [this](QCheckBox* a, QCheckBox* b) {
        connect(a, &QCheckBox::toggled, this, [this, b](bool on) {
            const QSignalBlocker blok(b);
            b->setChecked(on);
            // RegulaDat is called here because the blocked twin emits no toggled signal of its
            // own, so its page's date controls would not follow.
            RegulaDat();
        });
        connect(b, &QCheckBox::toggled, this, [this, a](bool on) {
            const QSignalBlocker blok(a);
            a->setChecked(on);
            RegulaDat();
        });
    };
    pole(ui_->ChBoxGwarancyjne, ui_->chboxGwaranc);
    pole(ui_->ChBoxOdDatyDoDaty, ui_->chboxDatyODDO);
    // The dates follow their twins only while their own page is the shown one.
    const auto data = [this](db::DateEdit* a, db::DateEdit* b, bool naTabeli) {
        // Each connection goes one way only, guarded by the visible page, so a date copied into a
        // twin never copies itself back. For example, editing DataOD on the tables page sets deOD,
        // and because deOD's own handler needs the non-table page, nothing bounces back.
        connect(a, &db::DateEdit::dateChanged, this, [this, b, naTabeli](const QDate& d) {
            if (StronaTabel() == naTabeli) b->setDate(d);
        });
    };
    data(ui_->DataOD, ui_->deOD, true);
    data(ui_->DataDO, ui_->deDo, true);
    data(ui_->deOD, ui_->DataOD, false);
    data(ui_->deDo, ui_->DataDO, false);
}

void TFormWydrZlecKas::RegulaDat() {
    // Each checkbox enables or disables only its own page's date fields and labels.
    for (auto [box, widgets] :
         {std::pair{ui_->ChBoxOdDatyDoDaty, QList<QWidget*>{ui_->DataOD, ui_->DataDO, ui_->lbDataOD, ui_->lbDataDO}},
          std::pair{ui_->chboxDatyODDO, QList<QWidget*>{ui_->deOD, ui_->deDo, ui_->lbdeOD, ui_->lbdeDo}}})
        for (QWidget* w : widgets) w->setEnabled(box->isChecked());
}

void TFormWydrZlecKas::WybierzFormularz(int formularz) {
    const auto r = Formularze(*ui_);
    // An index outside 0 to 4 leaves the radio buttons as they are; the forms page is shown either
    // way.
    if (formularz >= 0 && formularz < r.size()) r[formularz]->setChecked(true);
    PokazStrone(0);
}

void TFormWydrZlecKas::PokazStrone(int strona) {
    // Leaves the own-template page first, so the chosen tab is the one actually shown.
    showOwnPage(false);
    ui_->pgrMain->setCurrentIndex(strona);
}

void TFormWydrZlecKas::UstawSerwis(const QVariant& producentId) {
    UstawWyborKombo(ui_->JvDBLookupCombo1, producentId);
    db::DataSet& p = *Modul_bazy->ADSProducent;
    // The manufacturer dataset is opened on demand, so the locate has rows to search. A null or
    // invalid id only updates the combo.
    if (!p.active()) p.open();
    if (producentId.isValid() && !producentId.isNull())
        p.locate(QStringLiteral("Id"), producentId);
}

QVariant TFormWydrZlecKas::Serwis() const {
    return WyborKombo(ui_->JvDBLookupCombo1);
}

bool TFormWydrZlecKas::StronaTabel() const {
    // The own-template page also shows table conditions, but it does not count as the tables page
    // here.
    return !ownPageActive() && ui_->pgrMain->currentIndex() == 1;
}

db::DataSet& TFormWydrZlecKas::Zlecenia() const {
    return wariant_.urzadzenia ? *DMRaporty->ADSZleceniaU : *DMRaporty->ADSZlecenia;
}

void TFormWydrZlecKas::UstawWarunki(const wydruki::WarunkiZlecen& w) {
    // Setting these controls fires the mirror connections, so the own-template twins follow as
    // well.
    ui_->ComboBoxRodzajZlecenia->setCurrentIndex(w.rodzaj);
    ui_->ChBoxGwarancyjne->setChecked(w.gwarancyjne);
    UstawWyborKombo(ui_->QVDBLookupComboListaFirm, w.podatnik);
    UstawWyborKombo(ui_->JvDBLookupComboListaReparantow, w.reparant);
    ui_->ChBoxOdDatyDoDaty->setChecked(w.daty.has_value());
    if (w.daty) {
        // The dates are written only when a range is given. Without one, the fields keep their old
        // values and are merely disabled through the checkbox.
        UstawDatePola(ui_->DataOD, w.daty->od);
        UstawDatePola(ui_->DataDO, w.daty->do_);
    }
}

wydruki::WarunkiZlecen TFormWydrZlecKas::Warunki() const {
    wydruki::WarunkiZlecen w;
    w.rodzaj = ui_->ComboBoxRodzajZlecenia->currentIndex();
    w.gwarancyjne = ui_->ChBoxGwarancyjne->isChecked();
    w.podatnik = ui_->QVDBLookupComboListaFirm->currentData();
    w.reparant = ui_->JvDBLookupComboListaReparantow->currentData();
    // With the range checkbox cleared, daty stays empty, and the query is then not limited by
    // date.
    if (ui_->ChBoxOdDatyDoDaty->isChecked())
        w.daty = wydruki::ZakresDat{DataPola(ui_->DataOD), DataPola(ui_->DataDO)};
    w.urzadzenia = wariant_.urzadzenia;
    return w;
}

void TFormWydrZlecKas::UstawWarunkiZlecen() {
    // Today's date is passed along with the conditions to the query builder.
    OtworzZapytanie(Zlecenia(), wydruki::UstawWarunkiZlecen(sqlZlecen_, Warunki(), ui().now().date()));
}

void TFormWydrZlecKas::WybierzTabele(bool rozbudowana) {
    (rozbudowana ? ui_->RButtonRozbudowana : ui_->RButtonProsta)->setChecked(true);
    PokazStrone(1);
}

QString TFormWydrZlecKas::NazwaWzorca() const {
    // An empty name on the own-template page leaves the choice of template to the base window.
    if (ownPageActive()) return {};
    const QString fr3 = QStringLiteral(".fr3");
    if (StronaTabel())
        return wariant_.tabele + (ui_->RButtonRozbudowana->isChecked() ? QStringLiteral("R") : QString()) + fr3;
    // "P" is the default for the receipt-only choice. The other radio buttons replace it, and
    // "without receipt" empties it. For example, the default variant with the receipt-at-bottom
    // preference on gives "ZlecKasZPD.fr3", and without a receipt it gives "ZlecKas.fr3".
    QString rodzaj = QStringLiteral("P");
    if (ui_->RadioZlecZPokw->isChecked())
        rodzaj = reguly::Preferencja(QStringLiteral("CzyPokwitNaDoleEdit")).toBool() ? QStringLiteral("ZPD")
                                                                                   : QStringLiteral("ZP");
    else if (ui_->RadioZlecBezPokw->isChecked())
        rodzaj.clear();
    else if (ui_->RadioRapDlaSerw->isChecked())
        rodzaj = QStringLiteral("SZ");
    else if (ui_->RadioProtZWycena->isChecked())
        rodzaj = QStringLiteral("Prot");
    return wariant_.formularze + rodzaj + fr3;
}

bool TFormWydrZlecKas::ProtokolZWycena() const {
    return ui_->RadioProtZWycena->isChecked();
}

bool TFormWydrZlecKas::PrzygotujDane() {
    TDMRaporty& m = *DMRaporty;
    // The own-template page prints the order table as well, so it takes the same query as tab 1.
    if (ownPageActive() || ui_->pgrMain->currentIndex() == 1)
        UstawWarunkiZlecen();
    else
        PrzygotujFormularz();
    // The report variables are set on every print, whatever page is shown.
    m.frxReport1.setVariable(QStringLiteral("CzyUpust"), czyUpust_);
    m.frxReport1.setVariable(QStringLiteral("CzyTekst"), ui_->CheckBoxTekst->isChecked() ? 1 : 0);
    return true;
}

void TFormWydrZlecKas::PrzygotujFormularz() {
    TDMRaporty& m = *DMRaporty;
    // Closed first, so the new parameters take effect when the report opens the dataset again.
    m.ADSSerwDPrzegl->close();
    const db::DataSet& kasa = *Modul_bazy->ADSKasyDZlec;
    const db::DataSet& zlecenie = *Modul_bazy->ADSZlecKas;
    // A missing or empty source dataset passes 0 for the parameter, not null.
    m.ADSSerwDPrzegl->setParameter(
        QStringLiteral("TypKasyID"),
        kasa.active() && !kasa.isEmpty() ? Modul_bazy->ADSKasyDZlec->fieldValue(QStringLiteral("RodzajKasyID"))
                                         : QVariant(0));
    m.ADSSerwDPrzegl->setParameter(
        QStringLiteral("ReparantID"),
        zlecenie.active() && !zlecenie.isEmpty()
            ? Modul_bazy->ADSZlecKas->fieldValue(QStringLiteral("ReparantID"))
            : QVariant(0));
}

void TFormWydrZlecKas::AcFirmyExecute() {
    // The Klepsydra object lives for the whole method, including the modal pick.
    Klepsydra klepsydra;
    const db::DataSet& f = *Modul_bazy->ADSFirmZlKas;
    // The current taxpayer's code is passed to the list window as its starting value; when there
    // is none, an empty string is passed.
    const QVariant kod = f.active() && !f.isEmpty()
                             ? Modul_bazy->ADSFirmZlKas->fieldValue(QStringLiteral("Kodfirmy"))
                             : QVariant(QString());
    const QVariant id = WindowRegistry::global().pick(QStringLiteral("TFormListaFirm"),
                                                      QStringLiteral("ExecuteStr"), this, kod);
    // A returned id of 0, or one that does not convert to a number, leaves the combo as it was.
    // The focus goes back to the combo in every case.
    if (id.toLongLong() != 0) UstawWyborKombo(ui_->QVDBLookupComboListaFirm, id);
    ui_->QVDBLookupComboListaFirm->setFocus();
}

void ZarejestrujOknoWydrukowZlecen() {
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormWydrZlecKas"), [](QWidget* owner, const QVariantList& args) -> QVariant {
            // Without the database module no window is built and a null QVariant is returned.
            if (!Modul_bazy) return {};
            db::DataSet& z = *Modul_bazy->ADSZlecKas;
            const QVariant id = args.value(0);
            // The shared dataset is moved to the requested order before construction. The
            // constructor then reads that row as the current order, since the public constructor
            // passes no newID.
            if (id.isValid() && z.active()) z.locate(QStringLiteral("newID"), id);
            auto* okno = new TFormWydrZlecKas(owner);
            if (args.size() > 1) okno->WybierzFormularz(args.value(1).toInt());
            return PokazOknoWydrukow(okno);
        });
}

}  // namespace rpr
