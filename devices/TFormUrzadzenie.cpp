/*
 * The device record window binds its edits and lookup combos to the current row of ADSUrzadzenia
 * and opens the datasets those combos look up in. It keeps enabled states, address labels and
 * derived dates in step as the user moves between controls. ExecuteForm runs Przygotuj to lift the
 * list's filter and insert or edit the row, then the modal loop, then Zakoncz to cancel any
 * unsaved edit, restore the filter, requery and reposition. Saving goes through checkBeforeSave
 * and then postRecord, and the open device list is shared through a file-level pointer set by
 * UstawListeUrzadzen.
 */
#include "devices/TFormUrzadzenie.h"

#include <QAction>
#include <QFocusEvent>

#include "core/UiServices.h"
#include "core/Uprawnienia.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/OknaListy.h"
#include "core/moduly/TModul_bazy.h"
#include "devices/Dialogi.h"
#include "devices/ListaUrzadzen.h"
#include "devices/TFormNowyModelUrzadzenia.h"
#include "devices/TFormNowyRodzajUrzadzenia.h"
#include "devices/TFormRodzUrzadzen.h"
#include "devices/Wybor.h"
#include "shell/WindowRegistry.h"
#include "shell/list/FocusLeave.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "ui_TFormUrzadzenie.h"

namespace rpr {

QPointer<TFormUrzadzenie> FormUrzadzenie;

namespace {

// The device list window registered through UstawListeUrzadzen, or null. When it is set, Przygotuj
// and Zakoncz switch its filter instead of the dataset's own.
ListaUrzadzen* g_lista = nullptr;

db::Field& pole(db::DataSet* ds, const char* nazwa) {
    return ds->fieldByName(QString::fromLatin1(nazwa));
}

// Null, empty text and "0" all count as no value, so an id of 0 in a combo or field is treated as
// unset. Example: QVariant(0) gives toString "0", so the result is true.
bool pusty(const QVariant& v) {
    return v.isNull() || v.toString().isEmpty() || v.toString() == QLatin1String("0");
}

// "Ulica NrDomu/NrLokalu, KodPocztowy Miasto" of the current row (its calculated UlicaNr).
QString adres(db::DataSet* ds) {
    // A closed dataset or one with no rows gives empty text. The outer trimmed drops the trailing
    // space when the city is empty, but the ", " after the street stays unless it falls at the
    // very end.
    if (!ds->active() || ds->isEmpty()) return {};
    return (pole(ds, "UlicaNr").asString().trimmed() + QStringLiteral(", ") +
            pole(ds, "KodPocztowy").asString() + QLatin1Char(' ') + pole(ds, "Miasto").asString())
        .trimmed();
}

// Display fields are separated by semicolons. Giving a width string also turns on the column
// header of the drop-down, so an empty width string leaves the header as it was.
void ustawCombo(TQVDBLookupCombo* c, db::DataSource* lista, const QString& klucz,
                const QString& pola, const QString& szerokosci = {}) {
    c->setLookupSource(lista);
    c->setLookupField(klucz);
    c->setLookupDisplay(pola);
    if (!szerokosci.isEmpty()) {
        c->setDisplayFieldsHeader(true);
        c->setDropDownLookupWidth(szerokosci);
    }
}

// Shows an error balloon at the control for 10 seconds and gives it the focus. Przerwij is called
// last, after the balloon and the focus are already in place.
void dymek(QWidget* przy, const QString& tekst) {
    ui().balloonHint(przy, RodzajDymka::Blad, QStringLiteral("Błąd"), tekst, 10000);
    przy->setFocus();
    Przerwij();
}

}  // namespace

ListaUrzadzen* OtwartaListaUrzadzen() {
    return g_lista;
}

void UstawListeUrzadzen(ListaUrzadzen* lista) {
    g_lista = lista;
}

TFormUrzadzenie::TFormUrzadzenie(QWidget* parent)
    : RecordWindow(parent), ui_(std::make_unique<Ui::TFormUrzadzenie>()) {
    ui_->setupUi(this);
    TModul_bazy& m = *Modul_bazy;
    // The tables are opened before any control is bound to their sources.
    OtworzTabele();
    db::DataSource* src = m.DSUrzadzenia;
    ui_->DBEditNrSeryjny->setDataSource(src);
    ui_->DBEditNrSeryjny->setDataField(QStringLiteral("NrSeryjny"));
    const std::pair<db::DBDateEdit*, const char*> daty[] = {
        {ui_->DBDateEditDataSprzedazy, "DataSprzedazy"},
        {ui_->DBDateEditDataKoncaGwarancji, "DataKoncaGwarancji"},
        {ui_->DBDateEditDataOstPrzegladu, "DataOstPrzeglad"},
        {ui_->DBDateEditDataNastPrzegladu, "DataNastPrzegl"}};
    for (const auto& [edit, nazwa] : daty) {
        edit->setDataSource(src);
        edit->setDataField(QString::fromLatin1(nazwa));
    }
    ui_->JvDBSpinEditOkresGwarancji->setDataSource(src);
    ui_->JvDBSpinEditOkresGwarancji->setDataField(QStringLiteral("OkresGwarancji"));
    ui_->JvDBSpinEditCoIlePrzeglad->setDataSource(src);
    ui_->JvDBSpinEditCoIlePrzeglad->setDataField(QStringLiteral("CoIlePrzeglad"));
    ui_->DBMemoUwagi->setDataSource(src);
    ui_->DBMemoUwagi->setDataField(QStringLiteral("Uwagi"));

    // The kind combo gets a lookup list only and no data field. Its value is set from RodzajID in
    // Pokaz and by the kind pickers.
    ustawCombo(ui_->RxDBLookupComboRodzajUrzadzeniaEdit, m.DSRodzUrzadz, QStringLiteral("ID"),
               QStringLiteral("Nazwa"));
    ustawCombo(ui_->RxDBLookupComboModelUrzadzEdit, m.DSModUrzR, QStringLiteral("ID"),
               QStringLiteral("Nazwa"), QStringLiteral(";"));
    ustawCombo(ui_->RxDBLookupComboSerw1Edit, m.DSSerw, QStringLiteral("ID"),
               QStringLiteral("Reparant"));
    ui_->RxDBLookupComboSerw1Edit->setDisplayEmpty(QStringLiteral("Brak reparanta"));
    // The taxpayer drop-down shows code, name and NIP, with widths 90 and 380 for the first two
    // columns.
    ustawCombo(ui_->cbPodatnikEdit, m.DSFirmyALL, QStringLiteral("Id"),
               QStringLiteral("Kodfirmy;NazwaFirmy;Nip"), QStringLiteral("90;380;"));
    ui_->cbPodatnikEdit->setDisplayEmpty(QStringLiteral("Wybierz firmę"));
    ui_->cbPodatnikEdit->setDropDownWidth(600);
    ustawCombo(ui_->cbMInstEdit, m.DSMInstalF, QStringLiteral("Id"),
               QStringLiteral("KodMInst;Nazwa"), QStringLiteral("80;"));
    ui_->cbMInstEdit->setDropDownWidth(400);
    ustawCombo(ui_->JvDBLookupComboTrybPrzegladowEdit, m.DSTrybZaw, QStringLiteral("ID"),
               QStringLiteral("Tryb"));
    // When the preferences window is open and ChBAutoMIEdit is set, places are shown by name,
    // street and city instead of by code and name.
    if (OknoModulu* pref = OtwarteOkno(OknoListy::FormPreferencje);
        pref && pref->wartosc(QStringLiteral("ChBAutoMIEdit")).toBool()) {
        ui_->cbMInstEdit->setLookupDisplay(QStringLiteral("Nazwa;UlicaNr;Miasto"));
        ui_->cbMInstEdit->setDropDownLookupWidth(QStringLiteral("230;150;"));
    }
    // Each of these four combos takes its filter mode and delay from the two named preference
    // controls.
    for (const auto& [c, radio, opoznienie] :
         {std::tuple{ui_->RxDBLookupComboRodzajUrzadzeniaEdit, "RadioButtonUrzadzeniaF",
                     "DelayUrzadzeniaEdit"},
          std::tuple{ui_->cbPodatnikEdit, "RadioButtonPodatnicyF", "DelayPodatnicyEdit"},
          std::tuple{ui_->RxDBLookupComboModelUrzadzEdit, "RadioButtonModeleKasF",
                     "DelayModeleKasEdit"},
          std::tuple{ui_->cbMInstEdit, "RadioButtonMInstalF", "DelayMInstalEdit"}})
        UstawFiltrZPreferencji(c, QString::fromLatin1(radio), QString::fromLatin1(opoznienie));
    // These five combos write their key straight into the device row. The kind is not among them.
    const std::pair<TQVDBLookupCombo*, const char*> pola[] = {
        {ui_->RxDBLookupComboModelUrzadzEdit, "ModelID"},
        {ui_->RxDBLookupComboSerw1Edit, "OpiekunID"},
        {ui_->cbPodatnikEdit, "FirmaID"},
        {ui_->cbMInstEdit, "OddzialID"},
        {ui_->JvDBLookupComboTrybPrzegladowEdit, "TrybZawiadOPrzID"}};
    for (const auto& [c, nazwa] : pola) {
        c->setDataSource(src);
        c->setDataField(QString::fromLatin1(nazwa));
    }

    // Actions beside the combos; their keys work in their combo.
    auto wlasna = [](QAbstractButton* b, const char* nazwa, std::function<void()> run) {
        // Every handler runs inside Bezpiecznie, and the action is found later by the name given
        // here.
        list::buttonAction(b, QString::fromLatin1(nazwa),
                           [run = std::move(run)] { Bezpiecznie(run); });
    };
    wlasna(ui_->btnRodzajeUrzadzen, "AcRodzajeUrzadzen", [this] { AcRodzajeUrzadzenExecute(); });
    wlasna(ui_->btnInsertRodzajUrzadzenia, "AcInsertRodzajUrzadzenia",
           [this] { AcInsertRodzajUrzadzeniaExecute(); });
    wlasna(ui_->btnInsertNowyModel, "AcInsertNowyModel", [this] { AcInsertNowyModelExecute(); });
    // The four picker actions are tied to the registered window each one opens. zablokujPodatnika
    // and UstawAkcjeMInstal later look these actions up by the same names.
    PodlaczWybor(ui_->btnUprawnienia, QStringLiteral("ActionUprawnienia"),
                 QStringLiteral("TFormReparanci"),
                 [this] { Bezpiecznie([this] { ActionUprawnieniaExecute(); }); });
    PodlaczWybor(ui_->btnFirmyEdit, QStringLiteral("ActionFirmyEdit"),
                 QStringLiteral("TFormListaFirm"),
                 [this] { Bezpiecznie([this] { ActionFirmyEditExecute(); }); });
    PodlaczWybor(ui_->btnInsertMinst, QStringLiteral("ActionInsertMinst"),
                 QStringLiteral("TFormMInstalacji"),
                 [this] { Bezpiecznie([this] { ActionInsertMinstExecute(); }); });
    PodlaczWybor(ui_->btnPoprawMInstalacji, QStringLiteral("ActionPoprawMInstalacjiedit"),
                 QStringLiteral("TFormMInstalacji"),
                 [this] { Bezpiecznie([this] { ActionPoprawMInstalacjieditExecute(); }); });
    // Keys work only while their combo has the focus: F3 opens a list, Insert adds a record and F2
    // edits the place. The actions are found by object name, so they must already exist from the
    // calls above.
    const std::tuple<const char*, QWidget*, QKeySequence> skroty[] = {
        {"AcRodzajeUrzadzen", ui_->RxDBLookupComboRodzajUrzadzeniaEdit, QKeySequence(Qt::Key_F3)},
        {"AcRodzajeUrzadzen", ui_->RxDBLookupComboModelUrzadzEdit, QKeySequence(Qt::Key_F3)},
        {"AcInsertRodzajUrzadzenia", ui_->RxDBLookupComboRodzajUrzadzeniaEdit,
         QKeySequence(Qt::Key_Insert)},
        {"AcInsertNowyModel", ui_->RxDBLookupComboModelUrzadzEdit, QKeySequence(Qt::Key_Insert)},
        {"ActionUprawnienia", ui_->RxDBLookupComboSerw1Edit, QKeySequence(Qt::Key_F3)},
        {"ActionFirmyEdit", ui_->cbPodatnikEdit, QKeySequence(Qt::Key_F3)},
        {"ActionInsertMinst", ui_->cbMInstEdit, QKeySequence(Qt::Key_Insert)},
        {"ActionPoprawMInstalacjiedit", ui_->cbMInstEdit, QKeySequence(Qt::Key_F2)}};
    for (const auto& [nazwa, gdzie, klawisz] : skroty)
        list::keyInControl(gdzie, klawisz, findChild<QAction*>(QString::fromLatin1(nazwa)));

    ui_->RxDBLookupComboRodzajUrzadzeniaEdit->OnChange = [this] {
        Bezpiecznie([this] { RodzajChange(); });
    };
    ui_->cbPodatnikEdit->OnChange = [this] { Bezpiecznie([this] { ZmianaPodatnika(); }); };
    ui_->cbMInstEdit->OnChange = [this] { Bezpiecznie([this] { ZmianaMiejsca(); }); };
    // Changing the inspection interval enables or disables the inspection controls at once, not
    // only when the focus leaves.
    connect(ui_->JvDBSpinEditCoIlePrzeglad, &QDoubleSpinBox::valueChanged, this,
            [this] { UstawPrzeglady(); });
    // Leaving the owner combo may ask to confirm the change. Leaving the sale date derives the
    // warranty end, and leaving the last inspection or the interval derives the next inspection.
    list::whenFocusLeaves(ui_->cbPodatnikEdit, [this] { PodatnikExit(); });
    list::whenFocusLeaves(ui_->DBDateEditDataSprzedazy, [this] { DataSprzedazyExit(); });
    list::whenFocusLeaves(ui_->DBDateEditDataOstPrzegladu, [this] { PrzegladExit(); });
    list::whenFocusLeaves(ui_->JvDBSpinEditCoIlePrzeglad, [this] { PrzegladExit(); });

    saveErrorText.clear();
    // Ties the save and cancel buttons to the device source, so saving runs checkBeforeSave and
    // then postRecord.
    setUpRecord(src, ui_->btnZapisz, ui_->btnAnuluj);
    resize(640, sizeHint().height());
    // A device opened from the taxpayer list keeps its owner.
    if (WindowRegistry::global().instance(QStringLiteral("TFormListaFirm"))) zablokujPodatnika(true);
}

TFormUrzadzenie::~TFormUrzadzenie() = default;

TQVDBLookupCombo* TFormUrzadzenie::combo(const char* nazwa) const {
    return findChild<TQVDBLookupCombo*>(QString::fromLatin1(nazwa));
}

TablicaTabel TabeleUrzadzenia() {
    TModul_bazy& m = *Modul_bazy;
    return {m.ADSUrzadzenia, m.ADSRodzUrzadz, m.ADSModUrzR, m.ADSFirmyAll, m.ADSMInstalF,
            m.ADSMInstUrz,   m.ADSMInstalAll, m.ADSSerw,    m.ADSFirmyUrz, m.ADSTrybZaw};
}

void TFormUrzadzenie::OtworzTabele() {
    Modul_bazy->OtworzBazy(TabeleUrzadzenia());
}

// --- ExecuteForm

int TFormUrzadzenie::ExecuteForm(int cmdType, bool czyPrint, const QVariant& wlasciciel) {
    // The three steps must run in this order. Zakoncz reads cmdType_, filtr_ and urzadzenie_,
    // which Przygotuj stores.
    Przygotuj(cmdType, wlasciciel);
    const int wynik = exec();
    Zakoncz(wynik, czyPrint);
    return wynik;
}

void TFormUrzadzenie::zablokujPodatnika(bool zablokuj) {
    // The owner list action also needs TFormListaFirm to offer an Execute pick. The action is
    // looked up by the name it got in the constructor.
    ui_->cbPodatnikEdit->setEnabled(!zablokuj && PrawaUzytkownika.CanEdit);
    findChild<QAction*>(QStringLiteral("ActionFirmyEdit"))
        ->setEnabled(!zablokuj && PrawaUzytkownika.CanEdit &&
                     WindowRegistry::global().hasPick(QStringLiteral("TFormListaFirm"),
                                                      QStringLiteral("Execute")));
}

void TFormUrzadzenie::Przygotuj(int cmdType, const QVariant& wlasciciel) {
    db::DataSet* urz = Modul_bazy->ADSUrzadzenia;
    cmdType_ = cmdType;
    // The window outlives one call: the lock is the caller's or the open taxpayer list's.
    zablokujPodatnika(!pusty(wlasciciel) ||
                      WindowRegistry::global().instance(QStringLiteral("TFormListaFirm")));
    // The current device's id is taken before the filter is lifted, so the same row can be found
    // again afterwards. An empty dataset gives null, and then no locate is done.
    urzadzenie_ = urz->isEmpty() ? QVariant() : pole(urz, "ID").value();
    // The filter state is saved so that Zakoncz can put it back. It is the list's own switch when
    // a list is registered, and otherwise the dataset's.
    if (ListaUrzadzen* l = OtwartaListaUrzadzen()) {
        filtr_ = l->filtrWlaczony();
        l->ustawFiltr(false);
    } else {
        filtr_ = urz->filtered();
        urz->setFiltered(false);
    }
    if (!urzadzenie_.isNull()) urz->locate(QStringLiteral("ID"), urzadzenie_);
    // Any cmdType other than 0 edits the located row and skips every default.
    if (cmdType != 0) {
        urz->edit();
        return;
    }
    urz->insert();
    pole(urz, "Status").setAsInteger(1);
    OknoModulu* pref = OtwarteOkno(OknoListy::FormPreferencje);
    // The inspection mode id is the preference's index plus one. Example: index 0 gives id 1, and
    // with no preferences window open it is also 1.
    const int tryb =
        (pref ? pref->wartosc(QStringLiteral("CBoxTrybPrzegladowEdit")).toInt() : 0) + 1;
    pole(urz, "TrybZawiadOPrzID").setAsInteger(tryb);
    // An owner given by the caller is written only into a new device. In edit mode the row keeps
    // its own FirmaID.
    if (!pusty(wlasciciel)) pole(urz, "FirmaID").setValue(wlasciciel);
}

void TFormUrzadzenie::Zakoncz(int wynik, bool czyPrint) {
    TModul_bazy& m = *Modul_bazy;
    db::DataSet* urz = m.ADSUrzadzenia;
    // A row still in edit or insert here was not saved, so it is cancelled.
    if (urz->editing()) Bezpiecznie([urz] { urz->cancel(); });
    // After OK the saved row's ID is used, which is the new one after an insert. Otherwise the
    // device from before the call is used, or null for an insert that was cancelled.
    QVariant id = urzadzenie_;
    if (wynik == QDialog::Accepted && !urz->isEmpty()) {
        id = pole(urz, "ID").value();
        if (czyPrint)
            WindowRegistry::global().run(QStringLiteral("TFormWydrukiUrzadzen"), nullptr, {id});
    }
    if (ListaUrzadzen* l = OtwartaListaUrzadzen()) {
        // After an insert, a list that is showing its terms page switches with pokazKartoteke
        // before its filter is restored.
        if (cmdType_ == 0 && l->stronaTerminow()) l->pokazKartoteke();
        l->ustawFiltr(filtr_);
    }
    // The three datasets are requeried and the device located again, inside Bezpiecznie so that a
    // failure here does not escape Zakoncz.
    Bezpiecznie([&] {
        for (db::DataSet* ds :
             {static_cast<db::DataSet*>(m.ADSUrzadzenia), static_cast<db::DataSet*>(m.ADSMInstUrz),
              static_cast<db::DataSet*>(m.ADSFirmyUrz)})
            if (ds->active()) ds->requery();
        if (!id.isNull()) urz->locate(QStringLiteral("ID"), id);
    });
}

// --- Showing

void TFormUrzadzenie::showEvent(QShowEvent* e) {
    RecordWindow::showEvent(e);
    // pokazany_ is never reset in this code, so Pokaz runs only on the first show of this window
    // object.
    if (pokazany_) return;
    pokazany_ = true;
    Bezpiecznie([this] { Pokaz(); });
}

void TFormUrzadzenie::Pokaz() {
    TModul_bazy& m = *Modul_bazy;
    db::DataSet* urz = m.ADSUrzadzenia;
    // With a model set, the unbound kind combo gets its value from the row's RodzajID. The kinds
    // dataset is moved to that kind.
    if (!pusty(pole(urz, "ModelID").value())) {
        const QVariant rodzaj = pole(urz, "RodzajID").value();
        if (!rodzaj.isNull()) {
            m.ADSRodzUrzadz->locate(QStringLiteral("ID"), rodzaj);
            ui_->RxDBLookupComboRodzajUrzadzeniaEdit->setKeyValue(rodzaj);
            // The models now list this kind's: the model's text is read again from them.
            ui_->RxDBLookupComboModelUrzadzEdit->setLookupSource(m.DSModUrzR);
        }
    }
    // podatnik_ becomes the baseline that PodatnikExit compares against. The places of the owner
    // are open only while there is an owner.
    m.ADSFirmyAll->setSort(QStringLiteral("Kodfirmy"));
    podatnik_ = pole(urz, "FirmaID").value();
    if (!pusty(podatnik_)) {
        m.ADSFirmyAll->locate(QStringLiteral("Id"), podatnik_);
        m.OtworzBazy({m.ADSMInstalF});
    } else {
        m.ADSMInstalF->close();
    }
    // The date a change is measured against, once: later activations (after a picker) keep it.
    dataOstPrzy_ = SerialDaty(pole(urz, "DataOstPrzeglad").value());
    // UstawPrzeglady and UstawModel come first. ZmianaPodatnika fills the owner labels and,
    // through ZmianaMiejsca, the place label, and UstawAkcjeMInstal then opens the places or
    // closes them.
    UstawPrzeglady();
    UstawModel();
    ZmianaPodatnika();
    UstawAkcjeMInstal();
}

// --- Rules

void TFormUrzadzenie::UstawPrzeglady() {
    // The inspection controls need an interval above 0 and edit rights. Example: with an interval
    // of 0, the dates and the mode are disabled.
    const bool wl = ui_->JvDBSpinEditCoIlePrzeglad->value() > 0 && PrawaUzytkownika.CanEdit;
    ui_->DBDateEditDataOstPrzegladu->setEnabled(wl);
    ui_->DBDateEditDataNastPrzegladu->setEnabled(wl);
    ui_->JvDBLookupComboTrybPrzegladowEdit->setEnabled(wl);
}

void TFormUrzadzenie::RodzajChange() {
    const QVariant rodzaj = ui_->RxDBLookupComboRodzajUrzadzeniaEdit->KeyValue();
    // Locating the kind moves the models list to that kind's models, after which UstawModel
    // updates the model controls.
    if (!pusty(rodzaj)) Modul_bazy->ADSRodzUrzadz->locate(QStringLiteral("ID"), rodzaj);
    UstawModel();
}

void TFormUrzadzenie::UstawModel() {
    // A model can be chosen or added only once a kind is set. Adding also needs the insert right.
    const bool rodzaj = !pusty(ui_->RxDBLookupComboRodzajUrzadzeniaEdit->KeyValue());
    ui_->RxDBLookupComboModelUrzadzEdit->setEnabled(rodzaj && PrawaUzytkownika.CanEdit);
    findChild<QAction*>(QStringLiteral("AcInsertNowyModel"))
        ->setEnabled(rodzaj && PrawaUzytkownika.CanEdit && PrawaUzytkownika.CanInsert);
}

void TFormUrzadzenie::UstawAkcjeMInstal() {
    TModul_bazy& m = *Modul_bazy;
    const bool zarejestrowane = WindowRegistry::global().hasPick(QStringLiteral("TFormMInstalacji"),
                                                                 QStringLiteral("Execute"));
    const bool podatnik = !pusty(ui_->cbPodatnikEdit->KeyValue());
    // The places dataset is opened or closed to follow the owner combo. Both place actions need an
    // owner and a TFormMInstalacji picker that offers Execute.
    if (podatnik)
        m.OtworzBazy({m.ADSMInstalF});
    else
        m.ADSMInstalF->close();
    findChild<QAction*>(QStringLiteral("ActionInsertMinst"))
        ->setEnabled(podatnik && zarejestrowane && PrawaUzytkownika.CanInsert);
    findChild<QAction*>(QStringLiteral("ActionPoprawMInstalacjiedit"))
        ->setEnabled(podatnik && zarejestrowane && PrawaUzytkownika.CanEdit);
}

void TFormUrzadzenie::ZmianaMiejsca() {
    const bool miejsce = !pusty(ui_->cbMInstEdit->KeyValue());
    const bool zarejestrowane = WindowRegistry::global().hasPick(QStringLiteral("TFormMInstalacji"),
                                                                 QStringLiteral("Execute"));
    findChild<QAction*>(QStringLiteral("ActionPoprawMInstalacjiedit"))
        ->setEnabled(miejsce && zarejestrowane && PrawaUzytkownika.CanEdit);
    db::DataSet* miejsca = Modul_bazy->ADSMInstalF;
    // The address label is filled only when the place is set, the places are open and the id is
    // found in them. In every other case it is cleared.
    if (miejsce && miejsca->active() &&
        miejsca->locate(QStringLiteral("Id"), ui_->cbMInstEdit->KeyValue()))
        ui_->LabelAdresMInst->setText(adres(miejsca));
    else
        ui_->LabelAdresMInst->clear();
}

void TFormUrzadzenie::ZmianaPodatnika() {
    const QVariant p = ui_->cbPodatnikEdit->KeyValue();
    db::DataSet* firmy = Modul_bazy->ADSFirmyAll;
    // An owner that is missing or not found clears both labels and the place key. The call to
    // ZmianaMiejsca at the end then clears the place's address too.
    if (pusty(p) || !firmy->locate(QStringLiteral("Id"), p)) {
        ui_->LabelNipFirmy->clear();
        ui_->LabelAdresFirmy->clear();
        ui_->cbMInstEdit->setKeyValue(QVariant());
    } else {
        ui_->LabelNipFirmy->setText(pole(firmy, "Nip").asString());
        ui_->LabelAdresFirmy->setText(adres(firmy));
    }
    ZmianaMiejsca();
}

void TFormUrzadzenie::PodatnikExit() {
    const QVariant teraz = ui_->cbPodatnikEdit->KeyValue();
    // The question comes only when there was an earlier owner and the key changed, so a first pick
    // from empty passes with no question. Yes clears the device's place, while No or Cancel puts
    // the old owner back.
    if (!pusty(podatnik_) && teraz.toString() != podatnik_.toString()) {
        const int odp = ui().messageBox(
            QStringLiteral("Zamierzasz zmienić Firmę - Właściciela urządzenia\r\nPociągnie to za "
                           "sobą zmianę miejsca instalacji\r\nCzy na pewno chcesz to zrobić?"),
            QStringLiteral("Zmiana firmy"), mb::YesNoCancel | mb::IconQuestion);
        if (odp == mrYes)
            pole(Modul_bazy->ADSUrzadzenia, "OddzialID").clear();
        else
            ui_->cbPodatnikEdit->setKeyValue(podatnik_);
    }
    ZmianaPodatnika();
    UstawAkcjeMInstal();
    // The baseline moves to the value that was kept, so the next exit compares against it.
    podatnik_ = ui_->cbPodatnikEdit->KeyValue();
}

// `cel` of the edited device becomes `zrodlo` plus the months; empty without `zrodlo`.
static void UstawDatePo(const char* zrodlo, int miesiace, const char* cel) {
    db::DataSet* urz = Modul_bazy->ADSUrzadzenia;
    // Nothing is written unless the row is being edited or inserted. A result of 0 from
    // DataPoMiesiacach clears the target field.
    if (!urz->editing()) return;
    const double data = DataPoMiesiacach(pole(urz, zrodlo).value(), miesiace);
    if (data == 0)
        pole(urz, cel).clear();
    else
        pole(urz, cel).setAsDate(db::DataZSerialu(data));
}

void TFormUrzadzenie::DataSprzedazyExit() {
    // The edit's text is written into the field first, so UstawDatePo reads the new sale date and
    // not the stored one.
    ui_->DBDateEditDataSprzedazy->updateRecord();
    UstawDatePo("DataSprzedazy", static_cast<int>(ui_->JvDBSpinEditOkresGwarancji->value()),
                "DataKoncaGwarancji");
}

void TFormUrzadzenie::PrzegladExit() {
    ui_->DBDateEditDataOstPrzegladu->updateRecord();
    ui_->JvDBSpinEditCoIlePrzeglad->updateRecord();
    UstawDatePo("DataOstPrzeglad", static_cast<int>(ui_->JvDBSpinEditCoIlePrzeglad->value()),
                "DataNastPrzegl");
}

// --- Saving

void TFormUrzadzenie::checkBeforeSave() {
    db::DataSet* urz = Modul_bazy->ADSUrzadzenia;
    // Each save attempt starts with no history change. A missing model or serial number stops it
    // at the balloon.
    przeglad_.reset();
    if (pusty(pole(urz, "ModelID").value()))
        dymek(ui_->RxDBLookupComboModelUrzadzEdit, QStringLiteral("Brak modelu urządzenia"));
    if (pole(urz, "NrSeryjny").asString().trimmed().isEmpty())
        dymek(ui_->DBEditNrSeryjny, QStringLiteral("Brak numeru seryjnego"));
    const double teraz = SerialDaty(pole(urz, "DataOstPrzeglad").value());
    // An empty date when first shown gives 0 and no question. Clearing a date that was there
    // counts as a change. Yes adds a history entry, No corrects the last entry, and Cancel calls
    // Przerwij.
    if (dataOstPrzy_ != 0 && teraz != dataOstPrzy_) {
        const int odp = ui().messageBox(
            QStringLiteral(
                "Data ostatniego przeglądu zmieniła się!\r\nNaciśnij TAK, aby dodać nową "
                "pozycję w historii przeglądów kasy.\r\nNaciśnij NIE, aby poprawić ostatnią "
                "pozycję w historii przeglądów kasy.\r\nNaciśnij ANULUJ, jeżeli nie chcesz "
                "dokonywać poprawek i powrócić do edycji."),
            QStringLiteral("Zmiana daty przeglądu"), mb::YesNoCancel | mb::IconQuestion);
        if (odp == mrYes)
            przeglad_ = ZmianaPrzegladu::Dodaj;
        else if (odp == mrNo)
            przeglad_ = ZmianaPrzegladu::Popraw;
        else
            Przerwij();
    }
}

void TFormUrzadzenie::postRecord() {
    // An empty przeglad_ means the last-inspection date did not change.
    ZapiszUrzadzenie(*Modul_bazy, przeglad_);
}

// --- Pickers

void TFormUrzadzenie::AcRodzajeUrzadzenExecute() {
    const QVariant r = ui_->RxDBLookupComboRodzajUrzadzeniaEdit->KeyValue();
    const QVariant mo = ui_->RxDBLookupComboModelUrzadzEdit->KeyValue();
    // Empty keys are passed to the picker as 0.
    int rodzaj = pusty(r) ? 0 : r.toInt();
    int model = pusty(mo) ? 0 : mo.toInt();
    TFormRodzUrzadzen* okno = list::freshPicker(FormRodzUrzadzen, this);
    if (okno->Execute(rodzaj, model) != QDialog::Accepted) return;
    ui_->RxDBLookupComboModelUrzadzEdit->setFocus();
    // The kind is set and located before the model, so the model's key is looked up among that
    // kind's models and not the previous kind's.
    ui_->RxDBLookupComboRodzajUrzadzeniaEdit->setKeyValue(rodzaj);
    RodzajChange();
    ui_->RxDBLookupComboModelUrzadzEdit->setKeyValue(model);
}

void TFormUrzadzenie::AcInsertRodzajUrzadzeniaExecute() {
    Modul_bazy->OtworzBazy({Modul_bazy->ADSRodzUrzadz});
    const int id = EdytujWDialogu(FormNowyRodzajUrzadzenia, *Modul_bazy->ADSRodzUrzadz, true, this);
    // An id of 0 means the dialog ended without a new kind.
    if (id == 0) return;
    ui_->RxDBLookupComboRodzajUrzadzeniaEdit->setKeyValue(id);
    RodzajChange();
    ui_->RxDBLookupComboRodzajUrzadzeniaEdit->setFocus();
}

void TFormUrzadzenie::AcInsertNowyModelExecute() {
    Modul_bazy->OtworzBazy({Modul_bazy->ADSModUrzR});
    // The new model is added to the models of the kind current in ADSModUrzR. An id of 0 means it
    // was cancelled.
    const int id = EdytujWDialogu(FormNowyModelUrzadzenia, *Modul_bazy->ADSModUrzR, true, this);
    if (id == 0) return;
    ui_->RxDBLookupComboModelUrzadzEdit->setKeyValue(id);
    ui_->RxDBLookupComboModelUrzadzEdit->setFocus();
}

void TFormUrzadzenie::ActionUprawnieniaExecute() {
    WybierzDoCombo(ui_->RxDBLookupComboSerw1Edit, QStringLiteral("TFormReparanci"), this);
}

void TFormUrzadzenie::ActionFirmyEditExecute() {
    // The picker starts from the combo's display text, and a result of 0 means nothing was picked.
    const int id = WindowRegistry::global()
                       .pick(QStringLiteral("TFormListaFirm"), QStringLiteral("Execute"), this,
                             ui_->cbPodatnikEdit->DisplayValue())
                       .toInt();
    if (id == 0) return;
    ui_->cbPodatnikEdit->setKeyValue(id);
    ui_->cbPodatnikEdit->setFocus();
}

bool TFormUrzadzenie::ZnajdzPodatnika() {
    const QVariant p = ui_->cbPodatnikEdit->KeyValue();
    // On success this also leaves ADSFirmyAll on the owner's row. On failure a message is shown
    // and the result is false.
    if (!pusty(p) && Modul_bazy->ADSFirmyAll->locate(QStringLiteral("Id"), p)) return true;
    ui().messageBox(QStringLiteral("Brak firmy o tym kodzie"), QStringLiteral("Brak firmy"),
                    mb::Ok | mb::IconStop);
    return false;
}

void TFormUrzadzenie::ActionInsertMinstExecute() {
    if (!ZnajdzPodatnika()) return;
    Modul_bazy->OtworzBazy({Modul_bazy->ADSMInstalF});
    // A new place row is started before the TFormMInstalacji picker runs with 0. The combo changes
    // only for a nonzero id.
    Modul_bazy->ADSMInstalF->insert();
    const int id = WindowRegistry::global()
                       .pick(QStringLiteral("TFormMInstalacji"), QStringLiteral("Execute"), this, 0)
                       .toInt();
    if (id != 0) ui_->cbMInstEdit->setKeyValue(id);
}

void TFormUrzadzenie::ActionPoprawMInstalacjieditExecute() {
    // An empty owner returns with no message, while an owner that is not found shows
    // ZnajdzPodatnika's message.
    if (pusty(ui_->cbPodatnikEdit->KeyValue()) || !ZnajdzPodatnika()) return;
    db::DataSet* miejsca = Modul_bazy->ADSMInstalF;
    Modul_bazy->OtworzBazy({Modul_bazy->ADSMInstalF});
    if (miejsca->locate(QStringLiteral("Id"), ui_->cbMInstEdit->KeyValue())) {
        miejsca->edit();
        WindowRegistry::global().pick(QStringLiteral("TFormMInstalacji"), QStringLiteral("Execute"),
                                      this, ui_->cbMInstEdit->KeyValue());
    }
    // The places are requeried whether or not a place was found and edited.
    miejsca->requery();
}

}  // namespace rpr
