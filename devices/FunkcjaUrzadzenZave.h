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
// and model IDs, 0 on cancel) and the device record ("TFormUrzadzenie", modal: cmdType and
// czyPrint, the modal result).
void ZarejestrujOknaUrzadzen();

}  // namespace rpr
