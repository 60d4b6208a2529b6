/*
 * Runs the template designer dialog. A DesignerModel holds the template, selection, undo stack and
 * copied objects, and the dialog mirrors it in a band tree, a field list, a property table and
 * toolbar actions. Model signals drive the views: template and selection changes rebuild or resync
 * the tree, refill the properties on a later event-loop pass and re-enable actions. User input
 * goes back as model calls, and refusals return error strings shown through the UI services. The
 * updating_ flag keeps the views' own change signals from echoing back into the model while they
 * are being filled.
 */
#include "printouts/engine/ui/ReportDesigner.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

#include "core/UiServices.h"
#include "printouts/engine/ui/DesignCanvas.h"
#include "printouts/engine/ui/PreviewWindow.h"
#include "printouts/engine/ui/PrintDialogs.h"
#include "ui_ReportDesigner.h"

namespace rpr::report {

namespace {

const QString kTitle = QStringLiteral("Projektowanie wydruku");
// Item data roles: the entry index into model_.bands() (-1 on a page row), the page index, and the
// source name of a field item.
constexpr int kEntryRole = Qt::UserRole;
constexpr int kPageRole = Qt::UserRole + 1;
constexpr int kSourceRole = Qt::UserRole + 2;

}  // namespace

ReportDesigner::ReportDesigner(const QString& templatePath, DesignerFields fields,
                               DesignerPreview preview, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ReportDesigner>()), preview_(std::move(preview)) {
    ui_->setupUi(this);
    QString error;
    // A failed load leaves loaded_ false, which keeps Save disabled in updateActions.
    loaded_ = model_.load(templatePath, &error);
    if (!loaded_) ui().messageBox(error, kTitle, mb::Ok | mb::IconStop);
    model_.setFields(std::move(fields));
    setWindowTitle(kTitle + QStringLiteral(" – ") + templatePath);
    ui_->canvas->setModel(&model_);
    ui_->splitter->setStretchFactor(1, 1);
    ui_->splitter->setSizes({240, 700, 260});
    // Order matters: actions must exist before updateActions looks them up by object name, and the
    // views are filled from the model before the signals below are connected.
    buildActions();
    fillFieldList();
    rebuildBandTree();
    fillProperties();
    updateActions();

    connect(&model_, &DesignerModel::templateChanged, this, [this] {
        rebuildBandTree();
        scheduleProperties();
        updateActions();
    });
    connect(&model_, &DesignerModel::selectionChanged, this, [this] {
        showSelectionInTree();
        scheduleProperties();
        updateActions();
    });
    // Sets saved_ once the model reports a save; designReport returns wasSaved() after the dialog
    // closes.
    connect(&model_, &DesignerModel::saved, this, [this] { saved_ = true; });
    connect(ui_->bandTree, &QTreeWidget::itemClicked, this, &ReportDesigner::bandTreeClicked);
    connect(ui_->fieldList, &QTreeWidget::itemDoubleClicked, this, &ReportDesigner::fieldChosen);
    // Only column 1 holds editable values. The updating_ check drops the itemChanged signals that
    // fillProperties raises itself while it sets items.
    connect(ui_->propertyTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (updating_ || item->column() != 1) return;
        propertyEdited(ui_->propertyTable->item(item->row(), 0)->text(), item->text());
    });
}

ReportDesigner::~ReportDesigner() = default;

DesignCanvas* ReportDesigner::canvas() const {
    return ui_->canvas;
}

// Finds actions by object name among the dialog's children, so every name used in updateActions
// must be set in buildActions, or this returns nullptr.
QAction* ReportDesigner::action(const QString& name) const {
    return findChild<QAction*>(name);
}

QAction* ReportDesigner::addAction(QToolBar* bar, const QString& name, const QString& text,
                                   const std::function<void()>& run) {
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, run);
    if (bar) bar->addAction(a);
    return a;
}

void ReportDesigner::buildActions() {
    auto* file = new QToolBar(this);
    auto* edit = new QToolBar(this);
    ui_->mainLayout->insertWidget(0, file);
    ui_->mainLayout->insertWidget(1, edit);

    addAction(file, QStringLiteral("actSave"), QStringLiteral("Zapisz"), [this] {
        model_.save();
    })->setShortcut(QKeySequence::Save);
    addAction(file, QStringLiteral("actPreview"), QStringLiteral("Podgląd"), [this] { preview(); });
    // Undo and redo come from the model's QUndoStack, which keeps their enabled state and text
    // current. They get object names so action() can find them.
    QAction* undo = model_.undoStack()->createUndoAction(this, QStringLiteral("Cofnij"));
    undo->setObjectName(QStringLiteral("actUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = model_.undoStack()->createRedoAction(this, QStringLiteral("Ponów"));
    redo->setObjectName(QStringLiteral("actRedo"));
    redo->setShortcut(QKeySequence::Redo);
    file->addAction(undo);
    file->addAction(redo);
    file->addSeparator();
    addAction(file, QStringLiteral("actPageSetup"), QStringLiteral("Ustawienia strony"),
              [this] { pageSetup(); });
    addAction(file, QStringLiteral("actAddPage"), QStringLiteral("Nowa strona"),
              [this] { model_.addPage(); });
    addAction(file, QStringLiteral("actDeletePage"), QStringLiteral("Usuń stronę"),
              [this] { showRefusal(model_.deletePage(&error_)); });
    file->addSeparator();

    auto* bands = new QMenu(this);
    const std::pair<BandKind, const char*> kinds[] = {
        {BandKind::ReportTitle, "Tytuł raportu"},
        {BandKind::PageHeader, "Nagłówek strony"},
        {BandKind::Data, "Dane"},
        {BandKind::DataHeader, "Nagłówek danych"},
        {BandKind::DataFooter, "Stopka danych"},
        {BandKind::GroupHeader, "Grupa"},
        {BandKind::GroupFooter, "Stopka grupy"},
        {BandKind::Child, "Pasmo podrzędne"},
        {BandKind::ReportSummary, "Podsumowanie"},
        {BandKind::PageFooter, "Stopka strony"},
    };
    for (const auto& [kind, text] : kinds) {
        // Copied into a local because lambdas can capture structured bindings only from C++20 on;
        // the tool and align loops do the same.
        const BandKind k = kind;
        bands->addAction(addAction(nullptr, QStringLiteral("actBand%1").arg(int(k)),
                                   QString::fromUtf8(text), [this, k] { addBand(k); }));
    }
    auto* addBandButton = new QToolButton(this);
    addBandButton->setObjectName(QStringLiteral("btnAddBand"));
    addBandButton->setText(QStringLiteral("Dodaj pasmo"));
    addBandButton->setMenu(bands);
    addBandButton->setPopupMode(QToolButton::InstantPopup);
    file->addWidget(addBandButton);
    addAction(file, QStringLiteral("actDeleteBand"), QStringLiteral("Usuń pasmo"),
              [this] { showRefusal(model_.deleteBand(&error_)); });
    addAction(file, QStringLiteral("actBandUp"), QStringLiteral("Pasmo wyżej"),
              [this] { model_.moveBand(-1); });
    addAction(file, QStringLiteral("actBandDown"), QStringLiteral("Pasmo niżej"),
              [this] { model_.moveBand(1); });

    const std::tuple<ObjectKind, const char*, const char*> tools[] = {
        {ObjectKind::Text, "actText", "Tekst"},
        {ObjectKind::RichText, "actRichText", "Tekst formatowany"},
        {ObjectKind::Line, "actLine", "Linia"},
        {ObjectKind::Rect, "actRect", "Prostokąt"},
        {ObjectKind::Picture, "actPicture", "Obraz"},
        {ObjectKind::CheckBox, "actCheckBox", "Pole wyboru"},
    };
    auto* toolGroup = new QActionGroup(this);
    // ExclusiveOptional allows at most one checked tool but also lets the checked one be
    // unchecked, leaving no tool.
    toolGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const auto& [kind, name, text] : tools) {
        const ObjectKind k = kind;
        // The triggered handler is empty; the tool is chosen through the toggled connection below.
        QAction* a = addAction(edit, QString::fromLatin1(name), QString::fromUtf8(text), [] {});
        a->setCheckable(true);
        toolGroup->addAction(a);
        // Unchecking clears the canvas tool only while it is still this action's tool, so a tool
        // just chosen through another action survives whichever toggled signal arrives first.
        connect(a, &QAction::toggled, this, [this, k](bool on) {
            if (on)
                ui_->canvas->setTool(k);
            else if (ui_->canvas->tool() == k)
                ui_->canvas->setTool(std::nullopt);
        });
    }
    // After the canvas places one object, the checked action is unchecked, and its toggled handler
    // then sets the canvas tool back to none.
    connect(ui_->canvas, &DesignCanvas::toolUsed, this, [toolGroup] {
        if (QAction* a = toolGroup->checkedAction()) a->setChecked(false);
    });
    edit->addSeparator();
    addAction(edit, QStringLiteral("actCopy"), QStringLiteral("Kopiuj"), [this] {
        model_.copyObjects();
        // Refreshed here because Paste's enabled state depends on hasCopy(), which copying
        // changes.
        updateActions();
    })->setShortcut(QKeySequence::Copy);
    addAction(edit, QStringLiteral("actPaste"), QStringLiteral("Wklej"), [this] {
        model_.paste();
    })->setShortcut(QKeySequence::Paste);
    addAction(edit, QStringLiteral("actDeleteObjects"), QStringLiteral("Usuń obiekty"),
              [this] { model_.deleteObjects(); });
    addAction(edit, QStringLiteral("actLoadPicture"), QStringLiteral("Wczytaj obraz"),
              [this] { loadPicture(); });
    auto* alignMenu = new QMenu(this);
    const std::pair<AlignMode, const char*> aligns[] = {
        {AlignMode::Left, "Do lewej"},
        {AlignMode::Right, "Do prawej"},
        {AlignMode::Top, "Do góry"},
        {AlignMode::Bottom, "Do dołu"},
        {AlignMode::HorizontalCenter, "Środki w poziomie"},
        {AlignMode::VerticalCenter, "Środki w pionie"},
    };
    for (const auto& [mode, text] : aligns) {
        const AlignMode m = mode;
        alignMenu->addAction(addAction(nullptr, QStringLiteral("actAlign%1").arg(int(m)),
                                       QString::fromUtf8(text), [this, m] { model_.align(m); }));
    }
    auto* alignButton = new QToolButton(this);
    alignButton->setObjectName(QStringLiteral("btnAlign"));
    alignButton->setText(QStringLiteral("Wyrównaj"));
    alignButton->setMenu(alignMenu);
    alignButton->setPopupMode(QToolButton::InstantPopup);
    edit->addWidget(alignButton);
}

// Save needs a successful load, and Delete page needs more than one page. Band commands need a
// selected band, and Paste needs both a target band and a copy.
void ReportDesigner::updateActions() {
    const bool objects = !model_.selectedObjects().empty();
    const bool band = model_.selectedBand() >= 0;
    action(QStringLiteral("actSave"))->setEnabled(loaded_);
    action(QStringLiteral("actDeletePage"))->setEnabled(model_.tmpl().pages.size() > 1);
    action(QStringLiteral("actDeleteBand"))->setEnabled(band);
    action(QStringLiteral("actBandUp"))->setEnabled(band);
    action(QStringLiteral("actBandDown"))->setEnabled(band);
    action(QStringLiteral("actCopy"))->setEnabled(objects);
    action(QStringLiteral("actPaste"))->setEnabled(band && model_.hasCopy());
    action(QStringLiteral("actDeleteObjects"))->setEnabled(objects);
}

// --- Band tree

void ReportDesigner::rebuildBandTree() {
    updating_ = true;
    QTreeWidget* tree = ui_->bandTree;
    tree->clear();
    const Template& t = model_.tmpl();
    std::vector<QTreeWidgetItem*> pages;
    for (size_t i = 0; i < t.pages.size(); ++i) {
        // Unnamed pages get a 1-based label. Page rows carry entry -1, meaning the page itself.
        auto* item = new QTreeWidgetItem(
            tree,
            {t.pages[i].name.isEmpty() ? QStringLiteral("Strona %1").arg(i + 1) : t.pages[i].name});
        item->setData(0, kPageRole, int(i));
        item->setData(0, kEntryRole, -1);
        pages.push_back(item);
    }
    std::vector<QTreeWidgetItem*> parents;
    const auto& bands = model_.bands();
    for (size_t i = 0; i < bands.size(); ++i) {
        const BandEntry& e = bands[i];
        // Bands come in tree order with a depth, and parents[d] holds the last item seen at depth
        // d. An entry at depth 2 hangs under the last depth-1 item; if that level is empty, it
        // falls back to its page row.
        parents.resize(e.depth + 1);
        QTreeWidgetItem* parent =
            e.depth == 0 || !parents[e.depth - 1] ? pages[e.page] : parents[e.depth - 1];
        auto* item = new QTreeWidgetItem(parent, {e.label});
        item->setData(0, kPageRole, e.page);
        item->setData(0, kEntryRole, int(i));
        parents[e.depth] = item;
    }
    tree->expandAll();
    updating_ = false;
    showSelectionInTree();
}

void ReportDesigner::showSelectionInTree() {
    updating_ = true;
    QTreeWidgetItemIterator it(ui_->bandTree);
    QTreeWidgetItem* current = nullptr;
    // Matches a band row by entry index. With no band selected (-1), the row of the current page
    // is chosen instead; no match clears the current item.
    for (; *it; ++it) {
        const int entry = (*it)->data(0, kEntryRole).toInt();
        if (entry == model_.selectedBand() &&
            (entry >= 0 || (*it)->data(0, kPageRole).toInt() == model_.currentPage()))
            current = *it;
    }
    ui_->bandTree->setCurrentItem(current);
    updating_ = false;
}

void ReportDesigner::bandTreeClicked() {
    if (updating_) return;
    QTreeWidgetItem* item = ui_->bandTree->currentItem();
    if (!item) return;
    // The page is set before the band; clicking a page row selects entry -1.
    model_.setCurrentPage(item->data(0, kPageRole).toInt());
    model_.select(item->data(0, kEntryRole).toInt());
}

// --- Field list

void ReportDesigner::fillFieldList() {
    QTreeWidget* list = ui_->fieldList;
    list->clear();
    for (const auto& s : model_.fields().sources) {
        // Sources are top-level rows, and their fields are children carrying the source name.
        // Variables sit under their own row with an empty source, which insertField receives as it
        // is.
        auto* source = new QTreeWidgetItem(list, {s.name});
        for (const QString& f : s.fields) {
            auto* field = new QTreeWidgetItem(source, {f});
            field->setData(0, kSourceRole, s.name);
        }
    }
    if (!model_.fields().variables.isEmpty()) {
        auto* vars = new QTreeWidgetItem(list, {QStringLiteral("Zmienne")});
        for (const QString& v : model_.fields().variables) {
            auto* var = new QTreeWidgetItem(vars, {v});
            var->setData(0, kSourceRole, QString());
        }
    }
    list->collapseAll();
}

void ReportDesigner::fieldChosen() {
    QTreeWidgetItem* item = ui_->fieldList->currentItem();
    if (!item || !item->parent()) return;
    if (!model_.insertField(item->data(0, kSourceRole).toString(), item->text(0)))
        ui().messageBox(QStringLiteral("Zaznacz pasmo albo tekst, do którego ma trafić pole."),
                        kTitle, mb::Ok | mb::IconInformation);
}

// --- Properties

void ReportDesigner::scheduleProperties() {
    // Filled later: the table may be inside its own edit signal now.
    if (propertiesPending_) return;
    // The pending flag merges many changes within one event-loop pass into a single refill.
    propertiesPending_ = true;
    // A zero-delay timer runs once control is back in the event loop. Because it is tied to
    // `this`, it is dropped if the dialog goes first.
    QTimer::singleShot(0, this, [this] {
        propertiesPending_ = false;
        fillProperties();
    });
}

void ReportDesigner::fillProperties() {
    updating_ = true;
    QTableWidget* table = ui_->propertyTable;
    const std::vector<DesignerProperty> props = model_.properties();
    table->clearContents();
    table->setRowCount(int(props.size()));
    for (int row = 0; row < int(props.size()); ++row) {
        const DesignerProperty& p = props[row];
        auto* key = new QTableWidgetItem(p.key);
        key->setFlags(Qt::ItemIsEnabled);
        table->setItem(row, 0, key);
        // Bool and Choice rows get a combo box as the cell widget, offering true and false for
        // Bool.
        if (p.type == DesignerProperty::Type::Bool || p.type == DesignerProperty::Type::Choice) {
            auto* combo = new QComboBox(table);
            combo->setObjectName(QStringLiteral("prop_") + p.key);
            combo->addItems(p.type == DesignerProperty::Type::Bool
                                ? QStringList{QStringLiteral("true"), QStringLiteral("false")}
                                : p.choices);
            combo->setCurrentText(p.value);
            const QString k = p.key;
            // Queued, so the edit reaches the model on a later event-loop pass after the combo's
            // signal has returned; updating_ is checked at that point.
            connect(
                combo, &QComboBox::currentTextChanged, this,
                [this, k](const QString& v) {
                    if (!updating_) propertyEdited(k, v);
                },
                Qt::QueuedConnection);
            table->setItem(row, 1, new QTableWidgetItem(p.value));
            table->setCellWidget(row, 1, combo);
        } else {
            table->setItem(row, 1, new QTableWidgetItem(p.value));
        }
    }
    table->resizeColumnToContents(0);
    updating_ = false;
}

void ReportDesigner::propertyEdited(const QString& key, const QString& value) {
    QString error;
    // A refusal without a message shows nothing. The table is refilled either way, so a rejected
    // value goes back to the model's.
    if (!model_.setProperty(key, value, &error) && !error.isEmpty())
        ui().messageBox(error, kTitle, mb::Ok | mb::IconStop);
    scheduleProperties();
}

// --- Commands

void ReportDesigner::preview() {
    // Passes the template as it is being edited, saved or not; with no preview callback the
    // command does nothing.
    if (preview_) preview_(model_.tmpl(), this);
}

bool ReportDesigner::pageSetup() {
    PageSettings s = pageSettingsOf(model_.tmpl().pages[model_.currentPage()]);
    if (!printDialogs().askPageSetup(s, {}, this)) return false;
    model_.setPageSettings(s);
    return true;
}

bool ReportDesigner::addBand(BandKind kind) {
    QString condition;
    // Only a group header asks for a condition, and cancelling the input box adds nothing. Other
    // kinds pass an empty condition.
    if (kind == BandKind::GroupHeader &&
        !ui().inputBox(kTitle,
                       QStringLiteral("Warunek grupy (nowa grupa, gdy zmieni się jego wartość):"),
                       condition))
        return false;
    QString error;
    if (model_.addBand(kind, &error, condition)) return true;
    ui().messageBox(error, kTitle, mb::Ok | mb::IconStop);
    return false;
}

bool ReportDesigner::loadPicture() {
    const QString name = ui().openFileName(QStringLiteral("Wczytaj obraz"), {},
                                           QStringLiteral("Obrazy (*.png *.jpg *.jpeg)"));
    if (name.isEmpty()) return false;
    QFile f(name);
    QString error;
    // Three failures share one message box: an unreadable file, a refusal with the model's
    // message, and a refusal without one, which gets a default text.
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Nie można odczytać pliku „%1”.").arg(name);
    } else if (model_.setPicture(f.readAll(), &error)) {
        return true;
    } else if (error.isEmpty()) {
        error = QStringLiteral("Zaznacz jeden obraz.");
    }
    ui().messageBox(error, kTitle, mb::Ok | mb::IconStop);
    return false;
}

void ReportDesigner::showRefusal(bool done) {
    if (!done && !error_.isEmpty()) ui().messageBox(error_, kTitle, mb::Ok | mb::IconStop);
    // Cleared every time, so a later command cannot show a stale message.
    error_.clear();
}

void ReportDesigner::done(int result) {
    // Accept, reject and Escape all end in done(), so canClose() can keep the dialog open.
    if (!model_.canClose()) return;
    QDialog::done(result);
}

bool designReport(const QString& templatePath, DesignerFields fields, DesignerPreview preview,
                  QWidget* parent, const std::function<int(QDialog&)>& show) {
    // A template that fails to load returns false without showing the dialog; the constructor has
    // already shown the message.
    ReportDesigner designer(templatePath, std::move(fields), std::move(preview), parent);
    if (!designer.isLoaded()) return false;
    designer.setWindowState(designer.windowState() | Qt::WindowMaximized);
    // `show` lets a caller replace the modal exec(), and its return value is ignored; the result
    // only says whether a save happened.
    if (show)
        show(designer);
    else
        designer.exec();
    return designer.wasSaved();
}

DesignerPreview previewOn(Report& report, std::function<bool(Report&, QWidget*)> show) {
    // The report is captured by reference and must outlive the returned callback. Its template is
    // swapped for the edited one only for the preview and then put back, so the report keeps its
    // own template after previewing.
    return [&report, show = std::move(show)](const Template& tmpl, QWidget* parent) {
        const Template kept = report.tmpl();
        report.setTemplate(tmpl);
        if (show)
            show(report, parent);
        else
            showPreview(report, parent);
        report.setTemplate(kept);
    };
}

}  // namespace rpr::report
