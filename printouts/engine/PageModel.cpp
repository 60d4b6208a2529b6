/*
 * Builds page items from template objects and finds printed items by object name. templateItem
 * copies the object's box as the item's rectangle and then the style fields of whichever
 * alternative the variant holds. Text lookups go from the report to each page to the matching
 * items, and keep the texts in page order and then item order.
 */
#include "printouts/engine/PageModel.h"

#include <QStringList>
#include <type_traits>
#include <variant>

namespace rpr::report {

PageItem templateItem(const TemplateObject& object) {
    const ObjectBox& box = boxOf(object);
    PageItem it;
    it.object = box.name;
    it.rect = QRectF(box.left, box.top, box.width, box.height);
    // The branch is chosen at compile time for each alternative. An alternative with no branch
    // here keeps kind Text and the default styles.
    std::visit(
        [&](const auto& o) {
            using T = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<T, TextObject>) {
                it.kind = ItemKind::Text;
                it.text = o.text;
                it.font = o.font;
                it.align = o.align;
                it.valign = o.valign;
                it.wordWrap = o.wordWrap;
                it.padding = o.padding;
                it.frame = o.frame;
                it.fill = o.fill;
            } else if constexpr (std::is_same_v<T, LineObject>) {
                it.kind = ItemKind::Line;
                // The line runs diagonally across the box. For example, a box at 0,0 with width 50
                // and height 0 gives a horizontal line from (0,0) to (50,0).
                it.line = QLineF(it.rect.topLeft(), it.rect.bottomRight());
            } else if constexpr (std::is_same_v<T, RectObject>) {
                it.kind = ItemKind::Rect;
                it.fill = o.fill;
            } else if constexpr (std::is_same_v<T, PictureObject>) {
                it.kind = ItemKind::Picture;
                it.picture = o.data;
                it.keepAspect = o.keepAspect;
                it.center = o.center;
            } else if constexpr (std::is_same_v<T, CheckBoxObject>) {
                it.kind = ItemKind::CheckBox;
                // Check boxes are always ticked here, so the designer shows them marked.
                it.checked = true;
                it.mark = o.mark;
                it.checkFrame = o.frame;
            } else if constexpr (std::is_same_v<T, RichTextObject>) {
                it.kind = ItemKind::RichText;
                it.text = o.html;
            }
            // This applies to any alternative that has a lineWidth member, whatever kind was set
            // above.
            if constexpr (requires { o.lineWidth; }) {
                it.lineWidth = o.lineWidth;
                it.color = o.color;
            }
        },
        object);
    return it;
}

std::vector<const PageItem*> PreparedPage::itemsOf(const QString& object) const {
    std::vector<const PageItem*> out;
    // The pointers point into items, so they go stale if that vector is resized or changed.
    for (const PageItem& i : items)
        if (i.object == object) out.push_back(&i);
    return out;
}

QStringList PreparedPage::textsOf(const QString& object) const {
    QStringList out;
    for (const PageItem* i : itemsOf(object)) out << i->text;
    return out;
}

QStringList PreparedReport::textsOf(const QString& object) const {
    QStringList out;
    // The result is empty if no page holds the object.
    for (const PreparedPage& p : pages) out << p.textsOf(object);
    return out;
}

}  // namespace rpr::report
