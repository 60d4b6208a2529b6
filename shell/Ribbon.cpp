/*
 * A ribbon bar: a top row (application menu button, quick-access buttons, the tab bar, a help
 * button) over a stack of pages, each a row of captioned groups of tool buttons. The buttons are
 * built from actions found by object name. Tabs and stacked pages share indices, as does
 * pageButtons_, which the keyboard navigation reads. An application-wide event filter gives
 * keyboard access: F10 or a lone Alt moves the focus to the tabs and remembers where it was,
 * arrows move along and between the rows, and Escape, F10 or Alt again give the focus back. The
 * context menu toggles large buttons, and applyButtonSize restyles every page button.
 */
#include "shell/Ribbon.h"

#include <QAction>
#include <QApplication>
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

namespace rpr {

namespace {

// Builds one framed group and hands back its button row through `buttons` for the caller to fill;
// the row takes stretch 1, so the caption stays below it.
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

// Large buttons start on; toggling the action restyles the page buttons at once.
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
    // Filters the whole application so Alt, F10 and arrows are seen whichever widget would receive
    // them.
    qApp->installEventFilter(this);
}

// Each call appends pages. Action names with no matching child of `actions` are skipped. A button
// is named from `buttonNames` or "bt" plus the action name. A name found in `menus` gets a
// drop-down with those actions.
void Ribbon::build(const QList<Page>& pages, const QObject* actions,
                   const QHash<QString, QList<QAction*>>& menus,
                   const QHash<QString, QString>& buttonNames) {
    for (const Page& page : pages) {
        // Starts this page's button list at the same index as the tab added below.
        pageButtons_.append(QList<QToolButton*>());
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
                // Called after setMenu, because it connects the menu only when the button already
                // has one.
                leaveKeyboardAccessOnPress(button);
                buttons->addWidget(button);
                // For a name used twice, button() returns the one built last.
                buttons_.insert(name, button);
                pageButtons_.back() << button;
            }
        }
        groups->addStretch(1);
        pages_->addWidget(row);
        tabs_->addTab(page.title);
    }
    // Gives the new buttons the current size setting.
    applyButtonSize();
}

void Ribbon::setApplicationMenu(QMenu* menu) {
    menuButton_->setMenu(menu);
    connect(menu, &QMenu::triggered, this, [this] { leaveKeyboardAccess(); });
}

// Quick-access buttons are icon-only, named "qa" plus the action's name; they are not in buttons_,
// so applyButtonSize leaves them alone.
void Ribbon::setQuickAccess(const QList<QAction*>& actions) {
    for (QAction* a : actions) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("qa") + a->objectName());
        button->setDefaultAction(a);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        leaveKeyboardAccessOnPress(button);
        quickAccess_->addWidget(button);
        quickButtons_ << button;
    }
}

void Ribbon::setHelpAction(QAction* action) {
    leaveKeyboardAccessOnPress(help_);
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

// Out-of-range indices are ignored.
void Ribbon::setCurrentPage(int index) {
    if (index >= 0 && index < tabs_->count()) tabs_->setCurrentIndex(index);
}

// Remembers the focus only when it comes from outside the ribbon, so a second entry while inside
// keeps the first origin.
void Ribbon::beginKeyboardAccess() {
    QWidget* from = QApplication::focusWidget();
    if (from && !isAncestorOf(from)) returnFocus_ = from;
    tabs_->setFocus(Qt::ShortcutFocusReason);
}

// Returns the focus only to a widget still in this window, visible and enabled; otherwise it just
// takes the focus off the ribbon.
void Ribbon::endKeyboardAccess() {
    QWidget* back = returnFocus_;
    returnFocus_ = nullptr;
    if (back && back->window() == window() && back->isVisible() && back->isEnabled())
        back->setFocus(Qt::ShortcutFocusReason);
    else if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();  // no control had the keys before
}

// Acts only while keyboard access is on (a remembered origin) and the focus is inside the ribbon,
// so a button reached by Tab keeps the focus.
void Ribbon::leaveKeyboardAccess() {
    if (QWidget* f = QApplication::focusWidget(); returnFocus_ && f && isAncestorOf(f))
        endKeyboardAccess();
}

// A button pressed after F10 or Alt gives the focus back to where the keyboard came from before
// its action runs, as desktop ribbons do: the window the action opens returns it there, and a
// list's keys work again. A button's menu does it once an item of the menu was chosen. A button
// reached by Tab keeps the focus.
void Ribbon::leaveKeyboardAccessOnPress(QToolButton* button) {
    connect(button, &QAbstractButton::pressed, this, [this] { leaveKeyboardAccess(); });
    if (QMenu* menu = button->menu())
        connect(menu, &QMenu::triggered, this, [this] { leaveKeyboardAccess(); });
}

// The top row, in its visual order, limited to visible, enabled widgets; the help button counts
// only once it has an action.
QList<QWidget*> Ribbon::topRow() const {
    QList<QWidget*> row{menuButton_};
    for (QToolButton* b : quickButtons_) row << b;
    row << tabs_;
    if (help_->defaultAction()) row << help_;
    QList<QWidget*> reachable;
    for (QWidget* w : row)
        if (w->isVisibleTo(this) && w->isEnabled()) reachable << w;
    return reachable;
}

QList<QWidget*> Ribbon::pageRow() const {
    QList<QWidget*> row;
    const int page = tabs_->currentIndex();
    if (page < 0 || page >= pageButtons_.size()) return row;
    for (QToolButton* b : pageButtons_[page])
        if (b->isVisibleTo(this) && b->isEnabled()) row << b;
    return row;
}

// Handles only unmodified keys (the keypad flag is ignored); false passes the key on.
bool Ribbon::moveByKey(QWidget* from, const QKeyEvent* key) {
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    const QList<QWidget*> top = topRow();
    const QList<QWidget*> page = pageRow();
    const int inTop = static_cast<int>(top.indexOf(from));
    const int inPage = static_cast<int>(page.indexOf(from));
    switch (key->key()) {
        case Qt::Key_Escape:
            endKeyboardAccess();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const int step = key->key() == Qt::Key_Right ? 1 : -1;
            // Along the tabs the bar turns the pages; past the last one the focus moves on.
            const int nextTab = tabs_->currentIndex() + step;
            if (from == tabs_ && nextTab >= 0 && nextTab < tabs_->count()) return false;
            const QList<QWidget*>& row = inTop >= 0 ? top : page;
            const int at = inTop >= 0 ? inTop : inPage;
            if (at < 0) return false;
            const int size = static_cast<int>(row.size());
            // Wraps around: with four widgets, Left from index 0 gives (0 - 1 + 4) % 4 = 3, the
            // last one.
            row[(at + step + size) % size]->setFocus(Qt::TabFocusReason);
            return true;
        }
        case Qt::Key_Down:
            if (inTop < 0 || page.isEmpty()) return false;
            page.front()->setFocus(Qt::TabFocusReason);
            return true;
        case Qt::Key_Up:
            if (inPage < 0) return false;
            tabs_->setFocus(Qt::BacktabFocusReason);
            return true;
        default:
            return false;
    }
}

// altAlone_ is set by an Alt press without Ctrl, Shift or Meta, and cleared by any other key, a
// mouse press or window deactivation. Only Alt released while it is still set toggles keyboard
// access.
bool Ribbon::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) {
        if (type == QEvent::MouseButtonPress || type == QEvent::WindowDeactivate) altAlone_ = false;
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool alt = key->key() == Qt::Key_Alt;
    if (!alt) altAlone_ = false;  // any other key, also one a shortcut or a control takes first
    auto* w = qobject_cast<QWidget*>(watched);
    // ShortcutOverride only clears altAlone_; returning false lets shortcuts work as usual.
    if (type == QEvent::ShortcutOverride || !w) return false;
    // Keys of other windows, or while a popup is open, are left alone.
    if (w->window() != window() || QApplication::activePopupWidget()) {
        altAlone_ = false;
        return false;
    }
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (alt) {
        if (type == QEvent::KeyPress) {
            altAlone_ = !(mods & (Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier));
            return false;
        }
        if (!altAlone_) return false;
        altAlone_ = false;  // a lone Alt released
    } else if (type == QEvent::KeyRelease) {
        return false;
    } else if (key->key() != Qt::Key_F10 || mods != Qt::NoModifier) {
        // Keys other than F10 are handled only by widgets inside the ribbon; F10 with modifiers
        // also ends here and moveByKey refuses it.
        return isAncestorOf(w) && moveByKey(w, key);
    }
    // F10 or a lone Alt: in, or out again to where the keyboard came from.
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f) && returnFocus_)
        endKeyboardAccess();
    else
        beginKeyboardAccess();
    // F10 and the lone Alt release are swallowed.
    return true;
}

// The right-click menu holds only the large-buttons toggle.
void Ribbon::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(large_);
    menu.exec(event->globalPos());
}

// The icon size is the style's large or small icon metric. Large buttons put the text under the
// icon, small ones beside it.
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
