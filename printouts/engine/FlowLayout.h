#pragma once

#include <optional>
#include <vector>

#include "printouts/engine/PageModel.h"

// A prepared page read as the flow of a word processor: paragraphs, rules and tables one under
// another, for the ODT and RTF exports. Lengths are millimetres from the paper's top-left corner.
namespace rpr::report {

// Height of a rule, and of a row of rules, in the flow.
inline constexpr double kFlowRuleHeight = 0.5;

// A text of a stack, as a paragraph: the room above its first line (from the end of the text
// above it, or from the top of its cell).
struct FlowText {
    const PageItem* item = nullptr;
    double before = 0;
};

// A cell of a table row: a text item, a horizontal line drawn along the cell's top, texts one
// under another (a column of lines beside other columns), or nothing: the room between cells.
struct FlowCell {
    const PageItem* item = nullptr;
    std::vector<FlowText> stack;  // when there is no single item
    double left = 0;
    double right = 0;
    double inset = 0;  // how far below the row's top the item starts
};

struct FlowRow {
    double height = 0;
    std::vector<FlowCell> cells;  // left to right, each starting where the one before ends

    // A row of lines only (and the room between them): exactly kFlowRuleHeight high.
    bool rules() const;
};

struct FlowBlock {
    enum class Kind {
        Paragraph,  // one text item: `before` above its first line, `after` below its last
        Rule,       // one horizontal line, `before` above it
        Table,      // rows whose cells share their edges
    };
    Kind kind = Kind::Paragraph;
    const PageItem* item = nullptr;  // paragraph, rule
    double before = 0;
    double after = 0;
    std::vector<FlowRow> rows;  // table
};

// The blocks of a page; nothing when the page keeps its positions instead: it holds an item a
// flow cannot carry (a picture, rich text, a check box, a rectangle, a line that is not
// horizontal), items overlapping side by side, or no table at all.
std::optional<std::vector<FlowBlock>> flowOf(const PreparedPage& page);

}  // namespace rpr::report
