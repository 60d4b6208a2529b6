#pragma once

#include <QDialog>

#include "printouts/engine/Template.h"
#include "printouts/engine/ui/PaperCatalogue.h"

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace rpr::report {

// Paper, orientation and margins of a report's pages. A standard paper shows its own size,
// read-only; the user-defined size takes the width and height typed in.
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(QList<PaperInfo> catalogue, QWidget* parent = nullptr);

    void setSettings(const PageSettings& s);
    PageSettings settings() const;
    // Checks the settings and closes with OK; a margin that leaves no room gets a message.
    void accept() override;

    void selectPaper(const QString& name);
    void setOrientation(Orientation o);

private:
    void paperChanged();
    void orientationChanged();

    QList<PaperInfo> catalogue_;
    QComboBox* paper_ = nullptr;
    QDoubleSpinBox* width_ = nullptr;
    QDoubleSpinBox* height_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    QDoubleSpinBox* margins_[4] = {};  // left, top, right, bottom
    bool updating_ = false;
};

}  // namespace rpr::report
