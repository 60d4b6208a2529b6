#pragma once

namespace rpr {

// The non-fiscal devices feature. The ZAVE program registers the real one; the Standard
// program keeps this null one, so device actions exist and do nothing.
class FunkcjaUrzadzen {
public:
    virtual ~FunkcjaUrzadzen() = default;
    virtual bool dostepna() const { return false; }
};

FunkcjaUrzadzen& Urzadzenia();
void ZarejestrujUrzadzenia(FunkcjaUrzadzen* funkcja);

}  // namespace rpr
