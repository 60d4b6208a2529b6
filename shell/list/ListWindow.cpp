/*
 * Builds and runs a list window from a ListDeclaration: a toolbar, an optional search box with a
 * search or filter mode, a ListGrid on a DataSource, a details pane on a splitter, pick buttons
 * and status panels. declare must be called first; it fills defaults, creates the DataSource and
 * builds the widgets. finishCreate then opens and sorts the dataset, restores settings and calls
 * FormCreate. In search mode typing locates the typed prefix in the sort field at once; in filter
 * mode it restarts a one-shot timer that builds and applies a filter. pick runs the window
 * modally, and formClose records the chosen key and code once, however the window closes.
 */
#include "shell/list/ListWindow.h"

#include "shell/list/LayoutStore.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Uprawnienia.h"
#include "core/Ustawienia.h"
#include "core/Wyjatki.h"
#include "core/db/TekstPL.h"
#include "shell/WindowRegistry.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/LetterCase.h"
#include "shell/list/ListFilter.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "shell/list/StatusPanels.h"
#include "shell/list/ToolbarMenu.h"
#include "shell/list/WhileEditing.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "shell/lookup/ZegarJednorazowy.h"

namespace rpr::list {

namespace {

// Delay in milliseconds between the last change of the box text and the filter; each change
// restarts it.
constexpr int kFilterDelayMs = 1000;
// Passed to NacisnijKlawisz after runSearch shortens the box text.
constexpr int kVkEnd = 0x23;

// Only String and Memo fields count as text when a list refuses searches on other fields.
bool isTextField(const db::Field& f) {
    return f.dataType() == db::FieldType::String || f.dataType() == db::FieldType::Memo;
}

// Example: "[Nazwa] DESC, Kod" becomes "[Nazwa] DESC", then "[Nazwa]", then "Nazwa". The removals
// are case-insensitive and remove every occurrence.
QString withoutDirection(QString sort) {
    sort = sort.section(QLatin1Char(','), 0, 0);
    sort.remove(QLatin1String(" ASC"), Qt::CaseInsensitive);
    sort.remove(QLatin1String(" DESC"), Qt::CaseInsensitive);
    sort.remove(QLatin1Char('['));
    sort.remove(QLatin1Char(']'));
    return sort.trimmed();
}

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Dynamic property that marks actions added with whileEditing; finishCreate reads it to settle
// shared keys.
constexpr char kWhileEditing[] = "rpr_whileEditing";

}  // namespace

ListWindow::ListWindow(QWidget* parent) : Tforma_bazowa(parent) {}

ListWindow::~ListWindow() = default;

void ListWindow::declare(ListDeclaration d) {
    Q_ASSERT(d.dataSet);
    d_ = std::move(d);
    // Defaults: the result is the key field, the marked columns are the searched ones, and
    // type-ahead uses the first column.
    if (d_.resultField.isEmpty()) d_.resultField = d_.keyField;
    if (d_.markedColumns.isEmpty()) d_.markedColumns = d_.searchedColumns;
    if (d_.typeAheadField.isEmpty() && !d_.columns.isEmpty())
        d_.typeAheadField = d_.columns.first().field;
    setObjectName(d_.name);
    setWindowTitle(d_.caption);
    // The DataSource is a child of the window and is shared by the grid, the detail editors and
    // the count.
    src_ = new db::DataSource(this, d_.dataSet);
    build();
}

void ListWindow::build() {
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(2);

    if (!d_.sideLabel.isEmpty()) {
        auto* side = new QLabel(d_.sideLabel, this);
        side->setObjectName(QStringLiteral("LabelBoczny"));
        QFont f = side->font();
        f.setBold(true);
        side->setFont(f);
        main->addWidget(side);
    }
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("ToolBar1"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    main->addWidget(toolbar_);

    searchBar_ = new QHBoxLayout;
    searchBar_->setContentsMargins(4, 0, 4, 0);
    main->addLayout(searchBar_);
    // The box exists only for these two kinds; otherwise box_ and timer_ stay null and the code
    // that uses them checks for that.
    if (d_.search == SearchKind::SearchOrFilter || d_.search == SearchKind::FilterOnly) {
        box_ = new QLineEdit(this);
        box_->setObjectName(d_.searchBoxName);
        if (d_.upperCaseBox) forceUpperCase(box_);
        // The filter takes Enter and the refused characters before the box sees them.
        box_->installEventFilter(this);
        if (!d_.searchCaption.isEmpty()) {
            auto* caption = new QLabel(d_.searchCaption, this);
            caption->setObjectName(QStringLiteral("Label") + d_.searchBoxName);
            caption->setBuddy(box_);
            searchBar_->addWidget(caption);
        }
        searchBar_->addWidget(box_, 1);
        if (d_.searchButton) {
            box_->setPlaceholderText(QStringLiteral("Szukaj..."));
            boxButton_ = box_->addAction(QIcon(), QLineEdit::TrailingPosition);
            boxButton_->setObjectName(d_.searchBoxName + QStringLiteral("Button"));
            connect(boxButton_, &QAction::triggered, this, [this] {
                // The button clears only when there is text; with an empty box it shows the search
                // icon and a click does nothing.
                if (!box_->text().isEmpty()) cancelFilter();
            });
            showSearchText();
        }
        connect(box_, &QLineEdit::textChanged, this, &ListWindow::searchTextChanged);
        timer_ = NowyZegarJednorazowy();
        timer_->poUplywie = [this] { runFilter(); };
    }
    if (d_.search == SearchKind::SearchOrFilter) {
        searchRadio_ = new QRadioButton(QStringLiteral("Wyszukiwanie"), this);
        searchRadio_->setObjectName(d_.searchRadioName);
        // A new window starts in search mode; restoreSettings may switch it to filtering.
        searchRadio_->setChecked(true);
        filterRadio_ = new QRadioButton(QStringLiteral("Filtrowanie"), this);
        filterRadio_->setObjectName(d_.filterRadioName);
        searchBar_->addWidget(searchRadio_);
        searchBar_->addWidget(filterRadio_);
        connect(searchRadio_, &QRadioButton::clicked, this, [this] { setFilterMode(false); });
        connect(filterRadio_, &QRadioButton::clicked, this, [this] { setFilterMode(true); });
    }

    grid_ = new ListGrid(this);
    grid_->setObjectName(d_.gridName);
    grid_->setReadOnly(!d_.gridEditable);
    // Tab leaves a grid that only shows rows, so the search box and its mode are reached from it.
    grid_->setTabKeyNavigation(d_.gridEditable);
    grid_->setDataSource(src_);
    grid_->setColumns(d_.columns);
    grid_->setColumnChoice(d_.columnChoice);
    // The choice is kept at once, not only when the window closes.
    if (d_.storeSettings)
        connect(grid_, &ListGrid::columnsChosen, this, [this] { saveSettings(); });
    grid_->horizontalHeader()->setStretchLastSection(d_.stretchLastColumn);
    if (d_.boldTitles) {
        QFont f = grid_->horizontalHeader()->font();
        f.setBold(true);
        grid_->horizontalHeader()->setFont(f);
    }
    grid_->installEventFilter(this);
    attachToolbar(grid_, toolbar_);
    // The grid's row is ignored: a match depends only on the field and the cell text.
    grid_->isMatch = [this](int, const QString& field, const QString& text) {
        return isMatch(field, text);
    };
    addSortableGrid(grid_);
    // While picking, a double click acts as the pick button, but only when that is enabled.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] {
        if (picking_) {
            if (pick_->isEnabled()) pick_->trigger();
        } else if (onGridDoubleClick) {
            onGridDoubleClick();
        }
    });
    // The grid above, the list's details below, on a splitter; the details scroll when the
    // grid takes their room.
    split_ = new QSplitter(Qt::Vertical, this);
    split_->setObjectName(QStringLiteral("DetailsSplitter"));
    auto* gridHost = new QWidget(split_);
    gridPane_ = new QVBoxLayout(gridHost);
    gridPane_->setContentsMargins(0, 0, 0, 0);
    gridPane_->addWidget(grid_, 1);
    detailsScroll_ = new QScrollArea(split_);
    detailsScroll_->setObjectName(QStringLiteral("DetailsScroll"));
    detailsScroll_->setFrameShape(QFrame::NoFrame);
    detailsScroll_->setWidgetResizable(true);
    detailsScroll_->setFocusPolicy(Qt::NoFocus);  // Tab goes from the grid to the details' controls
    detailsScroll_->setMinimumHeight(1);  // the details never make the window taller
    auto* detailsHost = new QWidget;
    details_ = new QVBoxLayout(detailsHost);
    details_->setContentsMargins(0, 0, 0, 0);
    detailsScroll_->setWidget(detailsHost);
    split_->addWidget(gridHost);
    split_->addWidget(detailsScroll_);
    split_->setStretchFactor(0, 1);
    split_->setStretchFactor(1, 0);
    split_->setCollapsible(0, false);
    split_->installEventFilter(this);
    // Once the user drags the splitter, fitDetails leaves the sizes alone.
    connect(split_, &QSplitter::splitterMoved, this, [this] { detailsSized_ = true; });
    main->addWidget(split_, 1);

    // Pick and cancel are created as window actions, so their shortcuts work, but are taken off
    // the toolbar and shown as buttons under the grid only while picking.
    pick_ = addListAction({d_.pickName, d_.pickCaption, QKeySequence(Qt::CTRL | Qt::Key_Return),
                           [this] { accept(); }});
    pickCancel_ = addListAction({d_.pickCancelName, QStringLiteral("Anuluj"),
                                 QKeySequence(Qt::Key_Escape), [this] { reject(); }});
    toolbar_->removeAction(pick_);
    toolbar_->removeAction(pickCancel_);
    // Both stay disabled until beginPick.
    pick_->setEnabled(false);
    pickCancel_->setEnabled(false);
    pickButtons_ = new QWidget(this);
    auto* buttons = new QHBoxLayout(pickButtons_);
    buttons->addStretch(1);
    for (QAction* a : {pick_, pickCancel_}) {
        auto* b = new QPushButton(a->text(), pickButtons_);
        b->setObjectName(QStringLiteral("Bt") + a->objectName());
        // Not auto-default, so Enter in the window never presses them.
        b->setAutoDefault(false);
        b->setEnabled(a->isEnabled());
        // Each button follows its action's enabled state for the window's life.
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        buttons->addWidget(b);
    }
    pickButtons_->hide();
    main->addWidget(pickButtons_);

    if (!d_.cancelFilterName.isEmpty())
        addListAction({d_.cancelFilterName, d_.cancelFilterCaption, QKeySequence(Qt::Key_F8),
                       [this] { cancelFilter(); }});
    if (!d_.refreshName.isEmpty())
        addListAction(
            {d_.refreshName, d_.refreshCaption, d_.refreshShortcut, [this] { refresh(); }});

    if (!d_.statusPanels.isEmpty()) {
        status_ = new StatusPanels(d_.statusPanels, this);
        status_->setObjectName(d_.statusBarName);
        main->addWidget(status_);
    }
    // The count follows the rows shown: a filter, a refresh, another statement.
    if (status_ && d_.countPanel >= 0) {
        connect(src_, &db::DataSource::dataSetChanged, this, &ListWindow::showCount);
        connect(src_, &db::DataSource::dataSetReplaced, this, &ListWindow::showCount);
    }
}

// A null variant when the dataset has no such field.
QVariant ListWindow::rowValue(int row, const QString& field) {
    const db::Field* f = dataSet().findField(field);
    return f ? dataSet().rowValue(row, f->index()) : QVariant();
}

QAction* ListWindow::addListAction(const ListAction& a) {
    // A caption on two lines keeps them on its button; a menu shows it on one.
    auto* act = new QAction(QString(a.caption).replace(QRegularExpression(QStringLiteral("\\s*[\r\n]+\\s*")),
                                                       QStringLiteral(" ")),
                            this);
    if (a.caption.contains(QLatin1Char('\n'))) act->setIconText(QString(a.caption).remove(QLatin1Char('\r')));
    act->setObjectName(a.name);
    // The shortcut works only while focus is inside this window, so several open lists don't
    // compete for it.
    act->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (a.run) connect(act, &QAction::triggered, this, [run = a.run] { Bezpiecznie(run); });
    if (a.whileEditing) {
        // Such actions stay usable while the row is edited, and the property lets finishCreate
        // find them.
        enableWhileEditing(act, src_);
        act->setProperty(kWhileEditing, true);
    }
    addAction(act);
    toolbar_->addAction(act);
    bindKey(act, a.shortcut);
    return act;
}

QToolButton* ListWindow::addDropDown(const QString& name, const QString& caption, QMenu* menu,
                                     std::function<void()> click) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(caption);
    button->setMenu(menu);
    // With a click handler the button is split into an action part and a menu arrow; without one,
    // any click opens the menu.
    button->setPopupMode(click ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    if (click) connect(button, &QToolButton::clicked, this, [click = std::move(click)] { Bezpiecznie(click); });
    // The menu's actions are on the bar through the button only.
    for (QAction* a : menu->actions()) toolbar_->removeAction(a);
    toolbar_->addWidget(button);
    return button;
}

QGroupBox* ListWindow::addDetailPanel(const QString& name, const QString& title,
                                      const QList<DetailEditor>& editors) {
    auto* box = new QGroupBox(title, this);
    box->setObjectName(name);
    auto* form = new QFormLayout(box);
    for (const DetailEditor& e : editors) {
        QWidget* w = nullptr;
        if (e.lookup) {
            auto* c = new TQVDBLookupCombo(box);
            c->setObjectName(QStringLiteral("DBLookupCombo") + e.field);
            bindLookup(c, src_, e.field, e.lookup, e.lookupKey, e.lookupDisplay, e.emptyText);
            w = c;
        } else {
            auto* d = new db::DBEdit(box);
            d->setObjectName(QStringLiteral("DBEdit") + e.field);
            d->setDataSource(src_);
            d->setDataField(e.field);
            if (!e.inputMask.isEmpty()) d->setInputMask(e.inputMask);
            if (e.upperCase) forceUpperCase(d);
            w = d;
        }
        form->addRow(e.label, w);
    }
    details_->addWidget(box);
    // installEnterAsTab is applied to the whole panel, covering every editor added above.
    installEnterAsTab(box);
    return box;
}

void ListWindow::showCount() {
    // The source tells of its data set going too: then there is nothing to count.
    const db::DataSet* ds = src_->dataSet();
    // Without a status bar, a count panel or a dataset there is nothing to show.
    if (!status_ || d_.countPanel < 0 || !ds) return;
    // While the rows are still coming the count waits for them.
    status_->setPanelText(d_.countPanel, ds->allRowsRead() ? db::FormatujLiczbe(ds->recordCount(), QStringLiteral("#,##0"))
                                                           : QString());
}

QAction* ListWindow::action(const QString& name) const {
    return findChild<QAction*>(name);
}

void ListWindow::finishCreate() {
    // The row being edited takes a key it shares with picking (Esc drops the edit, not the pick).
    for (QAction* editing : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        if (editing->property(kWhileEditing).toBool())
            for (QAction* picking : {pick_, pickCancel_})
                for (const QKeySequence& k : editing->shortcuts())
                    if (picking->shortcuts().contains(k)) {
                        keyGivesWay(picking, editing);
                        break;
                    }
    db::DataSet& ds = dataSet();
    // The dataset is opened only when the list asks for it and it is not open yet.
    if (d_.openOnCreate && !ds.active()) ds.open();
    // The initial sort is applied even to a dataset that was already open.
    if (!d_.initialSort.isEmpty()) ds.setSort(d_.initialSort);
    grid_->showSortArrow(ds.sort(), [this](const QString& c) { return sortFieldOf(c); });
    // Type-ahead starts with empty text, which also becomes the first column's title.
    if (d_.search == SearchKind::TitleTypeAhead) setTitleText(QString());
    // Panel 0 always holds the count caption; the count itself goes to countPanel.
    if (status_ && d_.countPanel >= 0) status_->setPanelText(0, d_.countCaption);
    showCount();
    // The details pane shows only when panels were added.
    detailsScroll_->setVisible(details_->count() > 0);
    // Settings are restored once the grid, its columns and the dataset are ready, so the stored
    // layout has columns to apply to.
    if (d_.storeSettings) restoreSettings();
    if (d_.moduleWindow) module_.registerAs(*d_.moduleWindow);
    FormCreate();
}

// --- Picking

void ListWindow::beginPick(const QString& field, const QVariant& value) {
    picking_ = true;
    // pickedId_ is reset to 0 so that a cancelled pick returns 0.
    pickedId_ = 0;
    pickedCode_.clear();
    // Positions the dataset on the row whose field holds value before the window shows.
    Bezpiecznie([&] { dataSet().locate(field, value); });
    pickCancel_->setEnabled(true);
    // The pick action is enabled only with the user's edit right.
    pick_->setEnabled(PrawaUzytkownika.CanEdit);
    pickButtons_->show();
    // A picker opens large enough for its rows and details, within the screen.
    QSize size = sizeHint().expandedTo(QSize(760, 560));
    if (const QScreen* screen = (parentWidget() ? parentWidget()->screen() : this->screen()))
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
    // Without the right the pick button is hidden, unless the list asks for it to stay visible
    // though disabled.
    if (auto* b = pickButtons_->findChild<QPushButton*>(QStringLiteral("Bt") + d_.pickName))
        b->setVisible(PrawaUzytkownika.CanEdit || !d_.hidePickWithoutRight);
}

QVariant ListWindow::pick(const QString& field, const QVariant& value) {
    beginPick(field, value);
    // Blocks until the window closes; formClose fills pickedId_ on the way out.
    runModal(*this);
    // The picked key, or 0 when the pick was cancelled or there was no row.
    return pickedId_;
}

void ListWindow::done(int r) {
    // Only an accepted close counts as a pick.
    formClose(r == QDialog::Accepted);
    Tforma_bazowa::done(r);
}

void ListWindow::closeEvent(QCloseEvent* e) {
    // mayClose is asked only on the first close of a window that is not picking; ignoring the
    // event keeps it open.
    if (!closed_ && !picking_ && !mayClose()) return e->ignore();
    formClose(false);
    Tforma_bazowa::closeEvent(e);
}

// An embedded list is not closed by Esc, and Enter presses no default button. Esc that no
// shortcut took closes a picker through its "Anuluj".
void ListWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && picking_) {
        if (pickCancel_->isEnabled()) pickCancel_->trigger();
        return;
    }
    // Esc and Enter are accepted here, so they never reach a parent dialog's default button or its
    // Esc close.
    if (e->key() == Qt::Key_Escape || isEnter(e->key())) return e->accept();
    Tforma_bazowa::keyPressEvent(e);
}

QWidget* ListWindow::shownFocus() const {
    // Falls back to the grid when focusOnShow is empty or names no child.
    if (!d_.focusOnShow.isEmpty())
        if (auto* w = findChild<QWidget*>(d_.focusOnShow)) return w;
    return grid_;
}

void ListWindow::showEvent(QShowEvent* e) {
    detailsScroll_->setVisible(details_->count() > 0);  // details a list added late show too
    Tforma_bazowa::showEvent(e);
    // The panels' widths once the window is laid out.
    if (d_.storeSettings && !panelsRestored_ && !d_.storedPanels.isEmpty()) {
        panelsRestored_ = true;
        LayoutStore(this, d_.name, LayoutParts{false, d_.storedPanels, false}).restore();
    }
    // listShown runs only for shows the application caused, not for ones the window system
    // reports.
    if (!e->spontaneous()) listShown();
}

void ListWindow::formClose(bool ok) {
    // Runs once: done and closeEvent can both reach it on the same close.
    if (closed_) return;
    closed_ = true;
    if (timer_) timer_->stop();
    db::DataSet& ds = dataSet();
    if (picking_) {
        // Example: after OK on a row, pickedId_ is that row's resultField; after Anuluj, or with
        // no rows, it is 0 and pickedCode_ is empty.
        const bool any = ok && ds.active() && !ds.isEmpty();
        pickedId_ = any ? ds.fieldByName(d_.resultField).value() : QVariant(0);
        pickedCode_ = any && !d_.resultCodeField.isEmpty()
                          ? ds.fieldByName(d_.resultCodeField).asString()
                          : QString();
        pick_->setEnabled(false);
        pickButtons_->hide();
    }
    // A filter left on the shared dataset is removed when the list asks for it.
    if (d_.removeFilterOnClose && ds.filtered()) Bezpiecznie([&] { ds.setFiltered(false); });
    if (d_.storeSettings) saveSettings();
    listClosed();
}

// --- Search box

bool ListWindow::filterMode() const {
    return d_.search == SearchKind::FilterOnly || (filterRadio_ && filterRadio_->isChecked());
}

void ListWindow::setState(const QString& text) {
    if (status_ && d_.statePanel >= 0) status_->setPanelText(d_.statePanel, text);
}

// The box's button and the cells its text marks follow the text.
void ListWindow::showSearchText() {
    // The grid is repainted so that the match colours follow the new text.
    if (grid_) grid_->viewport()->update();
    if (!boxButton_) return;
    // The button offers clearing while there is text, and searching otherwise; the "clear"
    // property is there for style sheets.
    const bool clear = !box_->text().isEmpty();
    boxButton_->setIcon(style()->standardIcon(clear ? QStyle::SP_LineEditClearButton
                                                    : QStyle::SP_FileDialogContentsView));
    boxButton_->setToolTip(clear ? QStringLiteral("Wyczyść") : QStringLiteral("Szukaj"));
    boxButton_->setProperty("clear", clear);
}

void ListWindow::searchTextChanged() {
    showSearchText();
    if (filterMode()) {
        // Each change restarts the timer, so the filter runs kFilterDelayMs after the last
        // keystroke.
        timer_->stop();
        timer_->start(kFilterDelayMs);
        return;
    }
    runSearch();
}

void ListWindow::refuseSearch(const QString& text) {
    {
        // The blocker keeps the clearing from running the search again.
        const QSignalBlocker b(box_);
        box_->clear();
    }
    showSearchText();
    ui().beep();
    setState(text);
}

QString ListWindow::sortField() const {
    return withoutDirection(dataSet().sort());
}

QString ListWindow::searchedSortField() const {
    const QString f = sortField();
    // An unsorted dataset is searched in unsortedSearchField.
    return f.isEmpty() ? d_.unsortedSearchField : f;
}

QString ListWindow::sortFieldOf(const QString& column) const {
    // Linear, case-insensitive lookup; a column with no entry sorts by itself.
    for (auto it = d_.sortFields.cbegin(); it != d_.sortFields.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) return it.value();
    return column;
}

void ListWindow::runSearch() {
    db::DataSet& ds = dataSet();
    if (!box_ || !ds.active()) return;
    const QString text = box_->text();
    const QString field =
        d_.fixedSearchField.isEmpty() ? searchedSortField() : d_.fixedSearchField;
    const db::Field* f = field.isEmpty() ? nullptr : ds.findField(field);
    const bool textOnly = d_.refusal == SearchRefusal::NonText;
    // With NonText refusal, a non-text field clears the box, beeps and shows the refusal.
    if (textOnly && f && !isTextField(*f))
        return refuseSearch(QStringLiteral("Po tym polu nie można wyszukiwać!!!"));
    // With no field to search, or an empty box when non-text fields are allowed, the search just
    // goes to the first row.
    if (!f || (text.isEmpty() && !textOnly)) {
        setState(QStringLiteral("Wyszukiwanie"));
        Bezpiecznie([&] { ds.first(); });
        return;
    }
    if (f->dataType() == db::FieldType::DateTime)
        return refuseSearch(QStringLiteral("Po tym polu nie można wyszukiwać"));
    // Dates are refused for every kind of refusal once a text has to be found.
    bool found = false;
    Bezpiecznie([&] { found = ds.locate(f->fieldName(), text, {true, true}); });
    if (found) return setState(QStringLiteral("Znaleziono"));
    if (text.isEmpty()) {
        setState(QStringLiteral("Wyszukiwanie"));
        Bezpiecznie([&] { ds.first(); });
        return;
    }
    ui().beep();
    // Setting the text raises textChanged and so runs the search again. Example: "ABX" not found
    // but "AB" is: beep, then the box holds "AB" and that row is found.
    box_->setText(text.chopped(1));  // searches again with the shorter text
    if (box_->hasFocus()) NacisnijKlawisz(kVkEnd);
    // The cursor goes to the end of the shortened text.
    box_->setCursorPosition(static_cast<int>(box_->text().size()));
    setState(QStringLiteral("Nieznaleziono!!!"));
}

void ListWindow::runFilter() {
    db::DataSet& ds = dataSet();
    // A direct call also stops the pending timer, so the same filter does not run twice.
    if (timer_) timer_->stop();
    if (!ds.active()) return;
    Bezpiecznie([&] {
        Klepsydra k;
        const qint64 start = ui().tickMs();
        const QString text = box_ ? box_->text() : QString();
        const QString filter =
            d_.filterText ? d_.filterText(text)
                          : listFilter(d_.searchedColumns, text,
                                       d_.restrictions ? d_.restrictions() : QStringList(),
                                       d_.bracketTerms);
        // Filtering is on only while a non-empty expression is set: it is switched off before the
        // text is cleared, and the text is set before it is switched on.
        if (filter.isEmpty()) {
            ds.setFiltered(false);
            ds.setFilter(filter);
        } else {
            ds.setFilter(filter);
            ds.setFiltered(true);
        }
        // With a list's own filterText the state follows the built filter; otherwise it follows
        // the box text.
        if (d_.filterText ? filter.isEmpty() : text.isEmpty()) {
            setState(QStringLiteral("Filtrowanie wyłączone"));
        } else {
            // Elapsed milliseconds become seconds, so 1234 ms is shown as 1.234 with the default
            // locale's decimal sign.
            const double s = static_cast<double>(ui().tickMs() - start) / 1000.0;
            setState(QStringLiteral("Wyfiltrowano w ") + QLocale().toString(s, 'f', 3) +
                     QLatin1Char('s'));
        }
    });
}

void ListWindow::setFilterMode(bool filter) {
    if (!searchRadio_) return;
    searchRadio_->setChecked(!filter);
    filterRadio_->setChecked(filter);
    // A filter still waiting on the timer is dropped with the old text.
    if (timer_) timer_->stop();
    {
        const QSignalBlocker b(box_);
        box_->clear();
    }
    showSearchText();
    if (filter) {
        setState(QStringLiteral("Filtrowanie wyłączone"));
    } else {
        // Going back to search removes a filter left on: the box is already empty, so runFilter
        // turns filtering off.
        if (dataSet().filtered()) runFilter();
        setState(QStringLiteral("Wyszukiwanie"));
    }
}

void ListWindow::cancelFilter() {
    db::DataSet& ds = dataSet();
    QVariant key;
    // The current key is taken before the filter changes, because the row may change with it.
    if (d_.keepRowOnCancelFilter && ds.active() && !ds.isEmpty())
        key = ds.fieldByName(d_.keyField).value();
    if (box_) {
        const QSignalBlocker b(box_);
        box_->clear();
        showSearchText();
    }
    if (d_.clearOwnBoxes) d_.clearOwnBoxes();
    // With the box and the list's own boxes cleared, runFilter turns the filter off (or applies
    // only the restrictions).
    runFilter();
    // The row that was current is found again in the unfiltered rows.
    if (key.isValid()) Bezpiecznie([&] { ds.locate(d_.keyField, key); });
}

void ListWindow::searchThrough(const QString& listClass, const QString& entry,
                               const QString& codeField) {
    Klepsydra k;
    db::DataSet& ds = dataSet();
    // The current row's code is passed to the picker as its starting value.
    const QString code =
        ds.active() && !ds.isEmpty() ? ds.fieldByName(codeField).asString() : QString();
    const QString picked =
        WindowRegistry::global().pick(listClass, entry, nullptr, code).toString();
    // A cancelled pick, or a list without a box, changes nothing.
    if (picked.isEmpty() || !box_) return;
    {
        const QSignalBlocker b(box_);
        box_->clear();
    }
    // In search mode the dataset is sorted by the code field first, so the text set next is
    // searched in that field; in filter mode it starts the filter timer.
    if (!filterMode()) ds.setSort(codeField);
    box_->setText(picked);
}

void ListWindow::addFilterEdits(std::initializer_list<QLineEdit*> edits) {
    for (QLineEdit* e : edits) {
        forceUpperCase(e);
        connect(e, &QLineEdit::textChanged, this, [this] {
            // These boxes only restart the filter timer, and only in filter mode.
            if (filterMode() && timer_) timer_->start(1000);
        });
    }
}

bool ListWindow::deleteCurrentRow(const QString& failure) {
    Klepsydra k;
    db::DataSet& ds = dataSet();
    // On failure a record left in editing is cancelled before the error passes on; Bezpiecznie's
    // result is taken as whether the deletion went through.
    const bool deleted = Bezpiecznie([&] {
        try {
            ds.deleteRecord();
        } catch (...) {
            if (ds.editing()) ds.cancel();
            throw;
        }
    });
    if (!deleted) KomunikatBledu(failure, QStringLiteral("Błąd"));
    return deleted;
}

void ListWindow::refresh() {
    db::DataSet& ds = dataSet();
    Bezpiecznie([&] {
        Klepsydra k;
        ControlsOff off(ds);
        if (d_.refresh == RefreshKind::Bookmark) {
            // Bookmark refresh returns to the same row by bookmark when it is still valid;
            // otherwise the row is found again by its key value.
            const db::Bookmark b = ds.active() ? ds.bookmark() : db::Bookmark();
            ds.requery();
            if (!b.isNull() && ds.bookmarkValid(b)) ds.gotoBookmark(b);
        } else {
            const QVariant key =
                ds.active() && !ds.isEmpty() ? ds.fieldByName(d_.keyField).value() : QVariant();
            ds.requery();
            if (key.isValid()) ds.locate(d_.keyField, key);
        }
    });
}

void ListWindow::addSortableGrid(ListGrid* grid) {
    // Other read-only grids lose Tab navigation too, so Tab moves on from them.
    if (grid != grid_ && grid->readOnly()) grid->setTabKeyNavigation(false);
    connect(grid, &ListGrid::titleClicked, this,
            [this, grid](const QString& f) { sortGrid(grid, f); });
    // The arrow follows the dataset's sort however it was set (a page, a search, a pick).
    connect(grid->model(), &QAbstractItemModel::modelReset, this, [this, grid] {
        const db::DataSet* d = grid->dataSetModel()->dataSet();
        grid->showSortArrow(d ? d->sort() : QString(),
                            [this](const QString& c) { return sortFieldOf(c); });
    });
}

void ListWindow::sortGrid(ListGrid* grid, const QString& column) {
    db::DataSet* d = grid->dataSetModel()->dataSet();
    if (!d || !d->active()) return;
    db::DataSet& ds = *d;
    const QString field = sortFieldOf(column);
    // Example: with the sort "Nazwa ASC", a click on Nazwa sets "Nazwa DESC"; a second click finds
    // DESC and sets "Nazwa ASC"; a click on any other column always sorts ascending.
    const bool descending = withoutDirection(ds.sort()).compare(field, Qt::CaseInsensitive) == 0 &&
                            !ds.sort().contains(QLatin1String(" DESC"), Qt::CaseInsensitive);
    Bezpiecznie([&] {
        Klepsydra k;
        ControlsOff off(ds);
        ds.setSort(field + (descending ? QLatin1String(" DESC") : QLatin1String(" ASC")));
    });
    // The arrow is set here as well as on the model reset, so it follows a sort that raises no
    // reset.
    grid->showSortArrow(ds.sort(), [this](const QString& c) { return sortFieldOf(c); });
}

// --- Matches and typing

bool ListWindow::isMatch(const QString& field, const QString& text) const {
    // Matches are marked only when the list asks for it and the cell has text.
    if (!d_.markMatches || text.isEmpty()) return false;
    const auto same = [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    };
    // Type-ahead marks cells of the sort column whose uppercased text starts with the typed title
    // text.
    if (d_.search == SearchKind::TitleTypeAhead)
        return !titleText_.isEmpty() && same(sortFieldOf(field), sortField()) &&
               db::WielkiePL(text).startsWith(titleText_);
    const QString typed = box_->text();
    if (typed.isEmpty()) return false;
    if (filterMode()) {
        // In filter mode any marked column whose uppercased text contains the box text is marked.
        for (const QString& c : d_.markedColumns)
            if (same(c, field)) return db::WielkiePL(text).contains(typed);
        return false;
    }
    // In search mode only the searched column is marked, by prefix.
    return same(sortFieldOf(field), searchedSortField()) && db::WielkiePL(text).startsWith(typed);
}

void ListWindow::setTitleText(const QString& t) {
    titleText_ = t;
    // The typed text is shown as the first column's title.
    if (!d_.columns.isEmpty()) grid_->dataSetModel()->setColumnTitle(d_.columns.first().field, t);
    grid_->viewport()->update();
}

bool ListWindow::titleKey(QKeyEvent* k) {
    const QString typed = k->text();
    QString next;
    if (k->key() == Qt::Key_Backspace) {
        // Backspace on empty text leaves it empty.
        next = titleText_.chopped(titleText_.isEmpty() ? 0 : 1);
    } else if (typed.isEmpty() || typed.front() < QLatin1Char(' ')) {
        if (d_.enterInGridMovesFocus && isEnter(k->key())) {
            focusNextChild();
            return true;
        }
        return false;
    } else {
        // Typed letters are added in upper case, matching how isMatch compares.
        next = db::WielkiePL(titleText_ + typed);
    }
    // Empty text just clears the title; no row is looked for.
    if (next.isEmpty()) {
        setTitleText(next);
        return true;
    }
    bool found = false;
    Bezpiecznie([&] {
        found = dataSet().active() && dataSet().locate(d_.typeAheadField, next, {true, true});
    });
    // The new text is kept only when a row starts with it; otherwise there is a beep and the old
    // text stays.
    if (found)
        setTitleText(next);
    else
        ui().beep();
    return true;
}

bool ListWindow::gridKey(QKeyEvent* k) {
    if (k->key() == Qt::Key_Backspace) {
        // Editing the box text raises textChanged, which searches or filters as usual.
        box_->setText(box_->text().chopped(box_->text().isEmpty() ? 0 : 1));
        return true;
    }
    if (isEnter(k->key())) {
        focusNextChild();
        return true;
    }
    const QString typed = k->text();
    // Ctrl and Alt combinations stay shortcuts and are not typed.
    if (typed.isEmpty() || k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const QChar c = typed.front();
    // Control characters, DEL, optionally the space, and the list's own characters stay with the
    // grid.
    if (c < QLatin1Char(' ') || c == QChar(0x7f) ||
        (d_.gridKeysAboveSpace && c == QLatin1Char(' ')) || d_.gridKeysLeftToGrid.contains(c))
        return false;
    box_->setText(db::WielkiePL(box_->text() + typed));
    return true;
}

bool ListWindow::eventFilter(QObject* o, QEvent* e) {
    // Splitter resizes and layout requests refit the details; the event still goes on to the
    // splitter.
    if (o == split_ && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest))
        fitDetails();
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == grid_) {
            // In SearchOrFilter lists the grid types into the box only when asked to; any other
            // kind but None types into the title.
            if (d_.search == SearchKind::SearchOrFilter) {
                if (d_.gridTypesIntoBox && gridKey(k)) return true;
            } else if (d_.search != SearchKind::None && titleKey(k)) {
                return true;
            }
        } else if (o == box_) {
            // Ctrl+Enter is not taken, so the pick shortcut still reaches its action.
            if (isEnter(k->key()) && !(k->modifiers() & Qt::ControlModifier)) {
                if (d_.enterInBoxFocusesGrid)
                    grid_->setFocus();
                else
                    focusNextChild();
                return true;
            }
            // Refused characters are swallowed before the box sees them.
            if (!k->text().isEmpty() && d_.boxRefusedChars.contains(k->text().front())) return true;
            if (k->key() == Qt::Key_Escape && !d_.boxRefusedChars.isEmpty()) return true;
        }
    }
    return Tforma_bazowa::eventFilter(o, e);
}

// --- Stored settings

void ListWindow::saveSettings() {
    auto s = OtworzUstawienia(d_.name);
    if (searchRadio_) {
        s->setValue(d_.filterRadioName + QLatin1String(".Checked"), filterRadio_->isChecked());
        s->setValue(d_.searchRadioName + QLatin1String(".Checked"), searchRadio_->isChecked());
    }
    for (const QString& n : d_.storedBoxes)
        if (auto* b = findChild<QCheckBox*>(n)) s->setValue(n + QLatin1String(".Checked"), b->isChecked());
    // Panel widths only from a window that was laid out.
    LayoutStore(this, d_.name, LayoutParts{false, panelsRestored_ ? d_.storedPanels : QStringList(), true})
        .save();
    // The splitter's state is stored only after the user sized it, so fitDetails keeps deciding
    // until then.
    if (detailsSized_) s->setValue(QStringLiteral("DetailsSplitter"), split_->saveState());
}

void ListWindow::restoreSettings() {
    auto s = OtworzUstawienia(d_.name);
    // Only the filter radio needs restoring; search mode is the default.
    if (searchRadio_ && s->value(d_.filterRadioName + QLatin1String(".Checked")).toBool()) {
        filterRadio_->setChecked(true);
        setState(QStringLiteral("Filtrowanie wyłączone"));
    }
    for (const QString& n : d_.storedBoxes) {
        auto* b = findChild<QCheckBox*>(n);
        const QString key = n + QLatin1String(".Checked");
        if (b && s->contains(key)) b->setChecked(s->value(key).toBool());
    }
    LayoutStore(this, d_.name).restore();
    const QByteArray split = s->value(QStringLiteral("DetailsSplitter")).toByteArray();
    // detailsSized_ becomes true only when the state was restored, so fitDetails still fits after
    // a failed restore.
    if (!split.isEmpty()) detailsSized_ = split_->restoreState(split);
}

namespace {

// Watches a widget's paint events: on the first one it lets go and queues its action.
class PoPierwszymMalowaniu : public QObject {
public:
    // The watcher is a child of the watched widget and goes with it if no paint ever comes.
    PoPierwszymMalowaniu(QWidget* w, QObject* wlasciciel, std::function<void()> f)
        : QObject(w), wlasciciel_(wlasciciel), f_(std::move(f)) {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            // The filter is removed at once, so later paints are ignored.
            o->removeEventFilter(this);
            // The action is queued until after the current paint, with the owner as context: if
            // the owner is deleted first the action never runs.
            QTimer::singleShot(0, wlasciciel_, [f = std::move(f_)] { Bezpiecznie(f); });
            deleteLater();
        }
        // The paint itself always goes on.
        return false;
    }

private:
    QObject* wlasciciel_;
    std::function<void()> f_;
};

}  // namespace

void ListWindow::afterFirstPaint(std::function<void()> f) {
    // The watcher deletes itself after the first paint; no pointer to it is kept.
    new PoPierwszymMalowaniu(grid_->viewport(), this, std::move(f));
}

void ListWindow::gridMoved() {
    // What the layouts keep of the sizes of the grid's new containers is measured afresh.
    for (QWidget* w = grid_; w && w != split_; w = w->parentWidget()) w->updateGeometry();
    fitDetails();
}

// Until the user moves the splitter the details take their height only where the grid keeps
// at least ten rows (besides what its pane shows around it: a list's pages and their controls);
// below that they give way and scroll.
void ListWindow::fitDetails() {
    // Nothing is fitted once the user has sized the splitter, or while the details are hidden.
    if (detailsSized_ || !detailsScroll_->isVisibleTo(this)) return;
    const int total = split_->height() - split_->handleWidth();
    if (total <= 0) return;
    // Example: with rows 24 pixels high, ten rows take 240.
    const int rows = 10 * grid_->verticalHeader()->defaultSectionSize();
    const int around = std::max(0, split_->widget(0)->minimumSizeHint().height() -
                                       grid_->minimumSizeHint().height());
    const int gridWants = rows + grid_->horizontalHeader()->sizeHint().height() +
                          2 * grid_->frameWidth() +
                          grid_->horizontalScrollBar()->sizeHint().height() + around;
    const int detailsWant = detailsScroll_->widget()->sizeHint().height();
    // Example: total 600, gridWants 291 and detailsWant 400 give min(400, 309) = 309 for the
    // details and 291 for the grid. With total 250, 250 - 291 is negative, so the details get 0
    // and scroll.
    const int details = std::clamp(std::min(detailsWant, total - gridWants), 0, total);
    split_->setSizes({total - details, details});
}

}  // namespace rpr::list
