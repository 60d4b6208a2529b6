// Events of the main data module that update the list windows while they exist: counts in the
// status bars, actions enabled for the current record, captions and status texts.

#include "core/Edycja.h"
#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Uprawnienia.h"
#include "core/Wyjatki.h"
#include "core/db/DataSource.h"
#include "core/moduly/OknaListy.h"
#include "core/moduly/RegulyWspolne.h"
#include "core/moduly/TModul_bazy.h"

namespace rpr {

using db::DataSet;
using db::DataSetState;
using db::Field;
using namespace reguly;

namespace {

// The record count in panel 1 of a visible list's status bar.
Zdarzenie LiczbaRekordow(OknoListy okno, const QString& pasek) {
    // The handler captures the window kind and the status-bar name by value, so each call gives an
    // independent handler. It reads recordCount at every scroll and formats it with the "#,##0"
    // pattern.
    return [okno, pasek](DataSet& ds) {
        OknoModulu* o = OtwarteOkno(okno);
        // A closed or hidden window gets no update, so scrolls made by other code touch no window.
        if (!o || !o->widoczne()) return;
        o->ustawPanelStatusu(pasek, 1,
                             db::FormatujLiczbe(ds.recordCount(), QStringLiteral("#,##0")));
    };
}

// A missing field and an empty data set both give 0, so a test such as status == 1 is false when
// there is no row.
int Status(DataSet& ds, const QString& pole = QStringLiteral("Status")) {
    const Field* f = ds.findField(pole);
    return f && !ds.isEmpty() ? f->asInteger() : 0;
}

void PoPrzewinieciuKas(DataSet& ds) {
    OknoModulu* o = OtwarteOkno(OknoListy::FrmListaKasTC);
    if (!o) return;
    const bool sa = !ds.isEmpty();
    const bool edycja = PrawaUzytkownika.CanEdit;
    const int status = Status(ds);
    o->ustawWlaczone(QStringLiteral("btDodatki"), sa);
    o->ustawWlaczone(QStringLiteral("btNarzedzia"), sa);
    // The Zlikwiduj1 item is bound to the restore action when the current register has status 2,
    // and to liquidation otherwise. This lets one menu item switch between liquidating and
    // restoring.
    o->ustawWlaczone(QStringLiteral("ActionLikwidacjaEdit"), sa && edycja);
    o->ustawAkcje(QStringLiteral("Zlikwiduj1"), sa && status == 2
                                                    ? QStringLiteral("acPrzywrocEdit")
                                                    : QStringLiteral("ActionLikwidacjaEdit"));
    // Inspection is offered only for registers with status 1, and only with the edit right.
    o->ustawWlaczone(QStringLiteral("AcWykPrzegladEdit"), sa && status == 1 && edycja);
    o->ustawWlaczone(QStringLiteral("AcPrint"), sa && PrawaUzytkownika.CanPrint);
    // Editing the taxpayer or the installation place needs its key; MaKlucz treats empty and 0 as
    // no key.
    o->ustawWlaczone(QStringLiteral("ndokpDanePodatnikaEdit"),
                     sa && edycja && MaKlucz(ds, QStringLiteral("PodatnikID")));
    o->ustawWlaczone(QStringLiteral("ndokpMiejsceInstalacjiEdit"),
                     sa && edycja && MaKlucz(ds, QStringLiteral("MInstalacjiID")));
}

void PoPrzewinieciuZlecen(DataSet& ds) {
    OknoModulu* o = OtwarteOkno(OknoListy::FormZlecKas);
    if (!o) return;
    const bool sa = !ds.isEmpty();
    // Extras and the service book need an order tied to a register. An order without KasaId
    // disables them, while the other actions stay on.
    const bool kasa = sa && MaKlucz(ds, QStringLiteral("KasaId"));
    o->ustawWlaczone(QStringLiteral("btDodatki"), kasa);
    o->ustawWlaczone(QStringLiteral("acKsiazkaSerwisowa"), kasa);
    o->ustawWlaczone(QStringLiteral("AcPozDZlec"), sa);
    o->ustawWlaczone(QStringLiteral("AcHistoria"), sa);
    o->ustawWlaczone(QStringLiteral("AcZakonczenieEdit"), sa && PrawaUzytkownika.CanEdit);
    const int status = Status(ds, QStringLiteral("zlec_kasy.Status"));
    // Statuses 0 and 2 count as active. Any other value, such as 1 or 3, counts as finished, and
    // the captions then offer resuming. An empty set reads 0 and shows the active captions.
    const bool zakonczone = status != 0 && status != 2;
    o->ustawTekst(QStringLiteral("AcZakonczenieEdit"),
                  zakonczone ? QStringLiteral("Wznów") : QStringLiteral("Zakończ"));
    o->ustawTekst(QStringLiteral("AdvGlowButton2"), zakonczone
                                                        ? QStringLiteral("Wznów\r\nzlecenie")
                                                        : QStringLiteral("Zakończ\r\nzlecenie"));
    o->ustawTekst(QStringLiteral("Edit1"), zakonczone
                                               ? QStringLiteral("Bieżące zlecenie - zakończone")
                                               : QStringLiteral("Bieżące zlecenie - aktywne"));
}

// The register or device of the current order, in the register mode of the order list.
void PoPrzewinieciuKasyZlecenia(DataSet& ds) {
    OknoModulu* o = OtwarteOkno(OknoListy::FormZlecKas);
    // The handler does nothing unless the order window's KasyAktywne value reads true; an invalid
    // value converts to false.
    if (!o || !o->wartosc(QStringLiteral("KasyAktywne")).toBool()) return;
    const bool jest = !ds.isEmpty() && MaKlucz(ds, QStringLiteral("ID"));
    o->ustawWlaczone(QStringLiteral("AcHistKas"), jest);
    o->ustawWlaczone(QStringLiteral("ActionZmMInstEdit"), jest && PrawaUzytkownika.CanEdit);
}

// Without the edit right no device is liquidated, restored or inspected.
void PoPrzewinieciuUrzadzen(DataSet& ds) {
    OknoModulu* o = OtwarteOkno(OknoListy::FormListaUrzadzen);
    // Nothing changes unless the zave flag of BiezacaEdycja() is set.
    if (!o || !BiezacaEdycja().zave) return;
    const bool sa = !ds.isEmpty();
    const bool edycja = PrawaUzytkownika.CanEdit;
    const int status = Status(ds);
    o->ustawWlaczone(QStringLiteral("btHistoria"), sa);
    o->ustawWlaczone(QStringLiteral("btLikwidacjaEdit"), sa && edycja);
    // Liquidate and restore are enabled together; the status chooses which one the button runs.
    o->ustawWlaczone(QStringLiteral("acPrzywrocEdit"), sa && edycja);
    // Status 1 binds liquidation. Any other status, including the 0 of an empty set, binds
    // restore.
    o->ustawAkcje(QStringLiteral("btLikwidacjaEdit"), status == 1
                                                          ? QStringLiteral("AcLikwidacjaEdit")
                                                          : QStringLiteral("acPrzywrocEdit"));
    o->ustawWlaczone(QStringLiteral("AcWykPrzegladEdit"), sa && status == 1 && edycja);
}

// In Browse, Ins belongs to AcDataSetInsertPoz; while editing or inserting, it moves to
// AcInsertTowar. Each branch clears the shortcut from one action before giving it to the other.
// Any other state leaves both shortcuts as they are.
void PrzelaczInsert(DataSetState stan) {
    OknoModulu* o = OtwarteOkno(OknoListy::FormPozycjeDZlecen);
    if (!o) return;
    const QString ins = QStringLiteral("Ins");
    if (stan == DataSetState::Browse) {
        o->ustawSkrot(QStringLiteral("AcInsertTowar"), QString());
        o->ustawSkrot(QStringLiteral("AcDataSetInsertPoz"), ins);
    } else if (stan == DataSetState::Edit || stan == DataSetState::Insert) {
        o->ustawSkrot(QStringLiteral("AcDataSetInsertPoz"), QString());
        o->ustawSkrot(QStringLiteral("AcInsertTowar"), ins);
    }
}

Zdarzenie PoprawTowar(bool wlaczone) {
    // Only the open item window is touched; the data set argument is ignored.
    return [wlaczone](DataSet&) {
        if (OknoModulu* o = OtwarteOkno(OknoListy::FormPozycjeDZlecen))
            o->ustawWlaczone(QStringLiteral("AcPoprawTowar"), wlaczone);
    };
}

// The status of a register or device, in words while its list exists.
void TekstStatusu(DataSet& ds, OknoListy lista, const QString& aktywny, const QString& inny) {
    // The handler is installed whenever the Status field is created, so it also applies to fields
    // created again when the set reopens.
    ds.onFieldCreated(QStringLiteral("Status"), [=](Field& f) {
        f.onGetText = [=](Field& p, QString& t, bool wyswietlany) {
            // Only the displayed text is replaced; other text requests keep the field's own text.
            if (!wyswietlany) return;
            const bool czynny = p.asInteger() == 1;
            // With the list open, full words are shown. Otherwise, with zave set, the text is "A"
            // for 1 and "Z" for anything else. In every other case the text is empty.
            if (OtwarteOkno(lista))
                t = czynny ? aktywny : inny;
            else if (BiezacaEdycja().zave)
                t = czynny ? QStringLiteral("A") : QStringLiteral("Z");
            else
                t.clear();
        };
    });
}

}  // namespace

void TModul_bazy::UstawRegulyOkien() {
    // Dolacz runs each new handler after the one the event already has, so handlers attached
    // earlier keep running first.
    Dolacz(ADSFirmyAll->afterScroll,
           LiczbaRekordow(OknoListy::FormListaFirm, QStringLiteral("StatusBar1")));
    Dolacz(ADSTypKasyAll->afterScroll,
           LiczbaRekordow(OknoListy::FormTypKasy, QStringLiteral("AdvOfficeStatusBar1")));
    Dolacz(ADSTowary->afterScroll,
           LiczbaRekordow(OknoListy::FormListaTowarow, QStringLiteral("StatusBar1")));

    // The register list's actions follow the registers it shows; a taxpayer's registers, read
    // for another window (an order's taxpayer without registers), leave them as they are.
    Dolacz(ADSKasy->afterScroll, PoPrzewinieciuKas);
    Dolacz(ADSZlecKas->afterScroll, PoPrzewinieciuZlecen);
    // Both the registers and the devices of an order share one handler.
    for (db::TqvADODataSet* z : {ADSKasyDZlec, ADSUrzadzDZlec})
        Dolacz(z->afterScroll, PoPrzewinieciuKasyZlecenia);
    Dolacz(ADSUrzadzenia->afterScroll, PoPrzewinieciuUrzadzen);

    // AcPoprawTowar is disabled while an item is edited or inserted, and enabled again after post,
    // cancel or delete.
    for (Zdarzenie* z : {&ADSPozDZlec->beforeEdit, &ADSPozDZlec->beforeInsert})
        Dolacz(*z, PoprawTowar(false));
    for (Zdarzenie* z :
         {&ADSPozDZlec->afterPost, &ADSPozDZlec->afterCancel, &ADSPozDZlec->afterDelete})
        Dolacz(*z, PoprawTowar(true));
    // The lambda reads the data source's state when the signal fires, not when it is connected.
    connect(DSPozDZlec, &db::DataSource::stateChanged, this,
            [this] { PrzelaczInsert(DSPozDZlec->state()); });

    // Both register data sets get the same words. Which text is shown is decided at display time
    // by whether the list window is open.
    for (db::TqvADODataSet* z : {ADSKasy, ADSKasyF})
        TekstStatusu(*z, OknoListy::FrmListaKasTC, QStringLiteral("Kasa aktywna"),
                     QStringLiteral("Kasa zlikwidowana"));
    TekstStatusu(*ADSUrzadzenia, OknoListy::FormListaUrzadzen, QStringLiteral("Urządzenie aktywne"),
                 QStringLiteral("Urządzenie zlikwidowane"));
}

// An item refused for its missing goods: the grid's cursor goes to the goods code.
void TModul_bazy::PokazKolumneTowaru() {
    // With no item window open, nothing happens.
    if (OknoModulu* o = OtwarteOkno(OknoListy::FormPozycjeDZlecen))
        o->ustawKolumneSiatki(QStringLiteral("JvDBGridPozDZlecen"), QStringLiteral("KodTowaruL"));
}

// A device kind's name that another kind has: a balloon at the editor where it was typed, or a
// box, and the change is refused.
void TModul_bazy::OdmowNazwyRodzaju() {
    const QString tekst = QStringLiteral(
        "Taki rodzj urządzenia już istnieje. Popraw go\n\rlub naciśnij ESC, aby anulować!!!");
    const QString tytul = QStringLiteral("Rodzaj urządzenia istnieje");
    // The new-kind editor takes precedence over the kinds grid. The box is used only when neither
    // window is open.
    if (OknoModulu* o = OtwarteOkno(OknoListy::FormNowyRodzajUrzadzenia))
        ui().balloonHint(o->kotwica(QStringLiteral("DBEditRodzajUrzadzenia")), RodzajDymka::Blad,
                         tytul, tekst, 10000);
    else if (OknoModulu* o = OtwarteOkno(OknoListy::FormRodzUrzadzen))
        ui().balloonHint(o->kotwica(QStringLiteral("JvDBUGridRodzUrzadzen")), RodzajDymka::Blad,
                         tytul, tekst, 10000);
    else
        KomunikatBledu(tekst, tytul);
    // Przerwij runs after whichever message was shown, so the refusal does not depend on any
    // window being open.
    Przerwij();
}

}  // namespace rpr
