#include "shell/list/LayoutStore.h"

#include <QEvent>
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

QString widthKey(const QString& panel) {
    return panel + QStringLiteral(".Width");
}

// The splitter a panel stands in, and its index there.
QSplitter* splitterOf(QWidget* panel, int* index) {
    auto* s = panel ? qobject_cast<QSplitter*>(panel->parentWidget()) : nullptr;
    if (s) *index = s->indexOf(panel);
    return s && *index >= 0 ? s : nullptr;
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
            if (!header.isEmpty()) t->horizontalHeader()->restoreState(header);
        }
    }
    if (parts_.placement) {
        const QByteArray placement = s->value(kPlacement).toByteArray();
        if (!placement.isEmpty()) window_->restoreGeometry(placement);
    }
    // Each stored width is taken from the panel's free neighbour in the splitter.
    for (const QString& name : parts_.panels) {
        const int width = s->value(widthKey(name)).toInt();
        int i = -1;
        QSplitter* split = splitterOf(window_->findChild<QWidget*>(name), &i);
        if (width <= 0 || !split) continue;
        QList<int> sizes = split->sizes();
        const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
        if (total <= width) {
            // Not laid out yet: the proportions hold until the splitter gets its size.
            sizes.fill(std::max(1, width / std::max(1, int(sizes.size()) - 1)));
            sizes[i] = width;
        } else {
            const int rest = (total - width) / std::max(1, int(sizes.size()) - 1);
            for (int k = 0; k < sizes.size(); ++k) sizes[k] = k == i ? width : std::max(1, rest);
        }
        split->setSizes(sizes);
    }
}

void LayoutStore::save() const {
    auto s = OtworzUstawienia(section_);
    for (QTableView* t : window_->findChildren<QTableView*>()) {
        if (!parts_.grids || t->objectName().isEmpty()) continue;
        if (auto* g = qobject_cast<ListGrid*>(t))
            g->saveLayout(*s);
        else
            s->setValue(headerKey(t), t->horizontalHeader()->saveState());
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
