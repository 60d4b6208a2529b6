/*
 * Builders for the template bands, text objects and data bands that the engine tests put together
 * by hand. Each builder sets only the fields it is given and leaves the rest at their defaults.
 * dane builds its inner band through pasmo, so a data band's own band always has the Data kind.
 */
#pragma once

// Bands and objects of the templates that the engine's tests build.
#include "printouts/engine/Template.h"

namespace rpr::test {

inline report::Band pasmo(report::BandKind k, const QString& nazwa, double wys) {
    report::Band b;
    b.kind = k;
    b.name = nazwa;
    b.height = wys;
    return b;
}

inline report::TextObject tekst(const QString& nazwa, const QString& t, double left, double top,
                                double width, double height) {
    report::TextObject o;
    o.name = nazwa;
    o.text = t;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    return o;
}

inline report::DataBand dane(const QString& nazwa, const QString& zrodlo, report::DataLevel poziom,
                             double wys) {
    report::DataBand d;
    d.band = pasmo(report::BandKind::Data, nazwa, wys);
    d.source = zrodlo;
    d.level = poziom;
    return d;
}

}  // namespace rpr::test
