#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "printouts/engine/Report.h"
#include "printouts/engine/ui/DesignerModel.h"

class QAction;
class QToolBar;

namespace Ui {
class ReportDesigner;
}

namespace rpr::report {

class DesignCanvas;

// Shows the template being designed as the printout would print it on its live data.
using DesignerPreview = std::function<void(const Template& tmpl, QWidget* parent)>;

// The report designer: a modal window on one template file. The band tree and the list of the
// printout's sources, fields and variables on the left, the page in the middle, the properties
// of the selection on the right. Only Save writes the file; closing with unsaved changes asks.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    // `templatePath`: the file to edit (a refused file shows the load's message and leaves
    // isLoaded() false); `fields`: what the printout registered, offered in the field list and
    // checked before saving; `preview`: run by "Podgląd" with the template as it stands.
    ReportDesigner(const QString& templatePath, DesignerFields fields, DesignerPreview preview,
                   QWidget* parent = nullptr);
    ~ReportDesigner() override;

    bool isLoaded() const { return loaded_; }
    // True once the template was saved.
    bool wasSaved() const { return saved_; }
    DesignerModel& model() { return model_; }
    DesignCanvas* canvas() const;
    // The window's actions by object name ("actSave", "actPreview", "actText", ...).
    QAction* action(const QString& name) const;

    void preview();
    bool pageSetup();
    // Adds a band of the kind (a group asks for its condition); a refusal shows why.
    bool addBand(BandKind kind);
    // Loads a PNG or JPEG file chosen by the user into the selected picture.
    bool loadPicture();

    // Closing asks about unsaved changes; Cancel keeps the window open.
    void done(int result) override;

private:
    void buildActions();
    void rebuildBandTree();
    void showSelectionInTree();
    void bandTreeClicked();
    void fillFieldList();
    void fieldChosen();
    void scheduleProperties();
    void fillProperties();
    void propertyEdited(const QString& key, const QString& value);
    void updateActions();
    // Shows why a change was refused (the model's message in error_).
    void showRefusal(bool done);
    QAction* addAction(QToolBar* bar, const QString& name, const QString& text,
                       const std::function<void()>& run);

    std::unique_ptr<Ui::ReportDesigner> ui_;
    DesignerModel model_;
    DesignerPreview preview_;
    bool loaded_ = false;
    bool saved_ = false;
    bool updating_ = false;
    bool propertiesPending_ = false;
    QString error_;
};

// Opens the designer modally on a template file; true when the template was saved. A file
// that cannot be loaded shows its message and gives false. `show` runs the modal window
// (exec() when empty; a caller's own way, e.g. a scripted one in tests).
bool designReport(const QString& templatePath, DesignerFields fields, DesignerPreview preview,
                  QWidget* parent = nullptr, const std::function<int(QDialog&)>& show = {});

// A preview on the report's own data and variables: the template is put in the report only
// while the preview is shown (the report's file is not touched). `show` shows the report's
// preview (showPreview when empty).
DesignerPreview previewOn(Report& report,
                          std::function<bool(Report& report, QWidget* parent)> show = {});

}  // namespace rpr::report
