#pragma once

#include <QKeySequence>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "core/db/DataSet.h"
#include "core/db/DataSource.h"
#include "core/moduly/OknaListy.h"
#include "shell/FormaBazowa.h"
#include "shell/list/ListGrid.h"
#include "shell/list/NamedWindow.h"

class QGroupBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QScrollArea;
class QSplitter;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

namespace rpr {
class ZegarJednorazowy;
}

namespace rpr::list {

class StatusPanels;

// How a list window finds rows by typing.
enum class SearchKind {
    TitleTypeAhead,  // no box: typing into the grid collects in its first column's title
    SearchOrFilter,  // EdWyszukaj with the two radio buttons: search the sort column, or filter
    FilterOnly,      // EdWyszukaj that only filters
    None,            // no search at all
};

// Which sort columns refuse the incremental search.
enum class SearchRefusal {
    DateColumns,  // date and time columns; "Po tym polu nie można wyszukiwać"
    NonText,      // all but text columns, tested before the empty box; "…!!!"
};

// How "Odśwież" keeps the current row.
enum class RefreshKind { Bookmark, LocateByKey };

// An action of the list's toolbar (and so of the grid's pop-up menu).
struct ListAction {
    QString name;  // objectName: rights are applied by it
    QString caption;
    QKeySequence shortcut;
    std::function<void()> run;
    // Saving or dropping the row being edited: enabled only while the list's dataset edits, so
    // its keys (Esc, Ctrl+Enter) are the picker's otherwise.
    bool whileEditing = false;
};

// An editor of a list's detail panel: a line edit of the field (typed through `inputMask` when
// set), or with `lookup` set a lookup combo of that list (its key field and the fields it shows;
// the text of the empty choice).
struct DetailEditor {
    QString label;
    QString field;
    bool upperCase = false;
    db::DataSource* lookup = nullptr;
    QString lookupKey;
    QString lookupDisplay;
    QString emptyText;
    QString inputMask;
};

// Everything a list window declares; the rest is the kit's.
struct ListDeclaration {
    QString name;       // objectName and settings path ("FormListaFirm")
    QString caption;    // window title
    QString sideLabel;  // the label beside the list naming the registry (" Kartoteka gmin")
    std::optional<OknoListy> moduleWindow;  // registered for the data module's rules

    db::DataSet* dataSet = nullptr;  // the shared dataset, opened by the list
    QString gridName;
    QList<ListColumn> columns;
    QString keyField = QStringLiteral("ID");
    QString initialSort;
    QMap<QString, QString> sortFields;  // a column sorted by another field ("UlicaNr" -> "Ulica")
    bool gridEditable = false;
    bool boldTitles = false;         // the grid's column titles in bold
    bool stretchLastColumn = false;  // the last column takes the grid's free width
    bool columnChoice = false;       // the user chooses the shown columns ("Wybierz kolumny")

    SearchKind search = SearchKind::TitleTypeAhead;
    QString typeAheadField;    // TitleTypeAhead: the field located (default: first column)
    QString fixedSearchField;  // searched whatever the sort; no state texts
    QString unsortedSearchField;  // searched while the dataset has no sort
    SearchRefusal refusal = SearchRefusal::DateColumns;
    QStringList searchedColumns;  // the filter's columns
    QStringList markedColumns;    // cells drawn blue in filter mode (default: searchedColumns)
    bool markMatches = false;     // blue matches in the grid
    bool bracketTerms = false;    // "(Col LIKE p) OR  (Col LIKE p)" even without restrictions
    std::function<QStringList()> restrictions;  // the list's own filter terms
    // The list's own filter of the search text in place of the searched columns' terms; the list
    // then says it is filtered whenever that filter is on, an empty search text or not.
    std::function<QString(const QString& text)> filterText;
    bool keepRowOnCancelFilter = false;         // "Anuluj filtr" keeps the row by its key
    std::function<void()> clearOwnBoxes;        // "Anuluj filtr" also clears the list's own edits
    bool removeFilterOnClose = true;
    bool searchButton = false;           // the find/clear button and the "Szukaj..." prompt
    bool gridKeysAboveSpace = false;     // grid type-ahead takes only keys above the space key
    QString gridKeysLeftToGrid;          // characters the grid keeps ("\"'")
    bool gridTypesIntoBox = true;        // SearchOrFilter: keys typed in the grid go into the box
    QString boxRefusedChars;             // characters the box swallows ("'"), and Esc with them
    bool enterInBoxFocusesGrid = false;  // else Enter in the box goes to the next control
    bool enterInGridMovesFocus = false;  // TitleTypeAhead: Enter goes to the next control
    QString searchBoxName = QStringLiteral("EdWyszukaj");
    QString searchCaption;  // a label before the box ("Szukaj:"), named "Label" + the box's name
    bool upperCaseBox = true;  // the box upper-cases what is typed
    QString searchRadioName = QStringLiteral("RadioButtonWyszukiwanie");
    QString filterRadioName = QStringLiteral("RadioButtonFiltrowanie");
    QString cancelFilterName;  // "Anuluj filtr" action (F8) when set
    QString cancelFilterCaption = QStringLiteral("Anuluj filtr");

    // Status bar StatusBar1: panel widths (none: no status bar), the panels of the count and of
    // the search or filter state (-1: not shown), and the count's caption (panel 0).
    QList<int> statusPanels;
    int countPanel = -1;
    int statePanel = -1;
    QString countCaption;
    QString statusBarName = QStringLiteral("StatusBar1");  // objectName the data module's rules use

    RefreshKind refresh = RefreshKind::Bookmark;
    QString refreshName;  // "Odśwież" action when set
    QString refreshCaption = QStringLiteral("Odśwież");
    QKeySequence refreshShortcut;

    // Picking: the actions' names, the field returned and the field of a returned code.
    QString pickName = QStringLiteral("ActionOKEdit");
    QString pickCancelName = QStringLiteral("ActionZamknij");
    QString pickCaption = QStringLiteral("Wybierz");
    QString resultField;  // default: keyField
    QString resultCodeField;
    bool hidePickWithoutRight = false;

    QString focusOnShow;  // the control the showing focuses (objectName); default: the grid

    bool storeSettings = false;  // radio buttons and grid layouts under the window's name
    QStringList storedBoxes;     // with storeSettings: the list's own check boxes ("<name>.Checked")
    // With storeSettings: panels in a splitter whose widths are kept ("<name>.Width"), applied
    // when the window is first shown.
    QStringList storedPanels;
    // false: the window opens the dataset itself once its stored boxes are restored, so that
    // it is read once, with its parameters.
    bool openOnCreate = true;
};

// The list window of a registry: one shared dataset shown in a generated grid with the search
// box, status bar and pick buttons the declaration asks for. Embedded in the main window, or
// modal as a picker that returns the chosen record.
class ListWindow : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit ListWindow(QWidget* parent = nullptr);
    ~ListWindow() override;

    const ListDeclaration& declaration() const { return d_; }
    db::DataSet& dataSet() const { return *d_.dataSet; }
    db::DataSource* dataSource() const { return src_; }
    ListGrid* grid() const { return grid_; }
    QLineEdit* searchBox() const { return box_; }
    StatusPanels* statusBar() const { return status_; }
    // The count of records in the declared count panel (empty while rows are still coming).
    void showCount();
    ZegarJednorazowy* filterTimer() const { return timer_.get(); }
    // Where a list puts its own panels (details, pages), below the grid. The grid and the
    // details share a splitter: the details give way to the grid's first rows until the user
    // moves the splitter (its state is stored with the list's settings).
    QVBoxLayout* detailArea() const { return details_; }
    // The pane above the details that holds the grid; a list may move the grid into its own
    // container placed there (pages).
    QVBoxLayout* gridPane() const { return gridPane_; }
    // A list that moved its grid (onto another page) calls this: the details are fitted again
    // to what the grid now has around it.
    void gridMoved();
    // Where a list puts its own controls beside the search box (restrictions).
    QHBoxLayout* searchArea() const { return searchBar_; }
    // Runs `f` once, on the turn of the event loop after the grid's first paint: what the first
    // screen does not show waits until the window is on the screen.
    void afterFirstPaint(std::function<void()> f);

    // --- Picking (the list's Execute entries call these)
    // Positions on `field` equal to `value` (exact, case-sensitive; no match stays), shows the
    // pick buttons; "Wybierz" only with the edit right.
    void beginPick(const QString& field, const QVariant& value);
    bool picking() const { return picking_; }
    // After the window closed: the chosen row's result field (0 on cancel) and code (empty).
    QVariant pickedId() const { return pickedId_; }
    QString pickedCode() const { return pickedCode_; }
    // beginPick, modal run, result.
    QVariant pick(const QString& field, const QVariant& value);

    // --- Searching and filtering
    bool filterMode() const;
    void setFilterMode(bool filter);  // as a click on the radio button
    void runSearch();
    void runFilter();
    void cancelFilter();
    void refresh();
    // Title click: ascending, or descending when the sort already is that field ascending.
    void sortByField(const QString& field) { sortGrid(grid_, field); }
    // The same for any grid of the list (detail pages), by its own dataset.
    void sortGrid(ListGrid* grid, const QString& column);
    QString sortField() const;  // the current sort's field, without direction and brackets
    QString titleText() const { return titleText_; }  // TitleTypeAhead text
    // Search through another list: its pick entry (`listClass`, `entry`) positioned on the
    // current row's `codeField`; a returned text goes into the empty search box, and in search
    // mode the list is sorted by `codeField` first.
    void searchThrough(const QString& listClass, const QString& entry, const QString& codeField);
    // The list's own filter edits: capitals, and in filter mode each change restarts the
    // filter's one-second timer.
    void addFilterEdits(std::initializer_list<QLineEdit*> edits);
    // Deletes the current row at once; a failure cancels the row's changes, goes to the
    // application's handler and shows `failure` (caption "Błąd"). Whether it was deleted.
    bool deleteCurrentRow(const QString& failure);

    // Object names: actions of the toolbar, pick and filter actions.
    QAction* action(const QString& name) const;

protected:
    // Builds the window from the declaration (call once, in the derived constructor).
    void declare(ListDeclaration d);
    QAction* addListAction(const ListAction& a);
    // A drop-down button on the toolbar (the grid's pop-up menu shows `menu` as a submenu of
    // `caption`): a click runs `click`, or without one opens the menu. The menu's actions leave
    // the toolbar.
    QToolButton* addDropDown(const QString& name, const QString& caption, QMenu* menu,
                             std::function<void()> click = {});
    // The same for an action that runs a member routine of the derived window.
    template <class Window>
    QAction* addListAction(const char* name, const char* caption, const QKeySequence& shortcut,
                           void (Window::*routine)()) {
        auto* window = static_cast<Window*>(this);
        return addListAction({QString::fromLatin1(name), QString::fromUtf8(caption), shortcut,
                              [window, routine] { (window->*routine)(); }});
    }
    // A field's value in a row of the list's dataset (cell colours); invalid without the field.
    QVariant rowValue(int row, const QString& field);
    // A panel of editors bound to the list's current row (edited in place, Enter moves on),
    // added to the detail area.
    QGroupBox* addDetailPanel(const QString& name, const QString& title,
                              const QList<DetailEditor>& editors);
    // A further grid of the list (a detail page, often from the list's .ui): title clicks sort
    // its dataset as the main grid's do (same column-to-field map); its layout is stored too.
    void addSortableGrid(ListGrid* grid);
    // Ends creation: sort, count, stored settings, rights; registers the window.
    void finishCreate();
    // A double click on the grid outside picking.
    std::function<void()> onGridDoubleClick;
    // FormShow and FormClose of the list (the main window's actions).
    virtual void listShown() {}
    virtual void listClosed() {}
    // Asked before a close that is not a pick's end; false keeps the window open (a question
    // about unsaved changes answered with Cancel).
    virtual bool mayClose() { return true; }

    QWidget* shownFocus() const override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void build();
    void setState(const QString& text);
    void searchTextChanged();
    void refuseSearch(const QString& text);
    bool gridKey(QKeyEvent* k);
    bool titleKey(QKeyEvent* k);
    void setTitleText(const QString& t);
    void showSearchText();
    bool isMatch(const QString& field, const QString& text) const;
    void formClose(bool ok);
    void saveSettings();
    void restoreSettings();
    void fitDetails();
    QString sortFieldOf(const QString& column) const;
    QString searchedSortField() const;  // sortField, or unsortedSearchField without a sort

    ListDeclaration d_;
    db::DataSource* src_ = nullptr;
    ListGrid* grid_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QHBoxLayout* searchBar_ = nullptr;
    QLineEdit* box_ = nullptr;
    QAction* boxButton_ = nullptr;
    QRadioButton* searchRadio_ = nullptr;
    QRadioButton* filterRadio_ = nullptr;
    StatusPanels* status_ = nullptr;
    QVBoxLayout* details_ = nullptr;
    QVBoxLayout* gridPane_ = nullptr;
    QSplitter* split_ = nullptr;
    QScrollArea* detailsScroll_ = nullptr;
    bool detailsSized_ = false;  // moved by the user or restored: no longer fitted
    bool panelsRestored_ = false;  // the stored panel widths applied (at the first showing)
    QAction* pick_ = nullptr;
    QAction* pickCancel_ = nullptr;
    QWidget* pickButtons_ = nullptr;
    std::unique_ptr<ZegarJednorazowy> timer_;
    NamedWindow module_{this};
    QString titleText_;
    bool picking_ = false;
    bool closed_ = false;
    bool inSearch_ = false;
    QVariant pickedId_ = 0;
    QString pickedCode_;
};

// The caller's side of a pick entry: an embedded (visible) instance is closed, and a fresh one,
// owned by the calling window, takes the global. Arguments before the owner go to the constructor.
template <class List, class... Args>
List* freshPicker(QPointer<List>& global, QWidget* owner, Args&&... args) {
    if (global && global->isVisible()) global->close();
    global = new List(std::forward<Args>(args)..., owner);
    return global;
}

}  // namespace rpr::list
