#pragma once

#include <QString>
#include <QVariant>

namespace rpr::db {

// A missing value: invalid or NULL.
inline bool Pusta(const QVariant& v) { return !v.isValid() || v.isNull(); }

// The text a variant holds, without a copy; nullptr when it holds no text.
inline const QString* JakoTekst(const QVariant& v) {
    return v.typeId() == QMetaType::QString ? static_cast<const QString*>(v.constData()) : nullptr;
}

}  // namespace rpr::db
