/*
 * Writes a prepared report as one HTML page. Each report page is a relatively positioned div, and
 * each item of the handled kinds becomes an absolutely positioned div or img, placed in
 * millimetres from the page's top-left corner. htmlDocument walks the pages and their items in
 * order and sends each item kind to a builder that returns one element with an inline style. Items
 * are written in page order, so later items paint over earlier ones. exportHtml passes the UTF-8
 * bytes to saveAtomically.
 */
#include <QLineF>
#include <QtMath>

#include "printouts/engine/DocumentExports.h"
#include "printouts/engine/SaveFile.h"

namespace rpr::report {

namespace {

// Two decimals of a millimetre; every length in the document is written in this unit.
QString mm(double v) {
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

QString box(const QRectF& r) {
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
        .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
}

// An invalid colour means no colour and is written as transparent.
QString colour(const QColor& c) {
    return c.isValid() ? c.name(QColor::HexRgb) : QStringLiteral("transparent");
}

// A font family as a CSS string: characters that could end it are dropped.
QString family(const QString& f) {
    QString out = f;
    out.removeIf([](QChar c) {
        return c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('\\') ||
               c == QLatin1Char(';') || c == QLatin1Char('<') || c == QLatin1Char('>');
    });
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// A border is at least 0.1 mm wide, so a zero or negative width still draws a visible line.
QString border(const char* side, double width, const QColor& c) {
    return QStringLiteral("border-%1:%2 solid %3;")
        .arg(QLatin1String(side), mm(std::max(width, 0.1)), colour(c));
}

// Padding and borders go into the inline style; the page's box-sizing rule keeps them inside the
// item's rectangle.
QString textItem(const PageItem& it) {
    QString style = box(it.rect);
    style += QStringLiteral("padding:%1;").arg(mm(it.padding));
    style += QStringLiteral("font-family:%1;font-size:%2pt;color:%3;")
                 .arg(family(it.font.family))
                 .arg(it.font.size, 0, 'f', 1)
                 .arg(colour(it.font.color));
    if (it.font.bold) style += QStringLiteral("font-weight:bold;");
    if (it.font.italic) style += QStringLiteral("font-style:italic;");
    QStringList decoration;
    if (it.font.underline) decoration << QStringLiteral("underline");
    if (it.font.strikeOut) decoration << QStringLiteral("line-through");
    if (!decoration.isEmpty())
        style += QStringLiteral("text-decoration:%1;").arg(decoration.join(QLatin1Char(' ')));
    // Indexed by the HAlign value, so these entries must keep the order of that enum's values.
    static const char* aligns[] = {"left", "center", "right", "justify"};
    style += QStringLiteral("text-align:%1;").arg(QLatin1String(aligns[int(it.align)]));
    style +=
        it.wordWrap ? QStringLiteral("white-space:pre-wrap;") : QStringLiteral("white-space:pre;");
    // Centre or bottom alignment uses a flex column, with the span around the text as the child
    // that moves.
    if (it.valign != VAlign::Top)
        style += QStringLiteral("display:flex;flex-direction:column;justify-content:%1;")
                     .arg(it.valign == VAlign::Center ? QLatin1String("center")
                                                      : QLatin1String("flex-end"));
    if (it.fill.isValid()) style += QStringLiteral("background:%1;").arg(colour(it.fill));
    if (it.frame.left) style += border("left", it.frame.width, it.frame.color);
    if (it.frame.top) style += border("top", it.frame.width, it.frame.color);
    if (it.frame.right) style += border("right", it.frame.width, it.frame.color);
    if (it.frame.bottom) style += border("bottom", it.frame.width, it.frame.color);
    // Rich text prints as its plain text. Escaping comes before the line breaks turn into <br>, so
    // those tags are not escaped.
    QString text = plainTextOf(it).toHtmlEscaped();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<div style=\"%1\"><span>%2</span></div>\n").arg(style, text);
}

QString lineItem(const PageItem& it) {
    const QLineF l = it.line;
    const double length = l.length();
    // A rule of the line's length turned about its start.
    QString style =
        QStringLiteral("left:%1;top:%2;width:%3;height:0;").arg(mm(l.x1()), mm(l.y1()), mm(length));
    style += border("top", it.lineWidth, it.color);
    // The rule turns by the atan2 angle about its start point (transform-origin 0 0). A horizontal
    // line drawn left to right gets no transform.
    const double angle = qRadiansToDegrees(std::atan2(l.dy(), l.dx()));
    if (std::abs(angle) > 1e-6)
        style +=
            QStringLiteral("transform:rotate(%1deg);transform-origin:0 0;").arg(angle, 0, 'f', 3);
    return QStringLiteral("<div style=\"%1\"></div>\n").arg(style);
}

QString rectItem(const PageItem& it) {
    // Four borders of the line width and colour draw the outline inside the box.
    QString style = box(it.rect) + border("left", it.lineWidth, it.color) +
                    border("top", it.lineWidth, it.color) +
                    border("right", it.lineWidth, it.color) +
                    border("bottom", it.lineWidth, it.color);
    if (it.fill.isValid()) style += QStringLiteral("background:%1;").arg(colour(it.fill));
    return QStringLiteral("<div style=\"%1\"></div>\n").arg(style);
}

QString checkBoxItem(const PageItem& it) {
    // The mark's size is 80% of the box height, changed from millimetres to points (72 pt per 25.4
    // mm), and at least 1 pt: a 5 mm box gives about 11.3 pt.
    QString style =
        box(it.rect) + QStringLiteral("text-align:center;font-size:%1pt;color:%2;")
                           .arg(std::max(it.rect.height() * 72 / 25.4 * 0.8, 1.0), 0, 'f', 1)
                           .arg(colour(it.color));
    if (it.checkFrame)
        for (const char* side : {"left", "top", "right", "bottom"})
            style += border(side, it.lineWidth, it.color);
    // An unchecked box shows nothing. A checked one shows a check mark or a cross, by its mark
    // kind, as HTML character references.
    const QString mark = !it.checked                   ? QString()
                         : it.mark == CheckMark::Check ? QStringLiteral("&#10003;")
                                                       : QStringLiteral("&#10007;");
    return QStringLiteral("<div style=\"%1\">%2</div>\n").arg(style, mark);
}

QString pictureItem(const PageItem& it) {
    // Bytes that start with the PNG signature are labelled image/png; all others are labelled
    // image/jpeg.
    const bool png = it.picture.startsWith("\x89PNG");
    QString style = box(it.rect);
    // keepAspect fits the whole image inside the box; otherwise the image is stretched to fill it.
    // When center is off, the image sits at the box's top-left.
    style +=
        it.keepAspect ? QStringLiteral("object-fit:contain;") : QStringLiteral("object-fit:fill;");
    if (!it.center) style += QStringLiteral("object-position:left top;");
    // The picture is inlined as a base64 data URL, so the page needs no separate image files.
    return QStringLiteral("<img style=\"%1\" alt=\"\" src=\"data:%2;base64,%3\">\n")
        .arg(style, png ? QLatin1String("image/png") : QLatin1String("image/jpeg"),
             QString::fromLatin1(it.picture.toBase64()));
}

}  // namespace

QByteArray htmlDocument(const PreparedReport& report, const QString& title) {
    QString out;
    // The title is escaped into <title>. The strona class frames each page with a grey border and
    // clips whatever overflows it.
    out += QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<title>%1</title>\n<style>\n"
               "body { margin: 0; padding: 4mm; }\n"
               ".strona { position: relative; overflow: hidden; margin-bottom: 4mm; "
               "border: 1px solid #c0c0c0; }\n"
               ".strona div, .strona img { position: absolute; box-sizing: border-box; "
               "overflow: hidden; }\n"
               "</style>\n</head>\n<body>\n")
               .arg(title.toHtmlEscaped());
    for (const PreparedPage& page : report.pages) {
        out += QStringLiteral("<div class=\"strona\" style=\"width:%1;height:%2\">\n")
                   .arg(mm(page.width), mm(page.height));
        for (const PageItem& it : page.items) {
            switch (it.kind) {
                case ItemKind::Text:
                case ItemKind::RichText:
                    out += textItem(it);
                    break;
                case ItemKind::Line:
                    out += lineItem(it);
                    break;
                case ItemKind::Rect:
                    out += rectItem(it);
                    break;
                case ItemKind::Picture:
                    out += pictureItem(it);
                    break;
                case ItemKind::CheckBox:
                    out += checkBoxItem(it);
                    break;
            }
        }
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body>\n</html>\n");
    return out.toUtf8();
}

bool exportHtml(const PreparedReport& report, const QString& fileName, const QString& title,
                QString* error) {
    // The whole document is built in memory first; the result and error come from saveAtomically.
    return saveAtomically(fileName, htmlDocument(report, title), error);
}

}  // namespace rpr::report
