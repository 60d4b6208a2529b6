#include <QColor>
#include <QImage>
#include <QList>

#include "core/Win1250.h"
#include "printouts/engine/DocumentExports.h"
#include "printouts/engine/SaveFile.h"

namespace rpr::report {

namespace {

int twips(double mm) {
    return qRound(mm * 1440 / 25.4);
}

// Text in RTF: control characters escaped, line breaks as \line, the rest of Unicode as \uN.
QByteArray rtfText(const QString& s) {
    QByteArray out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const ushort u = c.unicode();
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
            if (i > 0) body += "\\sect\n";
            body += "\\sectd\\sbkpage\\pgwsxn" + QByteArray::number(twips(page.width)) +
                    "\\pghsxn" + QByteArray::number(twips(page.height)) +
                    "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\n";
            for (const PageItem& it : page.items) body += item(it);
            // A section needs a paragraph of its own to exist.
            body += "\\pard\\plain\\fs2\\par\n";
        }
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1250\\uc1\\deff0\n{\\fonttbl";
        for (int f = 0; f < fonts_.size(); ++f)
            out +=
                "{\\f" + QByteArray::number(f) + "\\fnil\\fcharset238 " + rtfText(fonts_[f]) + ";}";
        if (fonts_.isEmpty()) out += "{\\f0\\fnil\\fcharset238 Arial;}";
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
    int font(const QString& family) {
        const qsizetype at = fonts_.indexOf(family);
        if (at >= 0) return int(at);
        fonts_ << family;
        return int(fonts_.size() - 1);
    }
    int colour(const QColor& c) {
        const QColor rgb = c.isValid() ? c.toRgb() : QColor(Qt::black);
        for (int i = 0; i < colours_.size(); ++i)
            if (colours_[i].rgb() == rgb.rgb()) return i + 1;
        colours_ << rgb;
        return int(colours_.size());
    }

    QByteArray frame(const QRectF& r) {
        return "\\pvpg\\phpg\\posx" + QByteArray::number(twips(r.left())) + "\\posy" +
               QByteArray::number(twips(r.top())) + "\\absw" +
               QByteArray::number(std::max(twips(r.width()), 1)) + "\\absh-" +
               QByteArray::number(std::max(twips(r.height()), 1)) + "\\nowrap";
    }

    QByteArray border(const char* side, const Frame& f) {
        return QByteArray("\\brdr") + side + "\\brdrs\\brdrw" +
               QByteArray::number(std::clamp(twips(f.width), 1, 75)) + "\\brdrcf" +
               QByteArray::number(colour(f.color));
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
        out += "\\f" + QByteArray::number(font(it.font.family)) + "\\fs" +
               QByteArray::number(qRound(it.font.size * 2)) + "\\cf" +
               QByteArray::number(colour(it.font.color));
        if (it.font.bold) out += "\\b";
        if (it.font.italic) out += "\\i";
        if (it.font.underline) out += "\\ul";
        if (it.font.strikeOut) out += "\\strike";
        out += ' ' + rtfText(plainTextOf(it)) + "\\par}\n";
        return out;
    }

    QByteArray picture(const PageItem& it) {
        const bool png = it.picture.startsWith("\x89PNG");
        const QImage img = QImage::fromData(it.picture);
        if (img.isNull()) return {};
        QSizeF size = it.rect.size();
        if (it.keepAspect) size = QSizeF(img.size()).scaled(size, Qt::KeepAspectRatio);
        QRectF at(it.rect.topLeft(), size);
        if (it.center) at.moveCenter(it.rect.center());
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
        if (it.kind == ItemKind::Rect && it.fill.isValid()) {
            const QColor f = it.fill.toRgb();
            out += "\\dpfillfgcr" + QByteArray::number(f.red()) + "\\dpfillfgcg" +
                   QByteArray::number(f.green()) + "\\dpfillfgcb" + QByteArray::number(f.blue()) +
                   "\\dpfillpat1";
        }
        return out + "}\n";
    }

    QByteArray checkBox(const PageItem& it) {
        PageItem t = it;
        t.kind = ItemKind::Text;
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

    QStringList fonts_;
    QList<QColor> colours_;
};

}  // namespace

QByteArray rtfDocument(const PreparedReport& report) {
    return RtfWriter().run(report);
}

bool exportRtf(const PreparedReport& report, const QString& fileName, QString* error) {
    return saveAtomically(fileName, rtfDocument(report), error);
}

}  // namespace rpr::report
