/*
 * Extends the data grid of a list window with declared columns, columns edited by a control of
 * their own, per-cell colours, a sort arrow and a stored header layout. A private delegate asks
 * the grid for each cell's colours and, for a column with a registered factory, for its control.
 * The grid's edit override opens that control as a persistent editor, records it in
 * cellEditorIndex_ and closes it when the current cell moves. Declared columns (columns_) carry
 * hidden, fill and readOnly flags that are put back on the header after every model reset.
 * saveLayout and restoreLayout match the header's order, widths and hiding by field name under the
 * grid's object name.
 */
#include "shell/list/ListGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QSettings>
#include <QStyledItemDelegate>

#include "shell/list/ColumnChoiceDialog.h"
#include "shell/list/ModalRun.h"

namespace rpr::list {

namespace {

// Sends the editing and painting of cells through the grid. A column with a cell-editor factory
// gets its own control, which reads and writes the record itself, so the delegate's default
// transfer of data is skipped for it.
class ListGridDelegate : public QStyledItemDelegate {
public:
    explicit ListGridDelegate(ListGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const QString field = grid_->fieldAt(index.column());
        // The control is held through a QPointer so that eventFilter can recognise it, and the
        // pointer becomes null once the control is destroyed.
        if (grid_->hasCellEditor(field)) return control_ = grid_->makeCellEditor(field, parent);
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    // A column's own control loads the record itself, so the model's value is not pushed into it.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (!grid_->hasCellEditor(grid_->fieldAt(index.column())))
            QStyledItemDelegate::setEditorData(editor, index);
    }
    // Likewise nothing is written back through the model for such a column; the control has
    // already written the record.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (!grid_->hasCellEditor(grid_->fieldAt(index.column())))
            QStyledItemDelegate::setModelData(editor, model, index);
    }

    // Enter and Esc in a column's own control reach the control and its window rather than
    // closing it as a cell editor.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (control_ && o == control_ && e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) return false;
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The option is copied so that the selection flags can be cleared without touching the
        // view's own option.
        QStyleOptionViewItem o(option);
        const CellColours c = grid_->coloursAt(index, o.state & QStyle::State_Selected);
        if (c.background.isValid()) {
            // The background is filled here and also set as the brush, so the style's drawing
            // keeps the list's colour.
            painter->fillRect(o.rect, c.background);
            o.backgroundBrush = c.background;
        }
        if (c.text.isValid()) {
            o.palette.setColor(QPalette::Text, c.text);
            // HighlightedText is set too, so the chosen text colour stands even where the style
            // draws with it.
            o.palette.setColor(QPalette::HighlightedText, c.text);
        }
        // The style is told of no selection or focus, so it draws no highlight or focus frame of
        // its own. The selected look comes only from coloursAt, which was called with the original
        // selected flag.
        o.state &= ~QStyle::State_Selected;
        o.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, o, index);
    }

private:
    // The grid is the delegate's QObject parent (see the constructor), so the delegate never
    // outlives it.
    ListGrid* grid_;
    mutable QPointer<QWidget> control_;  // the column's own control last opened
};

}  // namespace

ListGrid::ListGrid(QWidget* parent) : db::DBGrid(parent) {
    setItemDelegate(new ListGridDelegate(this));
    setReadOnly(true);
    // Starts with the inactive-caption colours; a list may replace this public field.
    unfocusedSelection = inactiveSelection();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    // The section number is a logical column, so a moved column still reports its own field;
    // columns without a field emit nothing.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QString f = fieldAt(section);
        if (!f.isEmpty()) Q_EMIT titleClicked(f);
    });
    // New rows (a requery, sort or filter) keep the columns the user hid or showed.
    connect(dataSetModel(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Runs before the reset while the old columns still exist, so each declared column's
        // hidden flag is taken from the header before the header forgets it; reset() then puts it
        // back through applyDeclared.
        for (int c = 0; c < model()->columnCount(); ++c)
            if (ListColumn* d = declared(fieldAt(c))) d->hidden = isColumnHidden(c);
    });
}

// Only shown columns are fitted to their rows: a column shown later is fitted then.
void ListGrid::hideColumn(int column, bool hide) {
    // Only a hidden column that becomes shown marks the widths as unfitted.
    if (!hide && isColumnHidden(column)) unfitted_ = true;
    setColumnHidden(column, hide);
}

void ListGrid::fitShownColumns() {
    // Titles are fitted at most once per batch of shown columns; the flag is cleared even when
    // nothing was fitted.
    if (unfitted_) fitTitles();
    unfitted_ = false;
}

// The header forgets hidden and filling columns on a reset; they are set again before the grid
// fits the widths of its shown columns.
void ListGrid::reset() {
    // The base reset comes first because it drops the header's hidden and stretch settings;
    // reapplying them earlier would be lost.
    DBGrid::reset();
    applyDeclared();
}

void ListGrid::applyDeclared() {
    QHeaderView* h = horizontalHeader();
    for (int c = 0; c < model()->columnCount(); ++c) {
        const ListColumn* d = declared(fieldAt(c));
        if (!d) continue;
        // Goes through hideColumn, so a declared column shown again here is fitted on the next
        // fitShownColumns.
        hideColumn(c, d->hidden);
        // Only declared fill columns are set to Stretch; other columns keep whatever resize mode
        // they have.
        if (d->fill) h->setSectionResizeMode(c, QHeaderView::Stretch);
    }
}

CellColours ListGrid::coloursAt(const QModelIndex& index, bool selected) const {
    CellColours c;
    const QString field = fieldAt(index.column());
    // The layers run in order: a match sets blue text, the list's hook may change anything, then
    // the selection overrides. For example, a matching cell in a selected row of a focused grid
    // ends with the highlight colours, not blue.
    if (isMatch && isMatch(index.row(), field, index.data(Qt::DisplayRole).toString()))
        c.text = matchColour();
    if (cellColours) cellColours(index.row(), field, c);
    // When the grid is unfocused, the whole struct is replaced by unfocusedSelection, so the
    // hook's colours are dropped unless it set overSelection.
    if (selected && !c.overSelection) {
        if (hasFocus()) {
            c.background = palette().color(QPalette::Active, QPalette::Highlight);
            c.text = palette().color(QPalette::Active, QPalette::HighlightedText);
        } else {
            c = unfocusedSelection;
        }
    }
    return c;
}

// Case-insensitive; returns the first match as a pointer into columns_, which stays valid only
// until setColumns assigns a new list.
ListColumn* ListGrid::declared(const QString& field) {
    for (ListColumn& c : columns_)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

void ListGrid::setCellEditor(const QString& field, CellEditorFactory make) {
    // A second factory for the same field replaces the first. The key is matched case-sensitively,
    // unlike declared().
    cellEditors_.insert(field, std::move(make));
}

QWidget* ListGrid::makeCellEditor(const QString& field, QWidget* parent) const {
    const auto it = cellEditors_.find(field);
    // nullptr when no factory is registered; the delegate asks only after hasCellEditor.
    return it == cellEditors_.end() ? nullptr : (*it)(parent);
}

QWidget* ListGrid::openCellEditor() const {
    // The control is the persistent editor widget of the recorded cell.
    return cellEditorIndex_.isValid() ? indexWidget(cellEditorIndex_) : nullptr;
}

// The item flags refuse a lookup column; its own control opens all the same while the grid
// and the dataset may be edited.
bool ListGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // A declared read-only column refuses every trigger except CurrentChanged, which is left to
    // the base grid.
    if (index.isValid() && trigger != QAbstractItemView::CurrentChanged)
        if (const ListColumn* c = declared(fieldAt(index.column())); c && c->readOnly) return false;
    // Columns without their own control, and CurrentChanged, take the base grid's normal editing.
    if (!index.isValid() || !hasCellEditor(fieldAt(index.column())) ||
        trigger == QAbstractItemView::CurrentChanged)
        return DBGrid::edit(index, trigger, event);
    db::DataSet* ds = dataSource() ? dataSource()->dataSet() : nullptr;
    // The control opens only if the grid is editable, the dataset exists and can be modified, and
    // this trigger is among the grid's edit triggers.
    if (readOnly() || !ds || !ds->canModify() || !(editTriggers() & trigger)) return false;
    // A second edit request on the open cell reports success without reopening the control.
    if (cellEditorIndex_ == index) return true;
    // At most one control is open at a time: any other one closes first.
    closeCellEditor();
    cellEditorIndex_ = index;
    openPersistentEditor(index);
    if (QWidget* w = indexWidget(index)) {
        w->setFocus(Qt::OtherFocusReason);
        // The key that opened the control is its first key (a typed letter starts the search).
        if (trigger == AnyKeyPressed && event) QCoreApplication::sendEvent(w, event);
    }
    return true;
}

void ListGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The control closes as soon as the current cell leaves its cell.
    if (cellEditorIndex_.isValid() && current != cellEditorIndex_) closeCellEditor();
    DBGrid::currentChanged(current, previous);
}

void ListGrid::closeCellEditor() {
    if (!cellEditorIndex_.isValid()) return;
    const QModelIndex i = cellEditorIndex_;
    // The field is cleared before the editor closes, so any call made while it closes finds
    // nothing open and returns at once.
    cellEditorIndex_ = QPersistentModelIndex();
    closePersistentEditor(i);
}

void ListGrid::setColumns(const QList<ListColumn>& columns) {
    QStringList names;
    for (const ListColumn& c : columns) {
        names << c.field;
        // Only a null title keeps the field's own label; an empty but non-null title is still
        // passed on.
        if (!c.title.isNull()) dataSetModel()->setColumnTitle(c.field, c.title);
    }
    // The order of the names sets the order of the model's columns.
    dataSetModel()->setColumns(names);
    // Declared after the reset, so that an open dataset's columns take the declared hiding.
    columns_ = columns;
    applyDeclared();
    // Declared columns that have just been shown are fitted once here.
    fitShownColumns();
}

QString ListGrid::fieldAt(int column) const {
    const db::Field* f = dataSetModel()->fieldAt(column);
    return f ? f->fieldName() : QString();
}

void ListGrid::showSortArrow(const QString& sort,
                             const std::function<QString(const QString&)>& sortFieldOf) {
    // Example: "[Nazwa] DESC, Kod" gives the lead "[Nazwa] DESC", so desc is true, and then
    // "Nazwa" after the first word is taken and the brackets are dropped.
    QString lead = sort.section(QLatin1Char(','), 0, 0).trimmed();
    const bool desc = lead.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive);
    lead = lead.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    QHeaderView* h = horizontalHeader();
    // An arrow shown again where it was hidden changes no indicator: its title is fitted here.
    const bool shown = h->isSortIndicatorShown();
    for (int c = 0; c < model()->columnCount(); ++c) {
        // sortFieldOf maps a column's field to the field it sorts by, so a column sorted through
        // another field still shows the arrow.
        if (!lead.isEmpty() && sortFieldOf(fieldAt(c)).compare(lead, Qt::CaseInsensitive) == 0) {
            // Qt draws AscendingOrder as a down arrow; the lists show up for ASC, down for DESC.
            const Qt::SortOrder order = desc ? Qt::AscendingOrder : Qt::DescendingOrder;
            const bool same = h->sortIndicatorSection() == c && h->sortIndicatorOrder() == order;
            h->setSortIndicatorShown(true);
            h->setSortIndicator(c, order);
            if (!shown && same) fitTitles();
            return;
        }
    }
    // With an empty lead, or no column matching it, no arrow is shown.
    h->setSortIndicatorShown(false);
}

void ListGrid::saveLayout(QSettings& s) const {
    const QHeaderView* h = horizontalHeader();
    QStringList order, widths, hidden;
    // Walks the header in visual order, so the stored list keeps the order the user dragged the
    // columns into.
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        order << fieldAt(c);
        // A zero section size falls back to columnWidth.
        widths << QString::number(h->sectionSize(c) > 0 ? h->sectionSize(c) : columnWidth(c));
        if (isColumnHidden(c)) hidden << fieldAt(c);
    }
    // Each grid's values are stored under its object name, so grids that share a settings file
    // need different names.
    s.beginGroup(objectName());
    s.setValue(QStringLiteral("Columns"), order);
    s.setValue(QStringLiteral("Widths"), widths);
    s.setValue(QStringLiteral("Hidden"), hidden);
    s.setValue(QStringLiteral("HandSized"), handSizedColumns());
    s.endGroup();
}

void ListGrid::restoreLayout(QSettings& s) {
    s.beginGroup(objectName());
    const QStringList order = s.value(QStringLiteral("Columns")).toStringList();
    const QStringList widths = s.value(QStringLiteral("Widths")).toStringList();
    const QStringList hidden = s.value(QStringLiteral("Hidden")).toStringList();
    const QStringList handSized = s.value(QStringLiteral("HandSized")).toStringList();
    // Nothing changes when no layout was stored under this name.
    const bool stored = s.contains(QStringLiteral("Columns"));
    s.endGroup();
    if (!stored) return;
    QHeaderView* h = horizontalHeader();
    int visual = 0;
    // Widths pair with the stored order by index. Example: with order ["Kod","Nazwa"] and no Kod
    // column, Kod's width is skipped and Nazwa moves to visual position 0 with widths[1].
    for (int i = 0; i < order.size(); ++i) {
        const int c = dataSetModel()->columnOf(order[i]);
        if (c < 0) continue;
        // The visual counter advances only for columns found, so the stored columns pack to the
        // front and any new ones follow.
        h->moveSection(h->visualIndex(c), visual++);
        const int w = i < widths.size() ? widths[i].toInt() : 0;
        if (w > 0) h->resizeSection(c, w);
    }
    for (int c = 0; c < model()->columnCount(); ++c)
        if (ListColumn* d = declared(fieldAt(c))) d->hidden = hidden.contains(d->field, Qt::CaseInsensitive);
    applyDeclared();
    // The stored widths the grid had chosen stay its own, to widen as the rows need.
    setHandSizedColumns(handSized);
    // The restored widths count as fitted, so the next fitShownColumns does not overwrite them.
    unfitted_ = false;
}

void ListGrid::setColumnChoice(bool on) {
    if (columnChoice_ == on) return;
    columnChoice_ = on;
    QHeaderView* h = horizontalHeader();
    if (on) {
        // The action is a child of the header, so switching off finds and deletes it by its object
        // name.
        auto* a = new QAction(QStringLiteral("Wybierz kolumny..."), h);
        a->setObjectName(QStringLiteral("acWybierzKolumny"));
        connect(a, &QAction::triggered, this, [this] { chooseColumns(); });
        h->addAction(a);
        h->setContextMenuPolicy(Qt::ActionsContextMenu);
    } else {
        qDeleteAll(h->findChildren<QAction*>(QStringLiteral("acWybierzKolumny")));
        h->setContextMenuPolicy(Qt::DefaultContextMenu);
    }
    setCornerButtonEnabled(true);
    // The first direct child button is taken as the corner button. Its earlier connections to this
    // grid are dropped, so toggling the choice repeatedly never stacks calls.
    if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        disconnect(corner, &QAbstractButton::clicked, this, nullptr);
        if (on) connect(corner, &QAbstractButton::clicked, this, [this] { chooseColumns(); });
    }
}

bool ListGrid::chooseColumns() {
    ColumnChoiceDialog dialog(this);
    const QHeaderView* h = horizontalHeader();
    // The dialog lists columns in their visual order and skips columns without a field.
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        const QString field = fieldAt(c);
        if (field.isEmpty()) continue;
        dialog.addColumn(field, model()->headerData(c, Qt::Horizontal).toString(),
                         !isColumnHidden(c));
    }
    // On cancel nothing changes and false is returned.
    if (runModal(dialog) != QDialog::Accepted) return false;
    const QStringList hidden = dialog.hiddenFields();
    for (int c = 0; c < model()->columnCount(); ++c) {
        const QString field = fieldAt(c);
        if (field.isEmpty()) continue;
        // Unlike declared(), this match is case-sensitive.
        const bool hide = hidden.contains(field);
        hideColumn(c, hide);
        // The declared flag follows the choice, so the next reset keeps it.
        if (ListColumn* d = declared(field)) d->hidden = hide;
    }
    fitShownColumns();
    // Emitted after the fitting. ListWindow saves its settings on this signal when it stores them.
    Q_EMIT columnsChosen();
    return true;
}

}  // namespace rpr::list
