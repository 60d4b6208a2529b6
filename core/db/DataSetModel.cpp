/*
 * Presents a DataSet, reached through a DataSource, as a Qt table model for grids, and spells out
 * default column titles from field names. setDataSource wires the source's signals: a change of
 * the whole content resets the model, a state or record change redraws the current row, a lookup
 * change redraws every cell, and a scroll re-emits currentRowChanged. Columns are rebuilt on each
 * reset, and rows are the records read so far, so a grid fills while the rest is still coming.
 * Cell reads never let an exception escape, and edits go through DataSource::edit and the field's
 * text setter.
 */
#include "core/db/DataSetModel.h"

#include <QHash>

#include "core/Wyjatki.h"
#include "core/db/FormatyWyswietlania.h"

namespace rpr::db {

namespace {

// Words of field names as a title spells them.
const QHash<QString, QString>& slowaTytulow() {
    // Keys are lower-case words, because CzytelnyTytul looks each word up lowercased; a value
    // replaces the whole word.
    static const QHash<QString, QString> slowa = {
        {QStringLiteral("ilosc"), QStringLiteral("ilość")},
        {QStringLiteral("raportow"), QStringLiteral("raportów")},
        {QStringLiteral("imie"), QStringLiteral("imię")},
        {QStringLiteral("wlasciciel"), QStringLiteral("właściciel")},
        {QStringLiteral("calosci"), QStringLiteral("całości")},
        {QStringLiteral("potw"), QStringLiteral("potwierdzenie")},
        {QStringLiteral("godz"), QStringLiteral("godzina")},
        {QStringLiteral("liczn"), QStringLiteral("licznika")},
        {QStringLiteral("instm"), QStringLiteral("przy instalacji")},
        {QStringLiteral("nast"), QStringLiteral("następny")},
        {QStringLiteral("ost"), QStringLiteral("ostatni")},
        {QStringLiteral("przegladu"), QStringLiteral("przeglądu")},
        {QStringLiteral("przeglad"), QStringLiteral("przegląd")},
        {QStringLiteral("sprzedaz"), QStringLiteral("sprzedaż")},
        {QStringLiteral("sprzedazy"), QStringLiteral("sprzedaży")},
        {QStringLiteral("uzytkownik"), QStringLiteral("użytkownik")},
        {QStringLiteral("nip"), QStringLiteral("NIP")},
        {QStringLiteral("regon"), QStringLiteral("REGON")},
        {QStringLiteral("pkwiu"), QStringLiteral("PKWiU")},
        {QStringLiteral("vat"), QStringLiteral("VAT")},
        {QStringLiteral("www"), QStringLiteral("WWW")},
        {QStringLiteral("id"), QStringLiteral("ID")},
    };
    return slowa;
}

}  // namespace

// Splits the name at each upper-case letter that follows one that is not, so a run of capitals
// stays one word. For example, "NrVAT" gives "Nr" and "VAT"; "nr" is not listed and its second
// letter is lower case, so it becomes "nr", "VAT" is listed, and the title is "Nr VAT".
QString CzytelnyTytul(const QString& pole) {
    // Only plain names in capitalised words ("KodProducenta", "NrDecyzji") are spelled out.
    if (pole.isEmpty() || !pole.at(0).isUpper()) return pole;
    QStringList slowa;
    QString slowo;
    for (const QChar c : pole) {
        // Any underscore, space or other sign means the name is not a plain one, and it is
        // returned unchanged.
        if (!c.isLetterOrNumber()) return pole;
        if (c.isUpper() && !slowo.isEmpty() && !slowo.back().isUpper()) {
            slowa << slowo;
            slowo.clear();
        }
        slowo += c;
    }
    slowa << slowo;
    QString tytul;
    for (const QString& s : std::as_const(slowa)) {
        const auto z = slowaTytulow().constFind(s.toLower());
        // A listed word takes the table's spelling, an unlisted word with an upper-case second
        // letter (an acronym) is kept as it is, and any other word is lowered.
        QString w = z != slowaTytulow().cend() ? *z : s.size() > 1 && s.at(1).isUpper() ? s : s.toLower();
        if (!tytul.isEmpty()) tytul += QLatin1Char(' ');
        tytul += w;
    }
    // Only the title's first letter is raised; the title is never empty here, because the name had
    // at least one word.
    tytul[0] = tytul[0].toUpper();
    return tytul;
}

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSource(DataSource* ds) {
    // Drops every connection from the old source to this model, so the old source no longer resets
    // or redraws it.
    if (src_) disconnect(src_, nullptr, this, nullptr);
    src_ = ds;
    if (src_) {
        connect(src_, &DataSource::dataSetChanged, this, &DataSetModel::reset);
        connect(src_, &DataSource::dataSetReplaced, this, &DataSetModel::reset);
        // Entering or leaving an edit can change what the current row shows, so only that row's
        // cells are redrawn.
        connect(src_, &DataSource::stateChanged, this, [this] {
            DataSet* d = dataSet();
            if (d && d->active() && d->currentRow() >= 0 && columnCount() > 0)
                Q_EMIT dataChanged(index(d->currentRow(), 0), index(d->currentRow(), columnCount() - 1));
        });
        connect(src_, &DataSource::recordChanged, this, [this](Field*) {
            DataSet* d = dataSet();
            // The check against rowCount keeps the emitted indexes inside the rows the model
            // reports.
            if (d && d->currentRow() >= 0 && d->currentRow() < rowCount() && columnCount() > 0)
                Q_EMIT dataChanged(index(d->currentRow(), 0), index(d->currentRow(), columnCount() - 1));
        });
        // Looked-up values followed their dataset's rows: every cell is drawn again.
        connect(src_, &DataSource::lookupsChanged, this, [this] {
            if (rowCount() > 0 && columnCount() > 0)
                Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        });
        connect(src_, &DataSource::scrolled, this, [this] {
            if (DataSet* d = dataSet()) Q_EMIT currentRowChanged(d->currentRow());
        });
    }
    // Resets at once so the columns and rows match the new source, or become empty when it is
    // null.
    reset();
}

void DataSetModel::setColumns(const QStringList& fieldNames) {
    names_ = fieldNames;
    reset();
}

void DataSetModel::rebuildColumns() {
    cols_.clear();
    DataSet* d = dataSet();
    // A missing or closed dataset leaves no columns.
    if (!d || !d->active()) return;
    // Without names, every visible field is a column, in field order; otherwise the named fields
    // are columns in the given order, and names the dataset lacks are skipped.
    if (names_.isEmpty()) {
        for (int i = 0; i < d->fieldCount(); ++i)
            if (d->field(i).visible) cols_.push_back(i);
    } else {
        for (const QString& n : names_)
            if (Field* f = d->findField(n)) cols_.push_back(f->index());
    }
}

void DataSetModel::reset() {
    beginResetModel();
    rebuildColumns();
    endResetModel();
    // Views learn the current row after the reset: -1 when the dataset is closed.
    if (DataSet* d = dataSet()) Q_EMIT currentRowChanged(d->active() ? d->currentRow() : -1);
}

Field* DataSetModel::fieldAt(int column) const {
    DataSet* d = dataSet();
    if (!d || column < 0 || column >= static_cast<int>(cols_.size())) return nullptr;
    return &d->field(cols_[column]);
}

int DataSetModel::columnOf(const QString& fieldName) const {
    // Compares without case, like findField; -1 means the field is not shown as a column.
    for (size_t i = 0; i < cols_.size(); ++i)
        if (fieldAt(static_cast<int>(i))->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    DataSet* d = dataSet();
    // Uses recordCountSoFar, not recordCount, so that asking for the row count never forces the
    // rest of the rows to be read.
    return d && d->active() ? d->recordCountSoFar() : 0;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(cols_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    // Views read cells while they paint: nothing may escape into the painting, and no box may
    // open inside it.
    try {
        return cellData(index, role);
    } catch (...) {
        reportLater(std::current_exception());
    }
    return {};
}

// Exceptions are keyed by their message text, and a text already in reported_ is not reported
// again. A non-standard exception gives empty text, so only the first one of those is reported.
// The report is queued so that its box opens after painting ends.
void DataSetModel::reportLater(std::exception_ptr failure) const {
    QString text;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
    }
    if (reported_.contains(text)) return;
    reported_.insert(text);
    QMetaObject::invokeMethod(const_cast<DataSetModel*>(this), [failure] { ObsluzWyjatek(failure); },
                              Qt::QueuedConnection);
}

QVariant DataSetModel::cellData(const QModelIndex& index, int role) const {
    DataSet* d = dataSet();
    Field* f = fieldAt(index.column());
    if (!d || !f || !index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
            // A Boolean cell shows no text; its check box comes from CheckStateRole.
            if (f->dataType() == FieldType::Boolean) return {};
            return d->rowDisplayText(index.row(), f->index());
        case Qt::EditRole: {
            // A date is edited in the form it is shown in, which the field reads back.
            if (index.row() != d->currentRow() || f->dataType() == FieldType::DateTime)
                return d->rowDisplayText(index.row(), f->index());
            return f->text();
        }
        case Qt::CheckStateRole:
            if (f->dataType() != FieldType::Boolean) return {};
            {
                const QVariant v = d->rowValue(index.row(), f->index());
                // Null or zero is unchecked; any other number is checked.
                return v.isNull() || v.toLongLong() == 0 ? Qt::Unchecked : Qt::Checked;
            }
        case Qt::TextAlignmentRole:
            switch (f->dataType()) {
                case FieldType::Integer:
                case FieldType::Float:
                // Numeric types are right-aligned; other types use the view's default alignment.
                case FieldType::Currency: return QVariant(Qt::AlignRight | Qt::AlignVCenter);
                default: return {};
            }
        default: return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (Field* f = fieldAt(section)) {
            // A title set by setColumnTitle (keyed by the lowercased field name) comes first, then
            // the field's displayLabel, then the spelled-out name.
            const auto t = titles_.constFind(f->fieldName().toLower());
            if (t != titles_.constEnd()) return *t;
            return f->displayLabel.isEmpty() ? CzytelnyTytul(f->fieldName()) : f->displayLabel;
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool DataSetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    Field* f = fieldAt(section);
    if (orientation != Qt::Horizontal || !f || (role != Qt::EditRole && role != Qt::DisplayRole)) return false;
    setColumnTitle(f->fieldName(), value.toString());
    return true;
}

void DataSetModel::setColumnTitle(const QString& fieldName, const QString& title) {
    const QString klucz = fieldName.toLower();
    const auto jest = titles_.constFind(klucz);
    // An equal title emits nothing, so views do not refit for it.
    if (jest != titles_.constEnd() && *jest == title) return;  // views refit on a change only
    titles_.insert(klucz, title);
    // The title is kept even for a field that is not a column, and it applies once that field is
    // shown.
    const int c = columnOf(fieldName);
    if (c >= 0) Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    Field* f = fieldAt(index.column());
    DataSet* d = dataSet();
    // A cell is editable only when the model, the dataset and the field all allow it; a Boolean
    // cell becomes checkable instead of editable.
    if (f && d && !readOnly_ && d->canModify() && f->canModify()) {
        fl |= f->dataType() == FieldType::Boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return fl;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    DataSet* d = dataSet();
    Field* f = fieldAt(index.column());
    if (!d || !f || readOnly_) return false;
    // A value the field refuses, or a refused post when moving to the row, is shown, not thrown
    // through the view.
    bool zapisane = false;
    const bool bezBledu = Bezpiecznie([&] {
        // Moves to the row first (view rows are 0-based, recNo is 1-based); leaving the previous
        // row may post it, and a refused post ends here.
        if (d->currentRow() != index.row()) d->setRecNo(index.row() + 1);
        // When the source will not enter editing, nothing is written and false is returned.
        if (!src_->edit()) return;
        try {
            if (role == Qt::CheckStateRole)
                f->setAsBoolean(value.toInt() == Qt::Checked);
            else
                f->setText(value.toString());
        } catch (const Wyjatek& e) {  // named by the column's title, not the field's name
            const QString tytul = headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
            throw Wyjatek(QString(e.tekst()).replace(QStringLiteral("\"%1\"").arg(f->label()),
                                                      QStringLiteral("\"%1\"").arg(tytul)));
        }
        zapisane = true;
    });
    // A failure was already shown by Bezpiecznie; it is only counted here, and the return value
    // says whether the value was stored.
    if (!bezBledu) ++refusals_;
    return zapisane;
}

}  // namespace rpr::db
