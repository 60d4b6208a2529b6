#pragma once

#include <QHash>
#include <QList>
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
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyButtonSize();

    QToolButton* menuButton_;
    QHBoxLayout* quickAccess_;
    QTabBar* tabs_;
    QToolButton* help_;
    QStackedWidget* pages_;
    QAction* large_;
    QHash<QString, QToolButton*> buttons_;
};

}  // namespace rpr
