#include "shell/list/LayoutStore.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QTableView>
#include <numeric>
#include <QSettings>
#include <QSplitter>
#include <QWidget>

#include "core/Ustawienia.h"
#include "shell/list/ListGrid.h"

namespace rpr::list {

namespace {

const QString kPlacement = QStringLiteral("Placement");

// Another table keeps its title row as the header view saves it.
QString headerKey(const QTableView* t) {
    return t->objectName() + QStringLiteral("/Header");
}

// The columns of such a table that the user sized.
QString handSizedKey(const QTableView* t) {
    return t->objectName() + QStringLiteral("/HandSized");
}

QString widthKey(const QString& panel) {
    return panel + QStringLiteral(".Width");
}

// The splitter a panel stands in, and its index there.
QSplitter* splitterOf(QWidget* panel, int* index) {
    auto* s = panel ? qobject_cast<QSplitter*>(panel->parentWidget()) : nullptr;
    if (s) *index = s->indexOf(panel);
    return s && *index >= 0 ? s : nullptr;
}

// The room a splitter's panels share: theirs once it is laid out; on a page not shown yet that
// of the nearest shown widget around it, so that the widths keep their proportions when it is
// laid out.
int roomOf(const QSplitter* split, int laidOut) {
    if (split->isVisible()) return laidOut;
    for (const QWidget* w = split->parentWidget(); w; w = w->parentWidget())
        if (w->isVisible())
            return split->orientation() == Qt::Horizontal ? w->contentsRect().width()
                                                          : w->contentsRect().height();
    return laidOut;
}

class LayoutKeeper : public QObject {
public:
    LayoutKeeper(QWidget* window, const QString& section, LayoutParts parts)
        : QObject(window), store_(window, section, std::move(parts)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show && !restored_) {
            restored_ = true;
            store_.restore();
        } else if (e->type() == QEvent::Hide && restored_) {
            store_.save();
        }
        return false;
    }

private:
    LayoutStore store_;
    bool restored_ = false;
};

}  // namespace

LayoutStore::LayoutStore(QWidget* window, QString section, LayoutParts parts)
    : window_(window), section_(std::move(section)), parts_(std::move(parts)) {}

void LayoutStore::restore() const {
    auto s = OtworzUstawienia(section_);
    for (QTableView* t : window_->findChildren<QTableView*>()) {
        if (!parts_.grids || t->objectName().isEmpty()) continue;
        if (auto* g = qobject_cast<ListGrid*>(t)) {
            g->restoreLayout(*s);
        } else {
            const QByteArray header = s->value(headerKey(t)).toByteArray();
            if (header.isEmpty()) continue;
            t->horizontalHeader()->restoreState(header);
            if (auto* g = qobject_cast<db::DBGrid*>(t))
                g->setHandSizedColumns(s->value(handSizedKey(t)).toStringList());
        }
    }
    if (parts_.placement) {
        const QByteArray placement = s->value(kPlacement).toByteArray();
        if (!placement.isEmpty()) window_->restoreGeometry(placement);
    }
    // The stored widths, splitter by splitter; the splitter's other panels share what is left
    // and take what the splitter gains or loses later, so the stored panels keep their widths.
    QHash<QSplitter*, QHash<int, int>> stored;
    for (const QString& name : parts_.panels) {
        const int width = s->value(widthKey(name)).toInt();
        int i = -1;
        if (QSplitter* split = splitterOf(window_->findChild<QWidget*>(name), &i); split && width > 0)
            stored[split][i] = width;
    }
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        QSplitter* split = it.key();
        QList<int> sizes = split->sizes();
        const int total = roomOf(split, std::accumulate(sizes.begin(), sizes.end(), 0));
        int fixed = 0;
        for (int w : it.value()) fixed += w;
        const int free = std::max(1, int(sizes.size() - it.value().size()));
        // Not laid out yet: the proportions hold until the splitter gets its size.
        const int rest = total > fixed ? (total - fixed) / free : fixed / free;
        for (int k = 0; k < sizes.size(); ++k) {
            sizes[k] = it.value().value(k, std::max(1, rest));
            if (it.value().size() < sizes.size()) split->setStretchFactor(k, it.value().contains(k) ? 0 : 1);
        }
        split->setSizes(sizes);
    }
}

void LayoutStore::save() const {
    auto s = OtworzUstawienia(section_);
    for (QTableView* t : window_->findChildren<QTableView*>()) {
        if (!parts_.grids || t->objectName().isEmpty()) continue;
        if (auto* g = qobject_cast<ListGrid*>(t)) {
            g->saveLayout(*s);
        } else {
            s->setValue(headerKey(t), t->horizontalHeader()->saveState());
            if (auto* g = qobject_cast<db::DBGrid*>(t))
                s->setValue(handSizedKey(t), g->handSizedColumns());
        }
    }
    if (parts_.placement) s->setValue(kPlacement, window_->saveGeometry());
    for (const QString& name : parts_.panels) {
        int i = -1;
        QSplitter* split = splitterOf(window_->findChild<QWidget*>(name), &i);
        const int width = split ? split->sizes().value(i) : 0;
        if (width > 0) s->setValue(widthKey(name), width);
    }
    s->sync();
}

void keepLayout(QWidget* window, const QString& section, LayoutParts parts) {
    window->installEventFilter(new LayoutKeeper(window, section, std::move(parts)));
}

}  // namespace rpr::list
