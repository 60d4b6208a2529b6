#pragma once

#include <QString>
#include <QVariant>
#include <optional>

class QWidget;

namespace rpr {

// The printout windows, in the order the report data module knows them.
enum class RodzajOknaWydruku {
    TFormWydrZlecKas,
    TFormWydrZlecUrzadzen,
    TFormWydrukiUrzadzen,
    TFormWydruki,
    TFormWydrukiFirm,
    TFormWydrDodatk,
    TfrmTransPosnet,
};

// What the report data module asks of an open printout window. A window registers itself with
// the module while it lives; the hooks answer 0 or nothing by default.
class OknoWydruku {
public:
    virtual ~OknoWydruku() = default;

    virtual RodzajOknaWydruku rodzajOkna() const = 0;
    // The bare default template name of the current choice.
    virtual QString NazwaWzorca() const = 0;
    // Resolves, loads and prepares the window's template in the module's engine; false when
    // nothing is to be printed (the window has said why).
    virtual bool CoDrukowac() = 0;
    // Parent of the dialogs the module shows for the window.
    virtual QWidget* oknoRodzica() = 0;

    // The key of the technician who signs the notifications (register printouts).
    virtual qint64 ReparantDoZgloszenia() const { return 0; }
    // The order items are being printed with prices (register-order printouts).
    virtual bool ProtokolZWycena() const { return false; }
    // The item chosen on the built-in page when that page is the main page; nothing otherwise
    // (register printouts: 0 "Zawiadomienie serwisu", 1 "Zawiadomienie podatnika").
    virtual std::optional<int> WydrukDoLicznikow() const { return std::nullopt; }
    // The ticked registers are printed, not the current one.
    virtual bool DrukZaznaczonych() const { return false; }
    // The register the window was opened for (its single-register counter); null: the register
    // list's current row.
    virtual QVariant KasaDoLicznikow() const { return {}; }
};

}  // namespace rpr
