#pragma once

// The plain way of a Polish sort as a list sorts: every text's key built once per sort, then a
// stable sort of the row numbers comparing the keys.
#include <QString>
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "core/db/TekstPL.h"

namespace rpr::bench {

inline std::vector<quint32> SortujPL(const std::vector<QString>& teksty, bool malejaco) {
    std::vector<quint32> wagi;
    std::vector<std::pair<quint32, quint32>> klucze(teksty.size());  // start and length in `wagi`
    for (size_t i = 0; i < teksty.size(); ++i) {
        const auto poczatek = static_cast<quint32>(wagi.size());
        db::DopiszKluczPL(teksty[i], wagi);
        klucze[i] = {poczatek, static_cast<quint32>(wagi.size()) - poczatek};
    }
    std::vector<quint32> kolejnosc(teksty.size());
    std::iota(kolejnosc.begin(), kolejnosc.end(), 0u);
    const quint32* w = wagi.data();
    std::stable_sort(kolejnosc.begin(), kolejnosc.end(), [&](quint32 a, quint32 b) {
        const int c = db::PorownajKluczePL(w + klucze[a].first, klucze[a].second,
                                           w + klucze[b].first, klucze[b].second);
        return malejaco ? c > 0 : c < 0;
    });
    return kolejnosc;
}

}  // namespace rpr::bench
