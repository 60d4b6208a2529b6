/*
 * Lays a report template out on pages, with the Preparer itself as the context that expressions
 * evaluate against. run() checks and compiles the template into compiled_ and info_ (keyed by band
 * address), opens every source the template uses, and runs pass() once, or twice when an
 * expression needs the total page count. A pass goes printPage, then printData for each data band
 * (recursing into details and tracking groups in active_), printBand, render (which expands texts
 * and grows objects), placeFlowing (which fits, splits or moves the band) and place. The cursor
 * y_, freshY_, pageNo_ and the open-data stack active_ are shared by all these steps. Afterwards
 * sources hear the end, return to their bookmarks and close, in that order, even after a failure.
 */
#include "printouts/engine/Preparer.h"

#include <QSet>
#include <algorithm>
#include <exception>

#include "core/Wyjatki.h"
#include "printouts/engine/Formatting.h"
#include "printouts/engine/TemplateXml.h"
#include "printouts/engine/TextMeasure.h"

namespace rpr::report {

namespace {

// Tolerance for comparing millimetre positions, so a band that misses the limit only by rounding
// still fits.
constexpr double kEps = 1e-6;
// Stops a preparation that runs away (e.g. a data source that never reaches its end).
constexpr int kMaxPages = 50000;
// Aggregates inside the rows that other aggregates count (through visibility conditions).
constexpr int kMaxAggregateDepth = 16;

// Every preparation error leaves as a Wyjatek carrying user text; run() turns it into the result's
// error.
[[noreturn]] void fail(const QString& s) {
    throw Wyjatek(s);
}

// Calls f for the band's own visibility condition and each object's expressions; text that fails
// to parse is skipped here because compileBand reports it with its context.
void forBandExpressions(const Band& b, const std::function<void(const Expression&)>& f) {
    auto expr = [&](const QString& s) {
        if (s.isEmpty()) return;
        try {
            f(Expression::parse(s));
        } catch (const Wyjatek&) {
        }
    };
    auto text = [&](const QString& s) {
        try {
            const TextTemplate parsed = TextTemplate::parse(s);
            for (const auto& seg : parsed.segments())
                if (!seg.expression.isEmpty()) f(seg.expression);
        } catch (const Wyjatek&) {
        }
    };
    expr(b.visibleIf);
    for (const TemplateObject& o : b.objects) {
        if (const auto* t = std::get_if<TextObject>(&o)) {
            text(t->text);
            expr(t->strikeOutIf);
        } else if (const auto* c = std::get_if<CheckBoxObject>(&o)) {
            expr(c->checkedIf);
        } else if (const auto* r = std::get_if<RichTextObject>(&o)) {
            text(r->html);
        }
    }
}

QString bandLabel(const Band& b) {
    return b.name.isEmpty() ? QStringLiteral("bez nazwy") : b.name;
}

}  // namespace

// openSources uses this to find the sources that expressions name and run() to detect total-page
// use; group conditions count too.
void forEachExpression(const Template& t, const std::function<void(const Expression&)>& f) {
    for (const Band* b : allBands(t)) forBandExpressions(*b, f);
    for (const DataBand* d : allDataBands(t))
        for (const Group& g : d->groups) {
            try {
                f(Expression::parse(g.condition));
            } catch (const Wyjatek&) {
            }
        }
}

Preparer::Preparer(Report& report) : r_(report) {}
Preparer::~Preparer() = default;

// ---- Compilation

void Preparer::compileBand(const Band& b, const DataBand* owner, Role role, int group) {
    const QString where = QStringLiteral("pasma „%1”").arg(bandLabel(b));
    CompiledBand c;
    try {
        if (!b.visibleIf.isEmpty()) c.visibleIf = Expression::parse(b.visibleIf);
    } catch (const Wyjatek& w) {
        fail(QStringLiteral("Błąd w warunku widoczności %1: %2").arg(where, w.tekst()));
    }
    for (const TemplateObject& o : b.objects) {
        // Every object gets a CompiledObject, even one with nothing to compile, because render and
        // totalPagesFilledIn find an object's compiled form by its index.
        CompiledObject co;
        try {
            if (const auto* t = std::get_if<TextObject>(&o)) {
                co.text = TextTemplate::parse(t->text);
                if (!t->strikeOutIf.isEmpty()) co.condition = Expression::parse(t->strikeOutIf);
            } else if (const auto* cb = std::get_if<CheckBoxObject>(&o)) {
                co.condition = Expression::parse(cb->checkedIf);
            } else if (const auto* rt = std::get_if<RichTextObject>(&o)) {
                co.text = TextTemplate::parse(rt->html);
            }
        } catch (const Wyjatek& w) {
            fail(
                QStringLiteral("Błąd w obiekcie „%1” %2: %3").arg(boxOf(o).name, where, w.tekst()));
        }
        c.objects.push_back(std::move(co));
    }
    // Keyed by band address into the template held by r_; children inherit the owner, role and
    // group of their parent band.
    compiled_.insert(&b, std::move(c));
    info_.insert(&b, BandInfo{owner, role, group});
    for (const Band& ch : b.child) compileBand(ch, owner, role, group);
}

void Preparer::compileData(const DataBand& d, const DataBand* parent) {
    parents_.insert(&d, parent);
    // Stored under the case-folded name, matching how findDataBand searches.
    dataByName_.insert(d.band.name.toCaseFolded(), &d);
    if (d.header) compileBand(*d.header, &d, Role::Header, -1);
    if (d.footer) compileBand(*d.footer, &d, Role::Footer, -1);
    std::vector<Expression> conditions;
    for (const Group& g : d.groups) {
        try {
            conditions.push_back(Expression::parse(g.condition));
        } catch (const Wyjatek& w) {
            fail(QStringLiteral("Błąd w warunku grupy pasma „%1”: %2").arg(d.band.name, w.tekst()));
        }
    }
    // Stored in group order, so groupValues pairs condition i with group i.
    groupConditions_.insert(&d, std::move(conditions));
    for (int g = 0; g < int(d.groups.size()); ++g) {
        compileBand(d.groups[g].header, &d, Role::GroupHeader, g);
        if (d.groups[g].footer) compileBand(*d.groups[g].footer, &d, Role::GroupFooter, g);
    }
    compileBand(d.band, &d, Role::Row, -1);
    for (const DataBand& det : d.details) compileData(det, &d);
}

void Preparer::compile() {
    for (const Page& p : r_.tmpl_.pages) {
        for (const std::optional<Band>* b : {&p.title, &p.pageHeader, &p.summary, &p.pageFooter})
            if (*b) compileBand(**b, nullptr, Role::Page, -1);
        for (const DataBand& d : p.data) compileData(d, nullptr);
    }
}

// ---- Data sources

void Preparer::openSources() {
    // Sources come from data bands and from dotted names in expressions, whose first part is the
    // source; names are compared case-folded and each is taken once. A name with no registered
    // source is passed over here and fails only where a band's source is looked up through
    // sourceOf.
    QSet<QString> seen;
    auto use = [&](const QString& name) {
        const QString key = name.toCaseFolded();
        if (seen.contains(key)) return;
        seen.insert(key);
        const auto it = r_.sources_.constFind(key);
        if (it == r_.sources_.constEnd() || !it->source) return;
        used_.push_back(UsedSource{*it, {}});
    };
    for (const DataBand* d : allDataBands(r_.tmpl_)) use(d->source);
    forEachExpression(r_.tmpl_, [&](const Expression& e) {
        e.forEachName([&](const QStringList& parts) {
            if (parts.size() > 1) use(parts[0]);
        });
    });
    // Masters before the sources that follow them, so each detail is put back after its master.
    std::vector<UsedSource> ordered;
    for (UsedSource& u : used_) {
        // Each source goes in front of the first placed source that follows it, so a detail seen
        // before its master ends up after it.
        auto at = std::find_if(ordered.begin(), ordered.end(), [&](const UsedSource& o) {
            return o.entry.source->follows(u.entry.source);
        });
        ordered.insert(at, std::move(u));
    }
    used_ = std::move(ordered);
    // Per source: beforeOpen, open unless already open, reportStarted, then the bookmark
    // restoreSources returns to. started is set source by source, so after a failure only sources
    // whose reportStarted returned hear reportFinished.
    for (UsedSource& u : used_) {
        if (u.entry.options.beforeOpen) u.entry.options.beforeOpen();
        if (!u.entry.source->isOpen()) u.entry.source->open();
        u.entry.source->reportStarted();
        u.started = true;
        u.bookmark = u.entry.source->bookmark();
    }
}

void Preparer::restoreSources() {
    for (UsedSource& u : used_)
        if (u.started && u.entry.source->isOpen()) u.entry.source->gotoBookmark(u.bookmark);
}

void Preparer::endSources() {
    // Every started source hears the end, even when one of them fails.
    std::exception_ptr first;
    for (UsedSource& u : used_) {
        if (!u.started) continue;
        try {
            u.entry.source->reportFinished();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    // The first failure is raised only after every started source was notified.
    if (first) std::rethrow_exception(first);
}

// Only sources marked closeAfterReport are closed; afterClose runs right after each close.
void Preparer::finishSources() {
    for (UsedSource& u : used_) {
        if (!u.entry.options.closeAfterReport) continue;
        u.entry.source->close();
        if (u.entry.options.afterClose) u.entry.options.afterClose();
    }
}

// Never returns null: an unknown source name stops the preparation with a message naming the
// source and the band.
DataSource* Preparer::sourceOf(const DataBand& d) {
    DataSource* s = r_.dataSource(d.source);
    if (!s)
        fail(QStringLiteral(
                 "Wzorzec wydruku odwołuje się do nieznanego źródła danych „%1” (pasmo „%2”).")
                 .arg(d.source, d.band.name));
    return s;
}

// ---- Run

PrepareResult Preparer::run() {
    PrepareResult result;
    bool begun = false;
    try {
        // Structural faults are reported before compiling, compile errors before any source is
        // touched.
        const QString fault = preparationFault(r_.tmpl_);
        if (!fault.isEmpty()) fail(fault);
        compile();
        if (r_.tmpl_.pages.empty()) fail(QStringLiteral("Wzorzec wydruku nie ma żadnej strony."));
        bool twoPasses = false;
        forEachExpression(
            r_.tmpl_, [&](const Expression& e) { twoPasses = twoPasses || e.usesTotalPages(); });
        // begun lets endDocument run only when beginDocument returned.
        if (r_.beginDocument_) r_.beginDocument_();
        begun = true;
        openSources();
        if (twoPasses && totalPagesFilledIn()) {
            // One pass with a mark where the number of pages goes, filled in at the end.
            totalPagesMark_ = QStringLiteral("\uE000\uF8FF");
            pass();
            const QString total = QString::number(out_.pages.size());
            // The mark is replaced only in Text items; totalPagesFilledIn allows this path only
            // when no other kind of object uses the count.
            for (PreparedPage& pg : out_.pages)
                for (PageItem& it : pg.items)
                    if (it.kind == ItemKind::Text) it.text.replace(totalPagesMark_, total);
        } else {
            // The first pass only counts pages for totalPages_; restoreSources puts the sources
            // back where openSources left them, so the second pass reads the same rows.
            if (twoPasses) {
                pass();
                totalPages_ = int(out_.pages.size());
                restoreSources();
            }
            pass();
        }
        result.ok = true;
        result.report = std::move(out_);
    } catch (const Wyjatek& w) {
        result.error = w.tekst();
    } catch (const std::exception& e) {
        result.error =
            QStringLiteral("Błąd przygotowania wydruku: %1").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        result.error = QStringLiteral("Nieznany błąd przygotowania wydruku.");
    }
    // Sources notify their windows again before they go back to their rows, so a detail that
    // re-reads its rows when its master's notifications resume still ends on its own row.
    // Every step runs even when one before it failed; the first failure is reported.
    auto step = [&](const std::function<void()>& f) {
        try {
            f();
        } catch (const Wyjatek& w) {
            if (result.ok) result = PrepareResult{false, w.tekst(), {}};
        } catch (...) {
            if (result.ok)
                result = PrepareResult{
                    false, QStringLiteral("Nieznany błąd po przygotowaniu wydruku."), {}};
        }
    };
    // Each step catches its own failure so the later steps still run; an earlier error is kept,
    // and a failure here replaces only a successful result.
    step([&] { endSources(); });
    step([&] { restoreSources(); });
    step([&] { finishSources(); });
    step([&] {
        if (begun && r_.endDocument_) r_.endDocument_();
    });
    if (!result.ok) result.report = {};
    return result;
}

bool Preparer::totalPagesFilledIn() const {
    // Only where the number is printed as it is, in a text whose height does not follow it,
    // does the first pass lay out the pages the second would.
    bool filled = true;
    auto check = [&](const Expression& e) {
        if (e.usesTotalPages()) filled = false;
    };
    for (const Band* b : allBands(r_.tmpl_)) {
        const CompiledBand& c = compiled_[b];
        check(c.visibleIf);
        for (size_t i = 0; i < b->objects.size(); ++i) {
            const CompiledObject& co = c.objects[i];
            check(co.condition);
            const auto* t = std::get_if<TextObject>(&b->objects[i]);
            for (const auto& seg : co.text.segments()) {
                if (!seg.expression.usesTotalPages()) continue;
                if (!t || !seg.expression.isTotalPages() || t->format.kind != FormatKind::None ||
                    t->stretch == ObjectStretch::Grow)
                    filled = false;
            }
        }
    }
    for (const auto& conditions : groupConditions_)
        for (const Expression& e : conditions) check(e);
    return filled;
}

void Preparer::pass() {
    // Each pass starts with empty output, aggregate cache, page count and open-data stack, so the
    // second pass lays out from scratch with totalPages_ known.
    out_ = {};
    aggregates_.clear();
    pageNo_ = 0;
    active_.clear();
    for (const Page& p : r_.tmpl_.pages) printPage(p);
}

// ---- Pages

void Preparer::printPage(const Page& p) {
    // pageInDesign_ counts the pages printed from this template page; it decides whether the page
    // header may print.
    page_ = &p;
    pageInDesign_ = 0;
    startPage(true);
    for (const DataBand& d : p.data) printData(d);
    if (p.summary) printBand(*p.summary);
    endPage(true);
}

// Bottom of the room for content: page height less bottom margin, page footer and each repeating
// footer of the open data bands; for example 297 - 10 - 15 - 8 = 264 with one repeating footer of
// 8.
double Preparer::limit() const {
    double bottom = page_->height - page_->marginBottom;
    if (page_->pageFooter) bottom -= page_->pageFooter->height;
    for (const DataState& s : active_)
        if (s.band->footer && s.band->footer->repeat) bottom -= s.band->footer->height;
    return bottom;
}

bool Preparer::pageFresh() const {
    // True while nothing but headers sits on the page, so moving content to a new page would gain
    // no room.
    return y_ <= freshY_ + kEps;
}

void Preparer::startPage(bool withTitle) {
    // withTitle is true only for a template page's first page; pages started by newPage repeat the
    // open data headers instead.
    PreparedPage pg;
    pg.paper = page_->paper;
    pg.width = page_->width;
    pg.height = page_->height;
    pg.orientation = page_->orientation;
    // Checked before the page is added, so the output holds at most kMaxPages pages.
    if (pageNo_ >= kMaxPages)
        fail(
            QStringLiteral("Wydruk przekroczył %1 stron; przygotowanie przerwano.").arg(kMaxPages));
    out_.pages.push_back(std::move(pg));
    ++pageNo_;
    ++pageInDesign_;
    y_ = page_->marginTop;
    freshY_ = y_;  // the title may split from the top of the page
    inPageBand_ = true;
    bool titled = false;
    if (withTitle && page_->title && visible(*page_->title)) {
        // A title longer than the page goes on over the next pages, which have their headers.
        const int before = pageNo_;
        placeFlowing(render(*page_->title), false);
        if (pageNo_ != before) {
            inPageBand_ = false;
            return;
        }
        // A title that put something on the page keeps freshY_ at the top, so the page is not
        // fresh below it.
        titled = y_ > freshY_ + kEps;
    }
    // The page header skips a template page's first page unless printOnFirstPage is set.
    if (page_->pageHeader && (pageInDesign_ > 1 || page_->pageHeader->printOnFirstPage) &&
        visible(*page_->pageHeader)) {
        Rendered r = render(*page_->pageHeader);
        place(r, y_);
        y_ += r.height;
    }
    // Headers of the data still being printed, when asked to repeat.
    if (!withTitle) {
        // Outer data bands first: the data header if it repeats, then repeating headers of groups
        // that are open and have printed their header.
        for (DataState& s : active_) {
            std::vector<const Band*> headers;
            if (s.band->header && s.band->header->repeat) headers.push_back(&*s.band->header);
            if (s.groupsOpen)
                for (size_t g = 0; g < s.band->groups.size(); ++g)
                    if (s.band->groups[g].header.repeat && s.headerPrinted[g])
                        headers.push_back(&s.band->groups[g].header);
            for (const Band* h : headers) {
                if (!visible(*h)) continue;
                Rendered r = render(*h);
                place(r, y_);
                y_ += r.height;
            }
        }
    }
    // A page holding only headers still counts as fresh, because freshY_ then moves below them.
    inPageBand_ = false;
    // Below a title the page holds content already.
    if (!titled) freshY_ = y_;
}

void Preparer::endPage(bool last) {
    inPageBand_ = true;
    if (!last) {
        // Repeating footers of the open data bands go innermost first, and are skipped on the last
        // page.
        for (auto s = active_.rbegin(); s != active_.rend(); ++s) {
            const auto& f = s->band->footer;
            if (!f || !f->repeat || !visible(*f)) continue;
            Rendered r = render(*f);
            place(r, y_);
            y_ += r.height;
        }
    }
    if (page_->pageFooter && (!last || page_->pageFooter->printOnLastPage) &&
        visible(*page_->pageFooter)) {
        Rendered r = render(*page_->pageFooter);
        // The page footer sits against the bottom margin wherever y_ is.
        place(r, page_->height - page_->marginBottom - r.height);
    }
    inPageBand_ = false;
}

void Preparer::newPage() {
    endPage(false);
    startPage(false);
}

// ---- Bands

bool Preparer::visible(const Band& b) {
    // current_ is the band while its condition runs, so line() and aggregate() take their context
    // from it; it is restored on both the normal and the failing path.
    const CompiledBand& c = compiled_[&b];
    if (c.visibleIf.isEmpty()) return true;
    const Band* saved = current_;
    current_ = &b;
    bool v;
    try {
        v = c.visibleIf.evaluateCondition(*this);
    } catch (const Wyjatek& w) {
        current_ = saved;
        fail(QStringLiteral("Błąd w warunku widoczności pasma „%1”: %2")
                 .arg(bandLabel(b), w.tekst()));
    }
    current_ = saved;
    return v;
}

void Preparer::printBand(const Band& b, bool visibilityChecked) {
    // visibilityChecked lets printData reuse a visibility it already evaluated.
    if (!visibilityChecked && !visible(b)) return;
    auto body = [&] {
        placeFlowing(render(b), b.keepTogether);
        for (const Band& c : b.child) printBand(c);
    };
    // keepTogether is needed only for a band with children; a lone band is held whole by
    // placeFlowing's keep flag.
    if (b.keepTogether && !b.child.empty())
        keepTogether(body);
    else
        body();
}

void Preparer::placeFlowing(Rendered r, bool keep) {
    for (;;) {
        // Each round places all of r, or places the part split leaves on this page and carries the
        // rest over, or starts a new page; split refuses only on a page that isn't fresh, so every
        // refusal is followed by a try on a fresh page.
        const double room = limit() - y_;
        if (r.height <= room + kEps) {
            place(r, y_);
            y_ += r.height;
            return;
        }
        const bool fresh = pageFresh();
        // A band kept together moves whole to a fresh page before any split is tried.
        if (keep && !fresh) {
            newPage();
            continue;
        }
        Rendered rest;
        if (!split(r, std::max(room, 0.0), fresh, rest)) {
            newPage();
            continue;
        }
        place(r, y_);
        y_ += r.height;
        // Nothing left below the cut, so no empty page is started.
        if (rest.items.empty() && rest.height <= kEps) return;
        newPage();
        r = std::move(rest);
    }
}

namespace {

// Cuts an item's box (and a line's end) at `bottom`, in band coordinates.
void clipItem(PageItem& it, double bottom) {
    // The top never passes the bottom; a line's endpoints are clamped too, so a line from y 5 to
    // 30 cut at 20 runs 5 to 20.
    if (it.rect.bottom() > bottom) it.rect.setBottom(std::max(it.rect.top(), bottom));
    if (it.kind == ItemKind::Line) {
        QPointF a = it.line.p1(), b = it.line.p2();
        a.setY(std::min(a.y(), bottom));
        b.setY(std::min(b.y(), bottom));
        it.line = QLineF(a, b);
    }
}

}  // namespace

bool Preparer::split(Rendered& r, double room, bool fresh, Rendered& rest) {
    const size_t n = r.items.size();
    // Only stretching texts are cut between lines; other objects move whole, and ToBand frames
    // crossing the cut are clipped.
    auto splits = [&](size_t i) {
        return r.stretch[i] != ObjectStretch::None && r.items[i].kind == ItemKind::Text;
    };
    // Objects that cannot be cut stay whole on one side: the cut moves up above them.
    double cut = room;
    // Raising the cut above one object can make it cross another, so the search repeats until
    // nothing moves: room 50 and an object at 40..60 give 40, and an object at 35..45 then gives
    // 35.
    for (bool moved = true; moved;) {
        moved = false;
        for (size_t i = 0; i < n; ++i) {
            const QRectF& rc = r.items[i].rect;
            if (splits(i) || r.stretch[i] == ObjectStretch::ToBand) continue;
            if (rc.top() < cut - kEps && rc.bottom() > cut + kEps) {
                cut = rc.top();
                moved = true;
            }
        }
    }
    bool clipAll = false;
    // The cut reached the band's top, so nothing fits above it: a used page refuses, a fresh page
    // clips everything at the room instead.
    if (cut <= kEps) {
        if (!fresh) return false;
        clipAll = true;
    }

    Rendered first;
    first.height = cut;
    bool progress = false;
    double extra = 0;  // how much further down the rest of a split text reaches than before
    std::vector<size_t> below;
    for (size_t i = 0; i < n; ++i) {
        PageItem it = r.items[i];
        const ObjectStretch st = r.stretch[i];
        if (it.rect.bottom() <= cut + kEps) {
            first.items.push_back(std::move(it));
            first.stretch.push_back(st);
        } else if (splits(i) && it.rect.top() < cut - kEps && !clipAll) {
            // The text keeps its width less both paddings and gets the room between its top and
            // the cut, less both paddings.
            const double inner = it.rect.width() - 2 * it.padding;
            const TextBlock block(it.text, it.font, inner, it.wordWrap, it.align);
            const auto [head, tail] = block.splitAtHeight(cut - it.rect.top() - 2 * it.padding);
            if (st == ObjectStretch::ToBand && tail.isEmpty()) {
                // The whole text fits above the cut: the cell goes on empty below it.
                PageItem restItem = it;
                restItem.text.clear();
                restItem.rect = QRectF(it.rect.left(), 0, it.rect.width(), 0);
                progress = progress || !it.text.isEmpty();
                clipItem(it, cut);
                first.items.push_back(std::move(it));
                first.stretch.push_back(st);
                rest.items.push_back(std::move(restItem));
                rest.stretch.push_back(st);
                continue;
            }
            PageItem restItem = it;
            // If no line fits, the whole text goes to the rest, and a text that is not a cell
            // keeps at least its old height there.
            restItem.text = head.isEmpty() ? it.text : tail;
            const double oldBottom = it.rect.bottom();
            restItem.rect.moveTop(0);
            const bool cell = st == ObjectStretch::ToBand;
            restItem.rect.setHeight(
                std::max(textHeightMm(restItem.text, it.font, inner, it.wordWrap) + 2 * it.padding,
                         head.isEmpty() && !cell ? it.rect.height() : 0.0));
            // extra is how far the rest of the text reaches past where the object's remainder used
            // to end: a text at 30..70 cut at 50 had 20 below the cut, so a rest needing 26 gives
            // extra 6.
            if (!cell) extra = std::max(extra, restItem.rect.bottom() - (oldBottom - cut));
            // A cell keeps its top part even when empty, so the row's frames continue on both
            // sides.
            if (!head.isEmpty() || cell) {
                progress = progress || !head.isEmpty();
                it.text = head;
                it.rect.setBottom(cut);
                first.items.push_back(std::move(it));
                first.stretch.push_back(st);
            }
            rest.items.push_back(std::move(restItem));
            rest.stretch.push_back(st);
        } else if (it.rect.top() >= cut - kEps) {
            // Objects wholly below the cut go to the rest, moved up afterwards.
            below.push_back(i);
        } else {
            // A frame reaching the band's bottom, or (taller than a page) anything.
            clipItem(it, cut);
            first.items.push_back(std::move(it));
            first.stretch.push_back(st);
        }
    }
    // No text advanced on a used page: refuse, so the band moves whole to a fresh page.
    if (!progress && !fresh) return false;
    if (clipAll || (!progress && first.items.empty())) {
        // Taller than a page and nothing to cut at: what does not fit is cut off rather than
        // drawn past the bottom.
        Rendered clipped;
        // Objects starting below the room are dropped; the others are cut at it.
        clipped.height = room;
        for (size_t i = 0; i < n; ++i) {
            if (r.items[i].rect.top() >= room - kEps) continue;
            clipped.items.push_back(r.items[i]);
            clipItem(clipped.items.back(), room);
            clipped.stretch.push_back(r.stretch[i]);
        }
        r = std::move(clipped);
        rest = {};
        return true;
    }
    // Objects below the cut move up by the cut and back down by extra; with cut 50 and extra 6 an
    // object at 80 lands at 36.
    const double shift = cut - extra;
    // The rest is as high as the band below the cut plus extra, and at least as high as any item
    // it holds.
    double height = r.height - shift;
    for (size_t i : below) {
        PageItem it = r.items[i];
        it.rect.translate(0, -shift);
        it.line.translate(0, -shift);
        rest.items.push_back(std::move(it));
        rest.stretch.push_back(r.stretch[i]);
    }
    for (const PageItem& it : rest.items) height = std::max(height, it.rect.bottom());
    rest.height = height;
    // Cells of a row that runs over carry on down to the bottom of its rest.
    for (size_t i = 0; i < rest.items.size(); ++i)
        if (rest.stretch[i] == ObjectStretch::ToBand)
            rest.items[i].rect.setBottom(std::max(rest.items[i].rect.bottom(), height));
    // r keeps the part that fits; rest carries the remainder for the next page.
    r = std::move(first);
    return true;
}

Preparer::Snapshot Preparer::snapshot() const {
    // Needs a page in out_; it is called only during a pass, after startPage added one.
    return Snapshot{out_.pages.size(), out_.pages.back().items.size(), y_, pageNo_, freshY_};
}

void Preparer::rollback(const Snapshot& s) {
    // Pages added since the snapshot are dropped and pageInDesign_ loses the same count.
    out_.pages.resize(s.pages);
    out_.pages.back().items.resize(s.items);
    pageInDesign_ -= pageNo_ - s.pageNo;
    pageNo_ = s.pageNo;
    y_ = s.y;
    freshY_ = s.freshY;
}

void Preparer::keepTogether(const std::function<void()>& body) {
    // On a fresh page moving gains nothing, so the body runs once.
    if (pageFresh()) {
        body();
        return;
    }
    const Snapshot s = snapshot();
    body();
    // Still on the same page: kept. Otherwise the output is rolled back and the body runs again
    // from a new page, where it may still split if taller than a page.
    if (out_.pages.size() == s.pages) return;
    rollback(s);
    newPage();
    body();
}

Preparer::DataState* Preparer::stateOf(const DataBand* d) {
    for (DataState& s : active_)
        if (s.band == d) return &s;
    return nullptr;
}

std::vector<QVariant> Preparer::groupValues(const DataBand& d) {
    // Each condition runs with current_ set to its group header, so aggregates and line() inside
    // it see the group's context.
    std::vector<QVariant> v;
    const std::vector<Expression>& conditions = groupConditions_[&d];
    for (size_t i = 0; i < d.groups.size(); ++i) {
        const Band* saved = current_;
        current_ = &d.groups[i].header;
        try {
            v.push_back(conditions[i].evaluate(*this));
        } catch (const Wyjatek& w) {
            current_ = saved;
            fail(QStringLiteral("Błąd w warunku grupy pasma „%1”: %2").arg(d.band.name, w.tekst()));
        }
        current_ = saved;
    }
    return v;
}

bool Preparer::allDetailsEmpty(const DataBand& d) {
    // A detail over all rows is moved to its first row for the test; one over the current row is
    // tested where it stands.
    for (const DataBand& det : d.details) {
        DataSource* s = sourceOf(det);
        if (det.range == DataRange::All) s->first();
        if (!s->eof()) return false;
    }
    return true;
}

bool Preparer::rowPrints(const DataBand& d) {
    // The same tests printData applies, so aggregates follow the rows that print.
    if (!d.details.empty() && !d.printIfDetailEmpty && allDetailsEmpty(d)) return false;
    return visible(d.band);
}

void Preparer::printData(const DataBand& d) {
    DataSource* src = sourceOf(d);
    const bool currentOnly = d.range == DataRange::CurrentRow;
    // A CurrentRow band prints the row its source already stands on and nothing else.
    if (!currentOnly) src->first();
    // No rows: neither header nor footer prints.
    if (src->eof()) return;

    active_.push_back(DataState{&d, src, 0, {}, {}, {}, false});
    DataState& st = active_.back();
    const size_t groups = d.groups.size();
    st.groupValues.resize(groups);
    st.groupStart.resize(groups);
    st.headerPrinted.assign(groups, false);

    if (d.header) printBand(*d.header);
    bool first = true;
    QVariant previous;
    // Footers close only the groups that printed a row (and so their header).
    auto printFooters = [&](size_t from) {
        // Inner groups close before outer ones; a group that never printed its header prints no
        // footer.
        for (size_t g = groups; g-- > from;) {
            if (st.headerPrinted[g] && d.groups[g].footer) printBand(*d.groups[g].footer);
            st.headerPrinted[g] = false;
        }
    };
    auto closeGroups = [&](size_t from) {
        // Group footers are rendered while the source stands on the group's last row, then it
        // returns to the new row.
        const QVariant here = src->bookmark();
        src->gotoBookmark(previous);
        printFooters(from);
        src->gotoBookmark(here);
    };
    while (!src->eof()) {
        if (groups > 0) {
            // The first group whose value changed closes along with every group inside it; values
            // (A, 1) then (A, 2) close only the second group.
            const std::vector<QVariant> values = groupValues(d);
            size_t from = 0;
            if (!first) {
                from = groups;
                for (size_t g = 0; g < groups; ++g)
                    if (values[g] != st.groupValues[g]) {
                        from = g;
                        break;
                    }
                if (from < groups) closeGroups(from);
            }
            // Reopened groups record their value and starting row; group aggregates scan from
            // groupStart.
            for (size_t g = from; g < groups; ++g) {
                st.groupValues[g] = values[g];
                st.groupStart[g] = src->bookmark();
            }
            st.groupsOpen = true;
        }
        // Rows whose details are all empty are skipped unless printIfDetailEmpty is set.
        const bool skip = !d.details.empty() && !d.printIfDetailEmpty && allDetailsEmpty(d);
        if (!skip) {
            const bool shown = visible(d.band);
            // A group's header waits for the group's first printed row.
            if (shown)
                for (size_t g = 0; g < groups; ++g)
                    if (!st.headerPrinted[g]) {
                        printBand(d.groups[g].header);
                        st.headerPrinted[g] = true;
                    }
            // A new page before each row but the first, unless the page is still fresh.
            if (d.newPagePerRow && !first && !pageFresh()) newPage();
            // line counts shown rows only; line() reports it.
            if (shown) ++st.line;
            // Details run even for a hidden row.
            auto body = [&] {
                if (shown) printBand(d.band, true);
                for (const DataBand& det : d.details) printData(det);
            };
            if (d.band.keepTogether)
                keepTogether(body);
            else
                body();
        }
        // The last row's bookmark lets group and data footers be rendered on it.
        previous = src->bookmark();
        first = false;
        if (currentOnly) break;
        src->next();
    }
    // After the loop the source goes back to the last row, so the final footers read its values.
    if (!first) {
        src->gotoBookmark(previous);
        printFooters(0);
        st.groupsOpen = false;
        if (d.footer) printBand(*d.footer);
    }
    active_.pop_back();
}

// ---- Rendering

Preparer::Rendered Preparer::render(const Band& b) {
    // Objects are expanded with current_ set to the band; a growing text or rich text, or a ToBand
    // text in a stretching band, takes the height its content needs.
    const CompiledBand& c = compiled_[&b];
    const Band* saved = current_;
    current_ = &b;
    Rendered r;
    // Original and shifted vertical extent of an object, with its horizontal extent for the
    // overlap test.
    struct Geometry {
        double top, bottom, newTop, newBottom, left, right;
        ObjectStretch stretch;
    };
    std::vector<Geometry> geo;
    for (size_t i = 0; i < b.objects.size(); ++i) {
        const TemplateObject& o = b.objects[i];
        const CompiledObject& co = c.objects[i];
        const ObjectBox& box = boxOf(o);
        PageItem it = templateItem(o);
        it.band = b.name;
        ObjectStretch stretch = ObjectStretch::None;
        try {
            if (const auto* t = std::get_if<TextObject>(&o)) {
                it.text = co.text.expand(
                    *this,
                    [t](const QVariant& v) { return formatValue(v, t->format, t->hideZero); },
                    totalPagesMark_);
                if (!co.condition.isEmpty() && co.condition.evaluateCondition(*this))
                    it.font.strikeOut = true;
                stretch = t->stretch;
                // A cell reaching down to the bottom of a stretching band grows with its text
                // as well.
                if (stretch == ObjectStretch::Grow ||
                    (stretch == ObjectStretch::ToBand && b.stretch)) {
                    // Height is measured on the width inside the padding, then both paddings are
                    // added back.
                    const double need =
                        measuredHeight(it.text, it.font, box.width - 2 * t->padding, t->wordWrap) +
                        2 * t->padding;
                    if (need > box.height) it.rect.setHeight(need);
                }
            } else if (std::holds_alternative<LineObject>(o)) {
                // A line's box is the rectangle between its endpoints, so splitting and shifting
                // treat it like any other object.
                it.rect = QRectF(it.line.p1(), it.line.p2()).normalized();
            } else if (const auto* rc = std::get_if<RectObject>(&o)) {
                // Only ToBand matters for a rectangle; any other setting is treated as None.
                stretch = rc->stretch == ObjectStretch::ToBand ? ObjectStretch::ToBand
                                                               : ObjectStretch::None;
            } else if (std::holds_alternative<CheckBoxObject>(o)) {
                it.checked = co.condition.evaluateCondition(*this);
            } else if (const auto* rt = std::get_if<RichTextObject>(&o)) {
                // Values are HTML-escaped, with newlines turned into <br>, before they enter the
                // rich text.
                it.text = co.text.expand(*this, [](const QVariant& v) {
                    return defaultText(v).toHtmlEscaped().replace(QLatin1Char('\n'),
                                                                  QLatin1String("<br>"));
                });
                stretch = rt->stretch;
                if (stretch == ObjectStretch::Grow) {
                    const double need = richTextHeightMm(it.text, box.width);
                    if (need > box.height) it.rect.setHeight(need);
                }
            }
        } catch (const Wyjatek& w) {
            current_ = saved;
            fail(QStringLiteral("Błąd w obiekcie „%1” pasma „%2”: %3")
                     .arg(box.name, bandLabel(b), w.tekst()));
        }
        geo.push_back(Geometry{box.top, box.top + box.height, box.top, it.rect.bottom(), box.left,
                               box.left + box.width, stretch});
        r.items.push_back(std::move(it));
        r.stretch.push_back(stretch);
    }
    current_ = saved;

    // Objects below a grown object move down by its growth (in order from the top).
    std::vector<size_t> order(geo.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorted by original top, ties kept in template order, so every object above has its final
    // shift before this one is placed.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b2) { return geo[a].top < geo[b2].top; });
    double origBottom = 0, newBottom = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        Geometry& g = geo[order[k]];
        double shift = 0;
        // An object moves down by the largest growth, own shift included, of any earlier object
        // that overlaps it horizontally and ends at or above its top: A at 0..10 grown to 16
        // shifts B at 12..20 by 6, and an object under B moves 6 too.
        for (size_t j = 0; j < k; ++j) {
            const Geometry& above = geo[order[j]];
            const bool overlaps = above.left < g.right - kEps && g.left < above.right - kEps;
            if (overlaps && above.bottom <= g.top + kEps)
                shift = std::max(shift, above.newBottom - above.bottom);
        }
        const double height = g.newBottom - g.top;
        g.newTop = g.top + shift;
        g.newBottom = g.newTop + height;
        PageItem& it = r.items[order[k]];
        if (shift > 0) {
            it.rect.translate(0, shift);
            it.line.translate(0, shift);
        }
        origBottom = std::max(origBottom, g.bottom);
        newBottom = std::max(newBottom, g.newBottom);
    }
    r.height = b.height;
    // Only a stretching band grows, by how far the lowest new bottom passes the lowest original
    // one: band 30, bottoms 28 and 36, height 38.
    if (b.stretch && newBottom > origBottom) r.height = b.height + (newBottom - origBottom);
    // ToBand objects reach at least down to the band's final bottom.
    for (size_t i = 0; i < geo.size(); ++i)
        if (geo[i].stretch == ObjectStretch::ToBand)
            r.items[i].rect.setHeight(
                std::max(r.items[i].rect.height(), r.height - r.items[i].rect.top()));
    return r;
}

double Preparer::measuredHeight(const QString& text, const FontSpec& font, double width,
                                bool wordWrap) {
    // Bold, italic and word wrap are packed into bits 1, 2 and 4; underline, strike-out and colour
    // are not in the key.
    const MeasureKey key{text, font.family, font.size, width,
                         int(font.bold) | int(font.italic) << 1 | int(wordWrap) << 2};
    const auto it = textHeights_.constFind(key);
    if (it != textHeights_.constEnd()) return *it;
    const double h = textHeightMm(text, font, width, wordWrap);
    textHeights_.insert(key, h);
    return h;
}

void Preparer::place(Rendered& r, double y) {
    // Moves items from band coordinates to the page at the left margin and the given y; r is left
    // empty.
    PreparedPage& pg = out_.pages.back();
    const double x = page_->marginLeft;
    for (PageItem& it : r.items) {
        it.rect.translate(x, y);
        it.line.translate(x, y);
        pg.items.push_back(std::move(it));
    }
    r.items.clear();
}

// ---- Evaluation

QVariant Preparer::variable(const QString& name) {
    // Report variables by case-folded name first, then the callback with the name as written, else
    // an invalid value.
    const auto it = r_.variables_.constFind(name.toCaseFolded());
    if (it != r_.variables_.constEnd()) return *it;
    if (r_.callback_) return r_.callback_(name);
    return {};
}

QVariant Preparer::field(const QString& source, const QString& field) {
    // The few sources a template names, found by the name's own text first.
    DataSource* s = nullptr;
    bool found = false;
    // Compares the string's data pointer before its text; a source not found is cached as null
    // too, so each name is resolved once.
    for (const auto& [name, known] : fieldSources_)
        if (name.constData() == source.constData() || name == source) {
            s = known;
            found = true;
            break;
        }
    if (!found) {
        s = r_.dataSource(source);
        fieldSources_.emplace_back(source, s);
    }
    if (!s) return {};
    return s->value(field);
}

QDateTime Preparer::now() {
    return r_.clock_ ? r_.clock_() : EvalContext::now();
}

const DataBand* Preparer::findDataBand(const QString& name) const {
    return dataByName_.value(name.toCaseFolded(), nullptr);
}

const DataBand* Preparer::parentOf(const DataBand* d) const {
    return parents_.value(d, nullptr);
}

QVariant Preparer::line(const QString& band) {
    // Without a band name the band owning the current band counts; an unknown band or one not
    // being printed gives 0.
    const DataBand* d =
        band.isEmpty() ? (current_ ? info_.value(current_).owner : nullptr) : findDataBand(band);
    if (!d) return QVariant(qlonglong(0));
    const DataState* s = stateOf(d);
    return QVariant(qlonglong(s ? s->line : 0));
}

void Preparer::scanPath(const std::vector<const DataBand*>& path, size_t i,
                        const std::function<void()>& visit) {
    // Visits every combination of printing rows along the path, in path order; a CurrentRow band
    // adds only its current row, and an empty path visits once.
    if (i == path.size()) {
        visit();
        return;
    }
    DataSource* s = sourceOf(*path[i]);
    if (path[i]->range == DataRange::CurrentRow) {
        if (!s->eof() && rowPrints(*path[i])) scanPath(path, i + 1, visit);
        return;
    }
    for (s->first(); !s->eof(); s->next())
        if (rowPrints(*path[i])) scanPath(path, i + 1, visit);
}

namespace {

// A bookmark as text, for the keys of the aggregate cache.
void appendKey(QString& key, const QVariant& v) {
    // Lists are flattened and each part ends with 0x1F, so ("ab", "c") and ("a", "bc") give
    // different keys.
    if (v.typeId() == QMetaType::QVariantList) {
        for (const QVariant& part : v.toList()) appendKey(key, part);
    } else {
        key += v.toString();
    }
    key += QChar(0x1F);
}

}  // namespace

QVariant Preparer::aggregate(AggregateKind kind, const Expression* argument,
                             const QString& bandName) {
    // The target is the named band, else the band owning the current one, else the page's first
    // data band.
    const BandInfo ctx = current_ ? info_.value(current_) : BandInfo{};
    const DataBand* target = nullptr;
    if (!bandName.isEmpty()) {
        target = findDataBand(bandName);
        if (!target) fail(QStringLiteral("Nieznane pasmo danych „%1”.").arg(bandName));
    } else if (ctx.owner) {
        target = ctx.owner;
    } else if (page_ && !page_->data.empty()) {
        target = &page_->data.front();
    } else {
        fail(QStringLiteral("Brak pasma danych dla funkcji sumującej."));
    }

    // The chain from the outermost data band down to the target.
    std::vector<const DataBand*> chain;
    // chain runs from the outermost master down to target.
    for (const DataBand* d = target; d; d = parentOf(d)) chain.insert(chain.begin(), d);

    // The nearest band of the chain being printed fixes the rows; page bands read everything.
    DataState* anchor = nullptr;
    size_t anchorAt = 0;
    // Bands owned by a data band look for an anchor; page bands leave it null, so the whole chain
    // is scanned.
    if (ctx.owner) {
        for (size_t i = chain.size(); i-- > 0;) {
            if (DataState* s = stateOf(chain[i])) {
                anchor = s;
                anchorAt = i;
                break;
            }
        }
    }

    // The rows an aggregate covers follow from the band in context and the rows being printed;
    // the same aggregate over the same rows is computed once a pass.
    QString key = QStringLiteral("%1/%2/%3/%4/%5/%6/")
                      .arg(int(kind))
                      .arg(quintptr(argument ? argument->id() : nullptr))
                      .arg(quintptr(target))
                      .arg(quintptr(ctx.owner))
                      .arg(int(ctx.role))
                      .arg(ctx.group);
    // The key adds the bookmark of each open source down to the anchor; in the anchor's own group
    // header or footer the group's starting row stands in for it, so every row of the group shares
    // one entry.
    for (const DataState& st : active_) {
        if (!anchor) break;
        if (&st == anchor && ctx.owner == anchor->band &&
            (ctx.role == Role::GroupHeader || ctx.role == Role::GroupFooter) && ctx.group >= 0) {
            appendKey(key, anchor->groupStart[size_t(ctx.group)]);
            break;
        }
        appendKey(key, st.source->bookmark());
        if (&st == anchor) break;
    }
    if (!anchor) key += QLatin1String("all");
    const auto cached = aggregates_.constFind(key);
    if (cached != aggregates_.constEnd()) return *cached;
    // A visibility condition that calls an aggregate makes rowPrints evaluate aggregates while one
    // runs; the depth counter stops that at 16 levels.
    if (aggregateDepth_ >= kMaxAggregateDepth)
        fail(QStringLiteral("Funkcja sumująca liczy wiersze, których widoczność zależy od niej "
                            "samej (pasmo „%1”).")
                 .arg(target->band.name));
    // Restores the depth on every exit, throws included.
    struct Depth {
        int& d;
        explicit Depth(int& v) : d(++v) {}
        ~Depth() { --d; }
    } depth(aggregateDepth_);

    // Remember every position the scan may move, masters before details, to come back to it:
    // the rows being printed (moving a master makes the data layer move its details) and the
    // bands of the chain.
    std::vector<std::pair<DataSource*, QVariant>> saved;
    auto save = [&](DataSource* s) {
        for (const auto& e : saved)
            if (e.first == s) return;
        saved.emplace_back(s, s->bookmark());
    };
    // Positions of the open sources, then of the chain from the anchor (or its top) down, are
    // saved once each, masters first.
    for (const DataState& st : active_) save(st.source);
    for (size_t i = anchor ? anchorAt : 0; i < chain.size(); ++i) save(sourceOf(*chain[i]));

    double sum = 0;
    bool integral = true;
    qlonglong count = 0;
    QVariant best;
    // Count counts rows; the others skip rows whose value is invalid. SUM stays an integer while
    // every value is one: 2 + 3 gives 5 as qlonglong, 2 + 0.5 gives 2.5.
    auto visit = [&] {
        if (kind == AggregateKind::Count) {
            ++count;
            return;
        }
        const QVariant v = normalizeValue(argument->evaluate(*this));
        if (!v.isValid()) return;
        ++count;
        if (kind == AggregateKind::Sum) {
            if (v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Double)
                fail(QStringLiteral("SUM: oczekiwano liczby."));
            if (v.typeId() == QMetaType::Double) integral = false;
            sum += v.toDouble();
            return;
        }
        if (!best.isValid()) {
            best = v;
            return;
        }
        // Compare through the language's own rules.
        SimpleContext cmp;
        // Min and Max compare through the expression language's own < and >, parsed once.
        cmp.setVariable(QStringLiteral("a"), v);
        cmp.setVariable(QStringLiteral("b"), best);
        static const Expression less = Expression::parse(QStringLiteral("a < b"));
        static const Expression greater = Expression::parse(QStringLiteral("a > b"));
        const bool better = kind == AggregateKind::Min ? less.evaluateCondition(cmp)
                                                       : greater.evaluateCondition(cmp);
        if (better) best = v;
    };

    try {
        if (!anchor) {
            scanPath(chain, 0, visit);
        } else {
            const std::vector<const DataBand*> below(chain.begin() + anchorAt + 1, chain.end());
            DataSource* s = anchor->source;
            const bool own = ctx.owner == anchor->band;
            // In a group header or footer: the group's rows, from its start while the values of
            // this group and the groups outside it stay the same.
            if (own && (ctx.role == Role::GroupHeader || ctx.role == Role::GroupFooter) &&
                ctx.group >= 0) {
                // The rows of the current group.
                const int level = ctx.group;
                const std::vector<QVariant> group(anchor->groupValues.begin(),
                                                  anchor->groupValues.begin() + level + 1);
                for (s->gotoBookmark(anchor->groupStart[level]); !s->eof(); s->next()) {
                    const std::vector<QVariant> values = groupValues(*anchor->band);
                    if (!std::equal(group.begin(), group.end(), values.begin())) break;
                    if (rowPrints(*anchor->band)) scanPath(below, 0, visit);
                    if (anchor->band->range == DataRange::CurrentRow) break;
                }
            } else if (own && (ctx.role == Role::Header || ctx.role == Role::Footer) &&
                       anchor->band->range == DataRange::All) {
                // In the header or footer of an all-rows band: every printing row of it.
                for (s->first(); !s->eof(); s->next())
                    if (rowPrints(*anchor->band)) scanPath(below, 0, visit);
            } else {
                // Otherwise only the rows under the anchor's current row.
                scanPath(below, 0, visit);
            }
        }
    } catch (...) {
        // Sources go back to their saved positions whether the scan finished or threw.
        for (auto& [s, b] : saved) s->gotoBookmark(b);
        throw;
    }
    for (auto& [s, b] : saved) s->gotoBookmark(b);

    QVariant result;
    switch (kind) {
        case AggregateKind::Count:
            result = QVariant(count);
            break;
        case AggregateKind::Sum:
            result = integral ? QVariant(qlonglong(sum)) : QVariant(sum);
            break;
        case AggregateKind::Min:
        case AggregateKind::Max:
            result = best;
            break;
    }
    // Cached for the rest of the pass under the key built above.
    aggregates_.insert(key, result);
    return result;
}

}  // namespace rpr::report
