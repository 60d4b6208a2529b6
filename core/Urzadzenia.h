#pragma once

#include <QString>
#include <QVariant>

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

// Another device kind than `id` (null: any kind) already has the name, compared without letter
// case as the kinds' names are compared everywhere.
bool IstniejeInnyRodzaj(const QString& nazwa, const QVariant& id);

}  // namespace rpr
