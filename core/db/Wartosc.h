#pragma once

#include <QString>
#include <QVariant>

namespace rpr::db {

// A missing value: invalid or NULL.
inline bool Pusta(const QVariant& v) { return !v.isValid() || v.isNull(); }

// No date: a missing value or the day serial 0. One rule for a date's null test, the filter
// and sorting.
inline bool BrakDaty(const QVariant& v) {
    return Pusta(v) || (v.typeId() != QMetaType::QString && v.toDouble() == 0);
}

// The text a variant holds, without a copy; nullptr when it holds no text.
inline const QString* JakoTekst(const QVariant& v) {
    return v.typeId() == QMetaType::QString ? static_cast<const QString*>(v.constData()) : nullptr;
}

}  // namespace rpr::db
