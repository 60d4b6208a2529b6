/*
 * Holds the report template being designed and applies every edit to it through change(), which
 * works on a copy, validates it and pushes a SnapshotCommand holding the whole template before and
 * after onto the undo stack. Pushing runs the command's redo, so restore() replaces the template,
 * rebuilds the flat list of band entries and reapplies a selection. Bands are addressed by their
 * index in that flat list, which EntryBuilder produces in page order, and objects by their index
 * in the band. Because entries hold pointers into the template they were built from, each edit
 * finds the selected band again with entriesOf on its own copy. Properties travel as text, listed
 * by objectProperties and bandProperties and parsed back by setObjectProperty and setBandProperty,
 * which refuse values a property does not take.
 */
#include "printouts/engine/ui/DesignerModel.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QUndoStack>
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "printouts/engine/Expression.h"
#include "printouts/engine/Report.h"
#include "printouts/engine/TemplateXml.h"

namespace rpr::report {

namespace {

// Caption of every message box the model shows when saving or closing.
const QString kTitle = QStringLiteral("Projektowanie wydruku");

// Rounds to the nearest multiple of step: 16.9 with step 1 gives 17, and 4.37 with step 0.1 gives
// about 4.4.
double snapTo(double v, double step) {
    return std::round(v / step) * step;
}
// Lengths kept to hundredths of a millimetre, so steps of 0.1 mm do not drift.
double tidy(double v) {
    // For example 3.14159 becomes 314.159, rounds to 314 and comes back as 3.14.
    return std::round(v * 100) / 100;
}

// The caption a band entry starts with; the empty string after the switch is reached only for a
// value outside the enum.
QString kindLabel(BandKind k) {
    switch (k) {
        case BandKind::ReportTitle:
            return QStringLiteral("Tytuł raportu");
        case BandKind::ReportSummary:
            return QStringLiteral("Podsumowanie");
        case BandKind::PageHeader:
            return QStringLiteral("Nagłówek strony");
        case BandKind::PageFooter:
            return QStringLiteral("Stopka strony");
        case BandKind::DataHeader:
            return QStringLiteral("Nagłówek danych");
        case BandKind::DataFooter:
            return QStringLiteral("Stopka danych");
        case BandKind::Data:
            return QStringLiteral("Dane");
        case BandKind::GroupHeader:
            return QStringLiteral("Nagłówek grupy");
        case BandKind::GroupFooter:
            return QStringLiteral("Stopka grupy");
        case BandKind::Child:
            return QStringLiteral("Pasmo podrzędne");
    }
    return {};
}

// Flattens the bands of one page into BandEntry records, in the order they are listed, with depth
// counting nesting under details and child bands; the position of an entry in out is the band
// index used by band_, select and the edits.
class EntryBuilder {
public:
    // Each entry holds raw pointers into the Template passed to page, so the list is only valid
    // while that template is neither changed in shape nor replaced.
    std::vector<BandEntry> out;
    // Fixed order: title, page header, each top-level data band with everything that belongs to
    // it, summary, then page footer.
    void page(Page& p, int index) {
        page_ = index;
        if (p.title) band(*p.title, 0);
        if (p.pageHeader) band(*p.pageHeader, 0);
        for (DataBand& d : p.data) data(d, 0);
        if (p.summary) band(*p.summary, 0);
        if (p.pageFooter) band(*p.pageFooter, 0);
    }

private:
    // Builds the label from the kind, then ": name" when named, " (source)" for a data band and "
    // [condition]" for a group band, and follows the band with its chain of child bands one level
    // deeper.
    void band(Band& b, int depth, DataBand* d = nullptr, Group* g = nullptr) {
        BandEntry e{page_, depth, &b, d, g, kindLabel(b.kind)};
        if (!b.name.isEmpty()) e.label += QStringLiteral(": ") + b.name;
        // Only data() reaches here with a Data band and it always passes its DataBand, so d is set
        // in this case.
        if (b.kind == BandKind::Data) e.label += QStringLiteral(" (%1)").arg(d->source);
        if (g) e.label += QStringLiteral(" [%1]").arg(g->condition);
        out.push_back(e);
        // Children carry no data band or group, so a child's entry has null data and group.
        for (Band& c : b.child) band(c, depth + 1);
    }
    void data(DataBand& d, int depth) {
        if (d.header) band(*d.header, depth, &d);
        for (Group& g : d.groups) band(g.header, depth, &d, &g);
        band(d.band, depth, &d);
        // Details are listed right after their master band, one level deeper, before the master's
        // group footers and footer.
        for (DataBand& det : d.details) data(det, depth + 1);
        // Group footers come in reverse order so they close the groups inside out: with groups A
        // and B the list reads header A, header B, data, footer B, footer A.
        for (auto g = d.groups.rbegin(); g != d.groups.rend(); ++g)
            if (g->footer) band(*g->footer, depth, &d, &*g);
        if (d.footer) band(*d.footer, depth, &d);
    }
    // The page index stamped on each entry built by the current page() call.
    int page_ = 0;
};

// One EntryBuilder runs over every page, so indices continue across pages: the first band of page
// 1 follows the last band of page 0.
std::vector<BandEntry> entriesOf(Template& t) {
    EntryBuilder b;
    for (size_t i = 0; i < t.pages.size(); ++i) b.page(t.pages[i], int(i));
    return std::move(b.out);
}

// The siblings a data band sits among.
std::vector<DataBand>* siblingsOf(Template& t, const DataBand* d) {
    std::vector<DataBand>* found = nullptr;
    // A std::function is used because the lambda calls itself for the details of each band.
    std::function<void(std::vector<DataBand>&)> walk = [&](std::vector<DataBand>& list) {
        for (DataBand& x : list) {
            if (&x == d) found = &list;
            walk(x.details);
        }
    };
    for (Page& p : t.pages) walk(p.data);
    return found;
}

// Gathers the case-folded names of a band, its objects and its child chain, so uniqueName compares
// names regardless of case.
void collectNames(const Band& b, QSet<QString>& names) {
    names.insert(b.name.toCaseFolded());
    for (const TemplateObject& o : b.objects) names.insert(boxOf(o).name.toCaseFolded());
    for (const Band& c : b.child) collectNames(c, names);
}

// An 8 by 8 light grey PNG, given to a new picture object so it has image data before one is
// chosen.
QByteArray blankPicture() {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::lightGray);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

// --- Properties as text

QString numberText(double v) {
    // Up to ten significant digits, so 12.5 shows as "12.5" and 0.1 as "0.1" without trailing
    // zeros.
    return QString::number(v, 'g', 10);
}
bool parseNumber(QString s, double& v) {
    // Accepts a comma as decimal separator and surrounding spaces: " 2,5 " parses as 2.5.
    s = s.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    v = s.toDouble(&ok);
    // Infinities and NaN are refused as well as text that is not a number.
    return ok && std::isfinite(v);
}
QString boolText(bool b) {
    return b ? QStringLiteral("true") : QStringLiteral("false");
}
QString colorText(const QColor& c) {
    // An invalid colour is written as "none", the value the fill properties accept to clear a
    // colour.
    if (!c.isValid()) return QStringLiteral("none");
    // Opaque colours are written as #rrggbb and translucent ones as #aarrggbb, so the alpha is
    // only shown when it matters.
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}
// The stretch values a rectangle and a rich text take.
const QStringList kRectStretch{QStringLiteral("none"), QStringLiteral("band")};
// Rich text offers only these two stretch values instead of every ObjectStretch value;
// setObjectProperty checks against the same list.
const QStringList kRichStretch{QStringLiteral("none"), QStringLiteral("grow")};

using P = DesignerProperty;
using PT = DesignerProperty::Type;

// The properties of an object, in the order of the template format.
std::vector<P> objectProperties(const TemplateObject& obj) {
    // Every object starts with name and the four box lengths, followed by the properties of its
    // kind; the keys here are the ones setObjectProperty accepts.
    std::vector<P> out;
    auto add = [&](const char* key, PT type, QString value, QStringList choices = {}) {
        out.push_back({QString::fromLatin1(key), type, std::move(value), std::move(choices)});
    };
    const ObjectBox& b = boxOf(obj);
    add("name", PT::Text, b.name);
    add("left", PT::Number, numberText(b.left));
    add("top", PT::Number, numberText(b.top));
    add("width", PT::Number, numberText(b.width));
    add("height", PT::Number, numberText(b.height));
    // The visit picks the branch for the object's alternative at compile time, so each kind lists
    // only its own fields.
    std::visit(
        [&](const auto& o) {
            using T = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<T, TextObject>) {
                add("text", PT::Text, o.text);
                add("font", PT::Text, o.font.family);
                add("size", PT::Number, numberText(o.font.size));
                add("bold", PT::Bool, boolText(o.font.bold));
                add("italic", PT::Bool, boolText(o.font.italic));
                add("underline", PT::Bool, boolText(o.font.underline));
                add("strikeout", PT::Bool, boolText(o.font.strikeOut));
                add("strikeout-if", PT::Expression, o.strikeOutIf);
                add("color", PT::Color, colorText(o.font.color));
                add("align", PT::Choice, attributeValue(o.align), attributeValues<HAlign>());
                add("valign", PT::Choice, attributeValue(o.valign), attributeValues<VAlign>());
                add("wrap", PT::Bool, boolText(o.wordWrap));
                add("frame", PT::Text, frameSidesText(o.frame));
                add("frame-width", PT::Number, numberText(o.frame.width));
                add("frame-color", PT::Color, colorText(o.frame.color));
                add("fill", PT::Color, colorText(o.fill));
                add("format", PT::Text, displayFormatText(o.format));
                add("hide-zero", PT::Bool, boolText(o.hideZero));
                add("stretch", PT::Choice, attributeValue(o.stretch),
                    attributeValues<ObjectStretch>());
                add("padding", PT::Number, numberText(o.padding));
            } else if constexpr (std::is_same_v<T, LineObject>) {
                add("line-width", PT::Number, numberText(o.lineWidth));
                add("color", PT::Color, colorText(o.color));
            } else if constexpr (std::is_same_v<T, RectObject>) {
                add("line-width", PT::Number, numberText(o.lineWidth));
                add("color", PT::Color, colorText(o.color));
                add("fill", PT::Color, colorText(o.fill));
                add("stretch", PT::Choice, attributeValue(o.stretch), kRectStretch);
            } else if constexpr (std::is_same_v<T, PictureObject>) {
                add("keep-aspect", PT::Bool, boolText(o.keepAspect));
                add("center", PT::Bool, boolText(o.center));
            } else if constexpr (std::is_same_v<T, CheckBoxObject>) {
                add("checked-if", PT::Expression, o.checkedIf);
                add("mark", PT::Choice, attributeValue(o.mark), attributeValues<CheckMark>());
                add("line-width", PT::Number, numberText(o.lineWidth));
                add("color", PT::Color, colorText(o.color));
                add("frame", PT::Bool, boolText(o.frame));
            } else if constexpr (std::is_same_v<T, RichTextObject>) {
                add("text", PT::Text, o.html);
                add("stretch", PT::Choice, attributeValue(o.stretch), kRichStretch);
            }
        },
        obj);
    return out;
}

// Sets one property; false (with a message) when the value is not one the property takes,
// and also when the object has no such property (`absent`).
bool setObjectProperty(TemplateObject& obj, const QString& key, const QString& v, bool& absent,
                       QString& error) {
    // absent is reset first so a caller can tell a refused value from a key this kind of object
    // lacks.
    absent = false;
    double d = 0;
    auto number = [&](double& target) {
        // Lengths and sizes must be zero or more; an accepted value is rounded to hundredths
        // before it is stored.
        if (!parseNumber(v, d) || d < 0) {
            error = QStringLiteral("„%1” nie jest liczbą nieujemną.").arg(v);
            return false;
        }
        target = tidy(d);
        return true;
    };
    auto boolean = [&](bool& target) {
        // Only the exact lowercase words are taken; "True" or "1" are refused.
        if (v != QLatin1String("true") && v != QLatin1String("false")) {
            error = QStringLiteral("Wartość musi być „true” albo „false”.");
            return false;
        }
        target = v == QLatin1String("true");
        return true;
    };
    auto color = [&](QColor& target, bool noneAllowed) {
        // "none" clears the colour only where noneAllowed is set, that is for fills; text, line
        // and frame colours must stay real colours.
        if (noneAllowed && v.trimmed() == QLatin1String("none")) {
            target = QColor();
            return true;
        }
        const QColor c = QColor::fromString(v.trimmed());
        // The leading '#' is required, so colour names that QColor would parse are refused and
        // only hex forms are stored.
        if (!v.trimmed().startsWith(QLatin1Char('#')) || !c.isValid()) {
            error = QStringLiteral("„%1” nie jest kolorem (#rrggbb).").arg(v);
            return false;
        }
        target = c;
        return true;
    };
    auto choice = [&](const QStringList& allowed, auto& target) {
        // The value must be in the list the property offers and also parse as the enum, so a
        // rectangle cannot take a stretch value only text objects offer.
        if (!allowed.contains(v.trimmed()) || !parseAttributeValue(v.trimmed(), target)) {
            error =
                QStringLiteral("Dozwolone wartości: %1.").arg(allowed.join(QStringLiteral(", ")));
            return false;
        }
        return true;
    };
    ObjectBox& b = boxOf(obj);
    // The name is stored trimmed and is not checked here; whole-template checks run later in
    // change().
    if (key == QLatin1String("name")) {
        b.name = v.trimmed();
        return true;
    }
    // Box lengths are shared by every kind, so they are handled before the visit; the number rule
    // means none of them can be set negative this way.
    if (key == QLatin1String("left")) return number(b.left);
    if (key == QLatin1String("top")) return number(b.top);
    if (key == QLatin1String("width")) return number(b.width);
    if (key == QLatin1String("height")) return number(b.height);
    // The visit yields true or false when this kind has the key and nullopt when it does not.
    const std::optional<bool> done = std::visit(
        [&](auto& o) -> std::optional<bool> {
            using T = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<T, TextObject>) {
                // The comma expression assigns the text and yields true, since any text is
                // accepted; its syntax was already checked by expressionFault.
                if (key == QLatin1String("text")) return (o.text = v, true);
                if (key == QLatin1String("font")) return (o.font.family = v.trimmed(), true);
                if (key == QLatin1String("size")) return number(o.font.size);
                if (key == QLatin1String("bold")) return boolean(o.font.bold);
                if (key == QLatin1String("italic")) return boolean(o.font.italic);
                if (key == QLatin1String("underline")) return boolean(o.font.underline);
                if (key == QLatin1String("strikeout")) return boolean(o.font.strikeOut);
                if (key == QLatin1String("strikeout-if"))
                    return (o.strikeOutIf = v.trimmed(), true);
                if (key == QLatin1String("color")) return color(o.font.color, false);
                if (key == QLatin1String("align"))
                    return choice(attributeValues<HAlign>(), o.align);
                if (key == QLatin1String("valign"))
                    return choice(attributeValues<VAlign>(), o.valign);
                if (key == QLatin1String("wrap")) return boolean(o.wordWrap);
                if (key == QLatin1String("frame")) {
                    if (parseFrameSides(v.trimmed(), o.frame)) return true;
                    error = QStringLiteral("Ramka: „all” albo niektóre z „left top right bottom”.");
                    return false;
                }
                if (key == QLatin1String("frame-width")) return number(o.frame.width);
                if (key == QLatin1String("frame-color")) return color(o.frame.color, false);
                if (key == QLatin1String("fill")) return color(o.fill, true);
                if (key == QLatin1String("format")) {
                    if (parseDisplayFormat(v.trimmed(), o.format)) return true;
                    error = QStringLiteral("Format: „number:WZÓR” albo „date:WZÓR”.");
                    return false;
                }
                if (key == QLatin1String("hide-zero")) return boolean(o.hideZero);
                if (key == QLatin1String("stretch"))
                    return choice(attributeValues<ObjectStretch>(), o.stretch);
                if (key == QLatin1String("padding")) return number(o.padding);
            } else if constexpr (std::is_same_v<T, RichTextObject>) {
                if (key == QLatin1String("text")) return (o.html = v, true);
                if (key == QLatin1String("stretch")) return choice(kRichStretch, o.stretch);
            } else if constexpr (std::is_same_v<T, PictureObject>) {
                if (key == QLatin1String("keep-aspect")) return boolean(o.keepAspect);
                if (key == QLatin1String("center")) return boolean(o.center);
            } else if constexpr (std::is_same_v<T, CheckBoxObject>) {
                if (key == QLatin1String("checked-if")) return (o.checkedIf = v.trimmed(), true);
                if (key == QLatin1String("mark"))
                    return choice(attributeValues<CheckMark>(), o.mark);
                if (key == QLatin1String("frame")) return boolean(o.frame);
            }
            // These requires-clauses cover every kind that has a lineWidth or color member, so
            // line, rectangle and check box share one line-width and one color case.
            if constexpr (requires { o.lineWidth; })
                if (key == QLatin1String("line-width")) return number(o.lineWidth);
            if constexpr (requires { o.color; })
                if (key == QLatin1String("color")) return color(o.color, false);
            if constexpr (std::is_same_v<T, RectObject>) {
                if (key == QLatin1String("fill")) return color(o.fill, true);
                if (key == QLatin1String("stretch")) return choice(kRectStretch, o.stretch);
            }
            // Falling through every branch means this kind has no such key.
            return std::nullopt;
        },
        obj);
    if (!done) {
        // Reported as absent, not as an error, so setProperty can skip objects in a mixed
        // selection that lack the property.
        absent = true;
        return false;
    }
    return *done;
}

std::vector<P> bandProperties(const BandEntry& e) {
    // Five properties every band has, then the flags only some kinds show, then the data band and
    // group settings; setBandProperty looks keys up in this same list.
    std::vector<P> out;
    auto add = [&](const char* key, PT type, QString value, QStringList choices = {}) {
        out.push_back({QString::fromLatin1(key), type, std::move(value), std::move(choices)});
    };
    const Band& b = *e.band;
    add("name", PT::Text, b.name);
    add("height", PT::Number, numberText(b.height));
    add("stretch", PT::Bool, boolText(b.stretch));
    add("visible-if", PT::Expression, b.visibleIf);
    add("keep-together", PT::Bool, boolText(b.keepTogether));
    switch (b.kind) {
        case BandKind::DataHeader:
        case BandKind::DataFooter:
        case BandKind::GroupHeader:
            add("repeat", PT::Bool, boolText(b.repeat));
            break;
        case BandKind::PageHeader:
            add("print-on-first-page", PT::Bool, boolText(b.printOnFirstPage));
            break;
        case BandKind::PageFooter:
            add("print-on-last-page", PT::Bool, boolText(b.printOnLastPage));
            break;
        default:
            break;
    }
    // e.data is also set for headers and footers of a data band, so the kind check keeps source
    // and range on the data band itself.
    if (b.kind == BandKind::Data && e.data) {
        add("source", PT::Text, e.data->source);
        add("range", PT::Choice, attributeValue(e.data->range), attributeValues<DataRange>());
        add("new-page-per-row", PT::Bool, boolText(e.data->newPagePerRow));
        add("print-if-detail-empty", PT::Bool, boolText(e.data->printIfDetailEmpty));
    }
    if (b.kind == BandKind::GroupHeader && e.group)
        add("condition", PT::Expression, e.group->condition);
    return out;
}

bool setBandProperty(const BandEntry& e, const QString& key, const QString& v, QString& error) {
    Band& b = *e.band;
    // The key is looked up among the properties this band lists, so a key another kind of band
    // would show is refused at the end.
    for (const P& p : bandProperties(e)) {
        if (p.key != key) continue;
        double d = 0;
        switch (p.type) {
            case PT::Number:
                // Height is the only number a band lists; unlike object lengths it must be above
                // zero.
                if (!parseNumber(v, d) || d <= 0) {
                    error = QStringLiteral("„%1” nie jest liczbą dodatnią.").arg(v);
                    return false;
                }
                b.height = tidy(d);
                return true;
            case PT::Bool: {
                if (v != QLatin1String("true") && v != QLatin1String("false")) {
                    error = QStringLiteral("Wartość musi być „true” albo „false”.");
                    return false;
                }
                const bool on = v == QLatin1String("true");
                // Each flag key sets its own field; a data band entry always has e.data, since
                // bandProperties lists the last two keys only for it.
                if (key == QLatin1String("stretch"))
                    b.stretch = on;
                else if (key == QLatin1String("keep-together"))
                    b.keepTogether = on;
                else if (key == QLatin1String("repeat"))
                    b.repeat = on;
                else if (key == QLatin1String("print-on-first-page"))
                    b.printOnFirstPage = on;
                else if (key == QLatin1String("print-on-last-page"))
                    b.printOnLastPage = on;
                else if (key == QLatin1String("new-page-per-row"))
                    e.data->newPagePerRow = on;
                else if (key == QLatin1String("print-if-detail-empty"))
                    e.data->printIfDetailEmpty = on;
                return true;
            }
            case PT::Choice:
                // Range is the only choice a band lists, and only data bands list it.
                if (parseAttributeValue(v.trimmed(), e.data->range)) return true;
                error = QStringLiteral("Dozwolone wartości: %1.")
                            .arg(attributeValues<DataRange>().join(QStringLiteral(", ")));
                return false;
            default:
                // Text and expression values are stored trimmed; name, visible-if and source
                // accept any text, including empty.
                if (key == QLatin1String("name"))
                    b.name = v.trimmed();
                else if (key == QLatin1String("visible-if"))
                    b.visibleIf = v.trimmed();
                else if (key == QLatin1String("source"))
                    e.data->source = v.trimmed();
                else if (key == QLatin1String("condition")) {
                    // A group without a condition is refused, the same rule addBand applies when a
                    // group is created.
                    if (v.trimmed().isEmpty()) {
                        error = QStringLiteral("Grupa musi mieć warunek.");
                        return false;
                    }
                    e.group->condition = v.trimmed();
                }
                return true;
        }
    }
    // Reached when the band does not list the key at all.
    error = QStringLiteral("Pasmo nie ma właściwości „%1”.").arg(key);
    return false;
}

// The check of an expression property, with the engine's message and position.
QString expressionFault(const QString& key, const QString& v, PT type) {
    // Expression properties are parsed as expressions when not blank, and any property named text
    // is parsed as a text template with its bracketed parts; either parse reports a fault by
    // throwing.
    try {
        if (type == PT::Expression && !v.trimmed().isEmpty()) Expression::parse(v);
        if (key == QLatin1String("text")) TextTemplate::parse(v);
    } catch (const Wyjatek& w) {
        // The engine's message text is returned; an empty result means the value passed both
        // checks.
        return w.tekst();
    }
    return {};
}

}  // namespace

// One step of the undo stack: the whole template before and after it.
class SnapshotCommand : public QUndoCommand {
public:
    // Holds whole copies of both templates and both selections, so undo and redo need no knowledge
    // of what the edit was.
    SnapshotCommand(DesignerModel* m, const QString& text, Template before, Template after,
                    DesignerModel::Selection sb, DesignerModel::Selection sa)
        : QUndoCommand(text),
          m_(m),
          before_(std::move(before)),
          after_(std::move(after)),
          sb_(std::move(sb)),
          sa_(std::move(sa)) {}
    // Undo puts back the template and selection from before the edit.
    void undo() override { m_->restore(before_, sb_); }
    // QUndoStack::push calls redo right away, so this is also how every edit first takes effect.
    void redo() override { m_->restore(after_, sa_); }

private:
    DesignerModel* m_;
    Template before_, after_;
    DesignerModel::Selection sb_, sa_;
};

// The undo stack is parented to the model, and a new model starts with one empty page named by the
// string below.
DesignerModel::DesignerModel(QObject* parent) : QObject(parent), undo_(new QUndoStack(this)) {
    // commit_ is the step that finishes writing in save(); it is set here to QSaveFile::commit.
    commit_ = [](QSaveFile& f) { return f.commit(); };
    Template t;
    t.pages.emplace_back();
    t.pages.back().name = QStringLiteral("Strona1");
    setTemplate(std::move(t));
}

DesignerModel::~DesignerModel() = default;

bool DesignerModel::load(const QString& fileName, QString* error) {
    const TemplateReadResult r = readTemplateFile(fileName);
    // On a read failure the current template, file name and undo history stay as they were; error
    // may be null.
    if (!r.ok) {
        if (error) *error = r.error;
        return false;
    }
    setTemplate(r.tmpl, fileName);
    return true;
}

void DesignerModel::setTemplate(Template t, const QString& fileName) {
    // At least one page is kept because the code indexes pages by page_ and restore clamps page_
    // to the last page.
    if (t.pages.empty()) t.pages.emplace_back();
    // Clearing the undo stack also marks it clean, so a template just loaded or created counts as
    // unmodified.
    undo_->clear();
    fileName_ = fileName;
    restore(t, {});
}

bool DesignerModel::isModified() const {
    return !undo_->isClean();
}

void DesignerModel::restore(const Template& t, const Selection& s) {
    // bands_ holds pointers into tmpl_, so it is rebuilt every time tmpl_ is replaced.
    tmpl_ = t;
    rebuild();
    // The page is clamped to the existing pages: after deleting the last of three pages, a saved
    // page 2 becomes page 1.
    page_ = std::clamp(s.page, 0, int(tmpl_.pages.size()) - 1);
    // A band index beyond the new list becomes no band; -1 passes through unchanged.
    band_ = s.band < int(bands_.size()) ? s.band : -1;
    objects_.clear();
    // Object indices are kept only when they fit the restored band; they are not sorted here.
    if (band_ >= 0)
        for (int o : s.objects)
            if (o >= 0 && o < int(bands_[band_].band->objects.size())) objects_.push_back(o);
    // Both signals are sent on every restore, including undo and redo.
    Q_EMIT templateChanged();
    Q_EMIT selectionChanged();
}

void DesignerModel::rebuild() {
    bands_ = entriesOf(tmpl_);
}

void DesignerModel::select(int band, std::vector<int> objects) {
    // An index outside the band list means no band.
    band_ = band >= 0 && band < int(bands_.size()) ? band : -1;
    // With no band the object list is emptied first, so the erase_if below never indexes bands_
    // with -1.
    if (band_ < 0) objects.clear();
    std::erase_if(objects,
                  [&](int o) { return o < 0 || o >= int(bands_[band_].band->objects.size()); });
    // Indices are kept ascending and without duplicates; deleteObjects erases from the last index
    // back, and properties() uses the first one.
    std::sort(objects.begin(), objects.end());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    objects_ = std::move(objects);
    // Picking a band also shows the page that band is on.
    if (band_ >= 0) page_ = bands_[band_].page;
    Q_EMIT selectionChanged();
}

void DesignerModel::setCurrentPage(int page) {
    // An index outside the pages or the page already shown changes nothing and sends no signal.
    if (page < 0 || page >= int(tmpl_.pages.size()) || page == page_) return;
    page_ = page;
    // A band of another page cannot stay selected, so band and objects are dropped.
    band_ = -1;
    objects_.clear();
    Q_EMIT selectionChanged();
}

bool DesignerModel::change(const QString& text, const std::function<void(Template&)>& edit,
                           QString* error) {
    // The edit works on a copy, so a refused edit leaves tmpl_ and the undo stack untouched.
    Template t = tmpl_;
    // The focus fields are reset before each edit; the edit sets them to say what should be
    // selected afterwards.
    focusBand_ = nullptr;
    focusObjects_.reset();
    clearFocus_ = false;
    edit(t);
    // An edit that changes nothing returns success without an undo step; several callers rely on
    // this when they refuse by leaving the copy unchanged or setting it back to tmpl_.
    if (t == tmpl_) return true;
    QString fault = validateTemplate(t);
    // The preparation check runs only when the template passes validation, and the first fault
    // found is returned.
    if (fault.isEmpty()) fault = preparationFault(t);
    if (!fault.isEmpty()) {
        if (error) *error = fault;
        return false;
    }
    // By default the selection stays as it is.
    Selection after = selection();
    if (focusBand_) {
        // focusBand_ points into t, so its index is found in entries built from t before t is
        // moved into the command.
        const std::vector<BandEntry> entries = entriesOf(t);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].band == focusBand_) {
                after.band = int(i);
                after.page = entries[i].page;
            }
        // A newly focused band is selected without objects.
        after.objects.clear();
    }
    if (focusObjects_) after.objects = *focusObjects_;
    // clearFocus_ overrides both: no band selected on the current page.
    if (clearFocus_) after = {page_, -1, {}};
    // The command owns both templates; pushing it applies the edit and sends the change signals.
    undo_->push(
        new SnapshotCommand(this, text, tmpl_, std::move(t), selection(), std::move(after)));
    return true;
}

// --- Pages

void DesignerModel::addPage() {
    change(QStringLiteral("Nowa strona"), [&](Template& t) {
        Page p;
        p.name = uniqueName(QStringLiteral("Strona"), t);
        // A new page copies the paper, size and orientation of the current page.
        const PageSettings s = pageSettingsOf(t.pages[page_]);
        p.paper = s.paper;
        p.width = s.width;
        p.height = s.height;
        p.orientation = s.orientation;
        t.pages.push_back(std::move(p));
    });
    // The new page is shown afterwards; if the edit was refused the index is out of range and
    // setCurrentPage ignores it.
    setCurrentPage(int(tmpl_.pages.size()) - 1);
}

bool DesignerModel::deletePage(QString* error) {
    // The last page cannot be deleted; this refusal leaves error unset.
    if (tmpl_.pages.size() < 2) return false;
    // page_ is copied so the edit uses the page shown when the call was made.
    const int page = page_;
    return change(
        QStringLiteral("Usunięcie strony"),
        [&](Template& t) {
            t.pages.erase(t.pages.begin() + page);
            clearFocus_ = true;
        },
        error);
}

void DesignerModel::setPageSettings(const PageSettings& s) {
    change(QStringLiteral("Ustawienia strony"),
           [&](Template& t) { applyPageSettings(t.pages[page_], s); });
}

// --- Bands

QString DesignerModel::uniqueName(const QString& prefix, const Template& t) const {
    // Page, band and object names all share one set, so a new name is unique across the whole
    // template t passed in, not only the current one.
    QSet<QString> names;
    for (const Page& p : t.pages) names.insert(p.name.toCaseFolded());
    for (const Band* b : allBands(t)) collectNames(*b, names);
    // Numbers are tried from 1: with "dane1" and "Dane2" taken, prefix "Dane" gives "Dane3".
    for (int i = 1;; ++i) {
        const QString n = prefix + QString::number(i);
        if (!names.contains(n.toCaseFolded())) return n;
    }
}

bool DesignerModel::addBand(BandKind kind, QString* error, const QString& groupCondition) {
    // Stores the message when error is given and yields false.
    auto refuse = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (kind == BandKind::GroupHeader && groupCondition.trimmed().isEmpty())
        return refuse(QStringLiteral("Grupa musi mieć warunek."));
    // Band index and page are copied because the edit resolves them against its own template copy.
    const int index = band_;
    const int page = page_;
    QString fault;
    // placed is cleared by the edit when the band has no place; the edit then returns with the
    // copy unchanged, so change() succeeds without an undo step and the refusal is reported below.
    bool placed = true;
    const bool ok = change(
        QStringLiteral("Nowe pasmo"),
        [&](Template& t) {
            // The entries here point into t, so the selected entry can be edited in place in the
            // copy.
            std::vector<BandEntry> entries = entriesOf(t);
            const BandEntry* sel = index >= 0 ? &entries[index] : nullptr;
            Page& p = t.pages[page];
            Band b;
            b.kind = kind;
            // A new data band starts 5 mm high and any other band 10 mm.
            b.height = kind == BandKind::Data ? 5 : 10;
            // A single-slot band is placed only when the slot is empty; the new band becomes the
            // selection.
            auto place = [&](std::optional<Band>& slot) {
                if (slot) {
                    placed = false;
                    return;
                }
                slot = b;
                focusBand_ = &*slot;
            };
            switch (kind) {
                case BandKind::ReportTitle:
                    place(p.title);
                    break;
                case BandKind::PageHeader:
                    place(p.pageHeader);
                    break;
                case BandKind::ReportSummary:
                    place(p.summary);
                    break;
                case BandKind::PageFooter:
                    place(p.pageFooter);
                    break;
                case BandKind::Data: {
                    DataBand d;
                    d.band = b;
                    d.band.name = uniqueName(QStringLiteral("Dane"), t);
                    d.source = fields_.sources.empty() ? QStringLiteral("Zrodlo")
                                                       : fields_.sources.front().name;
                    // With a data band selected the new band becomes its detail; otherwise it is
                    // added as a top-level data band of the page.
                    if (sel && sel->data && sel->band->kind == BandKind::Data) {
                        // A subdetail cannot get details of its own, so nesting stops at three
                        // levels.
                        if (sel->data->level == DataLevel::SubDetail) {
                            placed = false;
                            return;
                        }
                        // Master gives Detail and Detail gives SubDetail.
                        d.level = sel->data->level == DataLevel::Master ? DataLevel::Detail
                                                                        : DataLevel::SubDetail;
                        // A detail reads another source than its masters.
                        for (const auto& s : fields_.sources) {
                            // Each source is tried by adding the detail to the copy and running
                            // the preparation check; the first one that passes is kept, and if
                            // none does the last source tried stays.
                            d.source = s.name;
                            sel->data->details.push_back(d);
                            const bool clash = !preparationFault(t).isEmpty();
                            // The trial detail is removed again so only one copy is finally added
                            // below.
                            sel->data->details.pop_back();
                            if (!clash) break;
                        }
                        sel->data->details.push_back(d);
                        focusBand_ = &sel->data->details.back().band;
                    } else {
                        p.data.push_back(d);
                        focusBand_ = &p.data.back().band;
                    }
                    break;
                }
                case BandKind::DataHeader:
                case BandKind::DataFooter:
                    // Data headers and footers need a selected data band or a band belonging to
                    // one.
                    if (!sel || !sel->data) {
                        placed = false;
                        return;
                    }
                    place(kind == BandKind::DataHeader ? sel->data->header : sel->data->footer);
                    break;
                case BandKind::GroupHeader: {
                    // Group headers need a selected band of a data band; the group goes after the
                    // data band's existing groups.
                    if (!sel || !sel->data) {
                        placed = false;
                        return;
                    }
                    Group g;
                    g.condition = groupCondition.trimmed();
                    g.header = b;
                    g.header.name = uniqueName(QStringLiteral("Grupa"), t);
                    sel->data->groups.push_back(g);
                    focusBand_ = &sel->data->groups.back().header;
                    break;
                }
                case BandKind::GroupFooter:
                    // A group footer needs the selected band to belong to a group, such as its
                    // header.
                    if (!sel || !sel->group) {
                        placed = false;
                        return;
                    }
                    place(sel->group->footer);
                    break;
                case BandKind::Child:
                    // A band can have at most one child here; a new child attaches to the selected
                    // band only when that band has none.
                    if (!sel || !sel->band->child.empty()) {
                        placed = false;
                        return;
                    }
                    sel->band->child.push_back(b);
                    focusBand_ = &sel->band->child.back();
                    break;
            }
        },
        &fault);
    // The placement refusal is checked first, since change() reports success for the unchanged
    // copy.
    if (!placed)
        return refuse(
            QStringLiteral("Pasmo „%1” nie ma tu miejsca (zaznacz pasmo, do którego ma należeć; "
                           "pasmo tego rodzaju może już być).")
                .arg(kindLabel(kind)));
    if (!ok) return refuse(fault);
    return true;
}

bool DesignerModel::deleteBand(QString* error) {
    // Without a selected band nothing is deleted and error stays unset.
    if (band_ < 0) return false;
    const int index = band_;
    const BandKind kind = bands_[index].band->kind;
    return change(
        QStringLiteral("Usunięcie pasma"),
        [&](Template& t) {
            // After a deletion nothing is selected.
            clearFocus_ = true;
            std::vector<BandEntry> entries = entriesOf(t);
            BandEntry& e = entries[index];
            Page& p = t.pages[e.page];
            // Single-slot bands are matched by address against the page's slots; the other kinds
            // are removed by their kind.
            if (p.title && e.band == &*p.title)
                p.title.reset();
            else if (p.pageHeader && e.band == &*p.pageHeader)
                p.pageHeader.reset();
            else if (p.summary && e.band == &*p.summary)
                p.summary.reset();
            else if (p.pageFooter && e.band == &*p.pageFooter)
                p.pageFooter.reset();
            else if (kind == BandKind::Data) {
                // A data band is removed from whichever list owns it, top-level or details,
                // together with everything it holds.
                std::vector<DataBand>* list = siblingsOf(t, e.data);
                list->erase(list->begin() + (e.data - list->data()));
            } else if (kind == BandKind::DataHeader)
                e.data->header.reset();
            else if (kind == BandKind::DataFooter)
                e.data->footer.reset();
            else if (kind == BandKind::GroupHeader)
                e.data->groups.erase(e.data->groups.begin() + (e.group - e.data->groups.data()));
            else if (kind == BandKind::GroupFooter)
                e.group->footer.reset();
            else if (kind == BandKind::Child) {
                // The parent is the entry before it one level up.
                for (int i = index - 1; i >= 0; --i)
                    if (!entries[i].band->child.empty() &&
                        &entries[i].band->child.front() == e.band) {
                        // The deleted child's own children are moved out first because the
                        // parent's list being assigned contains the deleted band; the parent then
                        // takes over the rest of the chain.
                        std::vector<Band> rest = std::move(e.band->child);
                        entries[i].band->child = std::move(rest);
                        break;
                    }
            }
        },
        error);
}

bool DesignerModel::moveBand(int delta) {
    // Only data bands among their siblings and group headers among their groups move; any other
    // band is left in place and the call returns false.
    if (band_ < 0) return false;
    const int index = band_;
    bool moved = false;
    change(QStringLiteral("Przesunięcie pasma"), [&](Template& t) {
        std::vector<BandEntry> entries = entriesOf(t);
        BandEntry& e = entries[index];
        if (e.band->kind == BandKind::Data) {
            std::vector<DataBand>* list = siblingsOf(t, e.data);
            const int i = int(e.data - list->data());
            const int j = i + delta;
            // Moving past either end does nothing; the copy stays unchanged, so no undo step is
            // made.
            if (j < 0 || j >= int(list->size())) return;
            std::swap((*list)[i], (*list)[j]);
            // The selection follows the moved band to its new index.
            focusBand_ = &(*list)[j].band;
            moved = true;
        } else if (e.band->kind == BandKind::GroupHeader) {
            auto& groups = e.data->groups;
            const int i = int(e.group - groups.data());
            const int j = i + delta;
            if (j < 0 || j >= int(groups.size())) return;
            std::swap(groups[i], groups[j]);
            focusBand_ = &groups[j].header;
            moved = true;
        }
    });
    return moved;
}

// --- Objects

bool DesignerModel::changeSelected(const QString& text,
                                   const std::function<void(TemplateObject&)>& edit) {
    // Does nothing and returns false when no objects are selected.
    if (band_ < 0 || objects_.empty()) return false;
    const int index = band_;
    const std::vector<int> objs = objects_;
    return change(text, [&](Template& t) {
        // The band is found in entries built from the copy, since bands_ points into tmpl_ and not
        // into t.
        Band& b = *entriesOf(t)[index].band;
        for (int o : objs) edit(b.objects[o]);
    });
}

// mm is the new object's rectangle in millimetres within the band, as passed by the caller.
bool DesignerModel::addObject(ObjectKind kind, const QRectF& mm) {
    // A new object needs a selected band to go into.
    if (band_ < 0) return false;
    const int index = band_;
    return change(QStringLiteral("Nowy obiekt"), [&](Template& t) {
        Band& b = *entriesOf(t)[index].band;
        TemplateObject o;
        QString prefix;
        switch (kind) {
            case ObjectKind::Text:
                o = TextObject{};
                prefix = QStringLiteral("Tekst");
                break;
            case ObjectKind::Line:
                o = LineObject{};
                prefix = QStringLiteral("Linia");
                break;
            case ObjectKind::Rect:
                o = RectObject{};
                prefix = QStringLiteral("Prostokat");
                break;
            case ObjectKind::Picture: {
                PictureObject p;
                p.data = blankPicture();
                o = p;
                prefix = QStringLiteral("Obraz");
                break;
            }
            case ObjectKind::CheckBox: {
                CheckBoxObject c;
                // A new check box starts with the expression FALSE, so it has a condition that
                // parses.
                c.checkedIf = QStringLiteral("FALSE");
                o = c;
                prefix = QStringLiteral("Pole");
                break;
            }
            case ObjectKind::RichText:
                o = RichTextObject{};
                prefix = QStringLiteral("Formatowany");
                break;
        }
        ObjectBox& box = boxOf(o);
        // The name is the kind's prefix with the first free number, for example "Tekst1".
        box.name = uniqueName(prefix, t);
        box.left = tidy(mm.left());
        box.top = tidy(mm.top());
        box.width = tidy(mm.width());
        box.height = tidy(mm.height());
        b.objects.push_back(std::move(o));
        // The new object, the band's last, becomes the only selected object.
        focusObjects_ = std::vector<int>{int(b.objects.size()) - 1};
    });
}

void DesignerModel::deleteObjects() {
    if (band_ < 0 || objects_.empty()) return;
    const int index = band_;
    const std::vector<int> objs = objects_;
    change(QStringLiteral("Usunięcie obiektów"), [&](Template& t) {
        auto& list = entriesOf(t)[index].band->objects;
        // Erasing from the last index back keeps the lower indices pointing at the same objects.
        for (auto o = objs.rbegin(); o != objs.rend(); ++o) list.erase(list.begin() + *o);
        // An empty focus list clears the object selection but keeps the band.
        focusObjects_ = std::vector<int>{};
    });
}

// Copying only fills copied_; it is not an undo step and does not touch the template.
void DesignerModel::copyObjects() {
    if (band_ < 0 || objects_.empty()) return;
    copied_.clear();
    for (int o : objects_) copied_.push_back(bands_[band_].band->objects[o]);
}

bool DesignerModel::paste() {
    // Objects are pasted into whichever band is selected, which need not be the one they were
    // copied from.
    if (band_ < 0 || copied_.empty()) return false;
    const int index = band_;
    return change(QStringLiteral("Wklejenie"), [&](Template& t) {
        Band& b = *entriesOf(t)[index].band;
        std::vector<int> pasted;
        for (TemplateObject o : copied_) {
            ObjectBox& box = boxOf(o);
            QString prefix = box.name;
            // Trailing digits are dropped to get the name prefix: "Tekst12" gives "Tekst", and a
            // name of digits only falls back to "Obiekt".
            prefix.remove(QRegularExpression(QStringLiteral("\\d+$")));
            b.objects.push_back(o);
            // Names are made unique against the copy, which already holds the objects pasted
            // before, so several pasted objects get different names.
            boxOf(b.objects.back()).name =
                uniqueName(prefix.isEmpty() ? QStringLiteral("Obiekt") : prefix, t);
            pasted.push_back(int(b.objects.size()) - 1);
        }
        // The pasted objects become the selection.
        focusObjects_ = pasted;
    });
}

void DesignerModel::moveObjects(double dx, double dy) {
    changeSelected(QStringLiteral("Przesunięcie"), [&](TemplateObject& o) {
        ObjectBox& b = boxOf(o);
        // Positions are clamped at zero so objects never move above or left of the band's corner.
        b.left = tidy(std::max(0.0, b.left + dx));
        b.top = tidy(std::max(0.0, b.top + dy));
    });
}

void DesignerModel::resizeObjects(double dw, double dh) {
    changeSelected(QStringLiteral("Zmiana rozmiaru"), [&](TemplateObject& o) {
        ObjectBox& b = boxOf(o);
        // A line keeps a width or height that may be negative; other objects are kept at least 0.1
        // mm wide and high.
        const bool line = std::holds_alternative<LineObject>(o);
        b.width = tidy(line ? b.width + dw : std::max(0.1, b.width + dw));
        b.height = tidy(line ? b.height + dh : std::max(0.1, b.height + dh));
    });
}

void DesignerModel::dragObjects(double dx, double dy, bool fine) {
    if (band_ < 0 || objects_.empty()) return;
    // Only the first selected object is snapped; the others move by the same amount, keeping their
    // distances.
    const ObjectBox& first = boxOf(bands_[band_].band->objects[objects_.front()]);
    const double step = fine ? 0.1 : 1;
    // With left 12.3 and dx 4.6 on the 1 mm grid, 16.9 snaps to 17, so every object moves 4.7.
    moveObjects(snapTo(first.left + dx, step) - first.left,
                snapTo(first.top + dy, step) - first.top);
}

void DesignerModel::dragResize(double dw, double dh, bool fine) {
    if (band_ < 0 || objects_.empty()) return;
    // The first object's right and bottom edges are snapped, not its width and height.
    const ObjectBox& first = boxOf(bands_[band_].band->objects[objects_.front()]);
    const double step = fine ? 0.1 : 1;
    // With left 10, width 20.4 and dw 3.3, the edge 33.7 snaps to 34, so widths grow by 3.6.
    resizeObjects(snapTo(first.left + first.width + dw, step) - first.left - first.width,
                  snapTo(first.top + first.height + dh, step) - first.top - first.height);
}

bool DesignerModel::key(int key, Qt::KeyboardModifiers modifiers) {
    // Returns false when nothing is selected, leaving the key to the caller.
    if (band_ < 0 || objects_.empty()) return false;
    // Shift gives steps of 0.1 mm instead of 1 mm.
    const double step = modifiers & Qt::ShiftModifier ? 0.1 : 1;
    double dx = 0, dy = 0;
    switch (key) {
        case Qt::Key_Left:
            dx = -step;
            break;
        case Qt::Key_Right:
            dx = step;
            break;
        case Qt::Key_Up:
            dy = -step;
            break;
        case Qt::Key_Down:
            dy = step;
            break;
        case Qt::Key_Delete:
            deleteObjects();
            return true;
        // Other keys are not handled, and false lets the caller process them.
        default:
            return false;
    }
    // Control with an arrow resizes the selection; a plain arrow moves it.
    if (modifiers & Qt::ControlModifier)
        resizeObjects(dx, dy);
    else
        moveObjects(dx, dy);
    return true;
}

void DesignerModel::align(AlignMode mode) {
    // Alignment needs at least two selected objects.
    if (band_ < 0 || objects_.size() < 2) return;
    // The first selected object is the reference; it is edited too, but each formula leaves it
    // where it is.
    const ObjectBox ref = boxOf(bands_[band_].band->objects[objects_.front()]);
    changeSelected(QStringLiteral("Wyrównanie"), [&](TemplateObject& o) {
        ObjectBox& b = boxOf(o);
        switch (mode) {
            case AlignMode::Left:
                b.left = ref.left;
                break;
            case AlignMode::Right:
                // Right edges are matched: the object's left becomes the reference's right edge
                // minus its own width.
                b.left = tidy(ref.left + ref.width - b.width);
                break;
            case AlignMode::Top:
                b.top = ref.top;
                break;
            case AlignMode::Bottom:
                b.top = tidy(ref.top + ref.height - b.height);
                break;
            case AlignMode::HorizontalCenter:
                b.left = tidy(ref.left + (ref.width - b.width) / 2);
                break;
            case AlignMode::VerticalCenter:
                b.top = tidy(ref.top + (ref.height - b.height) / 2);
                break;
        }
        // An object wider than the reference could otherwise move left of the band; both
        // coordinates are clamped at zero.
        b.left = std::max(0.0, b.left);
        b.top = std::max(0.0, b.top);
    });
}

bool DesignerModel::insertField(const QString& source, const QString& field) {
    if (band_ < 0) return false;
    // Plain names start with a letter or underscore and continue with letters, digits, underscores
    // or dots; any other name is quoted.
    static const QRegularExpression plain(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_.]*$"));
    auto part = [&](const QString& n) {
        return plain.match(n).hasMatch() ? n : QLatin1Char('"') + n + QLatin1Char('"');
    };
    // With source "Orders" and field "net amount" the result is [Orders."net amount"]; without a
    // source only the field appears.
    const QString inserted =
        QLatin1Char('[') +
        (source.isEmpty() ? part(field) : part(source) + QLatin1Char('.') + part(field)) +
        QLatin1Char(']');
    const Band& b = *bands_[band_].band;
    // With exactly one text object selected the field is appended to its text; otherwise a new
    // text object is made.
    if (objects_.size() == 1 && std::holds_alternative<TextObject>(b.objects[objects_.front()]))
        return changeSelected(QStringLiteral("Wstawienie pola"),
                              [&](TemplateObject& o) { std::get<TextObject>(o).text += inserted; });
    const int index = band_;
    return change(QStringLiteral("Wstawienie pola"), [&](Template& t) {
        Band& band = *entriesOf(t)[index].band;
        TextObject o;
        o.name = uniqueName(QStringLiteral("Tekst"), t);
        o.width = 40;
        // The new text is 40 mm wide and 5 mm high, but no taller than the band, placed at the
        // band's corner.
        o.height = std::min(5.0, band.height);
        o.text = inserted;
        band.objects.push_back(o);
        focusObjects_ = std::vector<int>{int(band.objects.size()) - 1};
    });
}

bool DesignerModel::setPicture(const QByteArray& data, QString* error) {
    // Only a single selected picture object takes new image data; anything else returns false
    // without an error.
    if (band_ < 0 || objects_.size() != 1 ||
        !std::holds_alternative<PictureObject>(bands_[band_].band->objects[objects_.front()]))
        return false;
    const int index = band_;
    const int obj = objects_.front();
    return change(
        QStringLiteral("Obraz"),
        [&](Template& t) {
            std::get<PictureObject>(entriesOf(t)[index].band->objects[obj]).data = data;
        },
        error);
}

int DesignerModel::objectAt(int band, const QPointF& mm) const {
    if (band < 0 || band >= int(bands_.size())) return -1;
    const auto& objs = bands_[band].band->objects;
    // Searching from the last object makes later objects win where objects overlap.
    for (int i = int(objs.size()) - 1; i >= 0; --i) {
        const ObjectBox& b = boxOf(objs[i]);
        const QRectF r =
            QRectF(b.left, b.top, b.width, b.height).normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
        if (r.contains(mm)) return i;
    }
    return -1;
}

// --- Properties

std::vector<DesignerProperty> DesignerModel::properties() const {
    // With no band selected there is nothing to edit.
    if (band_ < 0) return {};
    const BandEntry& e = bands_[band_];
    // With several objects selected only the first object's properties are listed.
    if (!objects_.empty()) return objectProperties(e.band->objects[objects_.front()]);
    return bandProperties(e);
}

bool DesignerModel::setProperty(const QString& key, const QString& value, QString* error) {
    if (band_ < 0) return false;
    QString fault;
    for (const P& p : properties())
        if (p.key == key) fault = expressionFault(key, value, p.type);
    if (!fault.isEmpty()) {
        if (error) *error = fault;
        return false;
    }
    const int index = band_;
    const std::vector<int> objs = objects_;
    const bool ok = change(
        QStringLiteral("Właściwość %1").arg(key),
        [&](Template& t) {
            const BandEntry e = entriesOf(t)[index];
            if (objs.empty()) {
                // A band property that is refused sets the copy back to tmpl_, so change() makes
                // no undo step and fault carries the message out.
                if (!setBandProperty(e, key, value, fault)) t = tmpl_;
                return;
            }
            int set = 0;
            for (int o : objs) {
                bool absent = false;
                QString why;
                // Objects lacking the key are skipped, so a mixed selection sets the property on
                // every object that has it.
                if (setObjectProperty(e.band->objects[o], key, value, absent, why))
                    ++set;
                else if (!absent)
                    fault = why;
            }
            // When no object had the key at all, that is reported as a fault.
            if (set == 0 && fault.isEmpty())
                fault = QStringLiteral("Obiekt nie ma właściwości „%1”.").arg(key);
            if (!fault.isEmpty()) t = tmpl_;  // one refusal leaves every object as it was
        },
        &fault);
    // fault is also where change() writes a validation failure, so both kinds of failure are
    // reported here.
    if (!fault.isEmpty() || !ok) {
        if (error) *error = fault;
        return false;
    }
    return true;
}

// --- Checks and saving

QStringList DesignerModel::unknownNames() const {
    // A report with the current template is given an in-memory source for each known data source,
    // carrying only its field list.
    Report r;
    r.setTemplate(tmpl_);
    std::vector<std::unique_ptr<MemoryDataSource>> sources;
    // The vector owns the sources while the report is queried; the report is given raw pointers.
    for (const auto& s : fields_.sources) {
        sources.push_back(std::make_unique<MemoryDataSource>(s.fields));
        r.addDataSource(s.name, sources.back().get());
    }
    // The names the template uses that no data source provides.
    return r.unknownNames();
}

bool DesignerModel::save() {
    // Without a file name there is nowhere to save, and false is returned without a message.
    if (fileName_.isEmpty()) return false;
    const QStringList unknown = unknownNames();
    // Unknown names do not block saving, but the user must confirm; any answer other than yes
    // cancels.
    if (!unknown.isEmpty() && ui().messageBox(Report::unknownNamesMessage(unknown) +
                                                  QStringLiteral("\n\nZapisać wzorzec mimo to?"),
                                              kTitle, mb::YesNo | mb::IconExclamation) != mrYes)
        return false;
    QSaveFile f(fileName_);
    const QByteArray data = writeTemplate(tmpl_);
    // Each step runs only when the one before succeeded; QSaveFile writes to a temporary file and
    // the old file is replaced only when the commit step succeeds.
    const bool written = f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && commit_(f);
    if (!written) {
        // Cancelling drops the temporary file, so the old template file stays as it was.
        f.cancelWriting();
        ui().messageBox(
            QStringLiteral("Nie można zapisać pliku wzorca wydruku „%1”. Poprzedni plik "
                           "pozostał bez zmian.")
                .arg(fileName_),
            kTitle, mb::Ok | mb::IconStop);
        return false;
    }
    // A clean undo stack marks the saved state as unmodified, so isModified turns false until the
    // next edit.
    undo_->setClean();
    Q_EMIT saved();
    return true;
}

bool DesignerModel::canClose() {
    // An unmodified template closes without asking.
    if (!isModified()) return true;
    switch (ui().messageBox(QStringLiteral("Zapisać zmiany we wzorcu wydruku?"), kTitle,
                            mb::YesNoCancel | mb::IconQuestion)) {
        case mrYes:
            // On yes, closing goes ahead only when saving succeeds.
            return save();
        case mrNo:
            return true;
        // Cancel, or any other answer, keeps the designer open.
        default:
            return false;
    }
}

}  // namespace rpr::report
