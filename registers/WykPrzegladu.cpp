/*
 * Records one inspection of the current register of ADSKasy. The constructor appends a row to
 * ADSHPrzegl and fills it from the register, and from the order when the order-items window is
 * open with an active order. Beside that row, raporty_ holds a working copy of the register's
 * report counters; the spin boxes and the count date change it through ZmienionoPozostale and
 * ZmienionoIloscRaportow. WykonajClick saves the row and the counters together, letting the user
 * retry while another workstation holds the database. done stores the boxes' choices and cancels
 * the row on any other result. ZarejestrujWykPrzegladu opens the window modally for a register Id.
 */
#include "registers/WykPrzegladu.h"

#include <QShowEvent>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Ustawienia.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/db/FormatyWyswietlania.h"
#include "core/db/ZajetaBaza.h"
#include "core/moduly/OknaListy.h"
#include "core/moduly/TModul_bazy.h"
#include "registers/Fiskalizacja.h"
#include "registers/Kasy.h"
#include "registers/PolaKasy.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "ui_WykPrzegladu.h"

namespace rpr {

QPointer<TFormWykPrzegladu> FormWykPrzegladu;

namespace {
// These are short accessors for the history dataset, the register dataset and their fields; kasa
// reads a register field as a number.
db::DataSet& hp() {
    return *Modul_bazy->ADSHPrzegl;
}
db::DataSet& kasy() {
    return *Modul_bazy->ADSKasy;
}
db::Field& pole(const char* n) {
    return hp().fieldByName(QString::fromLatin1(n));
}
double kasa(const char* n) {
    return kasy().fieldByName(QString::fromLatin1(n)).asFloat();
}
// A serial of zero or less means no date and gives a null QDate. For example, 0 leaves the date
// edit empty.
QDate dataZ(double serial) {
    return serial > 0 ? db::DataZSerialu(serial) : QDate();
}
// Whether the register window is open decides who posts ADSKasy, what ZapiszPrzeglad is given, and
// whether the register list is re-read and printouts offered.
bool oknoKasyOtwarte() {
    return !FormKasy.isNull();
}
}  // namespace

TFormWykPrzegladu::TFormWykPrzegladu(QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TFormWykPrzegladu>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormWykPrzegladu"));
    TModul_bazy& m = *Modul_bazy;
    m.OtworzBazy({m.ADSKasy, m.ADSHPrzegl, m.ADSMInstal, m.ADSTrybZaw, m.ADSSerw});
    // The register is whatever row of ADSKasy is current at construction, so callers position
    // ADSKasy first, as the registered entry does.
    kasaId_ = kasy().fieldByName(QStringLiteral("Id")).asLargeInt();
    // The appended row stays open for the window's lifetime. done cancels it on any result but
    // Accepted.
    hp().append();
    pole("KasaID").setValue(kasaId_);
    // The mode used and the next mode both start from the register's notification mode, and
    // NaIleMiesiecy starts from the register's interval.
    pole("TrybWykonaniaID")
        .setValue(kasy().fieldByName(QStringLiteral("TrybZawiadOPrzID")).rawValue());
    pole("TrybNastID").setValue(kasy().fieldByName(QStringLiteral("TrybZawiadOPrzID")).rawValue());
    pole("NaIleMiesiecy").setValue(kasy().fieldByName(QStringLiteral("CoIlePrzeglad")).rawValue());
    // An inspection done during an open order takes that order's repairer, order id and the item's
    // entry date. Its note names the order as nr/Rok.
    if (OtwarteOkno(OknoListy::FormPozycjeDZlecen) && m.ADSZlecKas->active()) {
        db::DataSet& z = *m.ADSZlecKas;
        pole("ReparantID").setValue(z.fieldByName(QStringLiteral("ReparantID")).rawValue());
        pole("newIDZlecenia").setValue(z.fieldByName(QStringLiteral("newID")).rawValue());
        pole("Uwagi").setAsString(QStringLiteral("Przegląd wykonany przy okazji zlecenia %1/%2")
                                      .arg(z.fieldByName(QStringLiteral("nr")).asString(),
                                           z.fieldByName(QStringLiteral("Rok")).asString()));
        pole("DataWykonania")
            .setValue(m.ADSPozDZlec->fieldByName(QStringLiteral("DataWpisania")).rawValue());
    } else {
        // Otherwise the row uses the repairer assigned to the register's inspections and today's
        // date.
        pole("ReparantID")
            .setValue(kasy().fieldByName(QStringLiteral("IDSerwDoPrzegl")).rawValue());
        pole("DataWykonania").setAsFloat(db::DoSerialu(ui().now().date()));
    }
    // This is the latest inspection date already in the history, as a serial. With no history the
    // null becomes 0, and WykonajClick then never asks.
    najnowsza_ =
        PolaczenieGlowne()
            .scalar(QStringLiteral("select max(DataWykonania) AS maxData from HistPrzegladow "
                                   "Where KasaID=:ID"),
                    {{QStringLiteral("ID"), kasaId_}})
            .toDouble();
    // This is days per week of the installation place; a register without a place gives 0.
    raporty_.dniWTygodniu =
        PolaczenieGlowne()
            .scalar(QStringLiteral("SELECT DniWTygodniu FROM TMInstal WHERE Id = :id"),
                    {{QStringLiteral("id"),
                      kasy().fieldByName(QStringLiteral("MInstalacjiID")).rawValue()}})
            .toDouble();
    // Nothing from raporty_ reaches the register until the save passes it to ZapiszPrzeglad.
    raporty_.pojemnosc = kasa("IloscRaportow");
    raporty_.naDobe = kasa("IloscRapNaDobe");
    raporty_.iloscRap = kasa("IloscRap");
    raporty_.pozostale = kasa("PozostIloscRap");
    raporty_.dataWpisu = kasa("DataWpisuIlosciRap");
    raporty_.dataWyliczenia = kasa("DataWyliczRap");

    PowiazPola(m.DSHPrzegl, {{ui_->DBDateEditDataWykonania, "DataWykonania"},
                             {ui_->DBSpinNaIleMiesiecy, "NaIleMiesiecy"},
                             {ui_->DBTextLegitymacja, "hpRprLegitymacja"},
                             {ui_->DBEditNrFaktury, "NrFaktury"},
                             {ui_->DBEditStanKasy, "tHistPrzeglStanKasy"},
                             {ui_->DBMemoUwagi, "Uwagi"},
                             {ui_->DBTextHpNrUnikatowy, "hpNrUnikatowy"},
                             {ui_->DBTextHpNrSeryjny, "hpNrSeryjny"},
                             {ui_->DBTextHpNrEwidencyjny, "hpNrEwidencyjny"}});
    PowiazPola(m.DSKasy, {{ui_->DBTextNrUnikatowy, "NrUnikatowy"},
                          {ui_->DBTextModel, "Nazwa"},
                          {ui_->DBTextDataOstPrzegladu, "DataOstPrzegladu"},
                          {ui_->DBTextDataNastPrzegladu, "DataNastPrzegladu"}});
    PowiazLookup(ui_->DBLookupTrybNast, m.DSHPrzegl, "TrybNastID", m.DSTrybZaw, "Tryb");
    PowiazLookup(ui_->DBLookupReparant, m.DSHPrzegl, "ReparantID", m.DSSerw, "Reparant");
    // The combo index is the row's inspection kind, read here and written back on every change.
    ui_->ComboRodzajPrzegladu->setCurrentIndex(pole("tHistPrzeglRodzaj").asInteger());
    connect(ui_->ComboRodzajPrzegladu, &QComboBox::currentIndexChanged, this,
            [](int i) { Bezpiecznie([i] { pole("tHistPrzeglRodzaj").setAsInteger(i); }); });
    // Whenever ReparantID changes in the history row, the repairer's details are filled in again.
    connect(m.DSHPrzegl, &db::DataSource::recordChanged, this, [this](db::Field* f) {
        if (f && f->fieldName().compare(QLatin1String("ReparantID"), Qt::CaseInsensitive) == 0)
            Bezpiecznie([this] { uzupelnijReparanta(); });
    });
    // The fill is also called once here, because the initial ReparantID was set before the
    // connection existed.
    uzupelnijReparanta();

    // The dates' buttons.
    connect(ui_->BtnDataWgPoprzedniego, &QToolButton::clicked, this, [] {
        // Takes the register's next-inspection date as the date done.
        Bezpiecznie([] {
            pole("DataWykonania")
                .setValue(kasy().fieldByName(QStringLiteral("DataNastPrzegladu")).rawValue());
        });
    });
    connect(ui_->BtnDataDzisiaj, &QToolButton::clicked, this, [] {
        Bezpiecznie([] { pole("DataWykonania").setAsFloat(db::DoSerialu(ui().now().date())); });
    });
    connect(ui_->BtnDataWpisuZPrzegladu, &QToolButton::clicked, this, [this] {
        // The date edit is written to the row first, so a typed but uncommitted date is the one
        // copied.
        ui_->DBDateEditDataWykonania->updateRecord();
        ui_->DateEditDataWpisu->setDate(dataZ(pole("DataWykonania").asFloat()));
    });
    connect(ui_->BtnDataWpisuDzisiaj, &QToolButton::clicked, this,
            [this] { ui_->DateEditDataWpisu->setDate(ui().now().date()); });
    // The report-count group.
    pokazRaporty();
    connect(ui_->SpinPozostale, &QSpinBox::valueChanged, this, [this] { PozostaleChange(); });
    connect(ui_->SpinIloscRap, &QSpinBox::valueChanged, this, [this] { IloscLubDataChange(); });
    connect(ui_->DateEditDataWpisu, &db::DateEdit::dateChanged, this,
            [this] { IloscLubDataChange(); });
    // The report controls are usable only while the update box is ticked.
    auto wlaczRaporty = [this](bool wl) {
        for (QWidget* w : std::initializer_list<QWidget*>{
                 ui_->SpinIloscRap, ui_->SpinPozostale, ui_->DateEditDataWpisu,
                 ui_->BtnDataWpisuZPrzegladu, ui_->BtnDataWpisuDzisiaj})
            w->setEnabled(wl);
    };
    connect(ui_->CheckBoxAktualizuj, &QCheckBox::toggled, this, wlaczRaporty);
    {
        // Both boxes start from the stored choices; with nothing stored, updating is on and
        // printouts are off.
        auto s = OtworzUstawienia(QStringLiteral("FormWykPrzegladu"));
        ui_->CheckBoxAktualizuj->setChecked(
            s->value(QStringLiteral("CheckBoxAktualizuj"), true).toBool());
        ui_->CheckBoxWydrukiKas->setChecked(
            s->value(QStringLiteral("CheckBoxWydrukiKas"), false).toBool());
    }
    // This is also called directly, because setChecked emits toggled only when the state actually
    // changes.
    wlaczRaporty(ui_->CheckBoxAktualizuj->isChecked());
    // The printout box is offered only without a register window, the same condition under which
    // WykonajClick prints.
    ui_->CheckBoxWydrukiKas->setVisible(!oknoKasyOtwarte());

    connect(ui_->BtnWykonaj, &QPushButton::clicked, this, [this] { WykonajClick(); });
    connect(ui_->BtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    list::bindKey(ui_->BtnWykonaj, QKeySequence(Qt::CTRL | Qt::Key_Return));
    list::installEnterAsTab(this);
    // What each action and button writes decides the right it needs, whatever its name.
    requireRights(this, {{"BtnWykonaj", Right::Edit}, {"BtnDataDzisiaj", Right::Edit}, {"BtnDataWgPoprzedniego", Right::Edit},
                         {"BtnDataWpisuDzisiaj", Right::Edit}, {"BtnDataWpisuZPrzegladu", Right::Edit}});
    // Every input holds what the window writes: without the right it only shows them.
    requireRightForInputs(this, Right::Edit);
    FormCreate();
}

TFormWykPrzegladu::~TFormWykPrzegladu() = default;

void TFormWykPrzegladu::uzupelnijReparanta() {
    UzupelnijReparantaPrzegladu(hp(), kasaId_);
}

void TFormWykPrzegladu::pokazRaporty() {
    // wRaportach_ makes the valueChanged and dateChanged handlers ignore these programmatic
    // updates. Without it they would recompute and re-enter pokazRaporty.
    wRaportach_ = true;
    ui_->SpinIloscRap->setValue(static_cast<int>(raporty_.iloscRap));
    ui_->SpinPozostale->setValue(static_cast<int>(raporty_.pozostale));
    // The count date as the register holds it: empty stays empty, as it is written back.
    ui_->DateEditDataWpisu->setDate(dataZ(raporty_.dataWpisu));
    // The fill date is shown only when a computed date exists; 0 leaves the label empty.
    ui_->LabelDataZapelnienia->setText(
        raporty_.dataWyliczenia > 0
            ? dataZ(raporty_.dataWyliczenia).toString(db::FormatDatyWyswietlanej())
            : QString());
    wRaportach_ = false;
}

void TFormWykPrzegladu::PozostaleChange() {
    if (wRaportach_) return;
    // The box value goes into the copy, ZmienionoPozostale recomputes the rest, and pokazRaporty
    // shows all of it back.
    raporty_.pozostale = ui_->SpinPozostale->value();
    ZmienionoPozostale(raporty_);
    pokazRaporty();
}

void TFormWykPrzegladu::IloscLubDataChange() {
    if (wRaportach_) return;
    raporty_.iloscRap = ui_->SpinIloscRap->value();
    // Both the count and the entry date are read every time, since a change to either recomputes
    // from both.
    raporty_.dataWpisu = db::DoSerialu(ui_->DateEditDataWpisu->date());
    ZmienionoIloscRaportow(raporty_);
    pokazRaporty();
}

void TFormWykPrzegladu::showEvent(QShowEvent* e) {
    Tforma_bazowa::showEvent(e);
    // FormShow runs once, on the first show that the program triggers rather than the window
    // system.
    if (!e->spontaneous() && !pokazany_) {
        pokazany_ = true;
        FormShow();
    }
}

void TFormWykPrzegladu::FormShow() {
    WylaczBezMiejscaInstalacji(ui_->CheckBoxAktualizuj);
}

bool TFormWykPrzegladu::WykonajClick() {
    // Moving focus and then writing each bound editor puts every typed value into the row before
    // the date is checked.
    ui_->BtnWykonaj->setFocus();
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->DBDateEditDataWykonania,
                                                      ui_->DBEditNrFaktury, ui_->DBEditStanKasy})
        Bezpiecznie([w] {
            if (auto* d = qobject_cast<db::DBDateEdit*>(w)) d->updateRecord();
            if (auto* t = qobject_cast<db::DBEdit*>(w)) t->updateRecord();
        });
    Bezpiecznie([this] {
        ui_->DBMemoUwagi->updateRecord();
        ui_->DBSpinNaIleMiesiecy->updateRecord();
    });
    bool aktualizuj = true;
    // A date earlier than the latest in the history asks whether to update the register file, and
    // the answer goes to ZapiszPrzeglad. Equal dates ask nothing.
    if (pole("DataWykonania").asFloat() < najnowsza_)
        aktualizuj =
            PytanieTakNie(QStringLiteral(
                              "Wygląda na to, że data obecnego przeglądu jest wcześniejsza\n\r"
                              "niż data przeglądu już zapisanego w historii przeglądów tej kasy\n\r"
                              "Czy zaktualizować dane w kartotece kasy?"),
                          QStringLiteral("Pytanie")) == mrYes;
    const bool kartoteka = oknoKasyOtwarte();
    // Another workstation holding the database: the user may try again, the row stays as typed.
    const bool zapisano = ZapiszPonawiajac([&] {
        Klepsydra k;
        // The controls of ADSKasy stay disabled during the save, and Wlacz's destructor re-enables
        // them even if the save throws.
        kasy().disableControls();
        struct Wlacz {
            ~Wlacz() { kasy().enableControls(); }
        } wlacz;
        // The register dataset is passed only when the register window is open; otherwise
        // ZapiszPrzeglad gets null.
        ZapiszPrzeglad(hp(), kasaId_, raporty_, aktualizuj, kartoteka ? &kasy() : nullptr);
    });
    if (!zapisano) return false;
    // Without the register window, the register list is re-read after saving.
    if (!kartoteka) Modul_bazy->ZrobRequery(Modul_bazy->ADSKasy->Unique_Table(), QString());
    if (!kartoteka && ui_->CheckBoxWydrukiKas->isChecked())
        WindowRegistry::global().run(QStringLiteral("TFormWydruki"), nullptr, {kasaId_, 6});
    accept();
    return true;
}

void TFormWykPrzegladu::done(int wynik) {
    Bezpiecznie([this] {
        auto s = OtworzUstawienia(QStringLiteral("FormWykPrzegladu"));
        // A box disabled for a register without a place keeps the stored choice.
        if (ui_->CheckBoxAktualizuj->isEnabled())
            s->setValue(QStringLiteral("CheckBoxAktualizuj"), ui_->CheckBoxAktualizuj->isChecked());
        s->setValue(QStringLiteral("CheckBoxWydrukiKas"), ui_->CheckBoxWydrukiKas->isChecked());
    });
    // Any result but Accepted cancels the new history row and refreshes the history dataset.
    if (wynik != QDialog::Accepted)
        Bezpiecznie([] {
            hp().cancel();
            OdswiezDataSet(hp());
        });
    // An ADSKasy edit left open is finished here only when no register window owns it: posted on
    // accept, cancelled otherwise.
    if (kasy().editing() && !oknoKasyOtwarte())
        Bezpiecznie([wynik] {
            if (wynik == QDialog::Accepted)
                kasy().post();
            else
                kasy().cancel();
        });
    Tforma_bazowa::done(wynik);
}

void ZarejestrujWykPrzegladu() {
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormWykPrzegladu"), [](QWidget* owner, const QVariantList& args) {
            db::DataSet& k = kasy();
            const QVariant id = args.value(0);
            // The register dataset is opened if needed. A null or zero Id keeps the current row;
            // any other Id must already be current or be found.
            if (!k.active()) k.open();
            // An Id that cannot be found returns 0 without creating the window.
            if (id.toLongLong() != 0 &&
                k.fieldByName(QStringLiteral("Id")).asLargeInt() != id.toLongLong() &&
                !k.locate(QStringLiteral("Id"), id))
                return QVariant(0);
            FormWykPrzegladu = new TFormWykPrzegladu(owner);
            TFormWykPrzegladu* okno = FormWykPrzegladu;
            // The window is deleted later, after the modal run ends. The entry returns 1 when
            // accepted and 0 otherwise.
            const int wynik = list::runModal(*okno);
            okno->deleteLater();
            return QVariant(wynik == QDialog::Accepted ? 1 : 0);
        });
}

}  // namespace rpr
