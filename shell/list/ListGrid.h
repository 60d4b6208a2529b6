#pragma once

#include <QColor>
#include <QHash>
#include <QPersistentModelIndex>
#include <QStringList>
#include <functional>

#include "shell/db/Kontrolki.h"

class QSettings;

namespace rpr::list {

// A column of a list grid: its field, a title in place of the field's label, shown or not.
struct ListColumn {
    QString field;
    QString title;
    bool hidden = false;
    bool readOnly = false;  // shown, never edited in the grid
    bool fill = false;      // takes the width the other columns leave free in the grid
};

// A column from a Latin-1 field name and a UTF-8 title.
inline ListColumn column(const char* field, const char* title, bool hidden = false) {
    return ListColumn{QString::fromLatin1(field), QString::fromUtf8(title), hidden};
}

// The colours of one cell; invalid colours leave the style's.
struct CellColours {
    QColor text;
    QColor background;
    // A list's colours that stand also when the row is selected, in place of the selection's.
    bool overSelection = false;
};

// The grid of a list window: declared columns, title clicks, the sort arrow, the stored column
// layout and one delegate for the colours (selected row, matches, a row-colour hook).
class ListGrid : public db::DBGrid {
    Q_OBJECT
public:
    explicit ListGrid(QWidget* parent = nullptr);

    void setColumns(const QList<ListColumn>& columns);
    QString fieldAt(int column) const;
    // Shows the sort arrow on the column whose field (or the field it sorts by) leads the sort.
    void showSortArrow(const QString& sort,
                       const std::function<QString(const QString&)>& sortFieldOf);

    // Cells drawn with a blue font (matches of the search text).
    std::function<bool(int row, const QString& field, const QString& text)> isMatch;
    // A list's own colours of a cell, applied after the matches and before the selected row.
    std::function<void(int row, const QString& field, CellColours& colours)> cellColours;
    // The selected row of an unfocused grid.
    CellColours unfocusedSelection;

    // The colours a cell is drawn with: matches in blue, the list's hook, then the selected row
    // (the highlight colours while the grid has the focus, else unfocusedSelection) unless the
    // hook's colours stand over the selection.
    CellColours coloursAt(const QModelIndex& index, bool selected) const;

    // A column whose cells are edited by a control of its own (a lookup combo bound to the
    // record's key field), fitted to the cell. The control reads and writes the record itself,
    // so a shown column (a lookup field) may be edited this way. Editing starts as in other
    // cells; the control closes when the cell cursor leaves the cell.
    using CellEditorFactory = std::function<QWidget*(QWidget* parent)>;
    void setCellEditor(const QString& field, CellEditorFactory make);
    bool hasCellEditor(const QString& field) const { return cellEditors_.contains(field); }
    QWidget* makeCellEditor(const QString& field, QWidget* parent) const;
    // The open control of such a column, else nullptr.
    QWidget* openCellEditor() const;
    // Closes that control (the cell shows its text again).
    void closeCellEditor();

    // Column order, widths and hidden columns under the grid's name; a stored column the grid
    // does not have is ignored.
    void saveLayout(QSettings& s) const;
    void restoreLayout(QSettings& s);

    // Lets the user choose the shown columns: "Wybierz kolumny..." in the title row's pop-up
    // menu and a click on the top-left corner open the dialog.
    void setColumnChoice(bool on);
    bool columnChoice() const { return columnChoice_; }
    // The dialog "Wybierz kolumny" (run by runModal); OK shows the ticked columns and hides the
    // others. Whether the choice was taken.
    bool chooseColumns();

Q_SIGNALS:
    void titleClicked(const QString& field);
    // The user's choice of columns was applied.
    void columnsChosen();

public Q_SLOTS:
    // The declared hidden columns stay hidden through a reset of the rows.
    void reset() override;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    ListColumn* declared(const QString& field);
    void hideColumn(int column, bool hide);
    // The declared hiding and filling again on the header's columns (lost with a reset).
    void applyDeclared();
    void fitShownColumns();
    QList<ListColumn> columns_;
    bool unfitted_ = false;  // a column was shown since the widths were last fitted
    QHash<QString, CellEditorFactory> cellEditors_;
    QPersistentModelIndex cellEditorIndex_;
    bool columnChoice_ = false;
};

// Blue: the font of matching cells.
inline QColor matchColour() {
    return QColor(0, 0, 255);
}

// The selected row of an unfocused grid or list: the classic desktop's inactive caption colours.
inline CellColours inactiveSelection() {
    return {QColor(0, 0, 0), QColor(153, 180, 209)};
}

}  // namespace rpr::list
