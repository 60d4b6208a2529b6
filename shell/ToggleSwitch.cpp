/*
 * Paints a switch with the off name on the left, a rounded track with a knob in the middle and the
 * on name on the right. The size hint and the painting both measure the names in bold, so either
 * name fits when drawn strong. The toggled signal keeps text() on the choice in force.
 */
#include "shell/ToggleSwitch.h"

#include <QPainter>
#include <QPainterPath>

namespace rpr {

namespace {
// Space between each name and the track.
constexpr int kGap = 8;

// A choice's name may take two lines ("\r\n" or "\n" between them).
QString Lines(const QString& choice) {
    // "\r\n" becomes "\n", so measuring and drawing both break the name into two lines there.
    return QString(choice).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QSize TextSize(const QFontMetrics& fm, const QString& text) {
    // An empty rect without word wrap measures the text as is: width of its longest line, height
    // of all its lines.
    return fm.boundingRect(QRect(), Qt::AlignLeft, text).size();
}
}  // namespace

ToggleSwitch::ToggleSwitch(const QString& offChoice, const QString& onChoice, QWidget* parent)
    : QAbstractButton(parent), off_(Lines(offChoice)), on_(Lines(onChoice)) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setText(off_);
    connect(this, &QAbstractButton::toggled, this, [this](bool on) { setText(on ? on_ : off_); });
}

void ToggleSwitch::setOffChoice(const QString& choice) {
    off_ = Lines(choice);
    // The text changes only while the off choice is in force.
    if (!isChecked()) setText(off_);
    updateGeometry();
    update();
}

QSize ToggleSwitch::trackSize() const {
    // A font height of 16 gives a 40 by 20 track.
    const int h = fontMetrics().height() + 4;
    return {2 * h, h};
}

QSize ToggleSwitch::sizeHint() const {
    QFont strong = font();
    strong.setBold(true);
    const QFontMetrics fm(strong);
    const QSize track = trackSize();
    const QSize off = TextSize(fm, off_);
    const QSize on = TextSize(fm, on_);
    // Names 30 and 40 wide with a 40-wide track give 30 + 40 + 40 + 16 + 4 = 130.
    return {off.width() + on.width() + track.width() + 2 * kGap + 4,
            qMax(track.height(), qMax(off.height(), on.height())) + 4};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont strong = font();
    strong.setBold(true);
    const QFontMetrics fm(strong);
    const QSize track = trackSize();
    const int leftWidth = TextSize(fm, off_).width();
    const QRect leftText(2, 0, leftWidth, height());
    const QRect trackRect(leftText.right() + kGap, (height() - track.height()) / 2, track.width(),
                          track.height());
    // The on name takes whatever width is left right of the track.
    const QRect rightText(trackRect.right() + kGap, 0, width() - trackRect.right() - kGap,
                          height());

    const QPalette& pal = palette();
    const QColor dim = pal.color(QPalette::Disabled, QPalette::WindowText);
    const QColor strongColor =
        pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    auto drawChoice = [&](const QRect& r, const QString& t, bool inForce, Qt::Alignment a) {
        QFont f = font();
        f.setBold(inForce);
        p.setFont(f);
        p.setPen(inForce ? strongColor : dim);
        p.drawText(r, Qt::AlignVCenter | a, t);
    };
    drawChoice(leftText, off_, !isChecked(), Qt::AlignRight);
    drawChoice(rightText, on_, isChecked(), Qt::AlignLeft);

    const qreal radius = track.height() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid));
    p.drawRoundedRect(trackRect, radius, radius);
    // The knob sits 2 px inside the track: with left 0 and width 40, right() is 39, so a 16 px
    // knob starts at 22 when checked and ends at 37.
    const int knob = track.height() - 4;
    const int x = isChecked() ? trackRect.right() - knob - 1 : trackRect.left() + 2;
    p.setBrush(pal.color(QPalette::Base));
    p.drawEllipse(QRect(x, trackRect.top() + 2, knob, knob));
    // The focus ring is drawn 2 px outside the track, dotted in the highlight colour.
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(trackRect.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    }
}

}  // namespace rpr
