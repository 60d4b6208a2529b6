#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace rpr {

// The windows whose controls the main data module's events update while they exist.
enum class OknoListy {
    FormListaFirm,             // taxpayers
    FormTypKasy,               // register models
    FormListaTowarow,          // goods
    FrmListaKasTC,             // registers
    FormZlecKas,               // orders
    FormPozycjeDZlecen,        // items of an order
    FormListaUrzadzen,         // devices
    FormProducenci,            // manufacturers and service firms
    FormRodzUrzadzen,          // device kinds
    FormNowyRodzajUrzadzenia,  // device kind dialog
    FormPreferencje,           // preferences (read only)
};

// What the data module may ask of an open window. Components are named as in the window
// (their objectName); a name the window does not have is ignored.
class OknoModulu {
public:
    virtual ~OknoModulu() = default;

    // Shown to the user (an embedded window hidden behind another one is not).
    virtual bool widoczne() const = 0;
    // Enables or disables an action, a button or a panel.
    virtual void ustawWlaczone(const QString& nazwa, bool wlaczone) = 0;
    // The caption of an action or button, the text of an edit, or a spin edit's value; an
    // edit's change handler runs even when the text stays the same.
    virtual void ustawTekst(const QString& nazwa, const QString& tekst) = 0;
    // The action that a menu item or button carries.
    virtual void ustawAkcje(const QString& element, const QString& akcja) = 0;
    // The shortcut of an action ("Ins"); empty: none.
    virtual void ustawSkrot(const QString& akcja, const QString& skrot) = 0;
    // The text of one panel of a status bar.
    virtual void ustawPanelStatusu(const QString& pasek, int panel, const QString& tekst) = 0;
    // Moves a grid's cell cursor to the column of a field.
    virtual void ustawKolumneSiatki(const QString& siatka, const QString& pole) = 0;
    // Puts the focus on a control, where a refused value is typed again.
    virtual void ustawFokus(const QString& nazwa) = 0;
    // The value of a component or field of the window: an action's or check box's Checked, a
    // spin edit's Value, a lookup's key (null when it has none), a field such as KasyAktywne.
    virtual QVariant wartosc(const QString& nazwa) const = 0;
    // Where a balloon points: a control, or for a grid the editor of its current cell.
    virtual QObject* kotwica(const QString& nazwa) = 0;
};

// A window registers itself when it is created and withdraws when it is destroyed.
void ZarejestrujOkno(OknoListy okno, OknoModulu* obiekt);
void WyrejestrujOkno(OknoListy okno, OknoModulu* obiekt);
// The window while it exists, else nullptr.
OknoModulu* OtwarteOkno(OknoListy okno);

}  // namespace rpr
