#pragma once

#include "core/Urzadzenia.h"

namespace rpr {

// The devices feature of the ZAVE edition; creating it registers the device windows in the
// window registry.
class FunkcjaUrzadzenZave : public FunkcjaUrzadzen {
public:
    FunkcjaUrzadzenZave();
    bool dostepna() const override;
};

// Registers the kinds window ("TFormRodzUrzadzen", pick entry "Execute": a list of the kind
// and model IDs, 0 on cancel), the device record ("TFormUrzadzenie", modal: cmdType and
// czyPrint, the modal result), the device list ("TFormListaUrzadzen"), the device order dialog
// ("TFormZlecenieUrzadzen": newID, new), the inspection ("TFormWykPrzegladUrzadzenia": device
// ID, the modal result), the history ("TFormHistUrzadzen": device ID), the liquidation
// ("TFormLikwidacjaUrzadzenia": device ID, the date or an invalid one) and the printouts
// ("TFormWydrukiUrzadzen": the printout's radio button name, optional; "TFormWydrZlecUrzadzen":
// newID, the printout 0-4 or a radio button name, optional).
void ZarejestrujOknaUrzadzen();

}  // namespace rpr
