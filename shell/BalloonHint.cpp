/*
 * Draws a tooltip-style balloon with an icon for its kind, a bold title, plain text and a close
 * button. showAt fills it, places it under an anchor widget or at the mouse, shows it and starts
 * or stops a one-shot timer whose callback hides it. shared hands out one parentless instance,
 * created lazily.
 */
#include "shell/BalloonHint.h"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

#include "shell/lookup/ZegarJednorazowy.h"

namespace rpr {

// The ToolTip flag makes the frame a top-level popup.
BalloonHint::BalloonHint(QWidget* parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint),
      icon_(new QLabel(this)),
      title_(new QLabel(this)),
      text_(new QLabel(this)),
      close_(new QToolButton(this)),
      timer_(NowyZegarJednorazowy()) {
    setObjectName(QStringLiteral("BalloonHint"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    icon_->setObjectName(QStringLiteral("icon"));
    title_->setObjectName(QStringLiteral("title"));
    text_->setObjectName(QStringLiteral("text"));
    close_->setObjectName(QStringLiteral("close"));
    QFont pogrubiona = title_->font();
    pogrubiona.setBold(true);
    title_->setFont(pogrubiona);
    // Both labels use plain text, so markup characters appear literally.
    text_->setTextFormat(Qt::PlainText);
    title_->setTextFormat(Qt::PlainText);
    close_->setAutoRaise(true);
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close_->setToolTip(QStringLiteral("Zamknij"));
    auto* uklad = new QGridLayout(this);
    // The icon spans both rows on the left. The text spans the title and close columns below them.
    uklad->addWidget(icon_, 0, 0, 2, 1, Qt::AlignTop);
    uklad->addWidget(title_, 0, 1);
    uklad->addWidget(close_, 0, 2, Qt::AlignTop | Qt::AlignRight);
    uklad->addWidget(text_, 1, 1, 1, 2);
    connect(close_, &QToolButton::clicked, this, &QWidget::hide);
    timer_->poUplywie = [this] { hide(); };
}

BalloonHint::~BalloonHint() = default;

BalloonHint& BalloonHint::shared() {
    // If the balloon is ever deleted, the QPointer clears and the next call creates a new one.
    static QPointer<BalloonHint> dymek;
    if (!dymek) dymek = new BalloonHint;
    return *dymek;
}

QString BalloonHint::title() const {
    return title_->text();
}
QString BalloonHint::text() const {
    return text_->text();
}

void BalloonHint::showAt(QWidget* anchor, RodzajDymka kind, const QString& title,
                         const QString& text, int ms) {
    kind_ = kind;
    // Blad maps to the critical icon, Ostrzezenie to the warning icon, and any other kind to the
    // information icon.
    const QStyle::StandardPixmap ikona = kind == RodzajDymka::Blad ? QStyle::SP_MessageBoxCritical
                                         : kind == RodzajDymka::Ostrzezenie
                                             ? QStyle::SP_MessageBoxWarning
                                             : QStyle::SP_MessageBoxInformation;
    icon_->setPixmap(style()->standardIcon(ikona).pixmap(32, 32));
    title_->setText(title);
    title_->setVisible(!title.isEmpty());
    text_->setText(text);
    // The size is fitted to the new text before the balloon is moved and shown.
    adjustSize();
    // Example: a 100×20 anchor gives the local point (50,20), its bottom centre, mapped to the
    // screen. The balloon's top-left corner goes there.
    const QPoint gdzie = anchor ? anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()))
                                : QCursor::pos();
    move(gdzie);
    show();
    raise();
    // A non-positive ms stops any pending timer, so an earlier timeout cannot hide the new
    // message.
    if (ms > 0)
        timer_->start(ms);
    else
        timer_->stop();
}

}  // namespace rpr
