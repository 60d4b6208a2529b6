#pragma once

#include <QString>

#include "core/db/DataSet.h"

namespace rpr {

// Deletes the current office of `us` (ADSUs): refused with an error box when a taxpayer has it,
// else after the question; its NIP prefixes and the office go in one transaction, so a failure
// keeps both. True when deleted.
bool UsunBiezacyUrzad(db::DataSet& us);

// The outcome of the prefix dialog's checks.
enum class WynikPrefiksu { Dobry, ZaKrotki, Istnieje };

// The prefix as saved (no leading or trailing blanks).
QString OczyszczonyPrefiks(const QString& tekst);
// Checks a typed prefix: shorter than three characters, or (when it differs from the remembered
// one) already in NIP. The value is bound, never part of the SQL text.
WynikPrefiksu SprawdzPrefiks(const QString& tekst, const QString& zapamietany);

// Deletes the current rate of `vat` (ADSVat) at once; a rate that goods or order items use is
// refused with an error box. True when deleted.
bool UsunBiezacaStawkeVat(db::DataSet& vat);

}  // namespace rpr
