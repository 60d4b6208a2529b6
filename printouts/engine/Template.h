#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

// The report template model. Lengths are millimetres, font sizes points.
// Positions of objects are relative to the top-left corner of their band.
namespace rpr::report {

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

// How an object's height follows its content.
enum class ObjectStretch {
    None,    // fixed height
    Grow,    // grows to fit its text (never shrinks)
    ToBand,  // reaches down to the band's bottom; in a stretching band a text grows first
};

struct Frame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2;
    QColor color = QColor(Qt::black);

    bool any() const { return left || top || right || bottom; }
    bool operator==(const Frame&) const = default;
};

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = QColor(Qt::black);

    bool operator==(const FontSpec&) const = default;
};

enum class FormatKind { None, Number, Date };

// Display format of the values of a text object's [expressions].
struct DisplayFormat {
    FormatKind kind = FormatKind::None;
    QString pattern;  // number: "#,##0.00"; date: "dd.MM.yyyy"

    bool operator==(const DisplayFormat&) const = default;
};

struct ObjectBox {
    QString name;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    bool operator==(const ObjectBox&) const = default;
};

struct TextObject : ObjectBox {
    QString text;  // literal text with embedded [expressions]
    FontSpec font;
    QString strikeOutIf;  // expression; when true the text is struck out
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wordWrap = true;
    Frame frame;
    QColor fill;  // invalid: transparent
    DisplayFormat format;
    bool hideZero = false;
    ObjectStretch stretch = ObjectStretch::None;
    double padding = 0.5;  // inner margin on every side

    bool operator==(const TextObject&) const = default;
};

// A straight line from (left, top) to (left + width, top + height).
struct LineObject : ObjectBox {
    double lineWidth = 0.2;
    QColor color = QColor(Qt::black);

    bool operator==(const LineObject&) const = default;
};

struct RectObject : ObjectBox {
    double lineWidth = 0.2;
    QColor color = QColor(Qt::black);
    QColor fill;
    ObjectStretch stretch = ObjectStretch::None;

    bool operator==(const RectObject&) const = default;
};

struct PictureObject : ObjectBox {
    QByteArray data;  // PNG or JPEG file contents
    bool keepAspect = true;
    bool center = true;

    bool operator==(const PictureObject&) const = default;
};

enum class CheckMark { Check, Cross };

struct CheckBoxObject : ObjectBox {
    QString checkedIf;  // expression
    CheckMark mark = CheckMark::Cross;
    double lineWidth = 0.2;
    QColor color = QColor(Qt::black);
    bool frame = true;

    bool operator==(const CheckBoxObject&) const = default;
};

// Formatted text (the toolkit's HTML subset) with embedded [expressions].
struct RichTextObject : ObjectBox {
    QString html;
    ObjectStretch stretch = ObjectStretch::None;

    bool operator==(const RichTextObject&) const = default;
};

using TemplateObject =
    std::variant<TextObject, LineObject, RectObject, PictureObject, CheckBoxObject, RichTextObject>;

const ObjectBox& boxOf(const TemplateObject& o);
ObjectBox& boxOf(TemplateObject& o);

enum class BandKind {
    ReportTitle,
    ReportSummary,
    PageHeader,
    PageFooter,
    DataHeader,
    DataFooter,
    Data,
    GroupHeader,
    GroupFooter,
    Child,
};

struct Band {
    BandKind kind = BandKind::Data;
    QString name;
    double height = 10;
    bool stretch = false;       // grows to hold its stretched objects
    QString visibleIf;          // expression; empty: always visible
    bool keepTogether = false;  // the band with its child (data band: with its details) on one page
    bool repeat = false;        // data and group headers, data footers: repeated on each page
    bool printOnFirstPage = true;  // page header
    bool printOnLastPage = true;   // page footer
    std::vector<TemplateObject> objects;
    std::vector<Band> child;  // zero or one child band, printed right after this one

    bool operator==(const Band&) const = default;
};

enum class DataLevel { Master, Detail, SubDetail };
enum class DataRange {
    All,         // every row, from the first
    CurrentRow,  // only the row the data source stands on
};

struct Group {
    QString condition;  // a new group starts whenever its value changes
    Band header;
    std::optional<Band> footer;

    bool operator==(const Group&) const = default;
};

struct DataBand {
    Band band;  // kind Data: the band printed for each row
    DataLevel level = DataLevel::Master;
    QString source;
    DataRange range = DataRange::All;
    bool newPagePerRow = false;       // every row after the first starts a new page
    bool printIfDetailEmpty = false;  // a row whose details are all empty still prints
    std::optional<Band> header;
    std::optional<Band> footer;
    std::vector<Group> groups;  // outermost first
    std::vector<DataBand> details;

    bool operator==(const DataBand&) const = default;
};

enum class Orientation { Portrait, Landscape };

struct Page {
    QString name;
    QString paper = QStringLiteral("A4");
    double width = 210;  // as printed, after orientation
    double height = 297;
    Orientation orientation = Orientation::Portrait;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;
    std::optional<Band> title;
    std::optional<Band> pageHeader;
    std::vector<DataBand> data;  // printed one after another
    std::optional<Band> summary;
    std::optional<Band> pageFooter;

    bool operator==(const Page&) const = default;
};

struct Template {
    static constexpr int kFormatVersion = 1;
    std::vector<Page> pages;

    bool operator==(const Template&) const = default;
};

// Every band of the template, depth first in print order (for checks and look-ups).
std::vector<const Band*> allBands(const Template& t);
std::vector<const DataBand*> allDataBands(const Template& t);

// Paper, orientation and margins of a page.
struct PageSettings {
    QString paper = QStringLiteral("A4");
    double width = 210;  // as printed, after orientation
    double height = 297;
    Orientation orientation = Orientation::Portrait;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;

    bool operator==(const PageSettings&) const = default;
};

PageSettings pageSettingsOf(const Page& p);
// The settings on one page, and on every page of the template.
void applyPageSettings(Page& p, const PageSettings& s);
void applyPageSettings(Template& t, const PageSettings& s);
// The paper of every page, portrait, with the size as given: an envelope 220 x 110 mm stays
// 220 mm wide. Margins stay.
void setPaperOfPages(Template& t, const QString& paper, double widthMm, double heightMm);

}  // namespace rpr::report
