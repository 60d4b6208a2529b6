/*
 * Serialises the report template model to XML and back, and checks a loaded template before
 * handing it out. Writer walks the model and omits attributes equal to the defaults of a freshly
 * constructed object; Reader fills freshly constructed objects, so omitted attributes come back as
 * those same defaults and the two sides must agree on them. Reader refuses unknown elements and
 * attributes, duplicate single bands and over-deep nesting by throwing Wyjatek with a line number,
 * or Foreign when the root element is not the expected one. readTemplate runs Reader, then
 * Validator, and turns every exception into an error string.
 */
#include "printouts/engine/TemplateXml.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "core/Wyjatki.h"
#include "printouts/engine/Expression.h"

namespace rpr::report {

namespace {

// Root element name; read() reports any other root as Foreign rather than as a damaged file.
const QString kRoot = QStringLiteral("reparant-report");
// Child bands and detail bands nested deeper are refused (reading recurses once per level).
constexpr int kMaxNesting = 200;

// ---- Names of enumerations in the file

QString bandElement(BandKind k) {
    // Maps a band kind to its element name for writing and for labelling unnamed bands in
    // validation messages; Reader does not use it and matches element names literally.
    switch (k) {
        case BandKind::ReportTitle:
            return QStringLiteral("report-title");
        case BandKind::ReportSummary:
            return QStringLiteral("summary");
        case BandKind::PageHeader:
            return QStringLiteral("page-header");
        case BandKind::PageFooter:
            return QStringLiteral("page-footer");
        case BandKind::DataHeader:
            return QStringLiteral("data-header");
        case BandKind::DataFooter:
            return QStringLiteral("data-footer");
        case BandKind::Data:
            return QStringLiteral("data");
        case BandKind::GroupHeader:
            return QStringLiteral("group-header");
        case BandKind::GroupFooter:
            return QStringLiteral("group-footer");
        case BandKind::Child:
            return QStringLiteral("child");
    }
    return {};
}

// Two-way table between enum values and their spellings in files, searched linearly.
template <typename E>
struct Names {
    std::vector<std::pair<E, const char*>> list;
    // Returns an empty string for a value missing from the list.
    QString name(E e) const {
        for (const auto& [v, n] : list)
            if (v == e) return QString::fromLatin1(n);
        return {};
    }
    // Matching is exact and case-sensitive; on failure out keeps its value and false is returned,
    // which Attrs::pick turns into an error.
    bool value(const QString& s, E& out) const {
        for (const auto& [v, n] : list)
            if (s == QLatin1String(n)) {
                out = v;
                return true;
            }
        return false;
    }
};

// These spellings are what files contain; renaming one makes files that use the old spelling
// unreadable.
const Names<HAlign> kAlign{{{HAlign::Left, "left"},
                            {HAlign::Center, "center"},
                            {HAlign::Right, "right"},
                            {HAlign::Justify, "justify"}}};
const Names<VAlign> kVAlign{
    {{VAlign::Top, "top"}, {VAlign::Center, "center"}, {VAlign::Bottom, "bottom"}}};
// ToBand is spelled "band" in files, not after its enumerator.
const Names<ObjectStretch> kStretch{{{ObjectStretch::None, "none"},
                                     {ObjectStretch::Grow, "grow"},
                                     {ObjectStretch::ToBand, "band"}}};
const Names<DataLevel> kLevel{{{DataLevel::Master, "master"},
                               {DataLevel::Detail, "detail"},
                               {DataLevel::SubDetail, "sub-detail"}}};
const Names<DataRange> kRange{{{DataRange::All, "all"}, {DataRange::CurrentRow, "current-row"}}};
const Names<Orientation> kOrientation{
    {{Orientation::Portrait, "portrait"}, {Orientation::Landscape, "landscape"}}};
const Names<CheckMark> kMark{{{CheckMark::Check, "check"}, {CheckMark::Cross, "cross"}}};
const Names<FormatKind> kFormat{
    {{FormatKind::None, "none"}, {FormatKind::Number, "number"}, {FormatKind::Date, "date"}}};

// Fixed three decimals, then trailing zeros and a trailing point are cut only while a point
// remains, so integers keep their zeros: 210 gives "210.000" and then "210", 10.5 gives "10.5",
// 100 stays "100". A tiny negative such as -0.0001 rounds to "-0.000", trims to "-0" and is turned
// into "0".
QString num(double v) {
    QString s = QString::number(v, 'f', 3);
    while (s.contains(QLatin1Char('.')) &&
           (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// Opaque colours are written as #rrggbb, others as #aarrggbb with alpha first; the reader builds
// QColor from either form.
QString colorName(const QColor& c) {
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// All four sides give "all"; otherwise the set sides in fixed order separated by spaces, and no
// side gives an empty string that text() then omits.
QString frameSides(const Frame& f) {
    if (f.left && f.top && f.right && f.bottom) return QStringLiteral("all");
    QStringList s;
    if (f.left) s << QStringLiteral("left");
    if (f.top) s << QStringLiteral("top");
    if (f.right) s << QStringLiteral("right");
    if (f.bottom) s << QStringLiteral("bottom");
    return s.join(QLatin1Char(' '));
}

// Checks only the signature at the start of the data, not that the image decodes.
bool isPng(const QByteArray& d) {
    return d.startsWith("\x89PNG\r\n\x1a\n");
}
bool isJpeg(const QByteArray& d) {
    return d.startsWith("\xFF\xD8\xFF");
}

// ---- Writer

class Writer {
public:
    // Nested elements are indented by two spaces; output goes to the given byte array, which must
    // outlive the writer.
    explicit Writer(QByteArray* out) : x_(out) {
        x_.setAutoFormatting(true);
        x_.setAutoFormattingIndent(2);
    }

    // The version attribute is what Reader::read compares against kFormatVersion.
    void write(const Template& t) {
        x_.writeStartDocument();
        x_.writeStartElement(kRoot);
        x_.writeAttribute(QStringLiteral("version"), QString::number(Template::kFormatVersion));
        for (const Page& p : t.pages) writePage(p);
        x_.writeEndElement();
        x_.writeEndDocument();
    }

private:
    void attr(const char* n, const QString& v) { x_.writeAttribute(QLatin1String(n), v); }
    // The helpers skip a value equal to its default, keeping files short; because the reader
    // restores the same defaults, changing a default in the model also changes the meaning of
    // files that omitted it.
    void text(const char* n, const QString& v, const QString& def = {}) {
        if (v != def) attr(n, v);
    }
    void number(const char* n, double v, double def) {
        if (v != def) attr(n, num(v));
    }
    void flag(const char* n, bool v, bool def) {
        if (v != def) attr(n, v ? QStringLiteral("true") : QStringLiteral("false"));
    }
    void color(const char* n, const QColor& c, const QColor& def) {
        // An invalid colour, meaning transparent, is written as "none" only when it differs from
        // the default; for fill the default is itself invalid, so a transparent fill writes
        // nothing.
        if (c != def) attr(n, c.isValid() ? colorName(c) : QStringLiteral("none"));
    }

    void writePage(const Page& p) {
        // A default-constructed page supplies the omission defaults; paper, width and height are
        // always written because the reader requires them.
        const Page d;
        x_.writeStartElement(QStringLiteral("page"));
        text("name", p.name);
        attr("paper", p.paper);
        attr("width", num(p.width));
        attr("height", num(p.height));
        text("orientation", kOrientation.name(p.orientation), kOrientation.name(d.orientation));
        number("margin-left", p.marginLeft, d.marginLeft);
        number("margin-top", p.marginTop, d.marginTop);
        number("margin-right", p.marginRight, d.marginRight);
        number("margin-bottom", p.marginBottom, d.marginBottom);
        // Children are written in print order, though the reader accepts them in any order.
        if (p.title) writeBand(*p.title);
        if (p.pageHeader) writeBand(*p.pageHeader);
        for (const DataBand& db : p.data) writeData(db);
        if (p.summary) writeBand(*p.summary);
        if (p.pageFooter) writeBand(*p.pageFooter);
        x_.writeEndElement();
    }

    void bandAttributes(const Band& b) {
        const Band d;
        text("name", b.name);
        // Height is always written because the reader requires it on every band.
        attr("height", num(b.height));
        flag("stretch", b.stretch, d.stretch);
        text("visible-if", b.visibleIf);
        flag("keep-together", b.keepTogether, d.keepTogether);
        flag("repeat", b.repeat, d.repeat);
        flag("print-on-first-page", b.printOnFirstPage, d.printOnFirstPage);
        flag("print-on-last-page", b.printOnLastPage, d.printOnLastPage);
    }

    void bandContent(const Band& b) {
        for (const TemplateObject& o : b.objects) writeObject(o);
        for (const Band& c : b.child) writeBand(c);
    }

    void writeBand(const Band& b) {
        x_.writeStartElement(bandElement(b.kind));
        bandAttributes(b);
        bandContent(b);
        x_.writeEndElement();
    }

    // One element carries both the band attributes and the data attributes; level and source are
    // always written because the reader requires both.
    void writeData(const DataBand& db) {
        const DataBand d;
        x_.writeStartElement(QStringLiteral("data"));
        bandAttributes(db.band);
        attr("level", kLevel.name(db.level));
        attr("source", db.source);
        text("range", kRange.name(db.range), kRange.name(d.range));
        flag("new-page-per-row", db.newPagePerRow, d.newPagePerRow);
        flag("print-if-detail-empty", db.printIfDetailEmpty, d.printIfDetailEmpty);
        if (db.header) writeBand(*db.header);
        // Groups come first, outermost first, each as a group element holding its header and
        // optional footer.
        for (const Group& g : db.groups) {
            x_.writeStartElement(QStringLiteral("group"));
            attr("condition", g.condition);
            writeBand(g.header);
            if (g.footer) writeBand(*g.footer);
            x_.writeEndElement();
        }
        // The row band's objects and child sit directly inside the data element, followed by
        // nested detail data elements and then the footer.
        bandContent(db.band);
        for (const DataBand& det : db.details) writeData(det);
        if (db.footer) writeBand(*db.footer);
        x_.writeEndElement();
    }

    // Position and size are always written; the reader requires all four.
    void box(const ObjectBox& b) {
        text("name", b.name);
        attr("left", num(b.left));
        attr("top", num(b.top));
        attr("width", num(b.width));
        attr("height", num(b.height));
    }

    // Dispatches to the writeOne overload for the variant's current alternative.
    void writeObject(const TemplateObject& o) {
        std::visit([this](const auto& v) { writeOne(v); }, o);
    }

    void writeOne(const TextObject& t) {
        const TextObject d;
        x_.writeStartElement(QStringLiteral("text"));
        box(t);
        text("font", t.font.family, d.font.family);
        number("size", t.font.size, d.font.size);
        // Style flags compare against false directly, which is also the FontSpec default.
        flag("bold", t.font.bold, false);
        flag("italic", t.font.italic, false);
        flag("underline", t.font.underline, false);
        flag("strikeout", t.font.strikeOut, false);
        text("strikeout-if", t.strikeOutIf);
        color("color", t.font.color, d.font.color);
        text("align", kAlign.name(t.align), kAlign.name(d.align));
        text("valign", kVAlign.name(t.valign), kVAlign.name(d.valign));
        flag("wrap", t.wordWrap, d.wordWrap);
        // An empty side list means no frame and is omitted, matching a default Frame.
        text("frame", frameSides(t.frame));
        number("frame-width", t.frame.width, d.frame.width);
        color("frame-color", t.frame.color, d.frame.color);
        color("fill", t.fill, d.fill);
        // Written as kind:pattern, for example "number:#,##0.00", and left out when no format is
        // set.
        if (t.format.kind != FormatKind::None) attr("format", displayFormatText(t.format));
        flag("hide-zero", t.hideZero, d.hideZero);
        text("stretch", kStretch.name(t.stretch), kStretch.name(d.stretch));
        number("padding", t.padding, d.padding);
        // The literal text with its [expressions] becomes the element's character content, escaped
        // by the stream writer.
        x_.writeCharacters(t.text);
        x_.writeEndElement();
    }

    void writeOne(const LineObject& l) {
        const LineObject d;
        x_.writeStartElement(QStringLiteral("line"));
        box(l);
        number("line-width", l.lineWidth, d.lineWidth);
        color("color", l.color, d.color);
        x_.writeEndElement();
    }

    void writeOne(const RectObject& r) {
        const RectObject d;
        x_.writeStartElement(QStringLiteral("rect"));
        box(r);
        number("line-width", r.lineWidth, d.lineWidth);
        color("color", r.color, d.color);
        color("fill", r.fill, d.fill);
        text("stretch", kStretch.name(r.stretch), kStretch.name(d.stretch));
        x_.writeEndElement();
    }

    void writeOne(const PictureObject& p) {
        const PictureObject d;
        x_.writeStartElement(QStringLiteral("picture"));
        box(p);
        // Data that does not start with the PNG signature is labelled jpeg; the reader later
        // checks the label against the decoded bytes.
        attr("format", isPng(p.data) ? QStringLiteral("png") : QStringLiteral("jpeg"));
        flag("keep-aspect", p.keepAspect, d.keepAspect);
        flag("center", p.center, d.center);
        // The image bytes are stored as base64 character content.
        x_.writeCharacters(QString::fromLatin1(p.data.toBase64()));
        x_.writeEndElement();
    }

    void writeOne(const CheckBoxObject& c) {
        const CheckBoxObject d;
        x_.writeStartElement(QStringLiteral("checkbox"));
        box(c);
        // Always written because the reader requires checked-if to be present even when empty.
        attr("checked-if", c.checkedIf);
        text("mark", kMark.name(c.mark), kMark.name(d.mark));
        number("line-width", c.lineWidth, d.lineWidth);
        color("color", c.color, d.color);
        flag("frame", c.frame, d.frame);
        x_.writeEndElement();
    }

    void writeOne(const RichTextObject& r) {
        const RichTextObject d;
        x_.writeStartElement(QStringLiteral("rich"));
        box(r);
        text("stretch", kStretch.name(r.stretch), kStretch.name(d.stretch));
        // The HTML goes out as escaped character data, not as nested XML elements, so the reader
        // can take it back with readElementText.
        x_.writeCharacters(r.html);
        x_.writeEndElement();
    }

    QXmlStreamWriter x_;
};

// ---- Reader

struct Foreign {
    // Name of the unexpected root element; empty when the document has no element at all.
    QString root;
};

// Reads a template with the pull parser in one forward pass. Each read function starts on its
// element's start tag and returns with the parser on that element's end tag, which the caller's
// readNextStartElement loop relies on.
class Reader {
public:
    // Parses from the given bytes; read() is meant to run once per reader.
    explicit Reader(const QByteArray& data) : x_(data) {}

    Template read() {
        Template t;
        // No element at all, or a different root name, is reported as Foreign so the caller can
        // say the file is not a template rather than that it is damaged.
        if (!x_.readNextStartElement()) throw Foreign{};
        if (x_.name() != kRoot) throw Foreign{x_.name().toString()};
        Attrs a(*this, {"version"});
        bool ok = false;
        // A missing version fails in required(); a non-number or a value below 1 is rejected on
        // the next line.
        const int version = a.required("version").toInt(&ok);
        if (!ok || version < 1) damaged(QStringLiteral("niepoprawny numer wersji formatu"));
        // The message for a newer format begins with the prefix readTemplate tests to pass it
        // through unwrapped, so the two texts must change together.
        if (version > Template::kFormatVersion) {
            throw Wyjatek(QStringLiteral(
                              "Wzorzec wydruku zapisano w nowszej wersji formatu (%1); ten program "
                              "zna wersję %2.")
                              .arg(version)
                              .arg(Template::kFormatVersion));
        }
        // Only page elements may sit under the root; readNextStartElement returns false at the
        // root's end tag or on a parse error.
        while (x_.readNextStartElement()) {
            if (x_.name() == QLatin1String("page"))
                t.pages.push_back(readPage());
            else
                unknownElement();
        }
        // readNextStartElement also stops on a parse error, so the error must be checked here
        // before the pages are trusted.
        if (x_.hasError()) xmlError();
        if (t.pages.empty()) damaged(QStringLiteral("wzorzec nie ma żadnej strony"));
        // Nothing may follow the root element.
        while (!x_.atEnd()) {
            // Whitespace, comments and processing instructions after the root are skipped; only
            // another element counts as trailing data.
            x_.readNext();
            if (x_.isStartElement()) damaged(QStringLiteral("dane za końcem wzorca"));
        }
        if (x_.hasError()) xmlError();
        return t;
    }

private:
    // Every reading error passes through here and gets the parser's current line number appended.
    [[noreturn]] void damaged(const QString& what) const {
        throw Wyjatek(QStringLiteral("%1 (wiersz %2)").arg(what).arg(x_.lineNumber()));
    }
    [[noreturn]] void xmlError() const {
        // A truncated file gets its own message; any other parser error is reported as a syntax
        // error.
        if (x_.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            damaged(QStringLiteral("plik kończy się przedwcześnie"));
        damaged(QStringLiteral("błąd składni XML"));
    }
    [[noreturn]] void unknownElement() const {
        damaged(QStringLiteral("nieznany element <%1>").arg(x_.name().toString()));
    }

    // The attributes of the current element; every one must be known.
    class Attrs {
    public:
        // Copies the attributes of the element the parser stands on, so an Attrs must be built
        // before the parser moves on; any name outside known fails at once, before any value is
        // read.
        Attrs(Reader& r, std::initializer_list<const char*> known) : r_(r), a_(r.x_.attributes()) {
            for (const QXmlStreamAttribute& at : a_) {
                bool found = false;
                for (const char* k : known)
                    if (at.name() == QLatin1String(k)) found = true;
                if (!found)
                    r_.damaged(QStringLiteral("nieznany atrybut „%1” elementu <%2>")
                                   .arg(at.name().toString(), r_.x_.name().toString()));
            }
        }
        // All failures in this class go through the reader's damaged(), so each carries the
        // element's line.
        bool has(const char* n) const { return a_.hasAttribute(QLatin1String(n)); }
        QString get(const char* n, const QString& def = {}) const {
            return has(n) ? a_.value(QLatin1String(n)).toString() : def;
        }
        // Returns the value even when it is empty; only absence is an error.
        QString required(const char* n) const {
            if (!has(n))
                r_.damaged(QStringLiteral("brak atrybutu „%1” elementu <%2>")
                               .arg(QLatin1String(n), r_.x_.name().toString()));
            return get(n);
        }
        // An absent attribute yields def; a present one that is not a number fails.
        double number(const char* n, double def) const {
            if (!has(n)) return def;
            bool ok = false;
            const double v = get(n).toDouble(&ok);
            if (!ok) bad(n);
            return v;
        }
        // required() only turns absence into an error; the 0 passed on is never used because the
        // attribute is present by then.
        double requiredNumber(const char* n) const {
            required(n);
            return number(n, 0);
        }
        // Only the exact words true and false are accepted; bad() does not return, so nothing
        // follows it.
        bool flag(const char* n, bool def) const {
            if (!has(n)) return def;
            const QString v = get(n);
            if (v == QLatin1String("true")) return true;
            if (v == QLatin1String("false")) return false;
            bad(n);
        }
        // Only "none" or a #-prefixed colour that QColor accepts is allowed, so colour names such
        // as red are refused even though QColor knows them.
        QColor color(const char* n, const QColor& def) const {
            if (!has(n)) return def;
            const QString v = get(n);
            if (v == QLatin1String("none")) return QColor();
            QColor c(v);
            if (!c.isValid() || !v.startsWith(QLatin1Char('#'))) bad(n);
            return c;
        }
        // Absent gives def; a present but unlisted spelling fails, so out is never returned unset.
        template <typename E>
        E pick(const char* n, const Names<E>& names, E def) const {
            if (!has(n)) return def;
            E out;
            if (!names.value(get(n), out)) bad(n);
            return out;
        }
        [[noreturn]] void bad(const char* n) const {
            r_.damaged(QStringLiteral("niepoprawna wartość atrybutu „%1” elementu <%2>")
                           .arg(QLatin1String(n), r_.x_.name().toString()));
        }

    private:
        Reader& r_;
        QXmlStreamAttributes a_;
    };

    // Paper, width and height are required; the other attributes fall back to the defaults of a
    // fresh Page.
    Page readPage() {
        Page p;
        Attrs a(*this, {"name", "paper", "width", "height", "orientation", "margin-left",
                        "margin-top", "margin-right", "margin-bottom"});
        p.name = a.get("name");
        p.paper = a.required("paper");
        p.width = a.requiredNumber("width");
        p.height = a.requiredNumber("height");
        p.orientation = a.pick("orientation", kOrientation, p.orientation);
        p.marginLeft = a.number("margin-left", p.marginLeft);
        p.marginTop = a.number("margin-top", p.marginTop);
        p.marginRight = a.number("margin-right", p.marginRight);
        p.marginBottom = a.number("margin-bottom", p.marginBottom);
        while (x_.readNextStartElement()) {
            const auto n = x_.name();
            // Title, page header, summary and page footer may each appear once; a second one is
            // reported with its element name.
            auto single = [&](std::optional<Band>& slot, BandKind k) {
                if (slot) damaged(QStringLiteral("powtórzony element <%1>").arg(n.toString()));
                slot = readBand(k);
            };
            // Data bands may repeat and keep their file order; any other element is refused.
            if (n == QLatin1String("report-title"))
                single(p.title, BandKind::ReportTitle);
            else if (n == QLatin1String("page-header"))
                single(p.pageHeader, BandKind::PageHeader);
            else if (n == QLatin1String("summary"))
                single(p.summary, BandKind::ReportSummary);
            else if (n == QLatin1String("page-footer"))
                single(p.pageFooter, BandKind::PageFooter);
            else if (n == QLatin1String("data"))
                p.data.push_back(readData());
            else
                unknownElement();
        }
        return p;
    }

    // Shared by plain and data bands; height is required and every other attribute falls back to
    // the Band default.
    void readBandAttributes(const Attrs& a, Band& b) {
        b.name = a.get("name");
        b.height = a.requiredNumber("height");
        b.stretch = a.flag("stretch", b.stretch);
        b.visibleIf = a.get("visible-if");
        b.keepTogether = a.flag("keep-together", b.keepTogether);
        b.repeat = a.flag("repeat", b.repeat);
        b.printOnFirstPage = a.flag("print-on-first-page", b.printOnFirstPage);
        b.printOnLastPage = a.flag("print-on-last-page", b.printOnLastPage);
    }

    // An object or a child band inside a band; false when the element is neither.
    bool readBandElement(Band& b) {
        const auto n = x_.name();
        if (n == QLatin1String("child")) {
            // A second child element is refused, keeping the one-child rule the model documents
            // for Band::child.
            if (!b.child.empty())
                damaged(QStringLiteral("pasmo ma więcej niż jedno pasmo podrzędne"));
            b.child.push_back(readBand(BandKind::Child));
        } else if (n == QLatin1String("text")) {
            b.objects.emplace_back(readText());
        } else if (n == QLatin1String("line")) {
            b.objects.emplace_back(readLine());
        } else if (n == QLatin1String("rect")) {
            b.objects.emplace_back(readRect());
        } else if (n == QLatin1String("picture")) {
            b.objects.emplace_back(readPicture());
        } else if (n == QLatin1String("checkbox")) {
            b.objects.emplace_back(readCheckBox());
        } else if (n == QLatin1String("rich")) {
            b.objects.emplace_back(readRich());
        } else {
            return false;
        }
        return true;
    }

    // Attribute list for plain bands; readData repeats these names and adds its own, so a new band
    // attribute must be added to both lists.
    static constexpr std::initializer_list<const char*> kBandAttrs = {"name",
                                                                      "height",
                                                                      "stretch",
                                                                      "visible-if",
                                                                      "keep-together",
                                                                      "repeat",
                                                                      "print-on-first-page",
                                                                      "print-on-last-page"};

    // Counts the bands being read inside one another.
    struct Nesting {
        // Entering readBand or readData raises the shared counter and fails once it passes
        // kMaxNesting; the destructor lowers it again on return. Pages and groups are not counted,
        // but a group's header and footer are, through readBand.
        explicit Nesting(Reader& r) : r_(r) {
            if (++r_.nesting_ > kMaxNesting)
                r_.damaged(
                    QStringLiteral("pasma zagnieżdżone głębiej niż %1 poziomów").arg(kMaxNesting));
        }
        ~Nesting() { --r_.nesting_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        Reader& r_;
    };

    // The kind comes from the element the caller matched, not from the file.
    Band readBand(BandKind kind) {
        const Nesting nesting(*this);
        Band b;
        b.kind = kind;
        Attrs a(*this, kBandAttrs);
        readBandAttributes(a, b);
        // Any element other than an object or a child band is refused.
        while (x_.readNextStartElement())
            if (!readBandElement(b)) unknownElement();
        return b;
    }

    // Direct objects and the child go to the row band, nested data elements become details in file
    // order, and groups keep their file order as outermost first.
    DataBand readData() {
        const Nesting nesting(*this);
        DataBand d;
        d.band.kind = BandKind::Data;
        Attrs a(*this, {"name", "height", "stretch", "visible-if", "keep-together", "repeat",
                        "print-on-first-page", "print-on-last-page", "level", "source", "range",
                        "new-page-per-row", "print-if-detail-empty"});
        readBandAttributes(a, d.band);
        d.level = a.pick("level", kLevel, d.level);
        // pick() has already accepted an absent level as Master; this call still makes absence an
        // error, so level is required.
        if (!a.has("level")) a.required("level");
        d.source = a.required("source");
        d.range = a.pick("range", kRange, d.range);
        d.newPagePerRow = a.flag("new-page-per-row", d.newPagePerRow);
        d.printIfDetailEmpty = a.flag("print-if-detail-empty", d.printIfDetailEmpty);
        while (x_.readNextStartElement()) {
            const auto n = x_.name();
            if (n == QLatin1String("data-header")) {
                if (d.header) damaged(QStringLiteral("powtórzony element <data-header>"));
                d.header = readBand(BandKind::DataHeader);
            } else if (n == QLatin1String("data-footer")) {
                if (d.footer) damaged(QStringLiteral("powtórzony element <data-footer>"));
                d.footer = readBand(BandKind::DataFooter);
            } else if (n == QLatin1String("group")) {
                d.groups.push_back(readGroup());
            } else if (n == QLatin1String("data")) {
                d.details.push_back(readData());
            } else if (!readBandElement(d.band)) {
                unknownElement();
            }
        }
        return d;
    }

    // condition is required. The first group-header is taken and a second one fails as an unknown
    // element, as does a second group-footer.
    Group readGroup() {
        Group g;
        Attrs a(*this, {"condition"});
        g.condition = a.required("condition");
        bool header = false;
        while (x_.readNextStartElement()) {
            const auto n = x_.name();
            if (n == QLatin1String("group-header") && !header) {
                g.header = readBand(BandKind::GroupHeader);
                header = true;
            } else if (n == QLatin1String("group-footer") && !g.footer) {
                g.footer = readBand(BandKind::GroupFooter);
            } else {
                unknownElement();
            }
        }
        // The header is mandatory because Group holds it by value, not as an optional.
        if (!header) damaged(QStringLiteral("grupa bez elementu <group-header>"));
        return g;
    }

    // The name is optional; position and size are required on every object.
    void readBox(const Attrs& a, ObjectBox& b) {
        b.name = a.get("name");
        b.left = a.requiredNumber("left");
        b.top = a.requiredNumber("top");
        b.width = a.requiredNumber("width");
        b.height = a.requiredNumber("height");
    }

    // Reads the element's text up to its end tag and leaves the parser there. A nested element
    // fails with its own message; other parser errors go through xmlError.
    QString leafText() {
        const QString s = x_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (x_.hasError()) {
            if (x_.error() == QXmlStreamReader::UnexpectedElementError)
                damaged(QStringLiteral("niedozwolony element wewnątrz tekstu"));
            xmlError();
        }
        return s;
    }

    TextObject readText() {
        TextObject t;
        Attrs a(*this, {"name",        "left",  "top",    "width",     "height",    "font",
                        "size",        "bold",  "italic", "underline", "strikeout", "strikeout-if",
                        "color",       "align", "valign", "wrap",      "frame",     "frame-width",
                        "frame-color", "fill",  "format", "hide-zero", "stretch",   "padding"});
        readBox(a, t);
        // Defaults come from a fresh TextObject; the style flags default to false.
        t.font.family = a.get("font", t.font.family);
        t.font.size = a.number("size", t.font.size);
        t.font.bold = a.flag("bold", false);
        t.font.italic = a.flag("italic", false);
        t.font.underline = a.flag("underline", false);
        t.font.strikeOut = a.flag("strikeout", false);
        t.strikeOutIf = a.get("strikeout-if");
        t.font.color = a.color("color", t.font.color);
        t.align = a.pick("align", kAlign, t.align);
        t.valign = a.pick("valign", kVAlign, t.valign);
        t.wordWrap = a.flag("wrap", t.wordWrap);
        // A frame value parseFrameSides rejects fails; frame width and colour are separate
        // attributes and keep their defaults when absent.
        if (a.has("frame") && !parseFrameSides(a.get("frame"), t.frame)) a.bad("frame");
        t.frame.width = a.number("frame-width", t.frame.width);
        t.frame.color = a.color("frame-color", t.frame.color);
        t.fill = a.color("fill", t.fill);
        // A value that parses to kind None, such as "none:x", is refused too, since the writer
        // never produces one.
        if (a.has("format") &&
            (!parseDisplayFormat(a.get("format"), t.format) || t.format.kind == FormatKind::None))
            a.bad("format");
        t.hideZero = a.flag("hide-zero", t.hideZero);
        t.stretch = a.pick("stretch", kStretch, t.stretch);
        t.padding = a.number("padding", t.padding);
        // The content is the literal text with its [expressions]; reading it leaves the parser on
        // the end tag.
        t.text = leafText();
        return t;
    }

    LineObject readLine() {
        LineObject l;
        Attrs a(*this, {"name", "left", "top", "width", "height", "line-width", "color"});
        readBox(a, l);
        l.lineWidth = a.number("line-width", l.lineWidth);
        l.color = a.color("color", l.color);
        // Lines, rects and checkboxes carry no content, but leafText still consumes the element up
        // to its end tag and refuses nested elements; the text is discarded.
        leafText();
        return l;
    }

    RectObject readRect() {
        RectObject r;
        Attrs a(*this, {"name", "left", "top", "width", "height", "line-width", "color", "fill",
                        "stretch"});
        readBox(a, r);
        r.lineWidth = a.number("line-width", r.lineWidth);
        r.color = a.color("color", r.color);
        r.fill = a.color("fill", r.fill);
        r.stretch = a.pick("stretch", kStretch, r.stretch);
        leafText();
        return r;
    }

    PictureObject readPicture() {
        PictureObject p;
        Attrs a(*this,
                {"name", "left", "top", "width", "height", "format", "keep-aspect", "center"});
        readBox(a, p);
        const QString format = a.required("format");
        p.keepAspect = a.flag("keep-aspect", p.keepAspect);
        p.center = a.flag("center", p.center);
        // Whitespace around the base64 is trimmed; any invalid character inside aborts decoding
        // and fails as damaged picture data.
        const auto decoded = QByteArray::fromBase64Encoding(
            leafText().trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) damaged(QStringLiteral("uszkodzone dane obrazu"));
        p.data = *decoded;
        // The declared format must match the signature of the decoded bytes, so a PNG labelled
        // jpeg is refused as well.
        if (!((format == QLatin1String("png") && isPng(p.data)) ||
              (format == QLatin1String("jpeg") && isJpeg(p.data))))
            damaged(QStringLiteral("obraz nie jest plikiem PNG ani JPEG"));
        return p;
    }

    CheckBoxObject readCheckBox() {
        CheckBoxObject c;
        Attrs a(*this, {"name", "left", "top", "width", "height", "checked-if", "mark",
                        "line-width", "color", "frame"});
        readBox(a, c);
        // Required here; Validator additionally requires it to be non-empty.
        c.checkedIf = a.required("checked-if");
        c.mark = a.pick("mark", kMark, c.mark);
        c.lineWidth = a.number("line-width", c.lineWidth);
        c.color = a.color("color", c.color);
        c.frame = a.flag("frame", c.frame);
        leafText();
        return c;
    }

    RichTextObject readRich() {
        RichTextObject r;
        Attrs a(*this, {"name", "left", "top", "width", "height", "stretch"});
        readBox(a, r);
        r.stretch = a.pick("stretch", kStretch, r.stretch);
        r.html = leafText();
        return r;
    }

    // Depth of readBand and readData calls in progress, kept by Nesting.
    QXmlStreamReader x_;
    int nesting_ = 0;
};

// ---- Validation

class Validator {
public:
    // Checks a whole template and throws Wyjatek with the first problem found; it holds a
    // reference, so the template must outlive the validator.
    explicit Validator(const Template& t) : t_(t) {}

    // Order matters: data band names are collected first because checkExpr looks up aggregate
    // references in them, and structural checks run before any expression is parsed.
    void run() {
        for (const DataBand* d : allDataBands(t_)) {
            if (d->band.name.isEmpty())
                fail(QStringLiteral("Pasmo danych bez nazwy (źródło „%1”).").arg(d->source));
            if (d->source.isEmpty())
                fail(QStringLiteral("Pasmo danych „%1” nie ma źródła danych.").arg(d->band.name));
            // Stored case-folded so aggregate references match data band names regardless of case.
            dataBands_.insert(d->band.name.toCaseFolded());
        }
        QSet<QString> names;
        // Band names must be unique across the whole template, all pages included, ignoring case;
        // unnamed bands are skipped.
        for (const Band* b : allBands(t_)) {
            if (b->name.isEmpty()) continue;
            const QString key = b->name.toCaseFolded();
            if (names.contains(key))
                fail(QStringLiteral("Powtórzona nazwa pasma „%1”.").arg(b->name));
            names.insert(key);
        }
        for (const Page& p : t_.pages) {
            if (p.width <= 0 || p.height <= 0)
                fail(QStringLiteral("Strona „%1” ma niepoprawny rozmiar papieru.").arg(p.name));
            // Margins may be zero but not negative, and opposite margins must leave printable
            // space: on a 210 mm wide page, left 105 and right 105 sum to 210 and fail.
            if (p.marginLeft < 0 || p.marginTop < 0 || p.marginRight < 0 || p.marginBottom < 0 ||
                p.marginLeft + p.marginRight >= p.width || p.marginTop + p.marginBottom >= p.height)
                fail(QStringLiteral("Strona „%1” ma niepoprawne marginesy.").arg(p.name));
            // Only top-level data bands start at depth 0; checkLevels descends into their details.
            for (const DataBand& d : p.data) checkLevels(d, 0);
        }
        const QString fault = preparationFault(t_);
        if (!fault.isEmpty()) fail(fault);
        for (const Band* b : allBands(t_)) checkBand(*b);
        for (const DataBand* d : allDataBands(t_))
            for (const Group& g : d->groups)
                expression(g.condition,
                           QStringLiteral("warunku grupy pasma „%1”").arg(d->band.name));
    }

private:
    [[noreturn]] static void fail(const QString& s) { throw Wyjatek(s); }

    // The declared level must equal the nesting depth: 0 Master, 1 Detail, 2 SubDetail. A band at
    // depth 3 fails before the array is indexed.
    void checkLevels(const DataBand& d, int depth) {
        static const DataLevel levels[] = {DataLevel::Master, DataLevel::Detail,
                                           DataLevel::SubDetail};
        if (depth > 2)
            fail(QStringLiteral("Pasmo danych „%1” jest zagnieżdżone głębiej niż trzy poziomy.")
                     .arg(d.band.name));
        if (d.level != levels[depth])
            fail(QStringLiteral(
                     "Pasmo danych „%1” ma poziom niezgodny z zagnieżdżeniem (oczekiwano „%2”).")
                     .arg(d.band.name, kLevel.name(levels[depth])));
        for (const DataBand& det : d.details) checkLevels(det, depth + 1);
    }

    // Every data band named inside an aggregate function must exist; the caller wraps the thrown
    // message with its location.
    void checkExpr(const Expression& e) {
        e.forEachAggregateBand([&](const QString& band) {
            if (!dataBands_.contains(band.toCaseFolded()))
                throw Wyjatek(
                    QStringLiteral("odwołanie do nieznanego pasma danych „%1”").arg(band));
        });
    }

    // An empty expression is allowed and skipped; parse errors and unknown aggregate bands both
    // come out prefixed with the given location.
    void expression(const QString& text, const QString& where) {
        if (text.isEmpty()) return;
        try {
            checkExpr(Expression::parse(text));
        } catch (const Wyjatek& w) {
            fail(QStringLiteral("Błąd w wyrażeniu %1: %2").arg(where, w.tekst()));
        }
    }

    // Parses text with embedded [expressions] and checks each expression segment; plain text
    // segments have an empty expression and are skipped.
    void textTemplate(const QString& text, const QString& where) {
        try {
            const TextTemplate parsed = TextTemplate::parse(text);
            for (const auto& s : parsed.segments())
                if (!s.expression.isEmpty()) checkExpr(s.expression);
        } catch (const Wyjatek& w) {
            fail(QStringLiteral("Błąd w tekście %1: %2").arg(where, w.tekst()));
        }
    }

    void checkBand(const Band& b) {
        // Unnamed bands are labelled by their element name in messages.
        const QString band = b.name.isEmpty() ? bandElement(b.kind) : b.name;
        expression(b.visibleIf, QStringLiteral("widoczności pasma „%1”").arg(band));
        for (const TemplateObject& o : b.objects) {
            const QString where =
                QStringLiteral("obiektu „%1” (pasmo „%2”)").arg(boxOf(o).name, band);
            if (const auto* t = std::get_if<TextObject>(&o)) {
                textTemplate(t->text, where);
                expression(t->strikeOutIf, where);
            } else if (const auto* c = std::get_if<CheckBoxObject>(&o)) {
                // A checkbox must have an expression, whereas expression() would simply skip an
                // empty one.
                if (c->checkedIf.isEmpty())
                    fail(QStringLiteral("Pole wyboru %1 nie ma wyrażenia.").arg(where));
                expression(c->checkedIf, where);
            } else if (const auto* r = std::get_if<RichTextObject>(&o)) {
                textTemplate(r->html, where);
            } else if (const auto* p = std::get_if<PictureObject>(&o)) {
                // Pictures built in memory are checked here as well, since only the reader
                // compares the label with the signature.
                if (!isPng(p->data) && !isJpeg(p->data))
                    fail(QStringLiteral("Obraz %1 nie jest plikiem PNG ani JPEG.").arg(where));
            }
        }
    }

    const Template& t_;
    QSet<QString> dataBands_;
};

// masters holds the chain of enclosing data bands, and a band may not use the same source as any
// of them, ignoring case. It is pushed before the recursion and popped after, so siblings and
// bands on other pages may share a source.
void checkSources(const DataBand& d, std::vector<const DataBand*>& masters) {
    for (const DataBand* m : masters)
        if (m->source.compare(d.source, Qt::CaseInsensitive) == 0)
            throw Wyjatek(QStringLiteral("Pasmo danych „%1” ma to samo źródło danych „%2” co "
                                         "nadrzędne pasmo „%3”.")
                              .arg(d.band.name, d.source, m->band.name));
    masters.push_back(&d);
    for (const DataBand& det : d.details) checkSources(det, masters);
    masters.pop_back();
}

}  // namespace

// Returns the first problem as text, or an empty string: a detail band sharing its source with an
// enclosing band, or a group condition that uses an aggregate function. Validator calls it too, so
// templates read from files get these checks.
QString preparationFault(const Template& t) {
    try {
        for (const Page& p : t.pages) {
            std::vector<const DataBand*> masters;
            for (const DataBand& d : p.data) checkSources(d, masters);
        }
        for (const DataBand* d : allDataBands(t))
            for (const Group& g : d->groups) {
                Expression e;
                try {
                    e = Expression::parse(g.condition);
                } catch (const Wyjatek&) {
                    continue;  // reported as a syntax error elsewhere
                }
                if (e.usesAggregates())
                    throw Wyjatek(QStringLiteral("Warunek grupy „%1” pasma danych „%2” nie może "
                                                 "zawierać funkcji SUM, COUNT, MIN ani MAX.")
                                      .arg(g.header.name, d->band.name));
            }
    } catch (const Wyjatek& w) {
        return w.tekst();
    }
    return {};
}

// Empty when the template passes every check, otherwise the first failure's message.
QString validateTemplate(const Template& t) {
    try {
        Validator(t).run();
    } catch (const Wyjatek& w) {
        return w.tekst();
    }
    return {};
}

// On any failure ok stays false, error holds the message and tmpl is left empty.
TemplateReadResult readTemplate(const QByteArray& data) {
    TemplateReadResult r;
    try {
        Reader reader(data);
        r.tmpl = reader.read();
    } catch (const Foreign& f) {
        r.error =
            f.root.isEmpty()
                ? QStringLiteral("Plik nie jest wzorcem wydruku programu Reparant.")
                : QStringLiteral(
                      "Plik nie jest wzorcem wydruku programu Reparant (element główny <%1>).")
                      .arg(f.root);
        return r;
    } catch (const Wyjatek& w) {
        // Reader messages are wrapped as damage with a final period added; the newer-version
        // message, recognised by its prefix, is passed through as it stands.
        r.error = w.tekst().startsWith(QLatin1String("Wzorzec wydruku zapisano"))
                      ? w.tekst()
                      : QStringLiteral("Wzorzec wydruku jest uszkodzony: %1.").arg(w.tekst());
        return r;
    }
    const QString invalid = validateTemplate(r.tmpl);
    if (!invalid.isEmpty()) {
        // Validator messages are wrapped without an added period.
        r.error = QStringLiteral("Wzorzec wydruku jest uszkodzony: %1").arg(invalid);
        // A template that parsed but failed validation is not handed out.
        r.tmpl = {};
        return r;
    }
    r.ok = true;
    return r;
}

TemplateReadResult readTemplateFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        TemplateReadResult r;
        r.error = QStringLiteral("Nie można otworzyć pliku wzorca wydruku „%1”.").arg(path);
        return r;
    }
    TemplateReadResult r = readTemplate(f.readAll());
    // Parsing and validation errors get the path on a line of its own; the open failure above
    // already names the path.
    if (!r.ok) r.error = QStringLiteral("%1\n%2").arg(path, r.error);
    return r;
}

QByteArray writeTemplate(const Template& t) {
    QByteArray out;
    // The document is complete when write returns, before the temporary Writer is destroyed.
    Writer(&out).write(t);
    return out;
}

bool writeTemplateFile(const Template& t, const QString& path, QString* error) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file unchanged. error may be null.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(writeTemplate(t)) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("Nie można zapisać pliku wzorca wydruku „%1”.").arg(path);
        return false;
    }
    return true;
}

// ---- Attribute values as text

QString frameSidesText(const Frame& f) {
    return frameSides(f);
}

// Works on a copy with every side cleared, so on an unknown word f is left untouched; width and
// colour are kept. Words may repeat and combine, "left all" sets all four sides, and an empty
// string clears the frame.
bool parseFrameSides(const QString& s, Frame& f) {
    Frame n = f;
    n.left = n.top = n.right = n.bottom = false;
    for (const QString& side : s.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (side == QLatin1String("all"))
            n.left = n.top = n.right = n.bottom = true;
        else if (side == QLatin1String("left"))
            n.left = true;
        else if (side == QLatin1String("top"))
            n.top = true;
        else if (side == QLatin1String("right"))
            n.right = true;
        else if (side == QLatin1String("bottom"))
            n.bottom = true;
        else
            return false;
    }
    f = n;
    return true;
}

// Joins kind and pattern with a colon, e.g. a date format with dd.MM.yyyy gives "date:dd.MM.yyyy";
// no format gives an empty string.
QString displayFormatText(const DisplayFormat& f) {
    return f.kind == FormatKind::None ? QString()
                                      : kFormat.name(f.kind) + QLatin1Char(':') + f.pattern;
}

// Splits at the first colon only, so "date:HH:mm" gives kind date and pattern "HH:mm". Empty text
// means no format; a missing colon or unknown kind returns false and leaves f unchanged.
bool parseDisplayFormat(const QString& s, DisplayFormat& f) {
    if (s.isEmpty()) {
        f = {};
        return true;
    }
    const qsizetype colon = s.indexOf(QLatin1Char(':'));
    DisplayFormat n;
    if (colon < 0 || !kFormat.value(s.left(colon), n.kind)) return false;
    n.pattern = s.mid(colon + 1);
    f = n;
    return true;
}

namespace {
// Declared for every enum but specialised only for the five below; Orientation, DataLevel and
// FormatKind have none here.
template <class E>
const Names<E>& namesOf();
template <>
const Names<HAlign>& namesOf() {
    return kAlign;
}
template <>
const Names<VAlign>& namesOf() {
    return kVAlign;
}
template <>
const Names<ObjectStretch>& namesOf() {
    return kStretch;
}
template <>
const Names<CheckMark>& namesOf() {
    return kMark;
}
template <>
const Names<DataRange>& namesOf() {
    return kRange;
}
}  // namespace

// Public wrappers over the name tables, defined here and explicitly instantiated below, so other
// files can use them only for the listed enums.
template <class E>
QString attributeValue(E e) {
    return namesOf<E>().name(e);
}
template <class E>
bool parseAttributeValue(const QString& s, E& e) {
    return namesOf<E>().value(s, e);
}
template <class E>
QStringList attributeValues() {
    QStringList out;
    for (const auto& [v, n] : namesOf<E>().list) out << QString::fromLatin1(n);
    return out;
}

// Instantiates the three functions for one enum; an enum needs both a namesOf specialisation and a
// line here to be usable from other files.
#define RPR_ATTRIBUTE_VALUES(E)                               \
    template QString attributeValue<E>(E);                    \
    template bool parseAttributeValue<E>(const QString&, E&); \
    template QStringList attributeValues<E>();
RPR_ATTRIBUTE_VALUES(HAlign)
RPR_ATTRIBUTE_VALUES(VAlign)
RPR_ATTRIBUTE_VALUES(ObjectStretch)
RPR_ATTRIBUTE_VALUES(CheckMark)
RPR_ATTRIBUTE_VALUES(DataRange)
#undef RPR_ATTRIBUTE_VALUES

}  // namespace rpr::report
