/*
 * Turns a prepared page into a flow of blocks (rules, paragraphs and tables) when the page holds
 * only texts and horizontal lines; any other item gives nothing. Items are sorted top to bottom
 * and grouped into strips of vertically overlapping items. Each strip becomes a Rule block (one
 * line), a Paragraph block (one plain text) or a table row that is split into side-by-side
 * columns. Consecutive rows with matching cell edges and no gap join one Table block. A running
 * cursor tracks where the flowed content ends, so each block records only the space above it; a
 * page without a framed table cell gives nothing.
 */
#include "printouts/engine/FlowLayout.h"

#include <algorithm>
#include <cmath>

#include "printouts/engine/TextMeasure.h"

namespace rpr::report {

namespace {

// Edges closer than this are one edge; cells of a table share theirs.
constexpr double kEps = 0.05;

bool horizontalLine(const PageItem& it) {
    // A line counts as horizontal when its two y values differ by less than 1e-3 mm.
    return it.kind == ItemKind::Line && std::abs(it.line.y1() - it.line.y2()) < 1e-3;
}

// A line has no height, so its top and bottom are both y1.
double topOf(const PageItem& it) {
    return it.kind == ItemKind::Line ? it.line.y1() : it.rect.top();
}
double bottomOf(const PageItem& it) {
    return it.kind == ItemKind::Line ? it.line.y1() : it.rect.bottom();
}
double leftOf(const PageItem& it) {
    return it.kind == ItemKind::Line ? std::min(it.line.x1(), it.line.x2()) : it.rect.left();
}
double rightOf(const PageItem& it) {
    return it.kind == ItemKind::Line ? std::max(it.line.x1(), it.line.x2()) : it.rect.right();
}

bool filled(const PageItem& it) {
    return it.fill.isValid() && it.fill.alpha() > 0;
}

// A text that prints nothing at all.
bool blank(const PageItem& it) {
    // Empty text with no frame and no visible fill is dropped from the flow entirely.
    return it.text.isEmpty() && !it.frame.any() && !filled(it);
}

// Items whose heights overlap: one line of the flow.
struct Strip {
    // The strip's vertical extent; bottom grows as overlapping items join.
    double top = 0;
    double bottom = 0;
    std::vector<const PageItem*> items;
    // Stays true only while every item that joins is a line.
    bool lines = true;  // rules only
};

bool sameEdges(const FlowRow& a, const FlowRow& b) {
    // Rows merge into one table only when they have the same cell count and every left and right
    // edge lies within kEps.
    if (a.cells.size() != b.cells.size()) return false;
    for (size_t i = 0; i < a.cells.size(); ++i)
        if (std::abs(a.cells[i].left - b.cells[i].left) > kEps ||
            std::abs(a.cells[i].right - b.cells[i].right) > kEps)
            return false;
    return true;
}

double textHeightOf(const PageItem& it) {
    // Measured at the box width less padding on both sides, never below zero.
    return textHeightMm(it.text, it.font, std::max(it.rect.width() - 2 * it.padding, 0.0),
                        it.wordWrap);
}

// Where the first line of a text starts below its box's top.
double firstLineOf(const PageItem& it, double textHeight) {
    const double inner = std::max(it.rect.height() - 2 * it.padding, 0.0);
    double offset = 0;
    // Example: inner height 10 and text height 4 give an offset of 3 when centred and 6 at the
    // bottom; text taller than the box gets no offset.
    if (it.valign == VAlign::Center)
        offset = std::max((inner - textHeight) / 2, 0.0);
    else if (it.valign == VAlign::Bottom)
        offset = std::max(inner - textHeight, 0.0);
    return it.padding + offset;
}

// Items of a strip side by side: columns whose items overlap no other column's. A column of
// several items is a stack of plain texts one under another; nothing when it is not.
std::optional<std::vector<std::vector<const PageItem*>>> columnsOf(const Strip& s) {
    std::vector<std::vector<const PageItem*>> columns;
    double right = 0;
    for (const PageItem* it : s.items) {  // left to right
        // An item starts a new column only if it begins at or right of everything in the current
        // column; otherwise it widens that column.
        if (columns.empty() || leftOf(*it) >= right - kEps) {
            columns.emplace_back();
            right = rightOf(*it);
        } else {
            right = std::max(right, rightOf(*it));
        }
        columns.back().push_back(it);
    }
    // A column with several items must be non-overlapping plain texts (no frame, no fill) stacked
    // top to bottom, or the strip cannot be a row.
    for (auto& c : columns) {
        if (c.size() == 1) continue;
        std::stable_sort(c.begin(), c.end(), [](const PageItem* a, const PageItem* b) {
            return topOf(*a) < topOf(*b);
        });
        for (size_t i = 0; i < c.size(); ++i) {
            const PageItem& it = *c[i];
            if (it.kind != ItemKind::Text || it.frame.any() || filled(it)) return std::nullopt;
            if (i > 0 && topOf(it) < bottomOf(*c[i - 1]) - kEps) return std::nullopt;
        }
    }
    return columns;
}

std::optional<FlowRow> rowOf(const Strip& s) {
    const auto columns = columnsOf(s);
    if (!columns) return std::nullopt;
    FlowRow row;
    // A strip made only of rules takes the fixed rule height instead of its zero extent.
    row.height = s.lines ? kFlowRuleHeight : s.bottom - s.top;
    double edge = leftOf(*s.items.front());
    for (const auto& column : *columns) {
        double left = leftOf(*column.front()), right = rightOf(*column.front());
        for (const PageItem* it : column) {
            left = std::min(left, leftOf(*it));
            right = std::max(right, rightOf(*it));
        }
        // A gap between the previous cell and this column becomes an empty cell, so cells tile the
        // row without holes.
        if (left > edge + kEps) row.cells.push_back(FlowCell{nullptr, {}, edge, left, 0});
        FlowCell c;
        // Left is clamped to the previous edge so cells never overlap.
        c.left = std::max(left, edge);
        c.right = std::max(right, c.left);
        if (column.size() == 1) {
            c.item = column.front();
            c.inset = topOf(*c.item) - s.top;
        } else {
            // Each stacked text records the room from the previous text's end to its own first
            // line. Example: strip top 10, padding 1, top-aligned text 4 high gives before 1 and
            // cursor 15; a next text at top 16 gives before 2.
            double cursor = s.top;
            for (const PageItem* it : column) {
                const double text = textHeightOf(*it);
                const double first = it->rect.top() + firstLineOf(*it, text);
                c.stack.push_back(FlowText{it, std::max(first - cursor, 0.0)});
                cursor = std::max(first, cursor) + text;
            }
        }
        row.cells.push_back(std::move(c));
        edge = row.cells.back().right;
    }
    return row;
}

// The paragraph of a lone text: the room above its first line and below its last; `height` is
// how far below the strip's top it ends.
FlowBlock paragraphOf(const PageItem& it, const Strip& s, double space, double& height) {
    FlowBlock b;
    b.kind = FlowBlock::Kind::Paragraph;
    b.item = &it;
    const double text = textHeightOf(it);
    const double first = it.rect.top() + firstLineOf(it, text);
    b.before = space + first - s.top;
    // Clamped to zero when the text is taller than its box; then height exceeds the strip.
    // Example: strip 20 to 30, padding 1, text 4: before is space plus 1, after 5, height 10.
    b.after = std::max(s.bottom - (first + text), 0.0);
    height = first - s.top + text + b.after;
    return b;
}

}  // namespace

// A row counts as rules when no cell holds a stack and every cell is a gap or a line.
bool FlowRow::rules() const {
    return std::all_of(cells.begin(), cells.end(), [](const FlowCell& c) {
        return c.stack.empty() && (!c.item || c.item->kind == ItemKind::Line);
    });
}

std::optional<std::vector<FlowBlock>> flowOf(const PreparedPage& page) {
    std::vector<const PageItem*> items;
    for (const PageItem& it : page.items) {
        if (it.kind == ItemKind::Text) {
            if (!blank(it)) items.push_back(&it);
        } else if (horizontalLine(it)) {
            items.push_back(&it);
        } else {
            // Any item other than a text or a horizontal line means the page cannot flow.
            return std::nullopt;
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const PageItem* a, const PageItem* b) {
        if (std::abs(topOf(*a) - topOf(*b)) > 1e-6) return topOf(*a) < topOf(*b);
        return leftOf(*a) < leftOf(*b);
    });

    std::vector<Strip> strips;
    for (const PageItem* it : items) {
        const bool line = it->kind == ItemKind::Line;
        Strip* s = strips.empty() ? nullptr : &strips.back();
        // An item joins the last strip when it starts above that strip's bottom, or when it is a
        // line level with a strip of lines.
        const bool joins = s && (topOf(*it) < s->bottom - kEps ||
                                 (s->lines && line && std::abs(topOf(*it) - s->top) < kEps));
        if (!joins) {
            strips.push_back(Strip{topOf(*it), bottomOf(*it), {}, true});
            s = &strips.back();
        }
        s->items.push_back(it);
        s->bottom = std::max(s->bottom, bottomOf(*it));
        s->lines = s->lines && line;
    }

    std::vector<FlowBlock> blocks;
    bool table = false;
    double cursor = 0;
    for (Strip& s : strips) {
        std::stable_sort(s.items.begin(), s.items.end(), [](const PageItem* a, const PageItem* b) {
            return leftOf(*a) < leftOf(*b);
        });
        const bool texts = std::all_of(s.items.begin(), s.items.end(), [](const PageItem* it) {
            return it->kind == ItemKind::Text;
        });
        // A strip that mixes texts and lines has no flow form.
        if (!texts && !s.lines) return std::nullopt;

        // Strips overlapping content already flowed get no space above them.
        const double space = std::max(s.top - cursor, 0.0);
        const PageItem& first = *s.items.front();
        if (s.items.size() == 1 && s.lines) {
            FlowBlock b;
            b.kind = FlowBlock::Kind::Rule;
            b.item = &first;
            b.before = space;
            blocks.push_back(b);
            cursor = std::max(cursor, s.top) + kFlowRuleHeight;
        } else if (s.items.size() == 1 && !first.frame.any() && !filled(first)) {
            double height = 0;
            blocks.push_back(paragraphOf(first, s, space, height));
            cursor = std::max(cursor, s.top) + height;
        } else {
            std::optional<FlowRow> cells = rowOf(s);
            if (!cells) return std::nullopt;
            FlowRow row = std::move(*cells);
            for (const FlowCell& c : row.cells)
                if (c.item && c.item->kind == ItemKind::Text && c.item->frame.any()) table = true;
            FlowBlock* last = blocks.empty() ? nullptr : &blocks.back();
            // A row joins the previous table only when it follows with no gap and the same cell
            // edges.
            if (last && last->kind == FlowBlock::Kind::Table && space < kEps &&
                sameEdges(last->rows.back(), row)) {
                last->rows.push_back(std::move(row));
            } else {
                FlowBlock b;
                b.kind = FlowBlock::Kind::Table;
                b.before = space;
                b.rows.push_back(std::move(row));
                blocks.push_back(std::move(b));
            }
            cursor = std::max(cursor, s.top) + blocks.back().rows.back().height;
        }
    }
    // Without a framed table cell the flow form is not used.
    if (!table) return std::nullopt;
    return blocks;
}

}  // namespace rpr::report
