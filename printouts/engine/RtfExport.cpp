/*
 * Turns prepared pages into one RTF document. RtfWriter::run writes the page bodies first and the
 * header last, because font and colour table indices are assigned while the body is written. Each
 * page becomes a section with its own paper size and zero margins. A page that flowOf recognises
 * is written as flowing paragraphs, rules and table rows. Any other page keeps each item at its
 * position, as frames and drawing objects. exportRtf hands the bytes to saveAtomically.
 */
#include <QColor>
#include <QImage>
#include <QList>

#include "core/Win1250.h"
#include "printouts/engine/DocumentExports.h"
#include "printouts/engine/FlowLayout.h"
#include "printouts/engine/SaveFile.h"

namespace rpr::report {

namespace {

// Millimetres to twentieths of a point, rounded. For example, 25.4 mm gives 1440 and 10 mm gives
// 567.
int twips(double mm) {
    return qRound(mm * 1440 / 25.4);
}

// Text in RTF: control characters escaped, line breaks as \line, the rest of Unicode as \uN.
QByteArray rtfText(const QString& s) {
    QByteArray out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const ushort u = c.unicode();
        // Dropping CR means a CR LF pair gives a single \line.
        if (c == QLatin1Char('\r')) continue;
        if (c == QLatin1Char('\n') || c == QChar::LineSeparator) {
            out += "\\line ";
        } else if (c == QLatin1Char('\t')) {
            out += "\\tab ";
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += '\\';
            out += char(u);
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0x80) {
            // The Windows-1250 byte stands in for readers that do not know \u.
            const QByteArray ansi = DoWin1250(QString(c));
            out += "\\u" + QByteArray::number(qint16(u)) + "\\'" +
                   (ansi.isEmpty() ? QByteArray("3f") : ansi.toHex());
        }
    }
    return out;
}

class RtfWriter {
public:
    QByteArray run(const PreparedReport& report) {
        QByteArray body;
        for (size_t i = 0; i < report.pages.size(); ++i) {
            const PreparedPage& page = report.pages[i];
            // Every page after the first starts a new section. \sectd then resets that section's
            // settings.
            if (i > 0) body += "\\sect\n";
            body += "\\sectd\\sbkpage\\pgwsxn" + QByteArray::number(twips(page.width)) +
                    "\\pghsxn" + QByteArray::number(twips(page.height)) +
                    "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\n";
            // A page that reads as a flow becomes paragraphs and table rows; any other keeps its
            // items where they are, in frames.
            if (const auto blocks = flowOf(page))
                body += flow(page, *blocks);
            else
                for (const PageItem& it : page.items) body += item(it);
            // A section needs a paragraph of its own to exist.
            body += "\\pard\\plain\\fs2\\par\n";
        }
        // The header is built only now, because font() and colour() fill fonts_ and colours_ while
        // the body is written.
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1250\\uc1\\deff0\n{\\fonttbl";
        for (int f = 0; f < fonts_.size(); ++f)
            out +=
                "{\\f" + QByteArray::number(f) + "\\fnil\\fcharset238 " + rtfText(fonts_[f]) + ";}";
        // With no text at all, one entry is still written so that \deff0 names a font.
        if (fonts_.isEmpty()) out += "{\\f0\\fnil\\fcharset238 Arial;}";
        // The table opens with an empty entry, which is index 0 (automatic). This is why colour()
        // returns positions counted from 1.
        out += "}\n{\\colortbl;";
        for (const QColor& c : colours_)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" +
                   QByteArray::number(c.green()) + "\\blue" + QByteArray::number(c.blue()) + ';';
        out += "}\n{\\info{\\author " + rtfText(kProductName) + "}}\n";
        out += body;
        out += "}\n";
        return out;
    }

private:
    // Fonts are numbered in first-use order by exact family string. "Arial" used twice gets one
    // index, "arial" gets another.
    int font(const QString& family) {
        const qsizetype at = fonts_.indexOf(family);
        if (at >= 0) return int(at);
        fonts_ << family;
        return int(fonts_.size() - 1);
    }
    // An invalid colour becomes black. Colours are compared by RGB only, so two colours that
    // differ only in alpha share one entry. The result is counted from 1.
    int colour(const QColor& c) {
        const QColor rgb = c.isValid() ? c.toRgb() : QColor(Qt::black);
        for (int i = 0; i < colours_.size(); ++i)
            if (colours_[i].rgb() == rgb.rgb()) return i + 1;
        colours_ << rgb;
        return int(colours_.size());
    }

    // The position is measured from the page corner. A negative \absh makes the height exact
    // rather than a minimum. Width and height are at least 1 twip, so a zero-sized rectangle still
    // forms a frame.
    QByteArray frame(const QRectF& r) {
        return "\\pvpg\\phpg\\posx" + QByteArray::number(twips(r.left())) + "\\posy" +
               QByteArray::number(twips(r.top())) + "\\absw" +
               QByteArray::number(std::max(twips(r.width()), 1)) + "\\absh-" +
               QByteArray::number(std::max(twips(r.height()), 1)) + "\\nowrap";
    }

    // A solid line of the width and colour, for the border keywords.
    QByteArray lineOf(double widthMm, const QColor& c) {
        // The width in twips is kept within 1 to 75. For example, 0.5 mm gives 28, and 2 mm (113)
        // is cut to 75.
        return "\\brdrs\\brdrw" + QByteArray::number(std::clamp(twips(widthMm), 1, 75)) +
               "\\brdrcf" + QByteArray::number(colour(c));
    }

    QByteArray border(const char* side, const Frame& f) {
        return QByteArray("\\brdr") + side + lineOf(f.width, f.color);
    }

    // The font, size, colour and style of a text.
    QByteArray fontOf(const FontSpec& f) {
        QByteArray out = "\\f" + QByteArray::number(font(f.family)) + "\\fs" +
                         QByteArray::number(qRound(f.size * 2)) + "\\cf" +
                         QByteArray::number(colour(f.color));
        if (f.bold) out += "\\b";
        if (f.italic) out += "\\i";
        if (f.underline) out += "\\ul";
        if (f.strikeOut) out += "\\strike";
        return out;
    }

    QByteArray text(const PageItem& it) {
        QByteArray out = "{\\pard\\plain" + frame(it.rect);
        static const char* aligns[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
        out += aligns[int(it.align)];
        if (it.frame.left) out += border("l", it.frame);
        if (it.frame.top) out += border("t", it.frame);
        if (it.frame.right) out += border("r", it.frame);
        if (it.frame.bottom) out += border("b", it.frame);
        if (it.fill.isValid()) out += "\\cbpat" + QByteArray::number(colour(it.fill));
        // Rich text goes through plainTextOf, so its formatting is lost and only its text is kept.
        out += fontOf(it.font) + ' ' + rtfText(plainTextOf(it)) + "\\par}\n";
        return out;
    }

    QByteArray picture(const PageItem& it) {
        const bool png = it.picture.startsWith("\x89PNG");
        const QImage img = QImage::fromData(it.picture);
        // Data that QImage cannot decode writes nothing for the item.
        if (img.isNull()) return {};
        QSizeF size = it.rect.size();
        // For example, a 200×100 px image in a 50×50 mm box becomes 50×25 mm. With center set,
        // that area is moved to the box centre.
        if (it.keepAspect) size = QSizeF(img.size()).scaled(size, Qt::KeepAspectRatio);
        QRectF at(it.rect.topLeft(), size);
        if (it.center) at.moveCenter(it.rect.center());
        // \picw and \pich give the decoded size in pixels, and the goal sizes give the printed
        // size in twips. The original bytes are embedded as hex.
        return "{\\pard\\plain" + frame(at) + "{\\pict" + (png ? "\\pngblip" : "\\jpegblip") +
               "\\picw" + QByteArray::number(img.width()) + "\\pich" +
               QByteArray::number(img.height()) + "\\picwgoal" +
               QByteArray::number(twips(size.width())) + "\\pichgoal" +
               QByteArray::number(twips(size.height())) + '\n' + it.picture.toHex() + "}\\par}\n";
    }

    // Lines and rectangles as drawing objects placed on the page.
    QByteArray shape(const PageItem& it) {
        const QColor c = it.color.isValid() ? it.color.toRgb() : QColor(Qt::black);
        QByteArray out = "{\\*\\do\\dobxpage\\dobypage";
        // Line endpoints are page coordinates. Both kinds also get the item's bounding box below.
        if (it.kind == ItemKind::Line) {
            const QLineF l = it.line;
            out += "\\dpline\\dpptx" + QByteArray::number(twips(l.x1())) + "\\dppty" +
                   QByteArray::number(twips(l.y1())) + "\\dpptx" +
                   QByteArray::number(twips(l.x2())) + "\\dppty" +
                   QByteArray::number(twips(l.y2()));
        } else {
            out += "\\dprect";
        }
        out += "\\dpx" + QByteArray::number(twips(it.rect.left())) + "\\dpy" +
               QByteArray::number(twips(it.rect.top())) + "\\dpxsize" +
               QByteArray::number(twips(it.rect.width())) + "\\dpysize" +
               QByteArray::number(twips(it.rect.height())) + "\\dplinew" +
               QByteArray::number(std::max(twips(it.lineWidth), 1)) + "\\dplinecor" +
               QByteArray::number(c.red()) + "\\dplinecog" + QByteArray::number(c.green()) +
               "\\dplinecob" + QByteArray::number(c.blue());
        // Only rectangles take the fill, and only when a fill colour is set.
        if (it.kind == ItemKind::Rect && it.fill.isValid()) {
            const QColor f = it.fill.toRgb();
            out += "\\dpfillfgcr" + QByteArray::number(f.red()) + "\\dpfillfgcg" +
                   QByteArray::number(f.green()) + "\\dpfillfgcb" + QByteArray::number(f.blue()) +
                   "\\dpfillpat1";
        }
        return out + "}\n";
    }

    // A check box is written as a one-character text item drawn with the text path. A rectangle 5
    // mm high gives a font of 5·72/25.4·0.8 ≈ 11.3 pt, with a minimum of 1 pt.
    QByteArray checkBox(const PageItem& it) {
        PageItem t = it;
        t.kind = ItemKind::Text;
        // An unchecked box has empty text, but its border is still drawn when checkFrame is set.
        t.text = !it.checked                   ? QString()
                 : it.mark == CheckMark::Check ? QString(QChar(0x2713))
                                               : QString(QChar(0x2717));
        t.align = HAlign::Center;
        t.font.color = it.color;
        t.font.size = std::max(it.rect.height() * 72 / 25.4 * 0.8, 1.0);
        t.frame = Frame{it.checkFrame, it.checkFrame, it.checkFrame,
                        it.checkFrame, it.lineWidth,  it.color};
        return text(t);
    }

    // A kind not listed here produces no output.
    QByteArray item(const PageItem& it) {
        switch (it.kind) {
            case ItemKind::Text:
            case ItemKind::RichText:
                return text(it);
            case ItemKind::Picture:
                return picture(it);
            case ItemKind::Line:
            case ItemKind::Rect:
                return shape(it);
            case ItemKind::CheckBox:
                return checkBox(it);
        }
        return {};
    }

    // ---- Pages as a flow of paragraphs, rules and table rows

    // A paragraph exactly `mm` high that holds nothing: empty room in the flow.
    static QByteArray gap(double mm) {
        // Less than one twip of room writes nothing. A negative \sl makes the line height exact,
        // and \fs2 keeps the font from enlarging it.
        if (twips(mm) < 1) return {};
        return "{\\pard\\plain\\sl-" + QByteArray::number(twips(mm)) + "\\slmult0\\fs2\\par}\n";
    }

    QByteArray rule(const PageItem& line) {
        // A line of zero or negative width is drawn as a 0.1 mm rule.
        return lineOf(line.lineWidth > 0 ? line.lineWidth : 0.1, line.color);
    }

    QByteArray flow(const PreparedPage& page, const std::vector<FlowBlock>& blocks) {
        static const char* aligns[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
        static constexpr double kTableSeparator = 0.1;
        QByteArray out;
        bool table = false;  // the block before was a table
        for (const FlowBlock& b : blocks) {
            switch (b.kind) {
                case FlowBlock::Kind::Paragraph: {
                    const PageItem& it = *b.item;
                    out += gap(b.before);
                    // The left indent is the box's left edge plus its padding. The right indent is
                    // measured from the paper's right edge, never below 0. \sa carries the block's
                    // space below.
                    out += "{\\pard\\plain\\li" +
                           QByteArray::number(twips(it.rect.left() + it.padding)) + "\\ri" +
                           QByteArray::number(
                               std::max(twips(page.width - it.rect.right() + it.padding), 0)) +
                           "\\sa" + QByteArray::number(twips(b.after)) + aligns[int(it.align)] +
                           fontOf(it.font) + ' ' + rtfText(it.text) + "\\par}\n";
                    break;
                }
                case FlowBlock::Kind::Rule: {
                    const QLineF& l = b.item->line;
                    out += gap(b.before);
                    out += "{\\pard\\plain\\li" +
                           QByteArray::number(twips(std::min(l.x1(), l.x2()))) + "\\ri" +
                           QByteArray::number(
                               std::max(twips(page.width - std::max(l.x1(), l.x2())), 0)) +
                           "\\sl-" + QByteArray::number(twips(kFlowRuleHeight)) +
                           "\\slmult0\\brdrt" + rule(*b.item) + "\\fs2\\par}\n";
                    break;
                }
                case FlowBlock::Kind::Table: {
                    // Rows of tables that follow one another would join into one table of the
                    // first one's indent: a hairline paragraph keeps them apart, taken off the
                    // first row's height.
                    double shrink = 0;
                    // For example, when a table follows a table with only 0.04 mm between them, a
                    // 0.1 mm gap is written and its first row is shortened by 0.06 mm, so the rows
                    // below stay in place.
                    if (table && b.before < kTableSeparator) {
                        out += gap(kTableSeparator);
                        shrink = kTableSeparator - b.before;
                    } else {
                        out += gap(b.before);
                    }
                    for (const FlowRow& r : b.rows) {
                        out += row(r, shrink);
                        shrink = 0;
                    }
                    break;
                }
            }
            // Set after each block, so only a table directly before the current one counts.
            table = b.kind == FlowBlock::Kind::Table;
        }
        return out;
    }

    QByteArray row(const FlowRow& r, double shrink) {
        static const char* aligns[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
        static const char* valigns[] = {"", "\\clvertalc", "\\clvertalb"};
        // Rows with rules get an exact height, other rows a minimum height. For example, 5 mm
        // gives \trrh-283 or \trrh283, and a minimum height never falls below 1 twip. The row
        // starts at its first cell's left edge, so a row with no cells cannot be written.
        const bool rules = r.rules();
        // The row's padding is that of its first text; cells differing from it say their own.
        int padding = 0;
        for (const FlowCell& c : r.cells)
            if (c.item && c.item->kind == ItemKind::Text) {
                padding = twips(c.item->padding);
                break;
            }
        const QByteArray pad = QByteArray::number(padding);
        // A positive height is the least the row takes, a negative one exactly its height.
        QByteArray out =
            "\\trowd\\trgaph0\\trkeep\\trleft" + QByteArray::number(twips(r.cells.front().left)) +
            "\\trrh" +
            QByteArray::number(rules ? -twips(r.height) : std::max(twips(r.height - shrink), 1)) +
            "\\trpaddl" + pad + "\\trpaddr" + pad + "\\trpaddt" + pad + "\\trpaddb" + pad +
            "\\trpaddfl3\\trpaddfr3\\trpaddft3\\trpaddfb3";
        QByteArray cells;
        for (const FlowCell& c : r.cells) {
            const PageItem* it = c.item;
            if (it && it->kind == ItemKind::Text) {
                // Vertical alignment is applied only when the text's box fills the row height,
                // within 0.05 mm. Otherwise the cell is aligned to the top.
                const bool own = it->rect.height() >= r.height - 0.05;
                out += own ? valigns[int(it->valign)] : valigns[0];
                const int top = twips(it->padding + c.inset);
                // The top padding includes the cell's inset. A cell whose padding or top differs
                // from the row's padding gets its own padding values.
                if (twips(it->padding) != padding || top != padding) {
                    const QByteArray cellPad = QByteArray::number(twips(it->padding));
                    out += "\\clpadl" + cellPad + "\\clpadfl3\\clpadr" + cellPad +
                           "\\clpadfr3\\clpadb" + cellPad + "\\clpadfb3\\clpadt" +
                           QByteArray::number(top) + "\\clpadft3";
                }
                const Frame& f = it->frame;
                if (f.left) out += "\\clbrdrl" + lineOf(f.width, f.color);
                if (f.top) out += "\\clbrdrt" + lineOf(f.width, f.color);
                if (f.right) out += "\\clbrdrr" + lineOf(f.width, f.color);
                if (f.bottom) out += "\\clbrdrb" + lineOf(f.width, f.color);
                if (it->fill.isValid() && it->fill.alpha() > 0)
                    out += "\\clcbpat" + QByteArray::number(colour(it->fill));
                cells += "\\pard\\plain\\intbl" + QByteArray(aligns[int(it->align)]) +
                         fontOf(it->font) + ' ' + rtfText(it->text) + "\\cell\n";
            } else {
                // Cells without a text cancel the row padding, so rules and stacked texts are
                // placed by their own indents.
                if (padding != 0)
                    out +=
                        "\\clpadl0\\clpadfl3\\clpadr0\\clpadfr3\\clpadt0\\clpadft3\\clpadb0"
                        "\\clpadfb3";
                // The line item of a rule cell becomes the cell's top border.
                if (it) out += "\\clbrdrt" + rule(*it);
                // A cell with nothing in it still gets one paragraph of rule height, since every
                // cell needs its own \cell.
                if (c.stack.empty())
                    cells += "\\pard\\plain\\intbl\\sl-" +
                             QByteArray::number(twips(kFlowRuleHeight)) + "\\slmult0\\fs2\\cell\n";
                // Texts one under another: a paragraph each, placed within the cell.
                for (size_t i = 0; i < c.stack.size(); ++i) {
                    const PageItem& s = *c.stack[i].item;
                    // Indents are measured from the cell's edges, not from the page, and the right
                    // indent is never negative.
                    cells += "\\pard\\plain\\intbl\\li" +
                             QByteArray::number(twips(s.rect.left() + s.padding - c.left)) +
                             "\\ri" +
                             QByteArray::number(
                                 std::max(twips(c.right - s.rect.right() + s.padding), 0)) +
                             "\\sb" + QByteArray::number(twips(c.stack[i].before)) +
                             aligns[int(s.align)] + fontOf(s.font) + ' ' + rtfText(s.text) +
                             (i + 1 < c.stack.size() ? "\\par\n" : "\\cell\n");
                }
            }
            // \cellx gives the cell's right edge measured from the page, not the cell's width.
            out += "\\cellx" + QByteArray::number(twips(c.right));
        }
        // All cell definitions come first and the cell contents after them, followed by the end of
        // the row.
        return out + '\n' + cells + "\\row\n";
    }

    QStringList fonts_;
    QList<QColor> colours_;
};

}  // namespace

QByteArray rtfDocument(const PreparedReport& report) {
    // A new writer for each call, so the font and colour tables start empty every time.
    return RtfWriter().run(report);
}

bool exportRtf(const PreparedReport& report, const QString& fileName, QString* error) {
    return saveAtomically(fileName, rtfDocument(report), error);
}

}  // namespace rpr::report
