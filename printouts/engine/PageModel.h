#pragma once

#include <QLineF>
#include <QRectF>
#include <QString>
#include <vector>

#include "printouts/engine/Template.h"

// Prepared pages: positioned items with their styles, in millimetres from the top-left
// corner of the paper.
namespace rpr::report {

enum class ItemKind { Text, Line, Rect, Picture, CheckBox, RichText };

struct PageItem {
    ItemKind kind = ItemKind::Text;
    QString object;  // name of the template object
    QString band;    // name of the band that printed it
    QRectF rect;
    QLineF line;  // lines only

    // Text and rich text (HTML).
    QString text;
    FontSpec font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wordWrap = true;
    double padding = 0;
    Frame frame;
    QColor fill;

    // Lines, rectangles and check boxes.
    double lineWidth = 0;
    QColor color;

    // Pictures.
    QByteArray picture;
    bool keepAspect = true;
    bool center = true;

    // Check boxes.
    bool checked = false;
    CheckMark mark = CheckMark::Cross;
    bool checkFrame = true;
};

// A template object as it stands in its band, at the band's origin: texts unexpanded, check boxes
// ticked. Preparation fills in the values; the designer draws it as it is.
PageItem templateItem(const TemplateObject& object);

struct PreparedPage {
    QString paper;
    double width = 210;
    double height = 297;
    Orientation orientation = Orientation::Portrait;
    std::vector<PageItem> items;

    // Items printed from one template object, in print order.
    std::vector<const PageItem*> itemsOf(const QString& object) const;
    // Texts of those items.
    QStringList textsOf(const QString& object) const;
};

struct PreparedReport {
    std::vector<PreparedPage> pages;

    QStringList textsOf(const QString& object) const;
};

}  // namespace rpr::report
