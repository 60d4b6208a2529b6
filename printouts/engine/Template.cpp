/*
 * Flattens the nested template model into lists for checks and look-ups, and copies paper,
 * orientation and margins between pages and PageSettings. allBands and allDataBands walk each page
 * depth first and return pointers into the template's own vectors, so those pointers are usable
 * only while the vectors are not resized.
 */
#include "printouts/engine/Template.h"

namespace rpr::report {

// Every alternative of TemplateObject derives from ObjectBox, so the visitor only converts to a
// base reference and no object is copied.
const ObjectBox& boxOf(const TemplateObject& o) {
    return std::visit([](const auto& x) -> const ObjectBox& { return x; }, o);
}

ObjectBox& boxOf(TemplateObject& o) {
    return std::visit([](auto& x) -> ObjectBox& { return x; }, o);
}

namespace {

void addBand(const Band& b, std::vector<const Band*>& out) {
    out.push_back(&b);
    for (const Band& c : b.child) addBand(c, out);
}

// Yields a data band's bands in print order: header, group headers outermost first, the row band
// and its child, the details recursively, group footers innermost first, then the footer.
void addData(const DataBand& d, std::vector<const Band*>& out) {
    if (d.header) addBand(*d.header, out);
    for (const Group& g : d.groups) addBand(g.header, out);
    addBand(d.band, out);
    for (const DataBand& det : d.details) addData(det, out);
    for (auto g = d.groups.rbegin(); g != d.groups.rend(); ++g)
        if (g->footer) addBand(*g->footer, out);
    if (d.footer) addBand(*d.footer, out);
}

// Pre-order walk, so a master comes before its details and their sub-details.
void addDataBands(const DataBand& d, std::vector<const DataBand*>& out) {
    out.push_back(&d);
    for (const DataBand& det : d.details) addDataBands(det, out);
}

}  // namespace

std::vector<const Band*> allBands(const Template& t) {
    std::vector<const Band*> out;
    for (const Page& p : t.pages) {
        if (p.title) addBand(*p.title, out);
        if (p.pageHeader) addBand(*p.pageHeader, out);
        for (const DataBand& d : p.data) addData(d, out);
        if (p.summary) addBand(*p.summary, out);
        if (p.pageFooter) addBand(*p.pageFooter, out);
    }
    return out;
}

std::vector<const DataBand*> allDataBands(const Template& t) {
    std::vector<const DataBand*> out;
    for (const Page& p : t.pages)
        for (const DataBand& d : p.data) addDataBands(d, out);
    return out;
}

// Copies exactly the eight fields PageSettings holds; a field added to both structs must also be
// added to applyPageSettings.
PageSettings pageSettingsOf(const Page& p) {
    return PageSettings{p.paper,      p.width,     p.height,      p.orientation,
                        p.marginLeft, p.marginTop, p.marginRight, p.marginBottom};
}

void applyPageSettings(Page& p, const PageSettings& s) {
    p.paper = s.paper;
    p.width = s.width;
    p.height = s.height;
    p.orientation = s.orientation;
    p.marginLeft = s.marginLeft;
    p.marginTop = s.marginTop;
    p.marginRight = s.marginRight;
    p.marginBottom = s.marginBottom;
}

void applyPageSettings(Template& t, const PageSettings& s) {
    for (Page& p : t.pages) applyPageSettings(p, s);
}

// Orientation is forced to portrait and the size taken as given, so callers pass the printed width
// and height; margins are left unchanged.
void setPaperOfPages(Template& t, const QString& paper, double widthMm, double heightMm) {
    for (Page& p : t.pages) {
        p.paper = paper;
        p.width = widthMm;
        p.height = heightMm;
        p.orientation = Orientation::Portrait;
    }
}

}  // namespace rpr::report
