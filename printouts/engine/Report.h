#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "printouts/engine/DataSource.h"
#include "printouts/engine/PageModel.h"
#include "printouts/engine/Template.h"

// The report: a template, the data sources and variables it reads, and its preparation
// into pages.
namespace rpr::report {

struct SourceOptions {
    // Called for every source the template uses when preparation starts, before the engine
    // opens a source that is closed.
    std::function<void()> beforeOpen;
    // The engine closes the source when preparation ends...
    bool closeAfterReport = false;
    // ...and then calls this.
    std::function<void()> afterClose;
};

// How the report goes to the printer.
struct PrintOptions {
    bool showDialog = true;  // the print dialog first (printer, copies, pages)
    QString printerName;     // empty: the default printer
    QString outputFileName;  // not empty: a PDF file takes the place of the printer
    int copies = 1;
    bool collate = true;
};

struct LoadResult {
    bool ok = false;
    QString error;  // why the file was refused
    // Data sources and fields the template reads that the report did not provide when the
    // template was loaded (sources may still be added before preparation).
    QStringList unknownNames;
};

struct PrepareResult {
    bool ok = false;
    QString error;
    PreparedReport report;
    // Data sources and fields the template reads that nobody provided when preparation started.
    QStringList unknownNames;
};

class Report {
public:
    // Answers a name that is not a report variable; an invalid QVariant means unknown (null).
    using ValueCallback = std::function<QVariant(const QString& name)>;

    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // --- Template
    // A refused file leaves the loaded template unchanged.
    LoadResult loadFile(const QString& path);
    LoadResult loadData(const QByteArray& data);
    void setTemplate(Template t);
    const Template& tmpl() const { return tmpl_; }
    Template& tmpl() { return tmpl_; }
    const QString& fileName() const { return fileName_; }
    bool saveFile(const QString& path, QString* error);

    // --- Data
    void addDataSource(const QString& name, DataSource* source, SourceOptions options = {});
    void removeDataSource(const QString& name);
    DataSource* dataSource(const QString& name) const;
    // The names of the registered sources, as registered, in alphabetical order.
    QStringList dataSourceNames() const;

    // --- Variables (names compared without letter case)
    void setVariable(const QString& name, const QVariant& value);
    QVariant variable(const QString& name) const;
    void clearVariables();
    void setValueCallback(ValueCallback cb) { callback_ = std::move(cb); }
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    void setDocumentCallbacks(std::function<void()> begin, std::function<void()> end);

    // --- Printing
    PrintOptions& printOptions() { return printOptions_; }
    const PrintOptions& printOptions() const { return printOptions_; }
    // Runs once after each job that really went to a printer (not for a preview, an export or
    // a cancelled print dialog).
    void setAfterPrint(std::function<void()> f) { afterPrint_ = std::move(f); }
    void notifyPrinted() const {
        if (afterPrint_) afterPrint_();
    }

    // Data sources ("name") and fields ("name.field") that the template reads but the report
    // does not provide. Fields are checked for sources that list their fields.
    QStringList unknownNames() const;
    static QString unknownNamesMessage(const QStringList& names);

    // Never throws: a failure gives ok false and a Polish text.
    PrepareResult prepare();

    struct SourceEntry {
        QString name;
        DataSource* source = nullptr;
        SourceOptions options;
    };

private:
    friend class Preparer;
    Template tmpl_;
    QString fileName_;
    QHash<QString, SourceEntry> sources_;  // by case-folded name
    QHash<QString, QVariant> variables_;   // by case-folded name
    ValueCallback callback_;
    std::function<QDateTime()> clock_;
    std::function<void()> beginDocument_;
    std::function<void()> endDocument_;
    PrintOptions printOptions_;
    std::function<void()> afterPrint_;
};

}  // namespace rpr::report
