/*
 * Holds what the ELZAB and Emar windows share. It keeps the service-book data module with the
 * manufacturer and range applied on construction, and helpers that bind read-only grids and
 * row-following labels. It also wires the export and close actions, shows XML with colouring, and
 * stores boxes, panels and grid layouts under the window's section. A subclass calls keepState
 * once in its constructor: that records what to keep and restores it, and the destructor saves the
 * same set.
 */
#include "exchange/okna/KsExportWindow.h"

#include <QAction>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextDocument>

#include "core/Ustawienia.h"
#include "core/db/DataSource.h"
#include "exchange/eksport/KSBazy.h"
#include "shell/db/Kontrolki.h"
#include "shell/list/FocusShortcuts.h"

namespace rpr {

namespace {

// Tags in navy, attribute values in maroon, CDATA sections in grey.
class XmlHighlighter : public QSyntaxHighlighter {
public:
    explicit XmlHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc) {}

protected:
    void highlightBlock(const QString& text) override {
        // The rules run in order: tags, then quoted values, then CDATA markers. Where matches
        // overlap, the later rule's colour wins, and each line is coloured on its own. For
        // example, in <a x="1">, the parts <a and > are navy and "1" is maroon.
        static const QRegularExpression tag(QStringLiteral("</?[A-Za-z_][^\\s>/]*|/?>|<\\?xml|\\?>"));
        static const QRegularExpression value(QStringLiteral("\"[^\"]*\""));
        static const QRegularExpression cdata(QStringLiteral("<!\\[CDATA\\[|\\]\\]>"));
        const std::pair<const QRegularExpression*, QColor> rules[] = {
            {&tag, QColor(0, 0, 128)}, {&value, QColor(128, 0, 0)}, {&cdata, QColor(128, 128, 128)}};
        for (const auto& [re, colour] : rules)
            for (auto it = re->globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                setFormat(int(m.capturedStart()), int(m.capturedLength()), colour);
            }
    }
};

}  // namespace

KsExportWindow::KsExportWindow(QWidget* parent, const QString& section, qint64 producerId, double from,
                               double to)
    : Tforma_bazowa(parent),
      ks_(dmKSBazy ? dmKSBazy : new TdmKSBazy(this)),
      section_(section) {
    // The parameters reach the module before any query is opened by the subclass.
    ks_->UstawParametry(producerId, from, to);
}

KsExportWindow::~KsExportWindow() {
    // Saves what keepState recorded. If keepState was never called, stored_ is empty and layout_
    // is default-built.
    saveState();
}

void KsExportWindow::openQueries(const QList<db::DataSet*>& queries) {
    for (db::DataSet* q : queries) {
        // Closing first means an already open query is read again with the current parameters.
        q->close();
        q->open();
    }
}

db::DataSource* KsExportWindow::showGrid(list::ListGrid* grid, db::DataSet* ds,
                                         const QList<list::ListColumn>& columns) {
    // The source is parented to this window. The sort lambda holds the dataset itself, so a title
    // click on a closed dataset does nothing.
    auto* src = new db::DataSource(this, ds);
    grid->setDataSource(src);
    grid->setColumns(columns);
    grid->setReadOnly(true);
    connect(grid, &list::ListGrid::titleClicked, this, [ds](const QString& field) {
        if (ds->active()) ds->setSort(field);
    });
    return src;
}

void KsExportWindow::showField(db::DBText* label, db::DataSource* src, const QString& field) {
    label->setDataSource(src);
    label->setDataField(field);
}

void KsExportWindow::setUpActions(const QString& exportText, QPushButton* exportButton,
                                  QPushButton* closeButton, std::function<void()> run) {
    auto* exportAction = new QAction(exportText, this);
    exportAction->setObjectName(QStringLiteral("acEksportXML"));
    auto* closeAction = new QAction(QStringLiteral("Zamknij"), this);
    closeAction->setObjectName(QStringLiteral("ActionZamknij"));
    addActions({exportAction, closeAction});
    list::bindKey(closeAction, QKeySequence(Qt::Key_Escape));
    exportButton->setText(exportText);
    connect(exportButton, &QPushButton::clicked, exportAction, &QAction::trigger);
    connect(closeButton, &QPushButton::clicked, closeAction, &QAction::trigger);
    // The buttons trigger the actions rather than calling the handlers directly, so Esc and the
    // close button go the same way.
    connect(exportAction, &QAction::triggered, this, std::move(run));
    connect(closeAction, &QAction::triggered, this, &QDialog::close);
}

void KsExportWindow::showXml(QPlainTextEdit* memo, const QStringList& lines) {
    // The highlighter is made once per document. Later calls find it among the document's children
    // and only replace the text.
    if (!memo->document()->findChild<QSyntaxHighlighter*>()) new XmlHighlighter(memo->document());
    memo->setPlainText(lines.join(QLatin1Char('\n')));
}

void KsExportWindow::keepState(std::initializer_list<const char*> boxes, bool grids,
                               const QStringList& panels) {
    for (const char* b : boxes) stored_.append(StoredProperty{b, "Checked"});
    // The same stored_ and layout_ are used again by saveState, so what gets saved matches what
    // was restored.
    layout_ = list::LayoutParts{false, panels, grids};
    FormStorage(this, section_, stored_).restore();
    list::LayoutStore(this, section_, layout_).restore();
}

void KsExportWindow::saveState() {
    FormStorage(this, section_, stored_).save();
    list::LayoutStore(this, section_, layout_).save();
}

QList<list::ListColumn> KsExportWindow::columns(std::initializer_list<const char*> fields) {
    QList<list::ListColumn> k;
    // Each column gets its field name, an empty second member and false.
    for (const char* f : fields) k.append(list::ListColumn{QString::fromLatin1(f), {}, false});
    return k;
}

QList<list::ListColumn> KsExportWindow::interventionColumns() {
    return columns({"nr_rok", "zlNrUnikatowy", "zlNrSeryjny", "DataPrzZlec", "DataRozPZlec", "DatZakZlec",
                    "zlReparant", "zlRprLegitymacja"});
}

QList<list::ListColumn> KsExportWindow::inspectionColumns() {
    return columns({"hpDataWykonania", "kNrUnikatowy", "kNrSeryjny", "ktNazwa", "hpStanKasy", "srReparant", "lgNr"});
}

}  // namespace rpr
