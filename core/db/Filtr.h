#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "core/db/Field.h"

namespace rpr::db {

class DataSet;

// A client-side filter: `Nazwa LIKE '%kow%' AND (Status = 1 OR [Kod pocztowy] <> '')`.
// Comparisons of text ignore letter case and follow Polish order; LIKE takes % and * as
// wildcards and \ as escape. Evaluated in C++, never turned into SQL.
class Filtr {
public:
    // Throws Wyjatek with a Polish text for a filter that does not parse or names an unknown field.
    Filtr(const QString& tekst, const DataSet& ds);
    ~Filtr();
    bool pasuje(const QVariant* wiersz) const;
    // True when the filter reads a calculated or lookup field.
    bool czytaPolaWyliczane() const { return wyliczane_; }
    // The indexes of the fields it reads; the other values of a row are not looked at.
    const std::vector<int>& pola() const { return pola_; }

    struct Wezel;

private:
    std::unique_ptr<Wezel> korzen_;
    bool wyliczane_ = false;
    std::vector<int> pola_;
};

// A quoted literal for "=" comparisons of text typed by a user: apostrophes doubled.
QString LiteralFiltra(const QString& tekst);
// User text inside a LIKE literal: apostrophes doubled and wildcards escaped, so the text
// matches only itself: "Nazwa LIKE '%" + TekstDoLike(x) + "%'".
QString TekstDoLike(const QString& tekst);

}  // namespace rpr::db
