#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace rpr::list {

// What a window keeps of its layout besides its list grids.
struct LayoutParts {
    bool placement = false;  // the window's size and place
    QStringList panels;      // panels in a splitter whose width is kept ("cpDaneFirmy")
    bool grids = true;       // the grids' columns
};

// A window's layout in the profile's settings under `section`: the column order, widths and
// hidden columns of each of its named list grids (other tables: their title row), and the
// placement and panel widths asked for. A value never stored leaves the window as it is.
class LayoutStore {
public:
    LayoutStore(QWidget* window, QString section, LayoutParts parts = {});

    // Once the grids have their columns.
    void restore() const;
    void save() const;

private:
    QWidget* window_;
    QString section_;
    LayoutParts parts_;
};

// Restores the layout when the window is first shown and saves it whenever it is hidden or
// closed (a modal dialog's end included).
void keepLayout(QWidget* window, const QString& section, LayoutParts parts = {});

}  // namespace rpr::list
