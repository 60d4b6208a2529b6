#pragma once

#include <QObject>
#include <QRectF>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "printouts/engine/Template.h"

class QUndoStack;

// What the report designer edits and how: the template, the selection, every change as an
// undoable step, the checks a load makes, and saving. The designer's window only draws it.
namespace rpr::report {

// The names a printout offers to its templates: data sources with their fields, and variables.
struct DesignerFields {
    struct Source {
        QString name;
        QStringList fields;
    };
    std::vector<Source> sources;
    QStringList variables;
};

// One band of the template in the designer's list (pages one after another, each depth first
// in print order).
struct BandEntry {
    int page = 0;
    int depth = 0;
    Band* band = nullptr;
    DataBand* data = nullptr;  // the data band this band belongs to (its own band, header, ...)
    Group* group = nullptr;    // the group of a group header or footer
    QString label;
};

// A property of the selection, as the property panel shows it.
struct DesignerProperty {
    enum class Type { Text, Number, Bool, Choice, Expression, Color };
    QString key;  // the attribute name of the template format
    Type type = Type::Text;
    QString value;
    QStringList choices;  // Choice
};

enum class ObjectKind { Text, Line, Rect, Picture, CheckBox, RichText };
enum class AlignMode { Left, Right, Top, Bottom, HorizontalCenter, VerticalCenter };

class DesignerModel : public QObject {
    Q_OBJECT
public:
    explicit DesignerModel(QObject* parent = nullptr);
    ~DesignerModel() override;

    // A refused file gives false with the load's message and leaves the model as it was.
    bool load(const QString& fileName, QString* error);
    void setTemplate(Template t, const QString& fileName = {});
    const Template& tmpl() const { return tmpl_; }
    const QString& fileName() const { return fileName_; }
    void setFields(DesignerFields fields) { fields_ = std::move(fields); }
    const DesignerFields& fields() const { return fields_; }

    QUndoStack* undoStack() const { return undo_; }
    bool isModified() const;

    // --- Pages
    int currentPage() const { return page_; }
    void setCurrentPage(int page);
    void addPage();
    // Never the last page. A change that a check refuses gives false with its message.
    bool deletePage(QString* error = nullptr);
    void setPageSettings(const PageSettings& s);

    // --- Bands
    const std::vector<BandEntry>& bands() const { return bands_; }
    int selectedBand() const { return band_; }
    const std::vector<int>& selectedObjects() const { return objects_; }
    void select(int band, std::vector<int> objects = {});
    // Adds a band of the kind at its place for the selected band (a detail under the selected
    // data band, a header or footer to it, a child to the selected band, ...) and selects it.
    // A group needs its condition. False with a message when the kind has no place there.
    bool addBand(BandKind kind, QString* error, const QString& groupCondition = {});
    bool deleteBand(QString* error = nullptr);
    // A data band among its neighbours, a group among the groups.
    bool moveBand(int delta);

    // --- Objects (in the selected band)
    bool addObject(ObjectKind kind, const QRectF& mm);
    void deleteObjects();
    void copyObjects();
    bool paste();
    bool hasCopy() const { return !copied_.empty(); }
    void moveObjects(double dx, double dy);
    void resizeObjects(double dw, double dh);
    // Moves by the mouse: the first object's corner lands on the grid (1 mm, or 0.1 mm fine).
    void dragObjects(double dx, double dy, bool fine);
    void dragResize(double dw, double dh, bool fine);
    // Arrow keys: move by 1 mm (Shift: 0.1 mm); with Ctrl the size changes. True when handled.
    bool key(int key, Qt::KeyboardModifiers modifiers);
    void align(AlignMode mode);
    // `[source.field]` (or `[variable]` for an empty source) at the end of the selected text, or
    // in a new text object of the selected band.
    bool insertField(const QString& source, const QString& field);
    bool setPicture(const QByteArray& data, QString* error);
    // The object at a point of the band (millimetres from its corner), topmost first; -1: none.
    int objectAt(int band, const QPointF& mm) const;

    // --- Properties of the selected objects (the first one's values), or else of the band
    std::vector<DesignerProperty> properties() const;
    // Sets a property on every selected object that has it (or on the band). A bad value or an
    // expression with a syntax error is refused with the engine's message.
    bool setProperty(const QString& key, const QString& value, QString* error);

    // --- Checks and saving
    // Sources and fields the template reads that the printout does not offer.
    QStringList unknownNames() const;
    // Lists unknown names (the user may still save), writes the file whole or not at all.
    bool save();
    // Unsaved changes: asks to save; false when the user cancelled (the window stays).
    bool canClose();
    // Replaces QSaveFile::commit (tests make it fail).
    void setCommit(std::function<bool(QSaveFile&)> commit) { commit_ = std::move(commit); }

    // Every change goes through here: applied to a copy, checked, then pushed as an undo step.
    bool change(const QString& text, const std::function<void(Template&)>& edit,
                QString* error = nullptr);

Q_SIGNALS:
    void templateChanged();
    void selectionChanged();
    void saved();

private:
    friend class SnapshotCommand;
    struct Selection {
        int page = 0;
        int band = -1;
        std::vector<int> objects;
    };
    void restore(const Template& t, const Selection& s);
    void rebuild();
    Selection selection() const { return {page_, band_, objects_}; }
    bool changeSelected(const QString& text, const std::function<void(TemplateObject&)>& edit);
    QString uniqueName(const QString& prefix, const Template& t) const;

    Template tmpl_;
    QString fileName_;
    DesignerFields fields_;
    QUndoStack* undo_ = nullptr;
    std::vector<BandEntry> bands_;
    int page_ = 0;
    int band_ = -1;
    std::vector<int> objects_;
    std::vector<TemplateObject> copied_;
    std::function<bool(QSaveFile&)> commit_;
    // Set by an edit inside change(): the band (in the edited copy) and objects to select after it.
    Band* focusBand_ = nullptr;
    std::optional<std::vector<int>> focusObjects_;
    bool clearFocus_ = false;  // nothing selected after it
};

}  // namespace rpr::report
