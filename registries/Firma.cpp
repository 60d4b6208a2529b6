/*
 * A taxpayer's record window on DSFirmyALL, with a read-only grid of the taxpayer's installation
 * places from ADSMInstalF. When focus leaves an editor, handlers fill dependent fields (tax office
 * from the NIP, post office from the town, town and regions from the postal code) and check the
 * company code for duplicates. The save hooks repeat that check, and the final one runs inside the
 * post's transaction. The place actions first post the taxpayer, then work on the places dataset,
 * and return through wrocDoEdycji to editing the taxpayer. kod_ holds the code as it was when the
 * window was shown, and zgloszony_ holds the duplicate already reported on leaving the editor; the
 * checks share both.
 */
#include "registries/Firma.h"

#include <QEvent>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Ustawienia.h"
#include "core/Wyjatki.h"
#include "core/db/Connection.h"
#include "core/db/TekstPL.h"
#include "core/moduly/Firmy.h"
#include "core/moduly/RegulyWspolne.h"
#include "core/moduly/TModul_bazy.h"
#include "registries/ListaUS.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/list/FocusLeave.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/LetterCase.h"
#include "shell/list/SafeLinks.h"
#include "ui_Firma.h"

namespace rpr {

namespace {

// Shared by the exit check, the pre-save check and the check inside the post, so the user always
// sees the same duplicate message.
const QString kDuplikat = QStringLiteral(
    "Taki KOD FIRMY już istnieje!!!\r\nPopraw nazwę kodu lub naciśnij ESC aby anulować zmiany!");

db::DataSet& Firmy() {
    return *Modul_bazy->ADSFirmyAll;
}

db::DataSet& Miejsca() {
    return *Modul_bazy->ADSMInstalF;
}

}  // namespace

TFormFirma::TFormFirma(QWidget* parent)
    : RecordWindow(parent), ui_(std::make_unique<Ui::TFormFirma>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormFirma"));
    TModul_bazy& m = *Modul_bazy;
    // Opens the datasets that the tax-office and region look-ups and the places grid read from.
    m.OtworzBazy({m.ADSUs, m.ADSMInstalF, m.ADSWoj, m.ADSPow, m.ADSGminy});
    db::DataSource* src = m.DSFirmyALL;
    list::forceUpperCase(ui_->DBEditKodFirmy);
    list::forceLowerCase(ui_->DBEditEmail);
    list::forceLowerCase(ui_->DBEditWWW);
    list::watchNip(ui_->DBEditNip, true);
    list::whenFocusLeaves(ui_->DBEditKodFirmy, [this] { DBEditKodFirmyExit(); });
    list::whenFocusLeaves(ui_->DBEditNip, [this] { DBEditNipExit(); });
    list::whenFocusLeaves(ui_->DBEditMiasto, [this] { DBEditMiastoExit(); });
    list::whenFocusLeaves(ui_->DBEditKodPocztowy, [this] { DBEditKodPocztowyExit(); });
    list::bindLookup(ui_->RxDBLookupComboUSEdit, src, QStringLiteral("UrzadSkarbowyID"), m.DSUs,
                     QStringLiteral("Id"), QStringLiteral("Kod"),
                     QStringLiteral("Wybierz Urząd Skarbowy"));
    list::bindRegions({ui_->RxDBLookupComboWoj, ui_->RxDBLookupComboPow, ui_->RxDBLookupComboGmina},
                      src, m.DSWoj, m.DSPow, m.DSGminy);
    setUpRecord(src, ui_->btnZapisz, ui_->btnAnuluj);
    saveErrorText.clear();  // the failure's own text

    ui_->DBGridMInstal->setDataSource(m.DSMInstalF);
    ui_->DBGridMInstal->setReadOnly(true);
    ui_->DBGridMInstal->setColumns({{QStringLiteral("KodMInst"), QStringLiteral("Kod")},
                                    {QStringLiteral("Nazwa")},
                                    {QStringLiteral("UlicaNr"), QStringLiteral("Adres")},
                                    {QStringLiteral("KodPocztowy"), QStringLiteral("Kod pocztowy")},
                                    {QStringLiteral("Miasto")}});
    // The column layout comes from the "FormFirma" settings; done() writes it back to the same
    // key.
    ui_->DBGridMInstal->restoreLayout(*OtworzUstawienia(QStringLiteral("FormFirma")));
    ui_->MITelefon1->setDataSource(m.DSMInstalF);
    ui_->MITelefon1->setDataField(QStringLiteral("Telefon1"));
    ui_->MITelefon2->setDataSource(m.DSMInstalF);
    ui_->MITelefon2->setDataField(QStringLiteral("Telefon2"));
    ui_->MIEmail->setDataSource(m.DSMInstalF);
    ui_->MIEmail->setDataField(QStringLiteral("Email"));
    // Mail is composed only when the places dataset is open and has a current row. Otherwise,
    // clicking does nothing.
    list::onClick(ui_->MIEmail, [] {
        if (Miejsca().active() && !Miejsca().isEmpty())
            list::composeMailTo(Miejsca().fieldByName(QStringLiteral("Email")).asString());
    });
    connect(ui_->BtWWW, &QPushButton::clicked, this,
            [this] { Bezpiecznie([&] { list::openWebAddress(ui_->DBEditWWW->text()); }); });

    // Builds a named QAction and adds it to the window so its shortcut works. The action runs the
    // member function through Bezpiecznie. When a button is given, the button takes the action's
    // text, clicking it triggers the action, and its enabled state follows the action's. The
    // action is returned so callers can bind extra keys or require rights on it.
    const auto akcja = [this](QAbstractButton* b, const char* nazwa, const char* tytul,
                              QKeySequence skrot, void (TFormFirma::*f)()) {
        auto* a = new QAction(QString::fromUtf8(tytul), this);
        a->setObjectName(QString::fromLatin1(nazwa));
        addAction(a);
        list::bindKey(a, skrot);
        connect(a, &QAction::triggered, this, [this, f] { Bezpiecznie([&] { (this->*f)(); }); });
        if (b) {
            b->setText(a->text());
            connect(b, &QAbstractButton::clicked, a, &QAction::trigger);
            connect(a, &QAction::enabledChanged, b, &QWidget::setEnabled);
        }
        return a;
    };
    QAction* us = akcja(ui_->BtAcUSEdit, "AcUSEdit", "...", {}, &TFormFirma::AcUSEditExecute);
    // F5 pressed inside the tax-office combo triggers the same "..." action as the button.
    list::keyInControl(ui_->RxDBLookupComboUSEdit, QKeySequence(Qt::Key_F5), us);
    ui_->BtAcUSEdit->setText(QStringLiteral("..."));
    akcja(ui_->BtActionInsertMinst, "ActionInsertMinst", "Nowe", QKeySequence(Qt::Key_Insert),
          &TFormFirma::ActionInsertMinstExecute);
    QAction* popraw = akcja(ui_->BtActionPoprawMInstalacji, "ActionPoprawMInstalacji", "Popraw",
                            QKeySequence(Qt::Key_F2), &TFormFirma::ActionPoprawMInstalacjiExecute);
    akcja(ui_->BtActionDeleteMInstalacji, "ActionDeleteMInstalacji", "Usun",
          QKeySequence(Qt::CTRL | Qt::Key_Delete), &TFormFirma::ActionDeleteMInstalacjiExecute);
    akcja(ui_->BtActionKopiujEdit, "ActionKopiujEdit", "Kopiuj", QKeySequence(Qt::CTRL | Qt::Key_K),
          &TFormFirma::ActionKopiujEditExecute);
    akcja(ui_->BtAcRefresh, "AcRefresh", "Odśwież", {}, &TFormFirma::AcRefreshExecute);
    akcja(ui_->BtacToMInstal, "acToMInstal", "Przejdź do tabeli miejsc instalacji", {},
          &TFormFirma::acToMInstalExecute);
    // Double-clicking a place runs the same action as "Popraw".
    connect(ui_->DBGridMInstal, &QAbstractItemView::doubleClicked, popraw, &QAction::trigger);
    // Choosing the office and editing a place change data: the edit right.
    requireRight(us, Right::Edit);
    requireRight(popraw, Right::Edit);
}

TFormFirma::~TFormFirma() = default;

void TFormFirma::done(int r) {
    ui_->DBGridMInstal->saveLayout(*OtworzUstawienia(QStringLiteral("FormFirma")));
    RecordWindow::done(r);
}

void TFormFirma::showEvent(QShowEvent* e) {
    // The preference ChBAutoMIEdit shows or hides the place-ID label and editor on every show, so
    // a changed preference applies the next time the window opens.
    const bool auto_ = reguly::Preferencja(QStringLiteral("ChBAutoMIEdit")).toBool();
    ui_->LabelMInstalID->setVisible(auto_);
    ui_->DBSpinEditMInstalID->setVisible(auto_);
    // kod_ is taken only when the taxpayer is being edited. For a new row it stays empty, so any
    // code typed in is checked for duplicates.
    kod_ = Firmy().active() && Firmy().state() == db::DataSetState::Edit
               ? Firmy().fieldByName(QStringLiteral("Kodfirmy")).asString()
               : QString();
    // A fresh showing has reported no duplicate yet.
    zgloszony_.clear();
    RecordWindow::showEvent(e);
}

bool TFormFirma::kodZajety() const {
    const QString kod = ui_->DBEditKodFirmy->text();
    // An empty code is left to checkEditorsBeforeSave. The code the record already had is not a
    // duplicate. It is compared in upper case because the editor forces upper case. For example,
    // with kod_ "abc", a typed "ABC" returns false without asking the database.
    if (kod.isEmpty() || kod == db::WielkiePL(kod_)) return false;
    const db::Field* id = Firmy().findField(QStringLiteral("Id"));
    // Passes the record's Id, or 0 when the field is missing or null, as for a row not yet posted.
    return KodFirmyZajety(kod, id && !id->isNull() ? id->asLargeInt() : 0);
}

void TFormFirma::DBEditKodFirmyExit() {
    if (!kodZajety()) return;
    // Remembers the reported text so checkBeforeSave does not show the same message a second time
    // for unchanged text.
    zgloszony_ = ui_->DBEditKodFirmy->text();
    KomunikatBledu(kDuplikat, QStringLiteral("Błąd"));
    ui_->DBEditKodFirmy->setFocus();
}

void TFormFirma::DBEditNipExit() {
    db::DataSet& ds = Firmy();
    // The office is filled only while editing and only when none is set yet. A chosen office is
    // never overwritten by the NIP.
    if (!ds.editing() || !ds.fieldByName(QStringLiteral("UrzadSkarbowyID")).isNull()) return;
    const QVariant us = UrzadPrefiksuNip(ui_->DBEditNip->text());
    // An invalid QVariant means no office matched the NIP, and the field stays null.
    if (us.isValid()) ds.fieldByName(QStringLiteral("UrzadSkarbowyID")).setValue(us);
}

// The look-up runs only while the town or a region is empty; it fills every empty one of them
// and the post office.
void TFormFirma::DBEditKodPocztowyExit() {
    db::DataSet& ds = Firmy();
    if (!ds.editing()) return;
    bool brak = false;
    // brak turns true if any of the four fields is null or empty. For example, a filled town with
    // a null GminaID still triggers the look-up.
    for (const char* pole : {"Miasto", "WojewodztwoID", "PowiatID", "GminaID"}) {
        const db::Field& f = ds.fieldByName(QString::fromLatin1(pole));
        brak = brak || f.isNull() || f.asString().isEmpty();
    }
    if (brak)
        list::fillFromPostalCode(
            ds, ui_->DBEditKodPocztowy->text(),
            {QStringLiteral("Miasto"), QStringLiteral("Poczta"), QStringLiteral("WojewodztwoID"),
             QStringLiteral("PowiatID"), QStringLiteral("GminaID")});
}

void TFormFirma::DBEditMiastoExit() {
    db::DataSet& ds = Firmy();
    const QString miasto = ui_->DBEditMiasto->text();
    // The post office is copied from the town only while editing, only from a non-empty town, and
    // only when the post office is still empty.
    if (ds.editing() && !miasto.isEmpty() &&
        ds.fieldByName(QStringLiteral("Poczta")).asString().isEmpty())
        ds.fieldByName(QStringLiteral("Poczta")).setAsString(miasto);
}

// Before the typed text reaches the fields: the module abandons a new taxpayer whose code is
// written empty.
void TFormFirma::checkEditorsBeforeSave() {
    if (!ui_->DBEditKodFirmy->text().isEmpty()) return;
    KomunikatBledu(QStringLiteral("KOD FIRMY nie może być pusty!!!\r\nWpisz nazwę kodu lub "
                                  "naciśnij ESC aby anulować zmiany!"),
                   QStringLiteral("Błąd!!!"));
    ui_->DBEditKodFirmy->setFocus();
    Przerwij();
}

void TFormFirma::checkBeforeSave() {
    if (kodZajety()) {
        // The message is skipped when the same text was already reported on leaving the editor.
        // zgloszony_ is then cleared, so a later attempt with that code reports it again.
        if (zgloszony_ != ui_->DBEditKodFirmy->text())
            KomunikatBledu(kDuplikat, QStringLiteral("Błąd"));
        zgloszony_.clear();
        ui_->DBEditKodFirmy->setFocus();
        Przerwij();
    }
}

// The code is checked again inside the transaction of the post: another workstation may have
// taken it since.
void TFormFirma::postRecord() {
    // Nothing is posted without a data source, a dataset or a row in edit or insert.
    db::DataSet* zbior = dataSource() ? dataSource()->dataSet() : nullptr;
    if (!zbior || !zbior->editing()) return;
    db::DataSet& ds = *zbior;
    // The duplicate check and the post run under the same transaction, which is committed only
    // after post returns.
    db::Transakcja t(*ds.connection());
    if (kodZajety()) {
        KomunikatBledu(kDuplikat, QStringLiteral("Błąd"));
        ui_->DBEditKodFirmy->setFocus();
        Przerwij();
    }
    ds.post();
    t.commit();
}

void TFormFirma::afterSave() {
    db::DataSet& ds = Firmy();
    ControlsOff k(ds);
    // The Id is read before the requery so the cursor can return to the same row afterwards. This
    // includes a row that was just inserted.
    const QVariant id = ds.fieldByName(QStringLiteral("Id")).value();
    ds.requery();
    ds.locate(QStringLiteral("Id"), id);
}

void TFormFirma::AcUSEditExecute() {
    const QVariant id = Firmy().fieldByName(QStringLiteral("UrzadSkarbowyID")).value();
    // The current office's code is looked up so the picker can start on it. A null office gives an
    // empty code.
    const QString kod = id.isNull()
                            ? QString()
                            : PolaczenieGlowne()
                                  .scalar(QStringLiteral("SELECT Kod FROM us WHERE Id = :id"),
                                          {{QStringLiteral("id"), id}})
                                  .toString();
    const int wybrany = list::freshPicker(FormListaUS, this)->Execute(kod);
    // 0 means the picker returned without a choice, and the record is left untouched.
    if (wybrany == 0) return;
    // The taxpayer is put into edit first, so choosing an office also works from browse state.
    if (!Firmy().editing()) Firmy().edit();
    Firmy().fieldByName(QStringLiteral("UrzadSkarbowyID")).setAsInteger(wybrany);
}

bool TFormFirma::przygotujMiejsce() {
    // Any answer other than Yes (No or Cancel) makes the caller abandon the place action before
    // anything is written.
    if (PytanieTakNieAnuluj(
            QStringLiteral(
                "Chcesz dodać nowemu podatnikowi adres miejsca instalacji kasy\r\nPrzed "
                "dodaniem trzeba zapisać dotychczasowe dane\r\nCzy na chcesz to zrobić?"),
            QStringLiteral("Dadanie miejsca instalacji")) != mrYes)
        return false;
    db::DataSet& ds = Firmy();
    if (ds.editing()) {
        // The focused editor's text must reach its field before the post, or the last typed value
        // would be lost.
        writeFocusedEditor();
        postRecord();
        afterSave();  // writes the buffered row, back on it
        // After the post, kod_ becomes the saved code, so the later duplicate checks do not flag
        // the taxpayer's own code.
        kod_ = ds.fieldByName(QStringLiteral("Kodfirmy")).asString();
    }
    // Requeried so the places dataset reflects the taxpayer just posted.
    Miejsca().requery();
    return true;
}

void TFormFirma::wrocDoEdycji() {
    // Cancels a place left in edit, requeries the places and puts the taxpayer back into edit, so
    // the record window carries on editing after a place action.
    if (Miejsca().editing()) Miejsca().cancel();
    if (Miejsca().active()) Miejsca().requery();
    if (!Firmy().editing() && !Firmy().isEmpty()) Firmy().edit();
}

void TFormFirma::pokazMiejsce() {
    WindowRegistry::global().run(QStringLiteral("TFormMInstalacji"), this);
}

void TFormFirma::ActionInsertMinstExecute() {
    if (!przygotujMiejsce()) return;
    // wrocDoEdycji runs on both the failing and the normal path; an exception is rethrown after
    // it.
    try {
        if (!Miejsca().active()) Miejsca().open();
        Miejsca().insert();
        pokazMiejsce();
    } catch (...) {
        wrocDoEdycji();
        throw;
    }
    wrocDoEdycji();
}

void TFormFirma::ActionPoprawMInstalacjiExecute() {
    if (!Miejsca().active()) Miejsca().open();
    // With no places there is nothing to edit.
    if (Miejsca().isEmpty()) return;
    Klepsydra k;
    Miejsca().edit();
    pokazMiejsce();
    // If the place window left the row in edit, it is cancelled here.
    if (Miejsca().editing()) Miejsca().cancel();
}

void TFormFirma::ActionDeleteMInstalacjiExecute() {
    db::DataSet& mi = Miejsca();
    if (!mi.active() || mi.isEmpty()) return;
    // An empty reason means the place may be deleted; otherwise the reason is shown and nothing is
    // deleted.
    const QString powod =
        PowodOdmowyUsunieciaMiejsca(mi.fieldByName(QStringLiteral("id")).asLargeInt());
    if (!powod.isEmpty()) {
        KomunikatBledu(powod, QStringLiteral("Błąd"));
        return;
    }
    if (PytanieTakNieAnuluj(
            QStringLiteral("Chcesz usunąć bieżące miejsce instalacji!!!\r\nUsunięcie "
                           "jest nieodwracalne.\r\nCzy na pewno chcesz to zrobić?"),
            QStringLiteral("Usuń")) == mrYes)
        mi.deleteRecord();
}

void TFormFirma::ActionKopiujEditExecute() {
    db::DataSet& f = Firmy();
    db::DataSet& mi = Miejsca();
    writeFocusedEditor();
    const QString kod = f.fieldByName(QStringLiteral("Kodfirmy")).asString();
    // Checked only while ChBAutoMIEdit is off. A place whose code equals the taxpayer's code
    // blocks the copy. Note that locate moves the places cursor to that place.
    if (!reguly::Preferencja(QStringLiteral("ChBAutoMIEdit")).toBool() && mi.active() &&
        mi.locate(QStringLiteral("KodMInst"), kod)) {
        KomunikatBledu(QStringLiteral("Istnieje już miejsce instalacji kas o kodzie ") + kod +
                           QStringLiteral("!!!\r\nPopraw to miejsce instalacji bądź usuń je i "
                                          "powtórz kopiowanie!"),
                       QStringLiteral("Błąd"));
        return;
    }
    if (!przygotujMiejsce()) return;
    try {
        if (!mi.active()) mi.open();
        mi.insert();
        const auto tekst = [&](const char* doPola, const char* zPola) {
            mi.fieldByName(QString::fromLatin1(doPola))
                .setAsString(f.fieldByName(QString::fromLatin1(zPola)).asString());
        };
        tekst("KodMInst", "Kodfirmy");
        // FirmaID is written from the taxpayer's ID as text.
        tekst("FirmaID", "ID");
        tekst("Nazwa", "NazwaFirmy");
        // These fields have the same names in both tables and are copied one for one.
        for (const char* pole :
             {"Ulica", "NrDomu", "NrLokalu", "KodPocztowy", "Miasto", "Telefon1", "Telefon2", "Fax",
              "WojewodztwoID", "PowiatID", "GminaID", "Email", "Poczta"})
            tekst(pole, pole);
        tekst("tMinstalUwagi", "tFirmyUwagi");
        // Copied as a value, not as text, so the field keeps its type.
        mi.fieldByName(QStringLiteral("tMInstalPocztaZaKodem"))
            .setValue(f.fieldByName(QStringLiteral("tFirmyPocztaZaKodem")).value());
        mi.post();
    } catch (...) {
        wrocDoEdycji();
        throw;
    }
    wrocDoEdycji();
}

void TFormFirma::AcRefreshExecute() {
    db::DataSet& mi = Miejsca();
    // With an inactive dataset, the bookmark is null and nothing is restored. A bookmark that is
    // no longer valid after the requery is ignored.
    const db::Bookmark b = mi.active() ? mi.bookmark() : db::Bookmark();
    mi.requery();
    if (!b.isNull() && mi.bookmarkValid(b)) mi.gotoBookmark(b);
}

void TFormFirma::acToMInstalExecute() {
    ui_->pgDaneFirmy->setCurrentWidget(ui_->tsMInstal);
    ui_->DBGridMInstal->setFocus();
}

}  // namespace rpr
