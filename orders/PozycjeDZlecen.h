#pragma once

#include <QPointer>
#include <memory>

#include "orders/RegulyPozycji.h"
#include "shell/FormaBazowa.h"

namespace Ui {
class TFormPozycjeDZlecen;
}

class QKeyEvent;

namespace rpr {

class TQVDBLookupCombo;

namespace list {
class NamedWindow;
}

// "Pozycje do zleceń": the items of the current order of ADSZlecKas with their totals; "Zapisz"
// saves them with the register events of the special services (RegulyPozycji).
class TFormPozycjeDZlecen : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TFormPozycjeDZlecen(QWidget* parent = nullptr);
    ~TFormPozycjeDZlecen() override;

    // Edits the items of the current order; true when they were saved. With czyPrint the order
    // printout follows a save.
    bool ExecuteForm(bool czyPrint);
    // Net and gross totals of the order's items, shown in the footer.
    SumyZlecenia Podsumuj();

    // "Zapisz" (also Ctrl+Enter): closes with OK after a committed save, else stays open.
    void ZapiszClick();
    void AnulujClick();
    // "Skasuj pozycje" (Ctrl+Del) on the selected rows, or on the current one.
    void SkasujPozycjeClick();
    // "Nowa pozycja" (Ins).
    void NowaPozycjaClick();
    // "Lista części" (F3): the goods list picks the item's goods.
    void ListaCzesciClick();
    // "Popraw część" (F4): the goods record of the item's goods; goods not found, with the insert
    // right, a new goods record offered, which the item then takes.
    void PoprawTowarClick();
    // "Nowy towar": a new goods record, which the item then takes.
    void NowyTowarClick();
    // Leaving "Data zdarzenia": the item is posted when it has goods, else its edit is dropped.
    void DataZdarzeniaExit();
    // The register mode of the order (its status below 2).
    bool trybKasy() const;
    RegulyPozycji& reguly() { return reguly_; }

protected:
    void done(int wynik) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void odswiezStopke();
    // Enter and Esc in the goods box and the date box: Enter posts the item, Esc drops its edit,
    // and both return to the grid. False for other keys and for Esc in an open goods list.
    bool klawiszPozycji(TQVDBLookupCombo* towar, QKeyEvent* e);
    // The current item (a new one when there are none) takes goods `id` and is posted.
    void wstawTowar(qint64 id);
    // The goods record window through the registry; the saved goods, 0 when cancelled.
    qint64 pokazTowar(qint64 id, bool nowy);
    // Window size and state, the grid's layout and the two switches under FormPozycjeDZlecen.
    void wczytajUstawienia();
    void zapiszUstawienia();
    std::unique_ptr<Ui::TFormPozycjeDZlecen> ui_;
    std::unique_ptr<list::NamedWindow> nazwy_;
    RegulyPozycji reguly_;
    bool zapisane_ = false;
};

extern QPointer<TFormPozycjeDZlecen> FormPozycjeDZlecen;

// Registers "TFormPozycjeDZlecen" (the order's newID; true when saved).
void ZarejestrujPozycjeZlecen();

}  // namespace rpr
