#include "shell/db/Kontrolki.h"

#include <algorithm>

#include <QComboBox>
#include <QHeaderView>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/db/Wartosc.h"
#include "shell/db/Typing.h"

namespace rpr::db {

// --- FieldLink ----------------------------------------------------------------------------

FieldLink::FieldLink(QWidget* control) : QObject(control), control_(control) {
    commitTypingBeforeActions();
}

void FieldLink::readFormReadOnly() {
    if (formReadOnlyRead_) return;  // the form's own setting, read before a load first changes it
    formReadOnlyRead_ = true;
    if (!control_->property("readOnly").toBool()) return;
    readOnly = true;
    // It only shows its field: Tab and Enter pass it by, a click still selects its text.
    control_->setFocusPolicy(Qt::ClickFocus);
}

void FieldLink::setDataSource(DataSource* ds) {
    readFormReadOnly();
    if (src_) disconnect(src_, nullptr, this, nullptr);
    src_ = ds;
    if (src_) {
        connect(src_, &DataSource::recordChanged, this, [this](Field* f) {
            if (!f || f->fieldName().compare(name_, Qt::CaseInsensitive) == 0) reload();
        });
        connect(src_, &DataSource::dataSetChanged, this, &FieldLink::reload);
        connect(src_, &DataSource::scrolled, this, &FieldLink::reload);
        connect(src_, &DataSource::stateChanged, this, &FieldLink::reload);
        connect(src_, &DataSource::dataSetReplaced, this, &FieldLink::reload);
        connect(src_, &DataSource::updateData, this, &FieldLink::commit);
    }
    Q_EMIT load();
}

void FieldLink::reload() {
    if (!entering_) Q_EMIT load();
}

void FieldLink::setFieldName(const QString& name) {
    readFormReadOnly();
    name_ = name;
    Q_EMIT load();
}

Field* FieldLink::field() const {
    if (!src_ || !src_->dataSet() || !src_->dataSet()->active() || name_.isEmpty()) return nullptr;
    return src_->dataSet()->findField(name_);
}

bool FieldLink::canEdit() const {
    Field* f = field();
    return f && !readOnly && f->canModify() && src_->dataSet()->canModify();
}

bool bindField(QWidget* control, DataSource* ds, const QString& field) {
    auto* link = control ? control->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!link) return false;
    link->setDataSource(ds);
    link->setFieldName(field);
    return true;
}

void FieldLink::write(const std::function<void(Field&)>& w) {
    Field* f = field();
    if (!f) return;
    try {
        w(*f);
    } catch (const Wyjatek& e) {
        const QString wewnetrzna = QStringLiteral("\"%1\"").arg(f->label());
        if (!e.tekst().contains(wewnetrzna)) throw;
        const QString podpis = captionOf(control_);
        QString t = e.tekst();
        if (podpis.isEmpty())
            t.replace(QStringLiteral(" do pola ") + wewnetrzna, QStringLiteral(" do tego pola"))
                .replace(QStringLiteral(" w polu ") + wewnetrzna, QStringLiteral(" w tym polu"))
                .replace(wewnetrzna, QStringLiteral("tego pola"));
        else
            t.replace(wewnetrzna, QStringLiteral("\"%1\"").arg(podpis));
        throw Wyjatek(t);
    }
}

bool FieldLink::editing() const { return src_ && src_->dataSet() && src_->dataSet()->editing(); }

bool FieldLink::edit() {
    if (!canEdit()) return false;
    bool ok = false;
    entering_ = true;
    Bezpiecznie([&] { ok = src_->edit(); });
    entering_ = false;
    return ok;
}

// --- DBEdit -------------------------------------------------------------------------------

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), link_(this) {
    connect(&link_, &FieldLink::load, this, &DBEdit::loadValue);
    connect(&link_, &FieldLink::commit, this, &DBEdit::updateRecord);
    connect(this, &QLineEdit::textEdited, this, [this](const QString&) {
        if (!link_.edit()) {
            ui().beep();
            loadValue();
            return;
        }
        dirty_ = true;
    });
}

void DBEdit::loadValue() {
    Field* f = link_.field();
    dirty_ = false;
    // A date shows as everywhere else (dd.mm.rrrr, a time of day only when it has one); the field
    // reads that form back. An edit that cannot change its field shows the field's display text
    // ("Kasa zlikwidowana" for a status 2), and so does a number with a display format of its
    // own while the editor has no focus.
    const bool display = f && (f->dataType() == FieldType::DateTime || !link_.canEdit() ||
                               (formattedNumber() && !hasFocus()));
    const QString t = !f ? QString() : display ? f->displayText() : f->text();
    // The length first, and only when it changes: setting it puts the cursor at the text's end.
    if (const int n = f && f->size() > 0 ? f->size() : 32767; maxLength() != n) setMaxLength(n);
    if (text() != t) {
        setText(t);
        // A masked value is typed from its first blank; one that is only looked at shows its
        // beginning, as a text too long for the box is read.
        if (const int b = firstBlank(); b >= 0)
            setCursorPosition(b);
        else if (!hasFocus())
            setCursorPosition(0);
    }
    setReadOnly(!f || !link_.canEdit());
}

void DBEdit::updateRecord() {
    if (!dirty_) return;
    Field* f = link_.field();
    if (!f || !link_.editing()) return;
    dirty_ = false;
    QString t = text();
    // A masked editor with nothing typed holds the mask's separators alone ("-"): no text.
    if (!inputMask().isEmpty() &&
        std::none_of(t.cbegin(), t.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
        t.clear();
    link_.write([&](Field& p) { p.setText(t); });
}

void DBEdit::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && dirty_) {
        loadValue();
        selectAll();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

bool DBEdit::formattedNumber() const {
    const Field* f = link_.field();
    return f && !f->displayFormat.isEmpty() &&
           (f->dataType() == FieldType::Float || f->dataType() == FieldType::Integer ||
            f->dataType() == FieldType::Currency);
}

void DBEdit::focusInEvent(QFocusEvent* e) {
    if (!dirty_ && formattedNumber()) loadValue();
    QLineEdit::focusInEvent(e);
}

void DBEdit::focusOutEvent(QFocusEvent* e) {
    if (!Bezpiecznie([this] { updateRecord(); }) || (!dirty_ && formattedNumber())) {
        loadValue();
    }
    QLineEdit::focusOutEvent(e);
}

int DBEdit::firstBlank() const {
    if (inputMask().isEmpty()) return -1;
    const qsizetype sep = inputMask().lastIndexOf(QLatin1Char(';'));
    const QChar blank = sep >= 0 && sep + 1 < inputMask().size() ? inputMask().at(sep + 1) : QLatin1Char(' ');
    return static_cast<int>(displayText().indexOf(blank));
}

void DBEdit::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    if (hasSelectedText() || e->button() != Qt::LeftButton) return;
    const int first = firstBlank();
    if (first >= 0 && cursorPosition() > first) setCursorPosition(first);
}

// --- DBMemo -------------------------------------------------------------------------------

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), link_(this) {
    setTabChangesFocus(true);  // Tab leaves the memo; Enter makes a new line
    connect(&link_, &FieldLink::load, this, &DBMemo::loadValue);
    connect(&link_, &FieldLink::commit, this, &DBMemo::updateRecord);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (loading_) return;
        if (!link_.edit()) {
            loadValue();
            return;
        }
        dirty_ = true;
    });
}

void DBMemo::loadValue() {
    Field* f = link_.field();
    loading_ = true;
    dirty_ = false;
    const QString t = f ? f->text() : QString();
    if (toPlainText() != t) setPlainText(t);
    setReadOnly(!f || !link_.canEdit());
    loading_ = false;
}

void DBMemo::updateRecord() {
    if (!dirty_) return;
    Field* f = link_.field();
    if (!f || !link_.editing()) return;
    dirty_ = false;
    const QString t = toPlainText();
    link_.write([&](Field& p) { p.setText(t); });
}

void DBMemo::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && dirty_) {
        loadValue();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void DBMemo::focusOutEvent(QFocusEvent* e) {
    if (!Bezpiecznie([this] { updateRecord(); })) loadValue();
    QPlainTextEdit::focusOutEvent(e);
}

// --- DBCheckBox ---------------------------------------------------------------------------

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent), link_(this) {
    connect(&link_, &FieldLink::load, this, &DBCheckBox::loadValue);
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_) return;
        Field* f = link_.field();
        if (!f || !link_.edit() || !Bezpiecznie([&] { f->setAsBoolean(on); })) loadValue();
    });
}

void DBCheckBox::loadValue() {
    Field* f = link_.field();
    loading_ = true;
    setChecked(f && f->asBoolean());
    setEnabled(f != nullptr && link_.canEdit());
    loading_ = false;
}

// --- DBComboBox ---------------------------------------------------------------------------

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent), link_(this) {
    connect(&link_, &FieldLink::load, this, &DBComboBox::loadValue);
    connect(&link_, &FieldLink::commit, this, &DBComboBox::updateRecord);
    auto zmiana = [this] {
        if (loading_) return;
        if (!link_.edit()) {
            loadValue();
            return;
        }
        dirty_ = true;
        if (!isEditable()) Bezpiecznie([this] { updateRecord(); });
    };
    connect(this, &QComboBox::currentTextChanged, this, zmiana);
}

void DBComboBox::loadValue() {
    Field* f = link_.field();
    loading_ = true;
    dirty_ = false;
    const QString t = f ? f->text() : QString();
    const int i = findText(t);
    if (isEditable())
        setEditText(t);
    else
        setCurrentIndex(i);
    setEnabled(f != nullptr && link_.canEdit());
    loading_ = false;
}

void DBComboBox::updateRecord() {
    if (!dirty_) return;
    Field* f = link_.field();
    if (!f || !link_.editing()) return;
    dirty_ = false;
    const QString t = currentText();
    link_.write([&](Field& p) { p.setText(t); });
}

// --- DBDateEdit ---------------------------------------------------------------------------

namespace {

// Typing starts the edit; a source that cannot edit takes the text back.
template <class Edit>
void watchTyping(Edit* e, FieldLink& link, bool& dirty, std::function<void()> reload) {
    QObject::connect(e, &QLineEdit::textEdited, e, [&link, &dirty, reload](const QString&) {
        if (!link.edit()) {
            ui().beep();
            reload();
            return;
        }
        dirty = true;
    });
}

}  // namespace

DBDateEdit::DBDateEdit(QWidget* parent) : DateEdit(parent), link_(this) {
    setAllowEmpty(true);
    clearDate();
    connect(&link_, &FieldLink::load, this, &DBDateEdit::loadValue);
    connect(&link_, &FieldLink::commit, this, &DBDateEdit::updateRecord);
    watchTyping(this, link_, dirty_, [this] { loadValue(); });
    connect(this, &DateEdit::dateChanged, this, [this](const QDate&) {
        if (loading_) return;
        if (!link_.edit()) {
            loadValue();
            return;
        }
        dirty_ = true;
        if (!hasFocus()) Bezpiecznie([this] { updateRecord(); });
    });
    connect(this, &QLineEdit::editingFinished, this, [this] { Bezpiecznie([this] { updateRecord(); }); });
}

void DBDateEdit::loadValue() {
    Field* f = link_.field();
    loading_ = true;
    dirty_ = false;
    setDate(f ? f->asDate() : QDate());
    setReadOnly(!f || !link_.canEdit());
    loading_ = false;
}

void DBDateEdit::updateRecord() {
    if (!dirty_) return;
    Field* f = link_.field();
    if (!f || !link_.editing()) return;
    if (!acceptText()) Przerwij();
    dirty_ = false;
    if (isEmptyDate())
        f->clear();
    else
        f->setAsDate(date());
}

// --- DBTimeEdit ---------------------------------------------------------------------------

DBTimeEdit::DBTimeEdit(QWidget* parent) : TimeEdit(parent), link_(this) {
    setAllowEmpty(true);
    setTime(QTime());
    connect(&link_, &FieldLink::load, this, &DBTimeEdit::loadValue);
    connect(&link_, &FieldLink::commit, this, &DBTimeEdit::updateRecord);
    watchTyping(this, link_, dirty_, [this] { loadValue(); });
    connect(this, &QLineEdit::editingFinished, this, [this] { Bezpiecznie([this] { updateRecord(); }); });
}

void DBTimeEdit::loadValue() {
    Field* f = link_.field();
    loading_ = true;
    dirty_ = false;
    // A time field keeps the time of day as the fraction of a day serial; 0 is midnight.
    setTime(f && !Pusta(f->rawValue()) ? ZSerialu(f->rawValue().toDouble()).time() : QTime());
    setReadOnly(!f || !link_.canEdit());
    loading_ = false;
}

void DBTimeEdit::updateRecord() {
    if (!dirty_) return;
    Field* f = link_.field();
    if (!f || !link_.editing()) return;
    if (!acceptText()) Przerwij();
    dirty_ = false;
    if (time().isNull())
        f->clear();
    else
        f->setValue(QDateTime(QDate(1899, 12, 30), time()));
}

// --- DBSpinEdit ---------------------------------------------------------------------------

DBSpinEdit::DBSpinEdit(QWidget* parent) : QDoubleSpinBox(parent), link_(this) {
    setDecimals(0);
    setRange(-2147483647, 2147483647);
    connect(&link_, &FieldLink::load, this, &DBSpinEdit::loadValue);
    connect(&link_, &FieldLink::commit, this, &DBSpinEdit::updateRecord);
    connect(this, &QDoubleSpinBox::valueChanged, this, [this](double) {
        if (loading_) return;
        if (!link_.edit()) {
            loadValue();
            return;
        }
        dirty_ = true;
    });
    connect(this, &QDoubleSpinBox::editingFinished, this, [this] { Bezpiecznie([this] { updateRecord(); }); });
}

void DBSpinEdit::loadValue() {
    Field* f = link_.field();
    loading_ = true;
    dirty_ = false;
    setValue(f ? f->asFloat() : 0.0);
    setReadOnly(!f || !link_.canEdit());
    loading_ = false;
}

void DBSpinEdit::updateRecord() {
    if (!dirty_) return;
    Field* f = link_.field();
    if (!f || !link_.editing()) return;
    dirty_ = false;
    const double v = value();
    link_.write([&](Field& p) {
        if (decimals() == 0)
            p.setValue(static_cast<qlonglong>(v));
        else
            p.setValue(v);
    });
}

// --- DBText -------------------------------------------------------------------------------

DBText::DBText(QWidget* parent) : QLabel(parent), link_(this) {
    connect(&link_, &FieldLink::load, this, [this] {
        Field* f = link_.field();
        setText(f ? f->displayText() : QString());
    });
}

QSize DBText::minimumSizeHint() const {
    constexpr int kFewCharacters = 10;
    const QSize s = QLabel::minimumSizeHint();
    return {std::min(s.width(), fontMetrics().averageCharWidth() * kFewCharacters), s.height()};
}

// --- DBGrid -------------------------------------------------------------------------------

// The widths of a grid's columns: each opens as wide as its title and the text of the rows the
// grid shows first, up to a limit, and widens when rows read, added or changed later need it; it
// never narrows by itself. A column sized otherwise (the user's hand) is left alone. The row
// numbers are as wide as the last row's number, and while the rows are still being read in steps
// as wide as they will be: the columns do not shift under the clerk's eyes when the rest arrives.
class ColumnWidths : public QObject {
public:
    static constexpr int kMeasuredRows = 40;
    static constexpr int kWidest = 320;
    static constexpr int kRowsWhileReading = 99999;

    ColumnWidths(QTableView* grid, DataSetModel* model) : QObject(grid), grid_(grid), model_(model) {
        QHeaderView* h = grid->horizontalHeader();
        // A title's edge dragged or double-clicked.
        connect(h, &QHeaderView::sectionResized, this, [this](int c, int, int) {
            if (!byHand_ || fitting_) return;
            if (const Field* f = model_->fieldAt(c)) hand_.insert(f->fieldName().toLower());
        });
        h->viewport()->installEventFilter(this);
        // A title with its sort arrow.
        connect(h, &QHeaderView::sortIndicatorChanged, this, [this] { fit(); });
        // Looked-up values, a posted or appended row: the rows changed are measured again.
        connect(model_, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& from, const QModelIndex& to) { widenFor(from.row(), to.row()); });
        grid->viewport()->installEventFilter(this);
    }

    void fit() {
        QHeaderView* h = grid_->horizontalHeader();
        const std::vector<std::pair<int, int>> rows = measuredRows();
        fitting_ = true;
        for (int c = 0; c < h->count(); ++c) {
            const Field* f = model_->fieldAt(c);
            if (!f || grid_->isColumnHidden(c) || h->sectionResizeMode(c) != QHeaderView::Interactive) continue;
            const QString key = f->fieldName().toLower();
            if (hand_.contains(key)) continue;
            const int want = std::max(titleWidth(c), std::min(contentWidth(c, *f, rows), kWidest));
            // A new column at the default width takes its own; any other only widens.
            if ((!measured_.contains(key) && h->sectionSize(c) == h->defaultSectionSize()) || want > h->sectionSize(c))
                h->resizeSection(c, want);
            measured_.insert(key);
        }
        fitting_ = false;
        measuredScreen_ = screenRows();
        fitRowNumbers();
    }

    QStringList handSized() const { return QStringList(hand_.cbegin(), hand_.cend()); }
    // After a stored layout: its widths are the grid's, to widen as the rows need, but these.
    void setHandSized(const QStringList& fields) {
        hand_.clear();
        for (const QString& f : fields) hand_.insert(f.toLower());
        fit();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == grid_->horizontalHeader()->viewport()) {
            if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
                byHand_ = onEdge(static_cast<QMouseEvent*>(e)->position().toPoint().x());
            else if (e->type() == QEvent::MouseButtonRelease)
                byHand_ = false;
        } else if (e->type() == QEvent::Resize && screenRows() > measuredScreen_) {
            fit();  // a grid grown to show more rows than were measured measures them
        }
        return false;
    }

private:
    // Whether x (in the titles) is on the edge of a title, where the mouse resizes its column.
    bool onEdge(int x) const {
        const QHeaderView* h = grid_->horizontalHeader();
        const int grip = h->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, h);
        const int c = h->logicalIndexAt(x);
        if (c < 0) return false;
        const int start = h->sectionViewportPosition(c);
        return x - start < grip || start + h->sectionSize(c) - x <= grip;
    }

    int screenRows() const {
        return grid_->viewport()->height() / std::max(1, grid_->verticalHeader()->defaultSectionSize()) + 1;
    }

    // The rows a clerk may see first, as [from, to) ranges: the first rows (at least a screenful)
    // and a screenful either side of the current row, where a list positioned further down shows.
    std::vector<std::pair<int, int>> measuredRows() const {
        const int rows = model_->rowCount();
        const int screen = screenRows();
        std::vector<std::pair<int, int>> ranges{{0, std::min(rows, std::max(kMeasuredRows, screen))}};
        const DataSet* d = model_->dataSet();
        const int current = d && d->active() ? d->currentRow() : -1;
        if (current >= ranges[0].second && current < rows)
            ranges.emplace_back(std::max(ranges[0].second, current - screen), std::min(rows, current + screen + 1));
        return ranges;
    }

    // Rows changed: a column the grid sizes widens when one of them, among the measured rows,
    // needs more room.
    void widenFor(int first, int last) {
        std::vector<std::pair<int, int>> ranges;
        for (const auto& [from, to] : measuredRows())
            if (std::max(from, first) < std::min(to, last + 1))
                ranges.emplace_back(std::max(from, first), std::min(to, last + 1));
        if (ranges.empty()) return;
        QHeaderView* h = grid_->horizontalHeader();
        fitting_ = true;
        for (int c = 0; c < h->count(); ++c) {
            const Field* f = model_->fieldAt(c);
            if (!f || grid_->isColumnHidden(c) || !measured_.contains(f->fieldName().toLower()) ||
                hand_.contains(f->fieldName().toLower()))
                continue;
            const int want = std::min(contentWidth(c, *f, ranges), kWidest);
            if (want > h->sectionSize(c)) h->resizeSection(c, want);
        }
        fitting_ = false;
    }

    // The header's own width for the column's title, measured once per title, font and sort
    // marker (a title is laid out each time the header is asked).
    int titleWidth(int column) {
        const QHeaderView* h = grid_->horizontalHeader();
        const bool marker = h->isSortIndicatorShown() && h->sortIndicatorSection() == column;
        const QString key = model_->headerData(column, Qt::Horizontal).toString() + QChar(marker ? 1 : 0) +
                            h->font().key();
        const auto known = titleWidths_.constFind(key);
        if (known != titleWidths_.constEnd()) return *known;
        const int w = h->sectionSizeHint(column);
        titleWidths_.insert(key, w);
        return w;
    }

    int contentWidth(int column, const Field& f, const std::vector<std::pair<int, int>>& ranges) const {
        const int margin = 2 * (grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 1) + 4;
        if (f.dataType() == FieldType::Boolean)
            return grid_->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, grid_) + margin;
        const QFontMetrics fm = grid_->fontMetrics();
        int widest = 0;
        for (const auto& [from, to] : ranges)
            for (int r = from; r < to; ++r)
                widest = std::max(widest, fm.horizontalAdvance(model_->index(r, column).data(Qt::DisplayRole).toString()));
        return widest + margin;
    }

    // The row numbers' column only widens: to the last row's number, or while rows are still
    // being read to the widest a list reads in steps.
    void fitRowNumbers() {
        QHeaderView* v = grid_->verticalHeader();
        const DataSet* d = model_->dataSet();
        int last = model_->rowCount();
        if (d && d->active() && !d->allRowsRead()) last = std::max(last, kRowsWhileReading);
        QStyleOptionHeader o;
        o.initFrom(v);
        o.orientation = Qt::Vertical;
        o.fontMetrics = v->fontMetrics();
        o.text = QString::number(last);
        const int width = v->style()->sizeFromContents(QStyle::CT_HeaderSection, &o, QSize(), v).width();
        if (width > v->minimumWidth()) v->setMinimumWidth(width);
    }

    QTableView* grid_;
    DataSetModel* model_;
    QSet<QString> measured_;  // fields whose width the grid set itself
    QSet<QString> hand_;      // fields sized otherwise
    QHash<QString, int> titleWidths_;
    int measuredScreen_ = 0;
    bool byHand_ = false;  // the mouse took a title's edge
    bool fitting_ = false;
};

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new DataSetModel(this)) {
    commitTypingBeforeActions();
    setModel(model_);
    widths_ = new ColumnWidths(this, model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(model_, &DataSetModel::currentRowChanged, this, &DBGrid::syncFromDataSet);
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { resetting_ = true; });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { resetting_ = false; });
    connect(model_, &QAbstractItemModel::modelReset, this, &DBGrid::fitTitles);
    connect(model_, &QAbstractItemModel::headerDataChanged, this, &DBGrid::fitTitles);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (syncing_ || resetting_ || !current.isValid()) return;
                DataSet* d = model_->dataSet();
                if (!d || !d->active() || d->currentRow() == current.row()) return;
                if (!Bezpiecznie([&] { d->setRecNo(current.row() + 1); })) syncFromDataSet(d->currentRow());
            });
}

// The column sizer watches the grid's parts, which go only after the grid has stopped being one:
// it goes first.
DBGrid::~DBGrid() { delete widths_; }

namespace {
// Set on a cell editor once the grid watches what is typed in it.
constexpr char kWatched[] = "rpr_typingWatched";
// Set on a cell editor the user has typed in since it was opened or last written.
constexpr char kTyped[] = "rpr_typed";

bool typed(const QWidget* editor) { return editor && editor->property(kTyped).toBool(); }
}  // namespace

void DBGrid::setDataSource(DataSource* ds) {
    if (DataSource* before = model_->dataSource()) disconnect(before, &DataSource::updateData, this, nullptr);
    model_->setDataSource(ds);
    // A post writes the cell being typed in first; a text the field refuses stops the post.
    if (ds)
        connect(ds, &DataSource::updateData, this, [this] {
            if (!commitEditor()) Przerwij();
        });
}

bool DBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool wasOpen = indexWidget(index) != nullptr;
    if (!QTableView::edit(index, trigger, event)) return false;
    QWidget* editor = indexWidget(index);
    if (!editor || editor->property(kWatched).toBool()) return true;
    watchTyping(editor);
    // A letter typed on the cell opened the editor and went into it.
    if (!wasOpen && trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress &&
        !static_cast<QKeyEvent*>(event)->text().isEmpty())
        typedIn(editor);
    return true;
}

void DBGrid::watchTyping(QWidget* editor) {
    editor->setProperty(kWatched, true);
    const QPointer<QWidget> e = editor;
    const auto typing = [this, e] {
        if (e) typedIn(e);
    };
    QList<QLineEdit*> lines = editor->findChildren<QLineEdit*>();
    if (auto* l = qobject_cast<QLineEdit*>(editor)) lines << l;
    for (QLineEdit* l : lines) connect(l, &QLineEdit::textEdited, this, typing);
    if (auto* c = qobject_cast<QComboBox*>(editor)) connect(c, &QComboBox::activated, this, typing);
}

void DBGrid::typedIn(QWidget* editor) {
    editor->setProperty(kTyped, true);
    DataSource* src = dataSource();
    DataSet* d = src ? src->dataSet() : nullptr;
    if (!d || !d->active() || d->editing() || d->currentRow() != currentIndex().row()) return;
    Bezpiecznie([src] { src->edit(); });
}

void DBGrid::commitData(QWidget* editor) {
    if (!typed(editor)) return;
    const int refused = model_->refusals();
    editor->setProperty(kTyped, false);
    QTableView::commitData(editor);
    if (model_->refusals() != refused) editor->setProperty(kTyped, true);
}

bool DBGrid::commitEditor() {
    QWidget* editor = state() == EditingState ? indexWidget(currentIndex()) : nullptr;
    if (!typed(editor)) return true;
    commitData(editor);
    return !typed(editor);
}

void DBGrid::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
    const QModelIndex at = currentIndex();
    const bool typing = typed(at.isValid() ? indexWidget(at) : nullptr) && at.row() >= topLeft.row() &&
                        at.row() <= bottomRight.row() && at.column() >= topLeft.column() &&
                        at.column() <= bottomRight.column();
    if (!typing) {
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // The view would load the cells' values into their open editors, over the typing: the cells
    // around the one being typed in are changed, that one is only drawn again.
    const auto cells = [&](int fromRow, int fromColumn, int toRow, int toColumn) {
        if (fromRow <= toRow && fromColumn <= toColumn)
            QTableView::dataChanged(model_->index(fromRow, fromColumn), model_->index(toRow, toColumn), roles);
    };
    cells(topLeft.row(), topLeft.column(), at.row() - 1, bottomRight.column());
    cells(at.row() + 1, topLeft.column(), bottomRight.row(), bottomRight.column());
    cells(at.row(), topLeft.column(), at.row(), at.column() - 1);
    cells(at.row(), at.column() + 1, at.row(), bottomRight.column());
    viewport()->update(visualRect(at));
}

void DBGrid::fitTitles() { widths_->fit(); }

QStringList DBGrid::handSizedColumns() const { return widths_->handSized(); }

void DBGrid::setHandSizedColumns(const QStringList& fields) { widths_->setHandSized(fields); }

void DBGrid::setReadOnly(bool ro) {
    model_->setReadOnly(ro);
    setEditTriggers(ro ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
}

void DBGrid::keyPressEvent(QKeyEvent* e) {
    DataSet* d = model_->dataSet();
    // Rows still coming: a move that may reach past the rows read takes them all first.
    if (d && d->active() && !d->allRowsRead()) {
        const int strona = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
        const bool wDol = e->key() == Qt::Key_Down || e->key() == Qt::Key_PageDown;
        if (e->key() == Qt::Key_End || (wDol && d->currentRow() + strona >= model_->rowCount()))
            Bezpiecznie([&] { d->readRest(); });
    }
    const bool ostatni = d && d->active() && !d->editing() && d->currentRow() == model_->rowCount() - 1;
    if (e->key() == Qt::Key_Down && e->modifiers() == Qt::NoModifier && ostatni) {
        if (canAppend_ && !readOnly() && d->canModify()) Bezpiecznie([&] { d->append(); });
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

QModelIndex DBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex at = currentIndex();
    if ((action == MoveNext || action == MovePrevious) && at.isValid()) {
        const bool forward = action == MoveNext;
        const QHeaderView* h = horizontalHeader();
        int edge = -1;  // the last (first) shown column in the order shown
        for (int v = forward ? h->count() - 1 : 0; v >= 0 && v < h->count() && edge < 0;
             v += forward ? -1 : 1)
            if (!isColumnHidden(h->logicalIndex(v))) edge = h->logicalIndex(v);
        if (at.row() == (forward ? model_->rowCount() - 1 : 0) && at.column() == edge) return {};
    }
    return QTableView::moveCursor(action, modifiers);
}

void DBGrid::syncFromDataSet(int row) {
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount()) {
        const int kol = std::max(0, currentIndex().column());
        const QModelIndex current = model_->index(row, kol);
        setCurrentIndex(current);
        // Right after the rows were read again their layout is still pending, so the view could
        // not scroll: laid out now, the current row is brought into view.
        if (isVisible()) {
            executeDelayedItemsLayout();
            scrollTo(current);
        }
    } else {
        clearSelection();
    }
    syncing_ = false;
}

void focusNewRow(QWidget* window, const DataSet* ds) {
    if (!window || !ds || !ds->active() || ds->currentRow() < 0) return;
    for (DBGrid* g : window->findChildren<DBGrid*>()) {
        if (g->readOnly() || !g->isVisible() || !g->dataSource() || g->dataSource()->dataSet() != ds) continue;
        const QHeaderView* h = g->horizontalHeader();
        QModelIndex first;
        for (int v = 0; v < h->count(); ++v) {
            const int c = h->logicalIndex(v);
            if (g->isColumnHidden(c)) continue;
            const QModelIndex cell = g->model()->index(ds->currentRow(), c);
            if (!first.isValid()) first = cell;
            if (cell.flags() & Qt::ItemIsEditable) {
                first = cell;
                break;
            }
        }
        if (!first.isValid()) return;
        g->setFocus(Qt::OtherFocusReason);
        g->setCurrentIndex(first);
        return;
    }
}

}  // namespace rpr::db
