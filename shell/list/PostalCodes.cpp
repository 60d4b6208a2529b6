/*
 * Fills the empty address fields of a dataset's current record from a postal-code dictionary. It
 * first collects the target fields that are null or hold an empty string, each tagged with the
 * part of the found place it takes. It returns false before any lookup when no such field exists,
 * the code is blank or the dataset has no connection. Otherwise findPostalCode runs once, and each
 * collected field receives its value unless that value is null.
 */
#include "shell/list/PostalCodes.h"

#include "core/Funkcje.h"
#include "core/db/DataSet.h"

namespace rpr::list {

bool fillFromPostalCode(db::DataSet& ds, const QString& code, const PostalTargets& targets) {
    // Tag 0 takes the town (both town and post office), 1 the voivodeship id, 2 the district id
    // and 3 the commune id.
    const std::pair<QString, int> all[] = {{targets.town, 0},
                                           {targets.postOffice, 0},
                                           {targets.voivodeship, 1},
                                           {targets.district, 2},
                                           {targets.commune, 3}};
    std::vector<std::pair<db::Field*, int>> empty;
    for (const auto& [name, what] : all) {
        if (name.isEmpty()) continue;
        db::Field& f = ds.fieldByName(name);
        if (f.isNull() || f.asString().isEmpty()) empty.emplace_back(&f, what);
    }
    // The dictionary is queried only when some field is empty, a code was typed and a connection
    // exists.
    if (empty.empty() || code.trimmed().isEmpty() || !ds.connection()) return false;
    Klepsydra k;
    const PostalPlace p = findPostalCode(*ds.connection(), code);
    if (!p.found) return false;
    bool filled = false;
    for (const auto& [f, what] : empty) {
        const QVariant v = what == 0   ? QVariant(p.town)
                           : what == 1 ? p.voivodeshipId
                           : what == 2 ? p.districtId
                                       : p.communeId;
        // A place without a district id leaves the district field empty and still fills the
        // others; the result is true when any field got a value.
        if (v.isNull()) continue;
        f->setValue(v);
        filled = true;
    }
    return filled;
}

}  // namespace rpr::list
