#include "printouts/engine/DataSetSource.h"

#include "core/db/DataSource.h"
#include "core/db/Waluta.h"

namespace rpr::report {

namespace {

// Guards against a master chain that loops back on itself.
constexpr int kMaxMasterDepth = 16;

db::DataSet* masterOf(const db::DataSet* ds) {
    const db::DataSource* s = ds ? ds->masterSource() : nullptr;
    return s ? s->dataSet() : nullptr;
}

bool sameValue(const QVariant& a, const QVariant& b) {
    const bool na = !a.isValid() || a.isNull();
    const bool nb = !b.isValid() || b.isNull();
    if (na || nb) return na && nb;
    return a == b;
}

// `names`: the detail's parameter names when the caller knows them.
bool follow(db::DataSet& detail, int depth, const QStringList* names = nullptr) {
    db::DataSet* master = masterOf(&detail);
    if (!master || !detail.active() || depth > kMaxMasterDepth) return false;
    bool changed = follow(*master, depth + 1);
    if (!master->active()) return changed;
    // The parameters the data layer fills from the master's fields of the same name.
    for (const QString& p : names ? *names : detail.parameterNames()) {
        const db::Field* f = master->findField(p);
        if (f && !sameValue(detail.parameter(p), f->rawValue())) {
            detail.requery();
            return true;
        }
    }
    return changed;
}

}  // namespace

bool followMasterRow(db::DataSet& detail) {
    return follow(detail, 0);
}

DataSetSource::DataSetSource(db::DataSet* dataSet) : ds_(dataSet) {}

DataSetSource::~DataSetSource() {
    try {
        reportFinished();
    } catch (...) {
    }
}

QVariant DataSetSource::reportValue(const QVariant& v) {
    if (v.typeId() == qMetaTypeId<db::Currency>()) return v.value<db::Currency>().toDouble();
    return v;
}

void DataSetSource::followMaster() const {
    if (!ds_ || !masterOf(ds_)) return;
    // Values are read often: the parameter names are worked out once per SQL text.
    if (ds_->commandText() != sql_) {
        sql_ = ds_->commandText();
        parameters_ = ds_->parameterNames();
    }
    follow(*ds_, 0, &parameters_);
}

QStringList DataSetSource::fieldNames() const {
    QStringList out;
    if (!ds_) return out;
    for (int i = 0; i < ds_->fieldCount(); ++i) out << ds_->field(i).fieldName();
    return out;
}

bool DataSetSource::hasField(const QString& name) const {
    return ds_ && ds_->findField(name) != nullptr;
}

bool DataSetSource::isOpen() const {
    return ds_ && ds_->active();
}

void DataSetSource::open() {
    if (ds_) ds_->open();
}

void DataSetSource::close() {
    if (ds_) ds_->close();
}

void DataSetSource::first() {
    if (!isOpen()) return;
    followMaster();
    ds_->first();
    pastEnd_ = false;
}

void DataSetSource::next() {
    if (!isOpen()) return;
    followMaster();
    if (!ds_->eof()) ds_->next();
    pastEnd_ = ds_->eof();
}

// The data layer also flags its end after last(), while it stands on the last row: that row is
// still current for the report until the report itself steps past it.
bool DataSetSource::eof() const {
    if (!isOpen()) return true;
    followMaster();
    return ds_->isEmpty() || (ds_->eof() && pastEnd_);
}

QVariant DataSetSource::value(const QString& field) const {
    if (eof()) return {};
    const db::Field* f = ds_->findField(field);
    return f ? reportValue(f->value()) : QVariant();
}

// A bookmark is the row's id and key, and its number for datasets whose rows have no key
// (their row ids change when the rows are read again). Past the end it is null.
QVariant DataSetSource::bookmark() const {
    if (eof()) return {};
    const db::Bookmark b = ds_->bookmark();
    return QVariantList{QVariant::fromValue(b.rowId), b.key, ds_->recNo()};
}

void DataSetSource::gotoBookmark(const QVariant& bookmark) {
    if (!isOpen()) return;
    followMaster();
    const QVariantList parts = bookmark.toList();
    pastEnd_ = false;
    if (parts.size() == 3) {
        const db::Bookmark b{parts[0].toULongLong(), parts[1]};
        if (ds_->bookmarkValid(b)) {
            ds_->gotoBookmark(b);
            return;
        }
        const int recNo = parts[2].toInt();
        if (b.key.isNull() && recNo >= 1 && recNo <= ds_->recordCount()) {
            ds_->setRecNo(recNo);
            return;
        }
    }
    // Past the end: the data layer's last() leaves the dataset at its end.
    if (!ds_->isEmpty()) ds_->last();
    pastEnd_ = true;
}

void DataSetSource::reportStarted() {
    pastEnd_ = false;
    if (!ds_) return;
    ds_->disableControls();
    ++disabled_;
}

void DataSetSource::reportFinished() {
    while (disabled_ > 0) {
        --disabled_;
        if (ds_) ds_->enableControls();
    }
}

bool DataSetSource::follows(const DataSource* other) const {
    const auto* o = dynamic_cast<const DataSetSource*>(other);
    if (!o || !o->ds_ || !ds_) return false;
    int depth = 0;
    for (db::DataSet* m = masterOf(ds_); m && depth <= kMaxMasterDepth; m = masterOf(m), ++depth)
        if (m == o->ds_) return true;
    return false;
}

}  // namespace rpr::report
