#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <memory_resource>
#include <vector>

#include "core/db/Connection.h"
#include "core/db/Field.h"

class QTimer;

namespace rpr::db {

class DataSource;
class Filtr;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
enum class LockType { Optimistic, BatchOptimistic };
enum class UpdateCriteria { Key = 0, AllCols = 1, UpdCols = 2, TimeStamp = 3 };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

// A position that survives filtering and sorting; after a requery it finds the row by its key.
struct Bookmark {
    quint64 rowId = 0;
    QVariant key;
    bool isNull() const { return rowId == 0 && !key.isValid(); }
};

// A client-side dataset over one SQL text: all rows are read at open (or, for a large list, the
// first screen at open and the rest right after), then browsed, filtered, sorted, edited and
// written back to one table by its key.
class DataSet : public QObject {
    Q_OBJECT
public:
    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // --- Source
    void setConnection(Connection* c);
    Connection* connection() const { return conn_; }
    void setCommandText(const QString& sql);
    const QString& commandText() const { return sql_; }
    void setParameter(const QString& name, const QVariant& value);
    QVariant parameter(const QString& name) const;
    Params& parameters() { return params_; }
    // Names of the parameters in the SQL text, in order of first use.
    QStringList parameterNames() const;

    // --- Field definitions (before open)
    void setFieldType(const QString& name, FieldType type, int size = 0);
    Field& addCalculatedField(const QString& name, FieldType type, int size = 0);
    Field& addLookupField(const QString& name, FieldType type, DataSet* lookup,
                          const QString& keyFields, const QString& lookupKeyFields,
                          const QString& resultField);
    // A calculated field holding the record's position in the view (1-based, none while the
    // record is being inserted); read when asked, so it follows sorting, filtering and deletes.
    Field& addRecNoField(const QString& name);
    // Settings applied to a field each time the dataset opens (labels, formats, events...).
    void onFieldCreated(const QString& name, std::function<void(Field&)> setup);

    // --- Open and close
    void open();
    void close();
    bool active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool a) { a ? open() : close(); }
    // Runs the SQL again and moves to the first record; a closed dataset opens.
    virtual void requery();
    // Without reading the held rows again, for a statement whose condition selects by these
    // parameters: the rows the statement gives with `values` in place of the parameters of those
    // names (the dataset keeps its own) are added to the rows held; then, as after a requery, the
    // view is rebuilt and the first record is current.
    void appendRows(const Params& values);
    // Keeps only the rows whose `field` holds one of `values` (as read from the database); then
    // as after a requery.
    void keepRows(const QString& field, const QVariantList& values);
    // Whether the statement gives any row, with `values` in place of the parameters of those names
    // (the dataset keeps its own); nothing is read into the dataset, open or closed.
    bool anyRow(const Params& values = {});

    // --- Reading in steps
    // With n > 0, open() and requery() first read the n rows that come first by the sort (the
    // statement ordered by the sort's fields) and the others while the program waits for input;
    // whatever needs the other rows (the count, a move past the first rows, a search, a filter,
    // another sort, an edit, a write on the connection) reads them first. Unsorted or filtered
    // datasets, and sorts by calculated fields, read all rows at once. 0 (the default): all at once.
    void setFirstRows(int n) { firstRows_ = n; }
    bool allRowsRead() const { return !rest_; }
    // Reads the rows still to come now; the view is then as if all had been read at open.
    void readRest();
    // The records of the view read so far: the grid's rows while the rest is still coming.
    int recordCountSoFar() const;
    // Reads the rows in steps while the event loop is idle, the dataset still closed, and opens it
    // with them once all are in, as open() would (or reading them again when something was written
    // to the file meanwhile). Opening it sooner reads the rest at once. Nothing when it is open.
    void openWhenRead();

    // --- Readings kept while closed
    // With n > 0, close() keeps the rows of up to n last readings (all rows read, none changed
    // in memory); open() with the same statement and parameter values takes them back instead of
    // reading again, as long as nothing has been written to the file since they were read
    // (Connection::changeStamp). 0 (the default): close() lets the rows go; kept ones go now.
    void setKeptReadings(int n);

    // --- Navigation
    // Reads the rows still to come first.
    int recordCount() const;
    int recNo() const;  // 1-based; 0 when there is no current record
    void setRecNo(int n);
    // The first rows are there whenever any are: no need to wait for the rest.
    bool isEmpty() const { return recordCountSoFar() == 0; }
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);

    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark& b) const;
    void gotoBookmark(const Bookmark& b);

    // Fields are ";"-separated; values a single value or a QVariantList.
    bool locate(const QString& keyFields, const QVariant& values, LocateOptions options = {});
    QVariant lookup(const QString& keyFields, const QVariant& values, const QString& resultField);

    // --- Fields
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int i) { return *fields_[i]; }
    const Field& field(int i) const { return *fields_[i]; }
    Field& fieldByName(const QString& name);
    Field* findField(const QString& name) const;
    QVariant fieldValue(const QString& name) { return fieldByName(name).value(); }

    // --- Editing
    DataSetState state() const { return state_; }
    bool editing() const { return state_ == DataSetState::Edit || state_ == DataSetState::Insert; }
    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void checkBrowseMode();
    bool modified() const { return modified_; }
    bool canModify() const { return !readOnly_; }
    bool readOnly_ = false;

    // A field whose value cannot be set: read-only, calculated, or read from another table than
    // the one posts write to (a joined column).
    bool fieldReadOnly(const Field& f);
    // The table of a joined field (empty when the field is not joined).
    QString joinedTableOf(const Field& f);

    // --- Writing back
    QString uniqueTable() const { return uniqueTable_; }
    void setUniqueTable(const QString& t);
    UpdateCriteria updateCriteria() const { return criteria_; }
    void setUpdateCriteria(UpdateCriteria c);
    LockType lockType = LockType::Optimistic;
    // The base table and key column that posts write to (throws when there is none).
    QString writeTable();
    QString keyColumn();

    // --- Cached updates (LockType::BatchOptimistic)
    UpdateStatus updateStatus() const;
    bool hasPendingChanges() const;
    // Which cached rows a batch write or cancel touches: all, or only the current row (the
    // other rows keep their pending changes).
    enum class BatchScope { All, Current };
    void updateBatch(BatchScope scope = BatchScope::All);
    void cancelBatch(BatchScope scope = BatchScope::All);

    // --- Filter and sort
    void setFilter(const QString& filter);
    const QString& filter() const { return filterText_; }
    void setFiltered(bool f);
    bool filtered() const { return filtered_; }
    std::function<bool(DataSet&)> onFilterRecord;
    void setSort(const QString& sort);
    const QString& sort() const { return sortText_; }

    // --- Master-detail by parameters
    void setMasterSource(DataSource* master);
    DataSource* masterSource() const { return master_; }
    // Detail field filled from a master field on insert (found from "Column = :Param" when not
    // set).
    void setMasterLink(const QString& detailField, const QString& masterField);

    // --- Controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }

    int tag = 0;

    // --- Events, in the toolkit's order.
    std::function<void(DataSet&)> beforeOpen, afterOpen, beforeClose, afterClose;
    std::function<void(DataSet&)> beforeInsert, afterInsert, onNewRecord;
    std::function<void(DataSet&)> beforeEdit, afterEdit;
    std::function<void(DataSet&)> beforePost, afterPost;
    std::function<void(DataSet&)> beforeCancel, afterCancel;
    std::function<void(DataSet&)> beforeDelete, afterDelete;
    std::function<void(DataSet&)> beforeScroll, afterScroll;
    std::function<void(DataSet&)> onCalcFields;
    // Runs right before a row's DELETE is written (at once, or by updateBatch for a cached
    // delete), inside the same transaction; the fields read the deleted row. Throwing keeps it.
    std::function<void(DataSet&)> onWriteDelete;

    // Read-only access for grids: the value of field `f` in view row `row` (0-based).
    QVariant rowValue(int row, int f);
    QString rowDisplayText(int row, int f);
    // The same with the field's edit text (Field::text) instead of its display text.
    QString rowText(int row, int f);
    // The value of a field as read from the database (before cached or current edits).
    QVariant oldValueOf(int f) const;
    int currentRow() const { return cur_; }
    UpdateStatus rowStatus(int row) const;

    // Called by the connection after a rollback of a transaction this dataset wrote in.
    virtual void afterRollback();
    // Called by the connection when a transaction level holding this dataset's batch write is
    // rolled back: the cache is as it was before the batch (pending rows and statuses, new rows
    // without the keys the rolled-back INSERTs gave them). Without a kept cache: afterRollback.
    void restoreBatch();
    // The transaction holding the batch committed: the kept cache goes.
    void forgetBatch();

Q_SIGNALS:
    void stateChanged();
    void dataSetChanged();                      // rows, order or the whole content changed
    void recordChanged(rpr::db::Field* field);  // a value of the current record (nullptr: all)
    void scrolled();                            // another record became current
    void updateDataRequested();                 // controls write their pending text now
    void lookupsChanged();  // rows of a looked-up dataset changed: every row's values may differ

protected:
    // The table posts will write to as far as it is known before a post (empty: not named).
    virtual QString intendedUniqueTable() const { return uniqueTable_; }
    // Hooks of derived classes.
    virtual void doBeforeOpen();
    virtual void doBeforePost();
    virtual void doBeforeDelete();
    virtual void doMasterChanged();

private:
    friend class Field;
    struct Row;
    struct FieldDef;
    class NaWierszu;

    QVariant* activeBuffer();
    const QVariant* activeBuffer() const;
    void setFieldValue(Field& f, const QVariant& stored);
    // Binds the parameters, those named in `instead` from it.
    void bindParams(Statement& st, const Params* instead = nullptr);
    void checkCanModify() const;
    std::vector<int> writeColumns(const QString& table) const;
    // Reads the rows; with `mayTakeKept` a kept reading of the same values is taken instead.
    void fetch(bool mayTakeKept = false);
    // Appends the statement's rows (its columns are the fields') to `into`; given a time in
    // nanoseconds, stops when it is up. True when the statement has no more rows.
    bool readRows(Statement& st, std::vector<Row*>& into, qint64 budgetNs = 0);
    // Reads the first rows by the sort when reading in steps; false: read all rows instead.
    bool readFirstRows();
    struct Rest;
    std::unique_ptr<Rest> rest_;
    // The steps' own helpers (DataSet.cpp).
    class InSteps;
    // Reads the rest of a reading begun by openWhenRead, keeps it and opens the dataset with it.
    void finishWhenRead();
    quint64 viewVersion_ = ~0ull;  // version_ right after the view was last built (and sorted)
    int firstRows_ = 0;
    QTimer* restTimer_ = nullptr;  // a step of the rest each time the event loop is idle
    void readSomeRows();
    // Stops the steps and hands over what they read.
    std::unique_ptr<Rest> endSteps();
    void takeRest(std::vector<Row*> rows);
    void dropRest();
    void buildFields(void* stmt);
    // A reading kept by close(), and what it was read with.
    struct KeptReading;
    std::vector<std::unique_ptr<KeptReading>> kept_;
    int keptReadings_ = 0;
    QVariantList readParams_;  // the parameter values of the rows held, when readings are kept
    Connection::ChangeStamp readStamp_;
    std::vector<Row*> keptOrder_;  // the rows taken back in the view's order (empty: none)
    QVariantList boundValues() const;
    void keepReading();
    // Takes back a kept reading of the statement's values when nothing was written since.
    bool takeKeptReading();
    void dropKeptReading(KeptReading& k);
    void rebuildView(Row* keep);
    void applyFilterAndSort();
    bool rowVisible(Row* r);
    void ensureCalc(Row* r) const;
    void calcRecord(QVariant* buf, const Row* r = nullptr) const;
    void computeLookups(QVariant* buf) const;
    void moveTo(int index, bool withEvents);
    void setState(DataSetState s);
    void notifyDataSet();
    void notifyRecord(Field* f);
    void notifyScroll();
    void beginInsert(bool append);
    void writeRow(QVariant* values, const QVariant* before);
    void deleteRow(Row* r);
    void resync(QVariant* values);
    QVariant keyOf(const Row* r) const;
    // The key field's index, worked out once per fetch (-1: none).
    int keyFieldIndex();
    int findKeyField();
    int keyIdx_ = -2;  // -2: not worked out since the last fetch
    void refreshMasterParams();
    void masterRecordChanged(rpr::db::Field* f);
    int fieldIndex(const QString& name) const;
    // The fields by their case-folded names (the first field of a name), worked out when asked
    // after the fields changed.
    mutable QHash<QString, int> fieldIndexes_;
    mutable bool fieldIndexesValid_ = false;
    // The stored row whose values the fields read one by one (nullptr: a buffer is read).
    Row* rowBeingRead() const;
    std::vector<int> fieldList(const QString& names) const;
    bool rowMatches(const Row* r, const std::vector<int>& idx, const QVariantList& vals,
                    LocateOptions o);
    void clearRows();
    void checkActive() const;
    // Position in the view of the record whose values are being read (0: none or inserting).
    int recNoOfBuffer() const;

    Connection* conn_ = nullptr;
    QString sql_;
    Params params_;
    DataSetState state_ = DataSetState::Inactive;
    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<FieldDef> defs_;
    // Rows and their values live in one arena per fetch, released when the rows go.
    std::unique_ptr<std::pmr::monotonic_buffer_resource> arena_;
    std::vector<Row*> rows_;
    Row* newRow();
    void destroyRow(Row* r);
    std::vector<Row*> view_;
    int cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    std::vector<QVariant> editBuf_;
    Row* editRow_ = nullptr;  // the row being edited or inserted
    bool modified_ = false;
    mutable QVariant* tempBuf_ = nullptr;  // the record read during calc/filter/display
    mutable const Row* tempRow_ = nullptr;  // the stored row it was read from, if any
    // A stored row's values read out as variants, kept until the row changes: one for the rows
    // read while calculating, filtering and displaying, one for the current row.
    struct OdczytanyWiersz {
        const Row* row = nullptr;
        quint64 id = 0;
        quint32 wersja = 0;
        bool zajety = false;
        std::vector<QVariant> v;
    };
    mutable OdczytanyWiersz odczyt_, biezacy_;
    std::vector<QVariant> filtrBuf_;  // the values a filter reads
    QVariant* odczytaj(OdczytanyWiersz& o, const Row* r) const;
    void zapomnijOdczyty() const;
    mutable bool inCalc_ = false;
    int dataFieldCount_ = 0;
    bool hasCalc_ = false;
    QString uniqueTable_;
    QString appliedUniqueTable_;
    UpdateCriteria criteria_ = UpdateCriteria::UpdCols;
    QString writeTable_;
    QString keyColumn_;
    QString filterText_;
    bool filtered_ = false;
    std::unique_ptr<Filtr> filtr_;
    QString sortText_;
    struct SortKey {
        int field;
        bool desc;
    };
    std::vector<SortKey> sortKeys_;
    std::vector<SortKey> kluczeSortowania(const QString& sort) const;
    DataSource* master_ = nullptr;
    std::vector<std::pair<QString, QString>> masterLinks_;
    int disabled_ = 0;
    bool pendingDataSet_ = false;
    bool pendingScroll_ = false;
    bool inScrollEvents_ = false;
    quint64 version_ = 0;  // changes whenever the rows change (lookup caches)
    quint64 contentVersion_ = 0;  // changes when rows are read, written or go (not sort, filter)
    // The datasets the lookup fields read, with the content each had when last seen: a change
    // of their rows recomputes this dataset's looked-up values.
    std::vector<std::pair<QPointer<DataSet>, quint64>> lookupSources_;
    void lookupSourceChanged();
    mutable struct LookupCache {
        quint64 version = ~0ull;
        QString keys;
        QHash<QString, Row*> map;
    } lookupCache_;
    // The pending rows as they stood before a batch written inside a transaction (see
    // restoreBatch); the unchanged rows are not touched by a batch.
    struct CachedRow {
        quint64 id;
        size_t index;  // place in rows_
        UpdateStatus status;
        std::vector<QVariant> values;
        std::unique_ptr<std::vector<QVariant>> orig;
    };
    struct BatchCopy {
        std::vector<CachedRow> rows;
        quint64 currentId = 0;
    };
    std::unique_ptr<BatchCopy> batchCopy_;
    void keepBatchCopy();
};

// A variant whose text owns its characters (fetched texts point into the dataset's arena).
QVariant WlasnaKopia(const QVariant& v);

}  // namespace rpr::db
