#include "shell/Uprawnienia.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVariant>
#include <QWidget>
#include <optional>

#include "core/Uprawnienia.h"
#include "shell/db/AkcjeZbioru.h"
#include "shell/db/Kontrolki.h"
#include "shell/lookup/QVDBLookupCombo.h"

namespace rpr {

namespace {

constexpr char kRight[] = "rpr_right";
constexpr char kDenied[] = "rpr_deniedByRights";
constexpr char kApplied[] = "rpr_rightsApplied";
constexpr char kReadOnly[] = "rpr_readOnlyByRights";
constexpr char kNoAppend[] = "rpr_noAppendByRights";
constexpr char kInputsRight[] = "rpr_inputsRight";

// Children in creation order, depth first (the order of a window's components).
void zbierz(QObject* o, QList<QPointer<QObject>>& wynik) {
    for (QObject* d : o->children()) {
        wynik << d;
        zbierz(d, wynik);
    }
}

bool has(Right r) {
    const TPrawaUzytkownika& p = PrawaUzytkownika;
    switch (r) {
        case Right::Insert: return p.CanInsert;
        case Right::Edit: return p.CanEdit;
        case Right::Delete: return p.CanDelete;
        case Right::Print: return p.CanPrint;
        case Right::EditTemplates: return p.CanEditPrn;
        case Right::Sql: return p.CanSQL;
        case Right::Admin: return p.Admin;
    }
    return false;
}

bool adminOnly(const QObject* o) {
    const QVariant r = o->property(kRight);
    return r.isValid() && r.toInt() == static_cast<int>(Right::Admin);
}

// Keeps a denied control disabled whoever enables it later.
class DeniedControl : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::EnabledChange)
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isEnabled() && w->property(kDenied).toBool())
                w->setEnabled(false);
        return false;
    }
};

DeniedControl* deniedControlFilter() {
    static DeniedControl filter;
    return &filter;
}

void deny(QObject* o) {
    const bool first = !o->property(kDenied).toBool();
    o->setProperty(kDenied, true);
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setEnabled(false);
        if (first)
            QObject::connect(a, &QAction::enabledChanged, a, [a](bool on) {
                if (on) a->setEnabled(false);
            });
    } else if (auto* w = qobject_cast<QWidget*>(o)) {
        w->setEnabled(false);
        if (first) w->installEventFilter(deniedControlFilter());
    }
}

// What a dataset action does decides the right it needs; cancelling writes nothing.
std::optional<Right> rightOf(const db::DataSetAction& a) {
    switch (a.rodzaj()) {
        case db::DataSetAction::Rodzaj::Insert: return Right::Insert;
        case db::DataSetAction::Rodzaj::Edit:
        case db::DataSetAction::Rodzaj::Post: return Right::Edit;
        case db::DataSetAction::Rodzaj::Delete: return Right::Delete;
        case db::DataSetAction::Rodzaj::Cancel: return std::nullopt;
    }
    return std::nullopt;
}

// A data-aware editor: read-only without the edit right, and its data source starts no insert
// without the insert right. A right granted since (a login after the window was built) lifts both.
void applyToEditor(QObject* o) {
    TPrawaUzytkownika p = PrawaUzytkownika;
    if (adminOnly(o)) p.CanEdit = p.CanInsert = PrawaUzytkownika.Admin;
    db::DataSource* src = nullptr;
    const bool zablokowany = o->property(kReadOnly).toBool();
    if (auto* lacze = o->findChild<db::FieldLink*>(QString(), Qt::FindDirectChildrenOnly)) {
        src = lacze->dataSource();
        if (!p.CanEdit || zablokowany) {
            lacze->readOnly = !p.CanEdit;
            Q_EMIT lacze->load();
        }
    } else if (auto* lookup = qobject_cast<TQVLookupControl*>(o); lookup && lookup->DataSource()) {
        // A lookup combo without a data source is a filter or a choice of the window: it stays.
        src = lookup->DataSource();
        if (!p.CanEdit || zablokowany) lookup->setReadOnly(!p.CanEdit);
    } else {
        return;
    }
    o->setProperty(kReadOnly, !p.CanEdit);
    if (src) src->setProperty("rpr_noAutoInsert", !p.CanInsert);
}

// A grid: the rights only take away. Without the edit right it is read-only, without the insert
// right it appends no row; a grid the window made read-only stays so and never appends. A right
// granted since (a login after the window was built) gives back only what the rights took.
void applyToGrid(db::DBGrid& g, const TPrawaUzytkownika& p, bool again) {
    const bool takenEdit = g.property(kReadOnly).toBool();
    const bool ownReadOnly = g.readOnly() && !takenEdit;
    if (!p.CanEdit && !g.readOnly()) {
        g.setReadOnly(true);
        g.setProperty(kReadOnly, true);
    } else if (p.CanEdit && takenEdit) {
        g.setReadOnly(false);
        g.setProperty(kReadOnly, false);
    }
    // Appending (off by default) comes with the insert right to a grid the window lets the user
    // edit; the rights remember where they withheld it.
    const bool withheld = g.property(kNoAppend).toBool();
    const bool wanted = again ? withheld || g.canAppend() : !ownReadOnly;
    if (!p.CanInsert) {
        g.setCanAppend(false);
        if (wanted) g.setProperty(kNoAppend, true);
    } else if (wanted && (!again || withheld)) {
        g.setCanAppend(true);
        g.setProperty(kNoAppend, false);
    }
}

// A control the user types, ticks or chooses in that is no data-aware editor; the parts of a
// composite control (a combo's or a spin box's edit, a lookup's list, a cell editor) are not.
bool plainInput(const QWidget* w) {
    if (w->objectName().startsWith(QLatin1String("qt_")) ||
        qobject_cast<const TQVLookupControl*>(w) ||
        w->findChild<db::FieldLink*>(QString(), Qt::FindDirectChildrenOnly))
        return false;
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const TQVLookupControl*>(p) || qobject_cast<const QAbstractItemView*>(p))
            return false;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->isCheckable() && !qobject_cast<const QPushButton*>(w) &&
               !qobject_cast<const QToolButton*>(w);
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return !e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return !e->isReadOnly();
    if (auto* e = qobject_cast<const QAbstractSpinBox*>(w)) return !e->isReadOnly();
    return qobject_cast<const QComboBox*>(w) != nullptr;
}

// The right the window holding `w` bound its inputs to (requireRightForInputs).
QVariant inputsRightOf(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (const QVariant r = p->property(kInputsRight); r.isValid()) return r;
        if (p->isWindow()) break;
    }
    return {};
}

// A right granted since the component was denied.
void allow(QObject* o) {
    o->setProperty(kDenied, false);
    if (auto* d = qobject_cast<db::DataSetAction*>(o))
        d->odswiez();
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setEnabled(true);
    else if (auto* w = qobject_cast<QWidget*>(o))
        w->setEnabled(true);
}

}  // namespace

void requireRight(QObject* o, Right r) {
    if (o) o->setProperty(kRight, static_cast<int>(r));
}

void requireRights(QObject* window, std::initializer_list<std::pair<const char*, Right>> rights) {
    for (const auto& [name, r] : rights) {
        QObject* o = window->findChild<QObject*>(QString::fromUtf8(name));
        Q_ASSERT_X(o, "requireRights", name);
        requireRight(o, r);
    }
}

void requireRightForInputs(QWidget* window, Right r) {
    if (window) window->setProperty(kInputsRight, static_cast<int>(r));
}

void liftRights(QObject* o) {
    if (!o) return;
    o->setProperty(kReadOnly, false);
    if (auto* lacze = o->findChild<db::FieldLink*>(QString(), Qt::FindDirectChildrenOnly)) {
        lacze->readOnly = false;
        Q_EMIT lacze->load();
    }
    allow(o);
}

bool deniedByRights(const QObject* o) {
    return o && (o->property(kDenied).toBool() || o->property(kReadOnly).toBool());
}

void ZastosujUprawnienia(QObject* forma) {
    if (!forma) return;
    const TPrawaUzytkownika& p = PrawaUzytkownika;
    QList<QPointer<QObject>> skladniki;
    zbierz(forma, skladniki);
    for (QObject* o : skladniki) {
        if (!o) continue;  // freed meanwhile (a control rebuilding its parts as it reloads)
        const QString nazwa = o->objectName().toLower();
        auto* akcja = qobject_cast<QAction*>(o);
        auto* akcjaZbioru = qobject_cast<db::DataSetAction*>(o);
        auto* kontrolka = qobject_cast<QWidget*>(o);
        // Applied again (when the window is shown), a right only denies: what the window
        // enabled or disabled meanwhile by its rows stays.
        const bool ponownie = o->property(kApplied).toBool();
        o->setProperty(kApplied, true);
        if (auto* siatka = qobject_cast<db::DBGrid*>(o)) applyToGrid(*siatka, p, ponownie);
        if (kontrolka) applyToEditor(o);
        // The rules by name in their order: the last one that matches decides.
        std::optional<bool> wolno;
        if (adminOnly(o)) {
            if (!p.Admin)
                deny(o);
            else if (deniedByRights(o) || !ponownie)
                allow(o);
            continue;
        }
        auto regula = [&](const char* slowo, bool prawo, bool kontrolki) {
            if (!nazwa.contains(QLatin1String(slowo))) return;
            if (akcjaZbioru) {
                if (!prawo) akcjaZbioru->setDataSource(db::DSDummy());
                wolno = wolno.value_or(true) && prawo;
            } else if (akcja || (kontrolka && kontrolki)) {
                wolno = prawo;
            }
        };
        regula("insert", p.CanInsert, true);
        regula("edit", p.CanEdit, true);
        regula("delete", p.CanDelete, false);
        if (akcja && !akcjaZbioru) {
            if (nazwa.contains(QLatin1String("print"))) wolno = p.CanPrint;
            if (nazwa.contains(QLatin1String("_edtprn"))) wolno = p.CanEditPrn;
        }
        // What a dataset action does, and the right the window bound to the component.
        if (akcjaZbioru)
            if (const auto r = rightOf(*akcjaZbioru); r && !has(*r)) {
                akcjaZbioru->setDataSource(db::DSDummy());
                wolno = false;
            }
        // An input bound to a right by the window only follows what the right denies: with the
        // right it stays as the window set it (an input enabled by a tick, say).
        const bool wejscie = kontrolka && plainInput(kontrolka);
        QVariant r = o->property(kRight);
        if (!r.isValid() && wejscie && !wolno) r = inputsRightOf(kontrolka);
        const bool tylkoOdmawia = wejscie && r.isValid() && !wolno;
        if (r.isValid() && (akcja || kontrolka))
            wolno = has(static_cast<Right>(r.toInt())) && wolno.value_or(true);
        if (!wolno) continue;
        if (!*wolno)
            deny(o);
        else if (deniedByRights(o) || (!ponownie && !tylkoOdmawia))
            allow(o);
    }
}

}  // namespace rpr
