#include "printouts/engine/TextMeasure.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

namespace rpr::report {

namespace {

QPaintDevice* layoutDevice() {
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(kLayoutDpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

double pxToMm(double px) {
    return px * 25.4 / kLayoutDpi;
}
double mmToPx(double mm) {
    return mm * kLayoutDpi / 25.4;
}

}  // namespace

QFont toQFont(const FontSpec& spec) {
    QFont f(spec.family);
    f.setPointSizeF(spec.size > 0 ? spec.size : 10);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStrikeOut(spec.strikeOut);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double textHeightMm(const QString& text, const FontSpec& font, double widthMm, bool wordWrap) {
    if (text.isEmpty()) return 0;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(t, toQFont(font), layoutDevice());
    QTextOption opt;
    opt.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(opt);
    const double width = mmToPx(std::max(widthMm, 0.0));
    double height = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return pxToMm(height);
}

double richTextHeightMm(const QString& html, double widthMm) {
    if (html.isEmpty()) return 0;
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(layoutDevice());
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    doc.setTextWidth(mmToPx(std::max(widthMm, 0.0)));
    return pxToMm(doc.size().height());
}

}  // namespace rpr::report
