#include "shell/Ribbon.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/FormaBazowa.h"

namespace rpr {

namespace {

QWidget* groupWidget(const QString& caption, QHBoxLayout*& buttons) {
    auto* group = new QFrame;
    group->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(4, 2, 4, 2);
    column->setSpacing(2);
    buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    column->addLayout(buttons, 1);
    auto* label = new QLabel(caption, group);
    label->setAlignment(Qt::AlignHCenter);
    label->setEnabled(false);  // drawn greyed, as a caption
    column->addWidget(label);
    return group;
}

}  // namespace

Ribbon::Ribbon(QWidget* parent)
    : QWidget(parent),
      menuButton_(new QToolButton(this)),
      quickAccess_(new QHBoxLayout),
      tabs_(new QTabBar(this)),
      help_(new QToolButton(this)),
      pages_(new QStackedWidget(this)),
      large_(new QAction(QStringLiteral("Duże przyciski"), this)) {
    large_->setObjectName(QStringLiteral("DuzePrzyciski"));
    large_->setCheckable(true);
    large_->setChecked(true);
    connect(large_, &QAction::toggled, this, &Ribbon::applyButtonSize);

    menuButton_->setObjectName(QStringLiteral("ApplicationMenu"));
    menuButton_->setIcon(style()->standardIcon(QStyle::SP_DesktopIcon));
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    menuButton_->setAutoRaise(true);
    help_->setObjectName(QStringLiteral("HelpButton"));
    help_->setAutoRaise(true);
    tabs_->setObjectName(QStringLiteral("Pages"));
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(2);
    top->addWidget(menuButton_);
    quickAccess_->setSpacing(0);
    top->addLayout(quickAccess_);
    top->addSpacing(12);
    top->addWidget(tabs_);
    top->addStretch(1);
    top->addWidget(help_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);
    column->addLayout(top);
    column->addWidget(pages_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        pages_->setCurrentIndex(index);
        Q_EMIT currentPageChanged(index);
    });
}

void Ribbon::build(const QList<Page>& pages, const QObject* actions,
                   const QHash<QString, QList<QAction*>>& menus,
                   const QHash<QString, QString>& buttonNames) {
    for (const Page& page : pages) {
        auto* row = new QWidget;
        auto* groups = new QHBoxLayout(row);
        groups->setContentsMargins(0, 2, 0, 2);
        groups->setSpacing(4);
        for (const Group& g : page.groups) {
            QHBoxLayout* buttons = nullptr;
            groups->addWidget(groupWidget(g.caption, buttons));
            for (const QString& name : g.actions) {
                auto* action = actions->findChild<QAction*>(name);
                if (!action) continue;
                auto* button = new QToolButton(row);
                button->setObjectName(buttonNames.value(name, QStringLiteral("bt") + name));
                button->setDefaultAction(action);
                button->setAutoRaise(true);
                const auto menu = menus.constFind(name);
                if (menu != menus.cend()) {
                    auto* list = new QMenu(button);
                    list->addActions(*menu);
                    button->setMenu(list);
                    button->setPopupMode(QToolButton::MenuButtonPopup);
                }
                buttons->addWidget(button);
                buttons_.insert(name, button);
            }
        }
        groups->addStretch(1);
        pages_->addWidget(row);
        tabs_->addTab(page.title);
    }
    applyButtonSize();
}

void Ribbon::setApplicationMenu(QMenu* menu) {
    menuButton_->setMenu(menu);
}

void Ribbon::setQuickAccess(const QList<QAction*>& actions) {
    for (QAction* a : actions) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("qa") + a->objectName());
        button->setDefaultAction(a);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        quickAccess_->addWidget(button);
    }
}

void Ribbon::setHelpAction(QAction* action) {
    help_->setDefaultAction(action);
    help_->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

QToolButton* Ribbon::button(const QString& action) const {
    return buttons_.value(action);
}
int Ribbon::pageCount() const {
    return tabs_->count();
}
int Ribbon::currentPage() const {
    return tabs_->currentIndex();
}

void Ribbon::setCurrentPage(int index) {
    if (index >= 0 && index < tabs_->count()) tabs_->setCurrentIndex(index);
}

// Enter on a focused button presses it, as Space does.
void Ribbon::keyPressEvent(QKeyEvent* event) {
    if (!enterPressesFocusedButton(this, event)) QWidget::keyPressEvent(event);
}

void Ribbon::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(large_);
    menu.exec(event->globalPos());
}

void Ribbon::applyButtonSize() {
    const bool large = large_->isChecked();
    const int icon =
        style()->pixelMetric(large ? QStyle::PM_LargeIconSize : QStyle::PM_SmallIconSize);
    for (QToolButton* b : std::as_const(buttons_)) {
        b->setIconSize(QSize(icon, icon));
        b->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    }
}

}  // namespace rpr
