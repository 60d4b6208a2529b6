/*
 * Builds OpenDocument text and spreadsheet files in memory. For ODT, OdtWriter writes each
 * prepared page in one of two ways: as paragraphs and tables when flowOf gives blocks, or as one
 * small paragraph that carries the page's items as frames and shapes positioned on the paper.
 * Styles, page layouts and pictures pile up while the body is written, and only afterwards are
 * they put together into content.xml, styles.xml and the zip made by container. For ODS, each
 * page's rows from tableRows become one sheet. container returns empty bytes on any zip failure,
 * and saveDocument turns that into an error message.
 */
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QXmlStreamWriter>

#include "printouts/engine/DocumentExports.h"
#include "printouts/engine/FlowLayout.h"
#include "printouts/engine/SaveFile.h"

namespace rpr::report {

namespace {

// Namespace declarations and the ODF version, pasted into the root element of every XML part
// written here.
const char* const kNamespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
    " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
    " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
    " office:version=\"1.2\"";

QString mm(double v) {
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

QString colour(const QColor& c) {
    // toRgb first, so a colour of any spec prints as #rrggbb.
    return c.toRgb().name(QColor::HexRgb);
}

// A graphic style (name left as %1) of a frame or shape anchored to the paragraph that opens its
// page and placed on the page, in front of the text.
QString graphicStyle(const QString& properties) {
    return QStringLiteral(
               "<style:style style:name=\"%1\" style:family=\"graphic\"><style:graphic-properties "
               "style:wrap=\"run-through\" style:run-through=\"foreground\" "
               "style:vertical-pos=\"from-top\" style:vertical-rel=\"page\" "
               "style:horizontal-pos=\"from-left\" style:horizontal-rel=\"page\" ") +
           properties + QStringLiteral("/></style:style>");
}

// One file of the zip container: its path inside the archive, its bytes and its media type.
struct Entry {
    QString name;
    QByteArray data;
    QString mediaType;  // for the manifest; empty: not listed
};

// The zip container of an OpenDocument file: "mimetype" first and stored, then the rest
// compressed, with the manifest listing them.
QByteArray container(const QString& mimeType, const std::vector<Entry>& entries) {
    // The manifest's root entry carries the document's media type, and each entry with a media
    // type gets its own line. Neither mimetype nor the manifest itself is listed.
    QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:"
        "xmlns:manifest:1.0\" manifest:version=\"1.2\">\n"
        " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\""
        " manifest:media-type=\"" +
        mimeType.toUtf8() + "\"/>\n";
    for (const Entry& e : entries)
        if (!e.mediaType.isEmpty())
            manifest += " <manifest:file-entry manifest:full-path=\"" + e.name.toUtf8() +
                        "\" manifest:media-type=\"" + e.mediaType.toUtf8() + "\"/>\n";
    manifest += "</manifest:manifest>\n";

    QByteArray out;
    // The zip is written into out through a QBuffer, so nothing reaches the disk here.
    QBuffer buffer(&out);
    QuaZip zip(&buffer);
    // A failure to open, write or close returns empty bytes, which saveDocument reports as an
    // archive error.
    if (!zip.open(QuaZip::mdCreate)) return {};
    const QDateTime when = QDateTime::currentDateTime();
    // A stored file uses method 0 with no compression, as the ODF mimetype file must; every other
    // file is deflated at the default level. Every file shares one time stamp.
    auto add = [&](const QString& name, const QByteArray& data, bool stored) {
        QuaZipFile f(&zip);
        QuaZipNewInfo info(name);
        info.dateTime = when;
        if (!f.open(QIODevice::WriteOnly, info, nullptr, 0, stored ? 0 : Z_DEFLATED,
                    stored ? 0 : Z_DEFAULT_COMPRESSION))
            return false;
        const bool ok = f.write(data) == data.size();
        f.close();
        // A short write or a zip error after closing both count as failure.
        return ok && f.getZipError() == ZIP_OK;
    };
    // mimetype goes in first, before every other file. Once one add fails, the && skips all later
    // adds.
    bool ok = add(QStringLiteral("mimetype"), mimeType.toLatin1(), true);
    for (const Entry& e : entries) ok = ok && add(e.name, e.data, false);
    ok = ok && add(QStringLiteral("META-INF/manifest.xml"), manifest, false);
    zip.close();
    if (!ok || zip.getZipError() != ZIP_OK) return {};
    return out;
}

QByteArray metaXml(const QString& title) {
    // Each value is escaped before it goes between its tags.
    auto element = [](const char* name, const QString& value) {
        return QByteArray("<") + name + '>' + value.toHtmlEscaped().toUtf8() + "</" + name + '>';
    };
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-meta" +
                     QByteArray(kNamespaces) + "><office:meta>";
    out += element("meta:generator", kProductName);
    out += element("meta:initial-creator", kProductName);
    out += element("dc:creator", kProductName);
    // The title is left out when empty. The creation date is local time in ISO form.
    if (!title.isEmpty()) out += element("dc:title", title);
    out += element("dc:language", QStringLiteral("en"));
    out += element("meta:creation-date", QDateTime::currentDateTime().toString(Qt::ISODate));
    out += "</office:meta></office:document-meta>\n";
    return out;
}

// Automatic styles met while writing a body, each written once under its own name.
class Styles {
public:
    // The key is the prefix plus the style XML with %1 still in it, so a repeated request returns
    // the same name. A new name is numbered by the count of all styles so far, across all
    // prefixes: a first "S" style is S1, and a "P" style after it is P2. The XML must hold %1
    // where the name belongs.
    QString name(const QString& prefix, const QString& xml) {
        const QString key = prefix + xml;
        auto it = names_.constFind(key);
        if (it != names_.constEnd()) return *it;
        const QString n = prefix + QString::number(names_.size() + 1);
        names_.insert(key, n);
        xml_ += xml.arg(n);
        return n;
    }
    // The styles in the order they were first asked for, ready for office:automatic-styles.
    const QString& xml() const { return xml_; }

private:
    QHash<QString, QString> names_;
    QString xml_;
};

QString textProperties(const FontSpec& f) {
    // The family is escaped for the attribute, and the size keeps one decimal in points.
    QString p = QStringLiteral(
                    "<style:text-properties fo:font-family=\"%1\" fo:font-size=\"%2pt\" "
                    "fo:color=\"%3\"")
                    .arg(f.family.toHtmlEscaped())
                    .arg(f.size, 0, 'f', 1)
                    .arg(colour(f.color));
    if (f.bold) p += QStringLiteral(" fo:font-weight=\"bold\"");
    if (f.italic) p += QStringLiteral(" fo:font-style=\"italic\"");
    if (f.underline)
        p += QStringLiteral(
            " style:text-underline-style=\"solid\" style:text-underline-width=\"auto\" "
            "style:text-underline-color=\"font-color\"");
    if (f.strikeOut) p += QStringLiteral(" style:text-line-through-style=\"solid\"");
    return p + QStringLiteral("/>");
}

// Text with its line breaks as <text:line-break/>.
void writeLines(QXmlStreamWriter& x, const QString& text) {
    // CRLF is folded to LF before splitting, so no stray carriage return reaches the text.
    const QStringList lines =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Breaks go only between lines: text without a newline writes no break.
        if (i > 0) x.writeEmptyElement(QStringLiteral("text:line-break"));
        x.writeCharacters(lines[i]);
    }
}

// Writes one ODT document. The style table, page masters, picture files, table counter and z-order
// counter all grow as pages are written and are used only once run assembles the parts.
class OdtWriter {
public:
    QByteArray run(const PreparedReport& report, const QString& title) {
        QByteArray body;
        QXmlStreamWriter x(&body);
        // A page that reads as a flow becomes paragraphs and tables; any other keeps its items
        // where they are, in frames anchored to the paragraph that opens its page.
        for (const PreparedPage& page : report.pages) {
            if (const auto blocks = flowOf(page)) {
                flow(x, page, *blocks);
                continue;
            }
            // A positioned page is one paragraph whose style opens a master page of its size;
            // every item is written inside it, anchored to that paragraph.
            x.writeStartElement(QStringLiteral("text:p"));
            x.writeAttribute(QStringLiteral("text:style-name"), pageStyle(page));
            for (const PageItem& it : page.items) item(x, it);
            x.writeEndElement();
        }
        // content.xml is assembled only after the body, because writing the body is what fills
        // styles_.
        QByteArray content =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content" +
            QByteArray(kNamespaces) + ">\n<office:automatic-styles>" + styles_.xml().toUtf8() +
            "</office:automatic-styles>\n<office:body><office:text>" + body +
            "</office:text></office:body></office:document-content>\n";
        // styles.xml holds the page layouts and master pages made by masterOf, one pair per paper
        // size.
        QByteArray stylesXml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles" +
            QByteArray(kNamespaces) + ">\n<office:automatic-styles>" + layouts_.toUtf8() +
            "</office:automatic-styles>\n<office:master-styles>" + masters_.toUtf8() +
            "</office:master-styles></office:document-styles>\n";
        std::vector<Entry> entries{
            {QStringLiteral("content.xml"), content, QStringLiteral("text/xml")},
            {QStringLiteral("styles.xml"), stylesXml, QStringLiteral("text/xml")},
            {QStringLiteral("meta.xml"), metaXml(title), QStringLiteral("text/xml")},
        };
        // Picture files follow the three XML parts and are listed in the manifest with their media
        // types.
        for (const Entry& e : pictures_) entries.push_back(e);
        return container(QStringLiteral("application/vnd.oasis.opendocument.text"), entries);
    }

private:
    // The master page of the paper's size.
    QString masterOf(const PreparedPage& page) {
        // The size key uses the same two-decimal text as the written lengths, so papers equal to a
        // hundredth of a millimetre share one master.
        const QString size = mm(page.width) + QLatin1Char('x') + mm(page.height);
        QString master = masterBySize_.value(size);
        if (master.isEmpty()) {
            // Master Mn uses page layout Ln, with n taken from the master's name. Margins are
            // zero, so positions measured from the paper's corner hold on the page.
            master = QStringLiteral("M%1").arg(masterBySize_.size() + 1);
            masterBySize_.insert(size, master);
            layouts_ +=
                QStringLiteral(
                    "<style:page-layout style:name=\"L%1\"><style:page-layout-properties "
                    "fo:page-width=\"%2\" fo:page-height=\"%3\" fo:margin-top=\"0mm\" "
                    "fo:margin-bottom=\"0mm\" fo:margin-left=\"0mm\" fo:margin-right=\"0mm\" "
                    "style:print-orientation=\"%4\"/></style:page-layout>")
                    .arg(master.mid(1), mm(page.width), mm(page.height),
                         page.width > page.height ? QLatin1String("landscape")
                                                  : QLatin1String("portrait"));
            masters_ += QStringLiteral(
                            "<style:master-page style:name=\"%1\" "
                            "style:page-layout-name=\"L%2\"/>")
                            .arg(master, master.mid(1));
        }
        return master;
    }

    // The paragraph that opens a page of this paper: its style names a master page of the size.
    QString pageStyle(const PreparedPage& page) {
        const QString master = masterOf(page);
        // The opening paragraph has a 1 pt font, which keeps this empty paragraph small at the top
        // of the page.
        return styles_.name(
            QStringLiteral("S"),
            QStringLiteral("<style:style style:name=\"%1\" style:family=\"paragraph\" "
                           "style:master-page-name=\"") +
                master +
                QStringLiteral("\"><style:text-properties fo:font-size=\"1pt\"/></style:style>"));
    }

    // Each anchored object takes the next z-index, counting across all pages, so later objects
    // stack above earlier ones.
    void anchor(QXmlStreamWriter& x) {
        x.writeAttribute(QStringLiteral("text:anchor-type"), QStringLiteral("paragraph"));
        x.writeAttribute(QStringLiteral("draw:z-index"), QString::number(z_++));
    }
    void rect(QXmlStreamWriter& x, const QRectF& r) {
        x.writeAttribute(QStringLiteral("svg:x"), mm(r.left()));
        x.writeAttribute(QStringLiteral("svg:y"), mm(r.top()));
        // Width and height never go below 0.01 mm, so an item of zero size is still written with a
        // positive size.
        x.writeAttribute(QStringLiteral("svg:width"), mm(std::max(r.width(), 0.01)));
        x.writeAttribute(QStringLiteral("svg:height"), mm(std::max(r.height(), 0.01)));
    }
    static QString side(bool on, const Frame& f) {
        // The frame's one width and colour serve every side that is on.
        return on ? QStringLiteral("%1 solid %2").arg(mm(f.width), colour(f.color))
                  : QStringLiteral("none");
    }

    void textFrame(QXmlStreamWriter& x, const PageItem& it, const QString& text) {
        // Indexed by VAlign: top, middle and bottom must keep the order of that enum's values.
        static const char* valigns[] = {"top", "middle", "bottom"};
        // The frame's style carries vertical alignment, padding, borders and fill. The inner
        // paragraph carries the font and the horizontal alignment, with no margins.
        const QString frame = styles_.name(
            QStringLiteral("fr"),
            graphicStyle(
                QStringLiteral("draw:stroke=\"none\" draw:textarea-vertical-align=\"") +
                QLatin1String(valigns[int(it.valign)]) +
                QStringLiteral("\" fo:padding=\"%1\" fo:border-left=\"%2\" fo:border-top=\"%3\" "
                               "fo:border-right=\"%4\" fo:border-bottom=\"%5\" %6")
                    .arg(mm(it.padding), side(it.frame.left, it.frame),
                         side(it.frame.top, it.frame), side(it.frame.right, it.frame),
                         side(it.frame.bottom, it.frame),
                         it.fill.isValid()
                             ? QStringLiteral("draw:fill=\"solid\" draw:fill-color=\"%1\" "
                                              "fo:background-color=\"%1\"")
                                   .arg(colour(it.fill))
                             : QStringLiteral(
                                   "draw:fill=\"none\" fo:background-color=\"transparent\""))));
        const QString paragraph = paragraphStyle(
            it.font, it.align, QStringLiteral("fo:margin-top=\"0mm\" fo:margin-bottom=\"0mm\""));
        x.writeStartElement(QStringLiteral("draw:frame"));
        x.writeAttribute(QStringLiteral("draw:style-name"), frame);
        anchor(x);
        rect(x, it.rect);
        x.writeStartElement(QStringLiteral("draw:text-box"));
        x.writeStartElement(QStringLiteral("text:p"));
        x.writeAttribute(QStringLiteral("text:style-name"), paragraph);
        writeLines(x, text);
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndElement();
    }

    QString shapeStyle(const PageItem& it) {
        // A colour that is not valid strokes black. Only a rectangle is filled; a line with a fill
        // colour stays unfilled.
        return styles_.name(
            QStringLiteral("gr"),
            graphicStyle(QStringLiteral("draw:stroke=\"solid\" svg:stroke-width=\"%1\" "
                                        "svg:stroke-color=\"%2\" %3")
                             .arg(mm(it.lineWidth),
                                  colour(it.color.isValid() ? it.color : QColor(Qt::black)),
                                  it.fill.isValid() && it.kind == ItemKind::Rect
                                      ? QStringLiteral("draw:fill=\"solid\" draw:fill-color=\"%1\"")
                                            .arg(colour(it.fill))
                                      : QStringLiteral("draw:fill=\"none\""))));
    }

    void item(QXmlStreamWriter& x, const PageItem& it) {
        switch (it.kind) {
            case ItemKind::Text:
            case ItemKind::RichText:
                textFrame(x, it, plainTextOf(it));
                return;
            case ItemKind::CheckBox: {
                // A check box becomes a text frame: a copy of the item, centred both ways, in the
                // box's colour, with a font 80% of the box height in points. It is framed on every
                // side only when checkFrame is set, and holds a check or cross character only when
                // checked.
                PageItem t = it;
                t.align = HAlign::Center;
                t.valign = VAlign::Center;
                t.font.color = it.color;
                t.font.size = std::max(it.rect.height() * 72 / 25.4 * 0.8, 1.0);
                t.frame = Frame{it.checkFrame, it.checkFrame, it.checkFrame,
                                it.checkFrame, it.lineWidth,  it.color};
                textFrame(x, t,
                          !it.checked                   ? QString()
                          : it.mark == CheckMark::Check ? QString(QChar(0x2713))
                                                        : QString(QChar(0x2717)));
                return;
            }
            case ItemKind::Line:
                x.writeStartElement(QStringLiteral("draw:line"));
                x.writeAttribute(QStringLiteral("draw:style-name"), shapeStyle(it));
                anchor(x);
                x.writeAttribute(QStringLiteral("svg:x1"), mm(it.line.x1()));
                x.writeAttribute(QStringLiteral("svg:y1"), mm(it.line.y1()));
                x.writeAttribute(QStringLiteral("svg:x2"), mm(it.line.x2()));
                x.writeAttribute(QStringLiteral("svg:y2"), mm(it.line.y2()));
                x.writeEndElement();
                return;
            case ItemKind::Rect:
                x.writeStartElement(QStringLiteral("draw:rect"));
                x.writeAttribute(QStringLiteral("draw:style-name"), shapeStyle(it));
                anchor(x);
                rect(x, it.rect);
                x.writeEndElement();
                return;
            case ItemKind::Picture: {
                // Bytes that QImage cannot read leave the picture out. The image is decoded only
                // for its pixel size.
                const QImage img = QImage::fromData(it.picture);
                if (img.isNull()) return;
                const bool png = it.picture.startsWith("\x89PNG");
                // Identical picture bytes share one file under Pictures/, numbered in the order
                // first met: obraz1.png, obraz2.jpg.
                QString name = pictureNames_.value(it.picture);
                if (name.isEmpty()) {
                    name = QStringLiteral("Pictures/obraz%1.%2")
                               .arg(pictures_.size() + 1)
                               .arg(png ? QLatin1String("png") : QLatin1String("jpg"));
                    pictureNames_.insert(it.picture, name);
                    pictures_.push_back(
                        Entry{name, it.picture,
                              png ? QStringLiteral("image/png") : QStringLiteral("image/jpeg")});
                }
                // With keepAspect, the frame shrinks to the image's proportions inside the item's
                // rectangle. It stays at the rectangle's top-left unless center moves it: a
                // 200x100 image in a 40x40 mm box gives 40x20 mm, 10 mm down when centred.
                QSizeF size = it.rect.size();
                if (it.keepAspect) size = QSizeF(img.size()).scaled(size, Qt::KeepAspectRatio);
                QRectF at(it.rect.topLeft(), size);
                if (it.center) at.moveCenter(it.rect.center());
                x.writeStartElement(QStringLiteral("draw:frame"));
                x.writeAttribute(
                    QStringLiteral("draw:style-name"),
                    styles_.name(
                        QStringLiteral("fr"),
                        graphicStyle(QStringLiteral(
                            "draw:stroke=\"none\" fo:border=\"none\" draw:fill=\"none\""))));
                anchor(x);
                rect(x, at);
                x.writeStartElement(QStringLiteral("draw:image"));
                x.writeAttribute(QStringLiteral("xlink:href"), name);
                x.writeAttribute(QStringLiteral("xlink:type"), QStringLiteral("simple"));
                x.writeAttribute(QStringLiteral("xlink:show"), QStringLiteral("embed"));
                x.writeAttribute(QStringLiteral("xlink:actuate"), QStringLiteral("onLoad"));
                x.writeEndElement();
                x.writeEndElement();
                return;
            }
        }
    }

    // ---- Pages as a flow of paragraphs, rules and tables

    // The attribute that opens a page of the paper's size on the page's first block.
    static QString opening(const QString& master) {
        return master.isEmpty() ? QString()
                                : QStringLiteral(" style:master-page-name=\"%1\"").arg(master);
    }

    // A table's style of the family ("table", "table-column", "table-row", "table-cell") with
    // the properties of that family.
    QString tableStyle(const QString& prefix, const QString& family, const QString& properties,
                       const QString& master = {}) {
        return styles_.name(
            prefix, QStringLiteral("<style:style style:name=\"%1\" style:family=\"") + family +
                        QLatin1Char('"') + opening(master) + QStringLiteral("><style:") + family +
                        QStringLiteral("-properties ") + properties +
                        QStringLiteral("/></style:style>"));
    }

    // Font, alignment, extra properties and any master together make the key, so alike paragraphs
    // share one style. A master makes the paragraph open a page of that master.
    QString paragraphStyle(const FontSpec& font, HAlign align, const QString& properties,
                           const QString& master = {}) {
        // Indexed by HAlign, in the same order as the HTML export's aligns.
        static const char* aligns[] = {"start", "center", "end", "justify"};
        return styles_.name(
            QStringLiteral("P"),
            QStringLiteral("<style:style style:name=\"%1\" style:family=\"paragraph\"") +
                opening(master) + QStringLiteral("><style:paragraph-properties fo:text-align=\"") +
                QLatin1String(aligns[int(align)]) + QStringLiteral("\" ") + properties +
                QStringLiteral("/>") + textProperties(font) + QStringLiteral("</style:style>"));
    }

    // An empty paragraph a fraction of a millimetre high, for empty cells and rules.
    QString thinStyle(double before = 0, const QString& properties = {},
                      const QString& master = {}) {
        // The line height is kFlowRuleHeight with a 1 pt font, so the empty paragraph stays that
        // high; before becomes its top margin.
        return styles_.name(
            QStringLiteral("P"),
            QStringLiteral("<style:style style:name=\"%1\" style:family=\"paragraph\"") +
                opening(master) +
                QStringLiteral("><style:paragraph-properties fo:line-height=\"%1\" "
                               "fo:margin-top=\"%2\" fo:margin-bottom=\"0mm\" ")
                    .arg(mm(kFlowRuleHeight), mm(before)) +
                properties +
                QStringLiteral("/><style:text-properties fo:font-size=\"1pt\"/></style:style>"));
    }

    static QString border(const PageItem& it) {
        // A rule's border: its line width, or 0.1 mm when that is zero or less, in its colour, or
        // black when it has none.
        return QStringLiteral("%1 solid %2")
            .arg(mm(it.lineWidth > 0 ? it.lineWidth : 0.1),
                 colour(it.color.isValid() ? it.color : QColor(Qt::black)));
    }

    void flow(QXmlStreamWriter& x, const PreparedPage& page, const std::vector<FlowBlock>& blocks) {
        QString master = masterOf(page);
        for (const FlowBlock& b : blocks) {
            switch (b.kind) {
                case FlowBlock::Kind::Paragraph: {
                    // The left margin is the item's left edge plus padding. The right margin is
                    // the room from its right edge to the paper's edge plus padding, never
                    // negative: an item from 20 to 190 mm on a 210 mm page with 1 mm padding gives
                    // 21 mm on both sides.
                    const PageItem& it = *b.item;
                    x.writeStartElement(QStringLiteral("text:p"));
                    x.writeAttribute(
                        QStringLiteral("text:style-name"),
                        paragraphStyle(
                            it.font, it.align,
                            QStringLiteral("fo:margin-left=\"%1\" fo:margin-right=\"%2\" "
                                           "fo:margin-top=\"%3\" fo:margin-bottom=\"%4\"")
                                .arg(mm(it.rect.left() + it.padding),
                                     mm(std::max(page.width - it.rect.right() + it.padding, 0.0)),
                                     mm(b.before), mm(b.after)),
                            master));
                    writeLines(x, it.text);
                    x.writeEndElement();
                    break;
                }
                case FlowBlock::Kind::Rule: {
                    // A rule is an empty thin paragraph with a top border, reaching from the
                    // line's leftmost end to its rightmost, whichever way it was drawn.
                    const QLineF& l = b.item->line;
                    x.writeStartElement(QStringLiteral("text:p"));
                    x.writeAttribute(
                        QStringLiteral("text:style-name"),
                        thinStyle(b.before,
                                  QStringLiteral("fo:margin-left=\"%1\" fo:margin-right=\"%2\" "
                                                 "fo:padding=\"0mm\" fo:border-top=\"%3\"")
                                      .arg(mm(std::min(l.x1(), l.x2())),
                                           mm(std::max(page.width - std::max(l.x1(), l.x2()), 0.0)),
                                           border(*b.item)),
                                  master));
                    x.writeEndElement();
                    break;
                }
                case FlowBlock::Kind::Table:
                    table(x, b, master);
                    break;
            }
            // Only the first block of a page carries the master, which starts the new page; every
            // later block flows on after it.
            master.clear();
        }
    }

    void table(QXmlStreamWriter& x, const FlowBlock& b, const QString& master) {
        // Column edges come from the first row's cells, so b.rows must hold at least one row with
        // at least one cell. The table starts at the first cell's left edge and spans to the last
        // cell's right edge.
        const std::vector<FlowCell>& edges = b.rows.front().cells;
        const double left = edges.front().left;
        x.writeStartElement(QStringLiteral("table:table"));
        // Tables are numbered Tabela1, Tabela2 and so on across the whole document.
        x.writeAttribute(QStringLiteral("table:name"), QStringLiteral("Tabela%1").arg(++tables_));
        x.writeAttribute(
            QStringLiteral("table:style-name"),
            tableStyle(
                QStringLiteral("Tb"), QStringLiteral("table"),
                QStringLiteral("style:width=\"%1\" fo:margin-left=\"%2\" fo:margin-top=\"%3\" "
                               "fo:margin-bottom=\"0mm\" table:align=\"left\"")
                    .arg(mm(edges.back().right - left), mm(left), mm(b.before)),
                master));
        // One column per cell of the first row, as wide as that cell; the cells of every row fill
        // these columns by index.
        for (const FlowCell& c : edges) {
            x.writeEmptyElement(QStringLiteral("table:table-column"));
            x.writeAttribute(
                QStringLiteral("table:style-name"),
                tableStyle(QStringLiteral("Co"), QStringLiteral("table-column"),
                           QStringLiteral("style:column-width=\"%1\"").arg(mm(c.right - c.left))));
        }
        for (const FlowRow& row : b.rows) {
            // A row of rules gets a fixed height; any other row gets a minimum height that its
            // text can grow. keep-together keeps a row from splitting across pages.
            const bool rules = row.rules();
            x.writeStartElement(QStringLiteral("table:table-row"));
            x.writeAttribute(
                QStringLiteral("table:style-name"),
                tableStyle(QStringLiteral("Ro"), QStringLiteral("table-row"),
                           QStringLiteral("style:%1=\"%2\" fo:keep-together=\"always\"")
                               .arg(rules ? QStringLiteral("row-height")
                                          : QStringLiteral("min-row-height"),
                                    mm(row.height))));
            for (size_t i = 0; i < row.cells.size(); ++i) {
                // A border the cell above or on the left draws already is drawn once.
                const auto frameOf = [](const FlowCell& n) {
                    return n.item && n.item->kind == ItemKind::Text ? n.item->frame : Frame{};
                };
                Frame shared;
                // The row before is &row - 1, which is valid because the rows sit in one vector.
                // Both tests read cells by the same index i, so each row needs at least as many
                // cells as the row above it.
                shared.top = &row != &b.rows.front() && frameOf((&row - 1)->cells[i]).bottom;
                shared.left = i > 0 && frameOf(row.cells[i - 1]).right;
                cell(x, row.cells[i], row.height, shared);
            }
            x.writeEndElement();
        }
        x.writeEndElement();
    }

    void cell(QXmlStreamWriter& x, const FlowCell& c, double rowHeight, const Frame& shared) {
        static const char* valigns[] = {"top", "middle", "bottom"};
        const PageItem* it = c.item;
        const bool text = it && it->kind == ItemKind::Text;
        QString props;
        if (text) {
            Frame f = it->frame;
            f.top = f.top && !shared.top;
            f.left = f.left && !shared.left;
            // An item shorter than its row keeps its place at the row's top.
            const bool own = it->rect.height() >= rowHeight - 0.05;
            // The top padding adds the inset, which moves the text down to where it stood below
            // the row's top; the other sides use the item's padding alone. A fill with alpha 0
            // counts as none.
            props = QStringLiteral(
                        "style:vertical-align=\"%1\" fo:padding-left=\"%2\" "
                        "fo:padding-right=\"%2\" fo:padding-top=\"%3\" "
                        "fo:padding-bottom=\"%2\" fo:border-left=\"%4\" "
                        "fo:border-top=\"%5\" fo:border-right=\"%6\" "
                        "fo:border-bottom=\"%7\" fo:background-color=\"%8\"")
                        .arg(QLatin1String(own ? valigns[int(it->valign)] : "top"), mm(it->padding),
                             mm(it->padding + c.inset), side(f.left, f), side(f.top, f),
                             side(f.right, f), side(f.bottom, f),
                             it->fill.isValid() && it->fill.alpha() > 0
                                 ? colour(it->fill)
                                 : QStringLiteral("transparent"));
        } else {
            // A cell without a text item has no padding or border, except that a line item is
            // drawn as the cell's top border.
            props = QStringLiteral(
                "style:vertical-align=\"top\" fo:padding=\"0mm\" fo:border=\"none\"");
            if (it) props += QStringLiteral(" fo:border-top=\"%1\"").arg(border(*it));
        }
        x.writeStartElement(QStringLiteral("table:table-cell"));
        x.writeAttribute(QStringLiteral("table:style-name"),
                         tableStyle(QStringLiteral("Ce"), QStringLiteral("table-cell"), props));
        // Texts one under another: a paragraph each, placed within the cell.
        for (const FlowText& t : c.stack) {
            // A stacked paragraph's margins are measured from the cell's edges instead of the
            // paper's, plus padding, with before as its top margin.
            const PageItem& s = *t.item;
            x.writeStartElement(QStringLiteral("text:p"));
            x.writeAttribute(
                QStringLiteral("text:style-name"),
                paragraphStyle(s.font, s.align,
                               QStringLiteral("fo:margin-left=\"%1\" fo:margin-right=\"%2\" "
                                              "fo:margin-top=\"%3\" fo:margin-bottom=\"0mm\"")
                                   .arg(mm(s.rect.left() + s.padding - c.left),
                                        mm(std::max(c.right - s.rect.right() + s.padding, 0.0)),
                                        mm(t.before))));
            writeLines(x, s.text);
            x.writeEndElement();
        }
        // A stacked cell ends after its paragraphs. Every other cell gets exactly one paragraph.
        if (!c.stack.empty()) {
            x.writeEndElement();
            return;
        }
        x.writeStartElement(QStringLiteral("text:p"));
        // An empty or non-text cell gets a thin paragraph, so it adds no line of text height to
        // the row.
        if (text && !it->text.isEmpty()) {
            x.writeAttribute(
                QStringLiteral("text:style-name"),
                paragraphStyle(it->font, it->align,
                               QStringLiteral("fo:margin-top=\"0mm\" fo:margin-bottom=\"0mm\"")));
            writeLines(x, it->text);
        } else {
            x.writeAttribute(QStringLiteral("text:style-name"), thinStyle());
        }
        x.writeEndElement();
        x.writeEndElement();
    }

    // Every automatic style of content.xml: frames, shapes, paragraphs and table parts.
    Styles styles_;
    int tables_ = 0;
    // Filled by masterOf and written into styles.xml.
    QString layouts_;
    QString masters_;
    // Paper size text to master name, so each size gets one master.
    QHash<QString, QString> masterBySize_;
    // The picture files to add to the container.
    std::vector<Entry> pictures_;
    // Picture bytes to their file name, so repeated pictures are stored once.
    QHash<QByteArray, QString> pictureNames_;
    int z_ = 0;
};

}  // namespace

QByteArray odtDocument(const PreparedReport& report, const QString& title) {
    // A fresh writer for each call, so no styles or numbering carry over between documents.
    return OdtWriter().run(report, title);
}

QByteArray odsDocument(const PreparedReport& report, const QString& title) {
    QByteArray body;
    QXmlStreamWriter x(&body);
    // Each page's rows from tableRows become a sheet named Strona 1, Strona 2 and so on.
    const std::vector<TableRows> pages = tableRows(report);
    for (size_t p = 0; p < pages.size(); ++p) {
        x.writeStartElement(QStringLiteral("table:table"));
        x.writeAttribute(QStringLiteral("table:name"), QStringLiteral("Strona %1").arg(p + 1));
        for (const QStringList& row : pages[p]) {
            x.writeStartElement(QStringLiteral("table:table-row"));
            for (const QString& cell : row) {
                x.writeStartElement(QStringLiteral("table:table-cell"));
                // A non-empty cell becomes a string cell with one paragraph per line; an empty
                // cell stays bare.
                if (!cell.isEmpty()) {
                    x.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("string"));
                    for (const QString& line :
                         QString(cell)
                             .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                             .split(QLatin1Char('\n')))
                        x.writeTextElement(QStringLiteral("text:p"), line);
                }
                x.writeEndElement();
            }
            x.writeEndElement();
        }
        // An empty page still gets one empty row, and a report without pages gets one empty sheet
        // with one row.
        if (pages[p].empty()) x.writeEmptyElement(QStringLiteral("table:table-row"));
        x.writeEndElement();
    }
    if (pages.empty()) {
        x.writeStartElement(QStringLiteral("table:table"));
        x.writeAttribute(QStringLiteral("table:name"), QStringLiteral("Strona 1"));
        x.writeEmptyElement(QStringLiteral("table:table-row"));
        x.writeEndElement();
    }
    // The spreadsheet has no styles part and no automatic styles, only content.xml and meta.xml.
    const QByteArray content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content" +
        QByteArray(kNamespaces) + ">\n<office:body><office:spreadsheet>" + body +
        "</office:spreadsheet></office:body></office:document-content>\n";
    return container(QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"),
                     {{QStringLiteral("content.xml"), content, QStringLiteral("text/xml")},
                      {QStringLiteral("meta.xml"), metaXml(title), QStringLiteral("text/xml")}});
}

namespace {

bool saveDocument(const QByteArray& document, const QString& fileName, QString* error) {
    // Empty bytes mean container failed, so nothing is written and the message names the archive
    // as the cause.
    if (document.isEmpty()) {
        if (error)
            *error =
                QStringLiteral("Nie można zapisać pliku „%1”: nie udało się utworzyć archiwum.")
                    .arg(fileName);
        return false;
    }
    return saveAtomically(fileName, document, error);
}

}  // namespace

bool exportOdt(const PreparedReport& report, const QString& fileName, const QString& title,
               QString* error) {
    return saveDocument(odtDocument(report, title), fileName, error);
}

bool exportOds(const PreparedReport& report, const QString& fileName, const QString& title,
               QString* error) {
    return saveDocument(odsDocument(report, title), fileName, error);
}

}  // namespace rpr::report
