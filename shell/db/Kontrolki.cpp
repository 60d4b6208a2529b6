#include "shell/db/Kontrolki.h"

#include <algorithm>

#include <QHeaderView>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/db/Wartosc.h"

namespace rpr::db {

// --- FieldLink ----------------------------------------------------------------------------

FieldLink::FieldLink(QWidget* control) : QObject(control), control_(control) {}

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
    // ("Kasa zlikwidowana" for a status 2).
    const bool display = f && (f->dataType() == FieldType::DateTime || !link_.canEdit());
    const QString t = !f ? QString() : display ? f->displayText() : f->text();
    if (text() != t) setText(t);
    setMaxLength(f && f->size() > 0 ? f->size() : 32767);
    setReadOnly(!f || !link_.canEdit());
}

void DBEdit::updateRecord() {
    if (!dirty_) return;
    Field* f = link_.field();
    if (!f || !link_.editing()) return;
    dirty_ = false;
    const QString t = text();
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

void DBEdit::focusOutEvent(QFocusEvent* e) {
    if (!Bezpiecznie([this] { updateRecord(); })) {
        loadValue();
    }
    QLineEdit::focusOutEvent(e);
}

void DBEdit::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    if (inputMask().isEmpty() || hasSelectedText() || e->button() != Qt::LeftButton) return;
    const qsizetype sep = inputMask().lastIndexOf(QLatin1Char(';'));
    const QChar blank = sep >= 0 && sep + 1 < inputMask().size() ? inputMask().at(sep + 1) : QLatin1Char(' ');
    const QString shown = displayText();
    const qsizetype first = shown.indexOf(blank);
    if (first >= 0 && cursorPosition() > first) setCursorPosition(static_cast<int>(first));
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

// --- DBGrid -------------------------------------------------------------------------------

namespace {

// The widths of a grid's columns until the user or a stored layout sizes them: as wide as the
// title and the text of the first rows, up to a limit. Such a column widens again when new rows
// need it; a column the user resized is left alone.
class ColumnWidths : public QObject {
public:
    static constexpr int kMeasuredRows = 40;
    static constexpr int kWidest = 320;

    ColumnWidths(QTableView* grid, DataSetModel* model) : QObject(grid), grid_(grid), model_(model) {
        setObjectName(QStringLiteral("ColumnWidths"));
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int) {
            if (fitting_) return;
            if (const Field* f = model_->fieldAt(c)) own_.remove(f->fieldName().toLower());
        });
    }

    void fit() {
        QHeaderView* h = grid_->horizontalHeader();
        fitting_ = true;
        for (int c = 0; c < h->count(); ++c) {
            const Field* f = model_->fieldAt(c);
            if (!f || grid_->isColumnHidden(c)) continue;
            const QString key = f->fieldName().toLower();
            if (!own_.contains(key) && h->sectionSize(c) != h->defaultSectionSize()) continue;
            const int want = std::max(titleWidth(c), std::min(contentWidth(c, *f), kWidest));
            if (!own_.contains(key))
                h->resizeSection(c, want);
            else if (want > h->sectionSize(c))
                h->resizeSection(c, want);
            own_.insert(key);
        }
        fitting_ = false;
    }

private:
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

    int contentWidth(int column, const Field& f) const {
        const int margin = 2 * (grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 1) + 4;
        if (f.dataType() == FieldType::Boolean)
            return grid_->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, grid_) + margin;
        const QFontMetrics fm = grid_->fontMetrics();
        int widest = 0;
        const auto measure = [&](int from, int to) {
            for (int r = from; r < to; ++r)
                widest = std::max(widest, fm.horizontalAdvance(model_->index(r, column).data(Qt::DisplayRole).toString()));
        };
        const int rows = model_->rowCount();
        measure(0, std::min(rows, kMeasuredRows));
        // A list positioned further down (on its last row) shows first the rows up to its current one.
        const DataSet* d = model_->dataSet();
        const int current = d && d->active() ? d->currentRow() : -1;
        if (current >= kMeasuredRows && current < rows)
            measure(std::max(kMeasuredRows, current + 1 - kMeasuredRows), current + 1);
        return widest + margin;
    }

    QTableView* grid_;
    DataSetModel* model_;
    QSet<QString> own_;  // fields whose width the grid set itself
    QHash<QString, int> titleWidths_;
    bool fitting_ = false;
};

}  // namespace

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new DataSetModel(this)) {
    setModel(model_);
    new ColumnWidths(this, model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(model_, &DataSetModel::currentRowChanged, this, &DBGrid::syncFromDataSet);
    connect(model_, &QAbstractItemModel::modelReset, this, &DBGrid::fitTitles);
    connect(model_, &QAbstractItemModel::headerDataChanged, this, &DBGrid::fitTitles);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (syncing_ || !current.isValid()) return;
                DataSet* d = model_->dataSet();
                if (!d || !d->active() || d->currentRow() == current.row()) return;
                if (!Bezpiecznie([&] { d->setRecNo(current.row() + 1); })) syncFromDataSet(d->currentRow());
            });
}

void DBGrid::setDataSource(DataSource* ds) { model_->setDataSource(ds); }

void DBGrid::fitTitles() {
    if (auto* w = findChild<QObject*>(QStringLiteral("ColumnWidths"), Qt::FindDirectChildrenOnly))
        static_cast<ColumnWidths*>(w)->fit();
}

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

}  // namespace rpr::db
