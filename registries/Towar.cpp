/*
 * Edits one goods or service item, the current row of ADSTowary, in a record window. The
 * constructor binds four lookups, hooks price rules and code checks to focus leaving editors, and
 * fills defaults for a new row before remembering its code and name. Saving goes through
 * checkBeforeSave, postRecord (a duplicate code check and the post inside a transaction) and
 * afterSave (requery and return to the saved row). PokazTowar runs a fresh window modally and
 * frees it; the registered "TFormTowar" entry puts the row into insert or edit state before
 * calling it.
 */
#include "registries/Towar.h"

#include <QEvent>
#include <QRadioButton>

#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/Connection.h"
#include "core/moduly/OknaListy.h"
#include "core/moduly/TDMUtils.h"
#include "core/moduly/TModul_bazy.h"
#include "registries/RegulyTowarow.h"
#include "shell/WindowRegistry.h"
#include "shell/db/Kontrolki.h"
#include "shell/list/FocusLeave.h"
#include "shell/list/ModalRun.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "ui_Towar.h"

namespace rpr {

QPointer<TFormTowar> FormTowar;

namespace {
// Name of the goods list's control whose value gives a new item its default producer.
const QString kTowaryLista = QStringLiteral("JvDBLookupComboKasy");

db::DataSet& towary() {
    return *Modul_bazy->ADSTowary;
}
db::Field& pole(const char* nazwa) {
    return towary().fieldByName(QLatin1String(nazwa));
}
// A usable key must be non-empty and non-zero as a number: QVariant("0") and QVariant("abc") both
// give toLongLong 0 and are rejected.
bool maKlucz(const QVariant& v) {
    return v.isValid() && !v.isNull() && !v.toString().isEmpty() && v.toLongLong() != 0;
}
}  // namespace

TFormTowar::TFormTowar(QWidget* parent)
    : RecordWindow(parent), ui_(std::make_unique<Ui::TFormTowar>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormTowar"));
    TModul_bazy& m = *Modul_bazy;
    // ADSTowary itself is opened by the registered modal entry before the window is created.
    m.OtworzBazy({m.ADSRTowaru, m.ADSProducent, m.ADSTypKasyAll, m.ADSVat});
    db::DataSource* src = m.DSTowary;
    list::bindLookup(ui_->JvDBLookupComboVAT, src, QStringLiteral("VatID"), m.DSVat,
                     QStringLiteral("IDVat"), QStringLiteral("Nazwa"));
    list::bindLookup(ui_->JvDBLookupComboProducent, src, QStringLiteral("ProducentID"),
                     m.DSProducent, QStringLiteral("Id"), QStringLiteral("KodProducenta;Nazwa"),
                     QStringLiteral("WSZYSCY PRODUCENCI"));
    list::bindLookup(ui_->JvDBLookupComboRodzajKasy, src, QStringLiteral("RodzajKasyID"),
                     m.DSTypKasyAll, QStringLiteral("ID"), QStringLiteral("Nazwa;KodProducenta"),
                     QStringLiteral("WSZYSTKIE KASY"));
    list::bindLookup(ui_->JvDBLookupComboRodzaj, src, QStringLiteral("RodzajID"), m.DSRTowaru,
                     QStringLiteral("IDRodzTowaru"), QStringLiteral("Nazwa"),
                     QStringLiteral("Normalny towar/usługa"));
    // Shows the chosen VAT rate's Procent followed by " %", for example 8 becomes "8 %"; with no
    // valid key the label is cleared.
    const auto procent = [this] {
        const QVariant k = ui_->JvDBLookupComboVAT->KeyValue();
        ui_->LabelProcent->setText(
            maKlucz(k)
                ? Modul_bazy->ADSVat->lookup(QStringLiteral("IDVat"), k, QStringLiteral("Procent"))
                          .toString() +
                      QStringLiteral(" %")
                : QString());
    };
    ui_->JvDBLookupComboVAT->OnChange = procent;
    ui_->JvDBLookupComboProducent->OnClick = [this] { Bezpiecznie([&] { ProducentClick(); }); };
    ui_->JvDBLookupComboRodzaj->OnChange = [this] { Bezpiecznie([&] { RodzajChange(); }); };
    // The property holds the value passed to TypClick and written to Typ: 0 for goods, 1 for a
    // service.
    ui_->RadioButtonTowar->setProperty("typ", 0);
    ui_->RadioButtonUsluga->setProperty("typ", 1);
    for (QRadioButton* b : {ui_->RadioButtonTowar, ui_->RadioButtonUsluga})
        connect(b, &QRadioButton::clicked, this,
                [this, b] { Bezpiecznie([&] { TypClick(b->property("typ").toInt()); }); });
    // A price rule runs when its editor is left changed: passing through one recomputes nothing,
    // so a price typed before is not replaced by one worked out from an empty catalogue price.
    const std::pair<db::DBEdit*, void (TFormTowar::*)()> ceny[] = {
        {ui_->DBEditCenaKatalogowa, &TFormTowar::CenaKatalogowaExit},
        {ui_->DBEditRabatProducenta, &TFormTowar::CenaKatalogowaExit},
        {ui_->DBEditMarza, &TFormTowar::MarzaExit},
        {ui_->DBEditCenaZakupu, &TFormTowar::CenaZakupuExit},
        {ui_->DBEditCenaSprzedazy, &TFormTowar::CenaSprzedazyExit}};
    // Editor and rule are copied into each callback; the modified flag is reset before the rule
    // runs, so leaving the same editor again without typing does nothing.
    for (const auto& [edycja, regula] : ceny)
        list::whenFocusLeaves(edycja, [this, e = edycja, r = regula] {
            if (!e->isModified()) return;
            e->setModified(false);
            (this->*r)();
        });
    // The bool result of KodTowaruExit is not used here; a refused code only shows the hint and
    // takes focus back.
    list::whenFocusLeaves(ui_->DBEditKodTowaru, [this] { KodTowaruExit(); });
    list::whenFocusLeaves(ui_->JvDBLookupComboRodzajKasy, [this] { RodzajKasyExit(); });
    // The models are narrowed to the producer while the box is visited, and all of them come back
    // when it is left or the window closes with the focus in it.
    list::whileFocused(ui_->JvDBLookupComboRodzajKasy, [this] { RodzajKasyEnter(); },
                       [] {
                           // Checks Modul_bazy for null before clearing the model filter.
                           if (Modul_bazy) Modul_bazy->ADSTypKasyAll->setFiltered(false);
                       });
    // Lets eventFilter hand the group's focus to its checked button.
    ui_->DBRadioGroupTyp->installEventFilter(this);
    setUpRecord(src, ui_->btnZapisz, ui_->btnAnuluj);
    domyslneNowego();
    // The code and name are read after the defaults, so an automatic code counts as the original
    // one for the "changed code" comparisons.
    kod_ = pole("KodTowaru").asString();
    nazwa_ = pole("Nazwa").asString();
    procent();
}

TFormTowar::~TFormTowar() {
    // Clears the global only when it still points to this window.
    if (FormTowar == this) FormTowar = nullptr;
}

bool TFormTowar::nowy() const {
    return towary().state() == db::DataSetState::Insert;
}

void TFormTowar::domyslneNowego() {
    if (!nowy()) return;
    if (NumeracjaTowarowAutomatyczna() && DMUtils) {
        // A number of 0 or less leaves the code field as it was.
        const int nr = DMUtils->CzytajNr(kNrTowary);
        if (nr > 0)
            pole("KodTowaru")
                .setAsString(KodAutomatycznyTowaru(quint64(nr), SzerokoscKoduTowaru()));
    }
    // A new item inherits the producer the goods list is narrowed to, with its discount and
    // warranty on parts.
    if (OknoModulu* lista = OtwarteOkno(OknoListy::FormListaTowarow)) {
        const QVariant producent = lista->wartosc(kTowaryLista);
        if (maKlucz(producent)) {
            db::DataSet& p = *Modul_bazy->ADSProducent;
            pole("ProducentID").setValue(producent.toLongLong());
            const QVariant rabat =
                p.lookup(QStringLiteral("Id"), producent, QStringLiteral("RabatNaCzesci"));
            const QVariant gw =
                p.lookup(QStringLiteral("Id"), producent, QStringLiteral("GwarNaCzesci"));
            // A null lookup leaves the field unchanged here, whereas ProducentClick writes 0
            // instead.
            if (!rabat.isNull()) pole("RabatProducenta").setValue(rabat);
            if (!gw.isNull()) pole("GwProducenta").setValue(gw);
        }
    }
}

void TFormTowar::showEvent(QShowEvent* e) {
    // A null Typ is shown as goods, and is written as 0 only when the row is being edited.
    const int typ = pole("Typ").isNull() ? 0 : pole("Typ").asInteger();
    (typ == 1 ? ui_->RadioButtonUsluga : ui_->RadioButtonTowar)->setChecked(true);
    // An item without a kind shows "Towar" chosen, and is saved as one.
    if (pole("Typ").isNull() && towary().editing()) Bezpiecznie([] { pole("Typ").setAsInteger(0); });
    RecordWindow::showEvent(e);
}

bool TFormTowar::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn && o == ui_->DBRadioGroupTyp)
        (ui_->RadioButtonUsluga->isChecked() ? ui_->RadioButtonUsluga : ui_->RadioButtonTowar)
            ->setFocus();
    return RecordWindow::eventFilter(o, e);
}

void TFormTowar::zapiszCene(const char* nazwa, const QVariant& v) {
    db::DataSet& ds = towary();
    // A computed price puts the row into edit state if it is not already in it.
    if (!ds.editing()) ds.edit();
    pole(nazwa).setValue(v);
}

void TFormTowar::CenaKatalogowaExit() {
    // Both editors are written to the record first so the fields read below hold what was just
    // typed.
    ui_->DBEditCenaKatalogowa->updateRecord();
    ui_->DBEditRabatProducenta->updateRecord();
    const db::Currency k = pole("CenaKatalogowa").asCurrency();
    // Both prices are derived from the same catalogue price: purchase price through the producer's
    // discount, sale price through the margin.
    zapiszCene("CenaZakupu", CenaZakupuTowaru(k, pole("RabatProducenta").asFloat()).toDouble());
    zapiszCene("CenaSprzedazy", CenaSprzedazyTowaru(k, pole("Marza").asFloat()).toDouble());
}

void TFormTowar::MarzaExit() {
    ui_->DBEditMarza->updateRecord();
    zapiszCene("CenaSprzedazy",
               CenaSprzedazyTowaru(pole("CenaKatalogowa").asCurrency(), pole("Marza").asFloat())
                   .toDouble());
}

void TFormTowar::CenaZakupuExit() {
    ui_->DBEditCenaZakupu->updateRecord();
    // Works backwards: the discount is recomputed from the catalogue and purchase prices.
    zapiszCene("RabatProducenta", RabatZCenyZakupu(pole("CenaKatalogowa").asCurrency(),
                                                   pole("CenaZakupu").asCurrency()));
}

void TFormTowar::CenaSprzedazyExit() {
    ui_->DBEditCenaSprzedazy->updateRecord();
    zapiszCene("Marza", MarzaZCenySprzedazy(pole("CenaKatalogowa").asCurrency(),
                                            pole("CenaSprzedazy").asCurrency()));
}

void TFormTowar::odmowa(int o, QWidget* przy) {
    // The error hint is shown for 3000 ms beside the widget, which then takes the focus.
    ui().balloonHint(przy, RodzajDymka::Blad, QStringLiteral("Błąd"),
                     TekstOdmowyTowaru(static_cast<OdmowaTowaru>(o)), 3000);
    przy->setFocus();
}

bool TFormTowar::KodTowaruExit() {
    ui_->DBEditKodTowaru->updateRecord();
    const QString kod = pole("KodTowaru").asString();
    OdmowaTowaru o = OdmowaTowaru::Brak;
    // The length is checked first; the duplicate lookup runs only for a non-empty code that
    // differs from the one remembered at creation.
    if (kod.size() > kDlugoscKoduTowaru)
        o = OdmowaTowaru::KodZaDlugi;
    else if (kod != kod_ && !kod.isEmpty() && KodTowaruIstnieje(kod))
        o = OdmowaTowaru::KodIstnieje;
    if (o == OdmowaTowaru::Brak) return true;
    odmowa(int(o), ui_->DBEditKodTowaru);
    return false;
}

void TFormTowar::ProducentClick() {
    const QVariant p = ui_->JvDBLookupComboProducent->KeyValue();
    // Only a new item with a valid producer key takes the producer's terms.
    if (!nowy() || !maKlucz(p)) return;
    // A non-zero Typ counts as a service and picks the service discount and warranty fields
    // instead of the parts ones.
    const bool usluga = !pole("Typ").isNull() && pole("Typ").asInteger() != 0;
    db::DataSet& ds = *Modul_bazy->ADSProducent;
    const QVariant rabat =
        ds.lookup(QStringLiteral("Id"), p,
                  usluga ? QStringLiteral("RabatNaUslugi") : QStringLiteral("RabatNaCzesci"));
    const QVariant gw =
        ds.lookup(QStringLiteral("Id"), p,
                  usluga ? QStringLiteral("GwarNaUslugi") : QStringLiteral("GwarNaCzesci"));
    // A missing value becomes 0, so the previous producer's terms do not stay behind.
    pole("RabatProducenta").setValue(rabat.isNull() ? QVariant(0) : rabat);
    pole("GwProducenta").setValue(gw.isNull() ? QVariant(0) : gw);
}

void TFormTowar::RodzajKasyEnter() {
    db::DataSet& modele = *Modul_bazy->ADSTypKasyAll;
    const QVariant p = ui_->JvDBLookupComboProducent->KeyValue();
    if (maKlucz(p)) {
        // For example producer key 42 gives the filter "ProducentID = 42".
        modele.setFilter(QStringLiteral("ProducentID = %1").arg(p.toLongLong()));
        modele.setFiltered(true);
    } else {
        modele.setFiltered(false);
    }
}

void TFormTowar::RodzajKasyExit() {
    db::DataSet& modele = *Modul_bazy->ADSTypKasyAll;
    const QVariant k = ui_->JvDBLookupComboRodzajKasy->KeyValue();
    if (maKlucz(k)) {
        const QVariant p = modele.lookup(QStringLiteral("ID"), k, QStringLiteral("ProducentID"));
        // A model with no producer leaves ProducentID as it is.
        if (!p.isNull()) pole("ProducentID").setValue(p);
    }
}

void TFormTowar::RodzajChange() {
    const QVariant k = ui_->JvDBLookupComboRodzaj->KeyValue();
    // Outside edit or insert state the row is left untouched.
    if (!towary().editing()) return;
    if (maKlucz(k)) {
        pole("Nazwa").setValue(Modul_bazy->ADSRTowaru->lookup(QStringLiteral("IDRodzTowaru"), k,
                                                              QStringLiteral("Nazwa")));
        // Choosing a kind also marks the item as a service and checks the matching radio button.
        pole("Typ").setAsInteger(1);
        ui_->RadioButtonUsluga->setChecked(true);
    } else {
        // Clearing the kind restores the name remembered when the window was created.
        pole("Nazwa").setAsString(nazwa_);
    }
}

void TFormTowar::TypClick(int typ) {
    db::DataSet& ds = towary();
    if (!ds.editing()) ds.edit();
    pole("Typ").setAsInteger(typ);
}

void TFormTowar::checkBeforeSave() {
    const QString kod = pole("KodTowaru").asString();
    const OdmowaTowaru o =
        SprawdzTowar(kod, pole("Nazwa").asString(), pole("VatID").value(), kod != kod_);
    if (o != OdmowaTowaru::Brak) {
        // The hint is placed at the widget matching the refusal: name memo, VAT lookup, otherwise
        // the code editor.
        QWidget* przy = o == OdmowaTowaru::BrakNazwy ? static_cast<QWidget*>(ui_->DBMemoNazwa)
                        : o == OdmowaTowaru::BrakVat
                            ? static_cast<QWidget*>(ui_->JvDBLookupComboVAT)
                            : ui_->DBEditKodTowaru;
        odmowa(int(o), przy);
        Przerwij();
    }
    // A new item under automatic numbering also calls Przerwij when NumerujKodTowaru refuses the
    // code.
    if (nowy() && NumeracjaTowarowAutomatyczna() && !NumerujKodTowaru(kod)) Przerwij();
}

void TFormTowar::postRecord() {
    db::DataSet& ds = towary();
    // A row not in edit or insert state has nothing to write.
    if (!ds.editing()) return;
    // The uniqueness is tested again where the row is written: a new code (the automatic one
    // too) or a changed one, so two workstations never store one code.
    db::Transakcja t(PolaczenieGlowne());
    const QString kod = pole("KodTowaru").asString();
    if ((nowy() || kod != kod_) && KodTowaruIstnieje(kod)) {
        odmowa(int(OdmowaTowaru::KodIstnieje), ui_->DBEditKodTowaru);
        Przerwij();
    }
    // Controls stay disabled through the post; they are re-enabled here only when post throws,
    // otherwise by afterSave after the requery.
    ds.disableControls();
    try {
        ds.post();
    } catch (...) {
        ds.enableControls();
        throw;
    }
    t.commit();
    // The key is read after the post, so a new row's IDTowaru is available to afterSave and to
    // zapisanyTowar.
    id_ = ds.fieldByName(QStringLiteral("IDTowaru")).asLargeInt();
}

void TFormTowar::afterSave() {
    db::DataSet& ds = towary();
    // After the requery, locate returns the grid to the saved item before the controls are
    // switched back on.
    ds.requery();
    ds.locate(QStringLiteral("IDTowaru"), id_);
    ds.enableControls();
}

qint64 PokazTowar(QWidget* owner) {
    // A fresh window each time: its creation reads the code and the defaults of this item.
    delete FormTowar.data();
    FormTowar = new TFormTowar(owner);
    QPointer<TFormTowar> okno = FormTowar;
    qint64 id = 0;
    try {
        // The local QPointer is checked after the modal run in case the window was destroyed
        // during it; otherwise only an accepted dialog returns the saved key.
        if (list::runModal(*okno) == QDialog::Accepted && okno) id = okno->zapisanyTowar();
    } catch (...) {
        // The window is deleted on both the normal and the exception path.
        delete okno.data();
        throw;
    }
    delete okno.data();
    return id;
}

void ZarejestrujTowar() {
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormTowar"), [](QWidget* owner, const QVariantList& args) -> QVariant {
            TModul_bazy& m = *Modul_bazy;
            m.OtworzBazy({m.ADSTowary});
            db::DataSet& ds = towary();
            // Missing arguments read as 0 and false, so an empty list inserts: {17, false} edits
            // item 17, {0, false} or {17, true} inserts.
            const qint64 id = args.value(0).toLongLong();
            if (args.value(1).toBool() || id <= 0) {
                ds.insert();
            } else {
                // An item that is not found returns 0 without opening a window.
                if (!ds.locate(QStringLiteral("IDTowaru"), id)) return QVariant(0);
                ds.edit();
            }
            try {
                return QVariant(PokazTowar(owner));
            } catch (...) {
                // An exception leaves no row stuck in edit or insert state.
                if (ds.editing()) ds.cancel();
                throw;
            }
        });
}

}  // namespace rpr
