#pragma once

#include "core/Urzadzenia.h"

namespace rpr {

// The devices feature of the ZAVE edition.
class FunkcjaUrzadzenZave : public FunkcjaUrzadzen {
public:
    bool dostepna() const override;
};

}  // namespace rpr
