#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <vector>

// The rows a template reads. The report knows each source under the name the templates use.
namespace rpr::report {

class DataSource {
public:
    virtual ~DataSource() = default;

    virtual QStringList fieldNames() const = 0;
    // Field names compared without letter case.
    virtual bool hasField(const QString& name) const;

    virtual bool isOpen() const = 0;
    virtual void open() = 0;
    virtual void close() = 0;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // The current row's value (null when closed or at eof, or for an unknown field).
    virtual QVariant value(const QString& field) const = 0;

    // The current row, to come back to it (also after its master moved away and back).
    virtual QVariant bookmark() const = 0;
    virtual void gotoBookmark(const QVariant& bookmark) = 0;

    // Called once when a preparation that uses the source starts (after it is opened) and
    // once when it ends, before the source goes back to its row.
    virtual void reportStarted() {}
    virtual void reportFinished() {}
    // True when this source follows `other` (directly or through other sources), so `other`
    // must stand on its row before this one is put back on its own.
    virtual bool follows(const DataSource* other) const;
};

// Rows held in memory. A detail linked to a master follows the master's current row the
// way the data layer's datasets do: whenever the master moves, the detail shows the rows
// whose link field equals the master's and stands on the first of them.
class MemoryDataSource : public DataSource {
public:
    explicit MemoryDataSource(QStringList fields, std::vector<QVariantList> rows = {});
    ~MemoryDataSource() override;

    void addRow(const QVariantList& row);
    void linkToMaster(MemoryDataSource* master, const QString& masterField,
                      const QString& detailField);
    // Places the current row on the n-th visible row (0-based).
    void setCurrentRow(int n);
    int currentRow() const { return pos_; }
    int rowCount() const { return int(view_.size()); }
    int openCount() const { return opens_; }
    int closeCount() const { return closes_; }

    QStringList fieldNames() const override { return fields_; }
    bool isOpen() const override { return open_; }
    void open() override;
    void close() override;
    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& field) const override;
    QVariant bookmark() const override;
    void gotoBookmark(const QVariant& bookmark) override;
    bool follows(const DataSource* other) const override;

private:
    int fieldIndex(const QString& name) const;
    void rebuildView();
    void moved(int oldRow);

    QStringList fields_;
    std::vector<QVariantList> rows_;
    std::vector<int> view_;  // indexes into rows_
    int pos_ = 0;            // index into view_
    bool open_ = false;
    int opens_ = 0;
    int closes_ = 0;
    MemoryDataSource* master_ = nullptr;
    QString masterField_;
    QString detailField_;
    std::vector<MemoryDataSource*> details_;
};

}  // namespace rpr::report
