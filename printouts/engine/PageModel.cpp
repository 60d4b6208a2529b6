#include "printouts/engine/PageModel.h"

#include <QStringList>

namespace rpr::report {

std::vector<const PageItem*> PreparedPage::itemsOf(const QString& object) const {
    std::vector<const PageItem*> out;
    for (const PageItem& i : items)
        if (i.object == object) out.push_back(&i);
    return out;
}

QStringList PreparedPage::textsOf(const QString& object) const {
    QStringList out;
    for (const PageItem* i : itemsOf(object)) out << i->text;
    return out;
}

QStringList PreparedReport::textsOf(const QString& object) const {
    QStringList out;
    for (const PreparedPage& p : pages) out << p.textsOf(object);
    return out;
}

}  // namespace rpr::report
