#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QMenu;
class QTabBar;
class QStackedWidget;
class QToolButton;
class QHBoxLayout;

namespace rpr {

// Our ribbon: a top row with the application menu button, the quick-access buttons, the page
// tabs and the help button; under it the current page, a row of groups, each a row of tool
// buttons (icon over text) with its caption below. Buttons carry actions: a checkable action
// gives a button that stays pressed while the action is ticked. The context menu switches
// between large and small buttons.
//
// The keyboard reaches it as desktop ribbons let it: F10, or Alt pressed and released alone, in
// the ribbon's window puts the focus on the current page's tab (and again, or Esc, gives the
// focus back to where it was). Left and Right then go along the top row (along the tabs first,
// which turns the pages) or along the page's buttons, Down goes from the top row to the page's
// buttons and Up back to its tab; Enter or Space presses a button (a button with a menu opens it),
// which gives the focus back before its action runs (a menu's, once an item is chosen).
class Ribbon : public QWidget {
    Q_OBJECT
public:
    struct Group {
        QString caption;
        QStringList actions;  // object names of the actions, in order
    };
    struct Page {
        QString title;
        QList<Group> groups;
    };

    explicit Ribbon(QWidget* parent = nullptr);

    // Builds the pages; actions are found by object name among the children of `actions`.
    // An action named in `menus` gets a button with a drop-down menu of those actions. A button
    // is named "bt" + its action's name unless `buttonNames` names it.
    void build(const QList<Page>& pages, const QObject* actions,
               const QHash<QString, QList<QAction*>>& menus = {},
               const QHash<QString, QString>& buttonNames = {});
    void setApplicationMenu(QMenu* menu);
    void setQuickAccess(const QList<QAction*>& actions);
    void setHelpAction(QAction* action);

    // The button of an action on a page (nullptr when no page carries it).
    QToolButton* button(const QString& action) const;
    int pageCount() const;
    int currentPage() const;
    void setCurrentPage(int index);

    // The checkable "Duże przyciski" action of the context menu.
    QAction* largeButtonsAction() const { return large_; }

Q_SIGNALS:
    void currentPageChanged(int index);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Watches the application's keys for F10 and a lone Alt in the ribbon's window, and the
    // arrows while a control of the ribbon has the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The keyboard's way in and out (F10, Alt): the focus to the current page's tab, or back.
    void beginKeyboardAccess();
    void endKeyboardAccess();
    void applyButtonSize();
    // The controls the arrows go along: the top row, and the current page's buttons.
    QList<QWidget*> topRow() const;
    QList<QWidget*> pageRow() const;
    bool moveByKey(QWidget* from, const QKeyEvent* key);
    // Out of the keyboard's way in (F10, Alt), when the focus is in the ribbon.
    void leaveKeyboardAccess();
    void leaveKeyboardAccessOnPress(QToolButton* button);

    QToolButton* menuButton_;
    QHBoxLayout* quickAccess_;
    QTabBar* tabs_;
    QToolButton* help_;
    QStackedWidget* pages_;
    QAction* large_;
    QHash<QString, QToolButton*> buttons_;
    QList<QToolButton*> quickButtons_;
    QList<QList<QToolButton*>> pageButtons_;  // each page's buttons in their order
    QPointer<QWidget> returnFocus_;           // where the keyboard's way out goes
    bool altAlone_ = false;                   // Alt is down and no other key came meanwhile
};

}  // namespace rpr
