#pragma once

#include <QHash>
#include <deque>
#include <functional>
#include <vector>

#include "printouts/engine/Expression.h"
#include "printouts/engine/PageModel.h"
#include "printouts/engine/Report.h"

// Inside of the report engine: preparation of a report into pages.
namespace rpr::report {

// Every parsable expression of the template (conditions and the [expressions] of texts).
void forEachExpression(const Template& t, const std::function<void(const Expression&)>& f);

class Preparer : public EvalContext {
public:
    explicit Preparer(Report& report);
    ~Preparer() override;
    PrepareResult run();

    // EvalContext
    QVariant variable(const QString& name) override;
    QVariant field(const QString& source, const QString& field) override;
    QVariant aggregate(AggregateKind kind, const Expression* argument,
                       const QString& band) override;
    QVariant line(const QString& band) override;
    int page() override { return pageNo_; }
    int totalPages() override { return totalPages_; }
    QDateTime now() override;

private:
    enum class Role { Page, Header, Footer, GroupHeader, GroupFooter, Row };

    struct CompiledObject {
        TextTemplate text;     // text and rich text
        Expression condition;  // strike-out of a text, mark of a check box
    };
    struct CompiledBand {
        Expression visibleIf;
        std::vector<CompiledObject> objects;
    };
    struct BandInfo {
        const DataBand* owner = nullptr;  // data band the band belongs to (null: page bands)
        Role role = Role::Page;
        int group = -1;  // group level of group headers and footers
    };
    struct DataState {
        const DataBand* band = nullptr;
        DataSource* source = nullptr;
        int line = 0;
        std::vector<QVariant> groupValues;
        std::vector<QVariant> groupStart;  // bookmark of the first row of each open group
        std::vector<bool> headerPrinted;   // the group printed a row, so its header is out
        bool groupsOpen = false;
    };
    struct Snapshot {
        size_t pages = 0;
        size_t items = 0;
        double y = 0;
        int pageNo = 0;
        double freshY = 0;
    };

    void compile();
    void compileBand(const Band& b, const DataBand* owner, Role role, int group);
    void compileData(const DataBand& d, const DataBand* parent);
    void openSources();
    void restoreSources();
    void endSources();
    void finishSources();
    void pass();
    // TOTALPAGES() is used only where its number can be filled in after one pass.
    bool totalPagesFilledIn() const;

    DataSource* sourceOf(const DataBand& d);
    void printPage(const Page& p);
    void startPage(bool withTitle);
    void endPage(bool last);
    void newPage();
    bool pageFresh() const;
    double limit() const;
    void printBand(const Band& b, bool visibilityChecked = false);
    void printData(const DataBand& d);
    bool allDetailsEmpty(const DataBand& d);
    // The row the data band stands on is printed: visible, and not left out for empty details.
    bool rowPrints(const DataBand& d);
    void keepTogether(const std::function<void()>& body);
    Snapshot snapshot() const;
    void rollback(const Snapshot& s);

    struct Rendered {
        std::vector<PageItem> items;         // relative to the band's top-left corner
        std::vector<ObjectStretch> stretch;  // of each item; Grow texts split across pages
        double height = 0;
    };
    bool visible(const Band& b);
    Rendered render(const Band& b);
    double measuredHeight(const QString& text, const FontSpec& font, double width, bool wordWrap);
    // Moves the items onto the current page.
    void place(Rendered& r, double y);
    // Places the band at the current position, on as many pages as it needs: stretched texts
    // split at line boundaries; `keep` moves it to a new page first when it does not fit.
    void placeFlowing(Rendered r, bool keep);
    // Cuts the band `room` millimetres below its top: `r` keeps what stays on this page, the
    // rest comes back. False when nothing worth printing fits (the page is not fresh).
    bool split(Rendered& r, double room, bool fresh, Rendered& rest);

    const DataBand* findDataBand(const QString& name) const;
    const DataBand* parentOf(const DataBand* d) const;
    DataState* stateOf(const DataBand* d);
    std::vector<QVariant> groupValues(const DataBand& d);
    void scanPath(const std::vector<const DataBand*>& path, size_t i,
                  const std::function<void()>& visit);

    Report& r_;
    const Page* page_ = nullptr;
    PreparedReport out_;
    double y_ = 0;
    double freshY_ = 0;
    int pageNo_ = 0;
    int pageInDesign_ = 0;
    int totalPages_ = 0;
    bool inPageBand_ = false;
    QString totalPagesMark_;  // stands for the number of pages until it is known

    QHash<const Band*, CompiledBand> compiled_;
    QHash<const Band*, BandInfo> info_;
    QHash<const DataBand*, const DataBand*> parents_;
    QHash<QString, const DataBand*> dataByName_;
    QHash<const DataBand*, std::vector<Expression>> groupConditions_;
    std::deque<DataState> active_;   // data bands being printed, outermost first
    const Band* current_ = nullptr;  // band being rendered

    struct UsedSource {
        Report::SourceEntry entry;
        QVariant bookmark;
        bool started = false;  // reportStarted() was called
    };
    std::vector<UsedSource> used_;

    // Aggregates computed in this pass, by expression, band and the rows they cover.
    QHash<QString, QVariant> aggregates_;
    std::vector<std::pair<QString, DataSource*>> fieldSources_;  // by the name as written
    // Heights of stretched texts, by text and style: the second pass measures nothing again.
    struct MeasureKey {
        QString text;
        QString family;
        double size;
        double width;
        int flags;
        bool operator==(const MeasureKey&) const = default;
        friend size_t qHash(const MeasureKey& k, size_t seed = 0) {
            return qHashMulti(seed, k.text, k.family, k.size, k.width, k.flags);
        }
    };
    QHash<MeasureKey, double> textHeights_;
    int aggregateDepth_ = 0;
};

}  // namespace rpr::report
