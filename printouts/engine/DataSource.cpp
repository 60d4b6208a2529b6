/*
 * Gives the base DataSource defaults and an in-memory source that can follow a master.
 * MemoryDataSource keeps every row in rows_ and a view_ of the indexes that pass the master link;
 * pos_ indexes view_. Every move records the raw row it left and calls moved(). When the current
 * raw row changed, moved() rebuilds each detail's view, which in turn moves those details, so a
 * whole chain follows. Masters and details hold raw pointers to each other, and the destructor
 * unlinks both directions.
 */
#include "printouts/engine/DataSource.h"

#include <algorithm>

namespace rpr::report {

// Scans the whole name list with a case-insensitive match; DataSetSource answers this through the
// dataset's own field lookup instead.
bool DataSource::hasField(const QString& name) const {
    return fieldNames().contains(name, Qt::CaseInsensitive);
}

// By default a source depends on no other, so the order of putting sources back does not matter
// for it.
bool DataSource::follows(const DataSource*) const {
    return false;
}

MemoryDataSource::MemoryDataSource(QStringList fields, std::vector<QVariantList> rows)
    : fields_(std::move(fields)), rows_(std::move(rows)) {
    // With no master yet, every row is in the view.
    rebuildView();
}

MemoryDataSource::~MemoryDataSource() {
    // Removes this source from its master's list, so the master never calls rebuildView on a
    // destroyed object.
    if (master_) std::erase(master_->details_, this);
    // Details become unlinked; their current view stays as it is until they are next rebuilt.
    for (MemoryDataSource* d : details_) d->master_ = nullptr;
}

void MemoryDataSource::addRow(const QVariantList& row) {
    rows_.push_back(row);
    // Rebuilding puts the current row back on the first visible row, so adding a row also moves
    // the source.
    rebuildView();
}

void MemoryDataSource::linkToMaster(MemoryDataSource* master, const QString& masterField,
                                    const QString& detailField) {
    master_ = master;
    masterField_ = masterField;
    detailField_ = detailField;
    // Registering with the master makes the master's moves rebuild this view; the rebuild below
    // filters at once on the master's current row.
    master->details_.push_back(this);
    rebuildView();
}

// Linear, case-insensitive search; -1 for an unknown name.
int MemoryDataSource::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void MemoryDataSource::rebuildView() {
    // The old raw row is captured before the view is cleared, so moved() can tell whether this
    // source's own details must follow.
    const int old = bookmark().toInt();
    view_.clear();
    const int link = master_ ? fieldIndex(detailField_) : -1;
    // A master that is closed or at eof gives an invalid key, which leaves the detail with no
    // rows. So does a link field the detail does not have. Example: master on a row whose Id is 5,
    // detail link field MasterId: the view keeps the indexes of the rows whose MasterId equals 5.
    const QVariant key = master_ ? master_->value(masterField_) : QVariant();
    for (int i = 0; i < int(rows_.size()); ++i) {
        if (master_ && (!key.isValid() || link < 0 || rows_[i].value(link) != key)) continue;
        view_.push_back(i);
    }
    // Like the data layer's datasets, a detail always lands on its first row after its master
    // moves.
    pos_ = 0;
    moved(old);
}

void MemoryDataSource::moved(int oldRow) {
    // -1 when closed or past the end, the same value bookmark() gives there, so old and new
    // positions compare on one scale.
    const int now = (open_ && pos_ < int(view_.size())) ? view_[pos_] : -1;
    // Details are rebuilt only when the raw row really changed, so their own positions survive
    // moves that end on the same row.
    if (now == oldRow) return;
    for (MemoryDataSource* d : details_) d->rebuildView();
}

void MemoryDataSource::setCurrentRow(int n) {
    const int old = bookmark().toInt();
    // n may equal the row count, which places the source past the end (eof).
    pos_ = std::clamp(n, 0, int(view_.size()));
    moved(old);
}

void MemoryDataSource::open() {
    if (open_) return;
    open_ = true;
    // Counts only real openings, since a second open() returns above.
    ++opens_;
    pos_ = 0;
    // Passing -1 makes details rebuild as soon as the source opens onto a row; an empty view gives
    // -1 again and leaves them alone.
    moved(-1);
}

void MemoryDataSource::close() {
    if (!open_) return;
    // Taken while still open, so after closing (now -1) the details see a change and empty
    // themselves.
    const int old = bookmark().toInt();
    open_ = false;
    ++closes_;
    moved(old);
}

void MemoryDataSource::first() {
    const int old = bookmark().toInt();
    pos_ = 0;
    moved(old);
}

void MemoryDataSource::next() {
    // A no-op at eof keeps pos_ from ever passing the view's size.
    if (eof()) return;
    const int old = bookmark().toInt();
    ++pos_;
    moved(old);
}

bool MemoryDataSource::eof() const {
    // A closed source counts as past the end.
    return !open_ || pos_ >= int(view_.size());
}

QVariant MemoryDataSource::value(const QString& field) const {
    if (eof()) return {};
    const int i = fieldIndex(field);
    if (i < 0) return {};
    // A row shorter than the field list gives a null value for the missing cells, since
    // QVariantList::value returns a default past its end.
    return rows_[view_[pos_]].value(i);
}

QVariant MemoryDataSource::bookmark() const {
    // The bookmark is the raw index into rows_, not the position in the view. It therefore stays
    // meaningful after the view is rebuilt, as long as that row is still visible.
    return eof() ? -1 : view_[pos_];
}

void MemoryDataSource::gotoBookmark(const QVariant& bookmark) {
    const int old = this->bookmark().toInt();
    const int row = bookmark.toInt();
    // A row no longer in the view (its master moved elsewhere), or the -1 of an eof bookmark, puts
    // the source past the end.
    const auto it = std::find(view_.begin(), view_.end(), row);
    pos_ = it == view_.end() ? int(view_.size()) : int(it - view_.begin());
    moved(old);
}

bool MemoryDataSource::follows(const DataSource* other) const {
    // Walks up the master chain, so a detail of a detail also follows the top master.
    for (const MemoryDataSource* m = master_; m; m = m->master_)
        if (m == other) return true;
    return false;
}

}  // namespace rpr::report
