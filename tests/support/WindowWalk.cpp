/*
 * Drives every window the WindowRegistry knows through a test visitor. List windows are embedded
 * in the main window, visited and closed. Modal and pick entries run with arguments from a
 * per-name plan table and the database, while a zero-interval timer catches each modal window as
 * it comes up, visits it and rejects it. Entries that are skipped, throw or show nothing are
 * recorded in a static list, which windowsNotWalked returns until the next walk clears it.
 * windowKeys separately lists the shortcuts a window's actions carry and where each acts.
 */
#include "support/WindowWalk.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVariant>

#include "core/moduly/TModul_bazy.h"
#include "shell/WindowRegistry.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/ModalRun.h"

namespace rpr::test {

namespace {

// A function-local static, so what one walk records stays readable through windowsNotWalked after
// the walk returns.
QStringList& notWalked() {
    static QStringList list;
    return list;
}

// The first value of a query on the main database; an invalid value without one.
QVariant first(const char* sql) {
    // Without a main data module, or when the query throws, the value is invalid and is passed on
    // as the entry's argument as it is.
    if (!Modul_bazy) return {};
    try {
        return Modul_bazy->ADOConReparant.scalar(QString::fromLatin1(sql));
    } catch (...) {
        return {};
    }
}

// Each helper takes the lowest matching id, so the same data always gives the same row.
QVariant registerId() { return first("SELECT min(Id) FROM kasy WHERE Status <> 0"); }
// Orders of registers have the status 0 or 1, orders of devices 2 or 3.
QVariant orderId() { return first("SELECT min(Id) FROM zlec_kasy WHERE Status < 2"); }
QVariant deviceId() { return first("SELECT min(ID) FROM TUrzadzenia"); }
QVariant deviceOrderId() { return first("SELECT min(Id) FROM zlec_kasy WHERE Status >= 2"); }

// What a modal or pick entry needs: its arguments, a list window open meanwhile (its datasets
// positioned as the callers have them), or the reason it is no window.
struct Plan {
    const char* name;
    // When empty, the entry runs with no arguments.
    std::function<QVariantList()> args;
    // Registry name of a list window embedded before the entry runs; it is closed afterwards only
    // if this embed created it.
    const char* context = nullptr;
    // When set, the entry is not run and this reason is recorded instead.
    const char* skip = nullptr;
};

const std::vector<Plan>& modalPlans() {
    // Names absent from this table run with no arguments and no context window.
    static const std::vector<Plan> plans = {
        {"KompaktujBaze", {}, nullptr, "a routine: compacts the database"},
        {"acNovitusCzynn", {}, nullptr, "a routine of the export hub: writes an export file"},
        {"acNovitusInstal", {}, nullptr, "a routine of the export hub: writes an export file"},
        {"acSprawdzAPI", {}, nullptr, "a routine: asks the manufacturer's server"},
        {"TFormKasy", [] { return QVariantList{1, false}; }, "TFrmListaKasTC"},
        {"TfrmPoprDanePrzeglKasy", {}, "TFrmListaKasTC"},
        {"TFormFirma", {}, "TFormListaFirm"},
        {"TFormZlecenie", [] { return QVariantList{1, false}; }, "TFormZlecKas"},
        {"TfrmKSInterwSerwisu",
         [] {
             // Passes the data module's order dataset as a QObject, or null when there is no
             // module.
             return QVariantList{QVariant::fromValue<QObject*>(Modul_bazy ? Modul_bazy->ADSZlecKas : nullptr)};
         },
         "TFormZlecKas"},
        {"TFormWydrZlecKas", [] { return QVariantList{orderId()}; }, "TFormZlecKas"},
        {"TFormPozycjeDZlecen", {}, "TFormZlecKas"},  // the order list's current order
        {"TFormZmMInstal", [] { return QVariantList{registerId()}; }},
        {"TFormFiskalizacja", [] { return QVariantList{registerId()}; }},
        {"TFormHistoria", [] { return QVariantList{0, registerId(), false}; }},
        {"TFormProtOdczytu", [] { return QVariantList{registerId()}; }, "TFrmListaKasTC"},
        {"TFormWykPrzegladu", [] { return QVariantList{registerId()}; }, "TFrmListaKasTC"},
        {"TFormZlikwiduj", [] { return QVariantList{registerId()}; }, "TFrmListaKasTC"},
        {"TFormWydruki", [] { return QVariantList{registerId()}; }, "TFrmListaKasTC"},
        {"TFormSzukajKasy", [] { return QVariantList{registerId()}; }},
        {"TfrmInicjKasy", [] { return QVariantList{1}; }},
        {"TfrmZamianySeryjne", [] { return QVariantList{0}; }},
        {"TFormTowar", [] { return QVariantList{first("SELECT min(IDTowaru) FROM TTowary"), false}; }},
        {"ProjektantRaportu", {}, nullptr,
         "opened by a printout window's \"Projektowanie\" on the printouts' data module"},
        {"TFormUrzadzenie", [] { return QVariantList{1, false}; }, "TFormListaUrzadzen"},
        {"TFormWydrukiUrzadzen", {}, "TFormListaUrzadzen"},
        {"TFormWykPrzegladUrzadzenia", [] { return QVariantList{deviceId()}; }},
        {"TFormHistUrzadzen", [] { return QVariantList{deviceId()}; }},
        {"TFormLikwidacjaUrzadzenia", [] { return QVariantList{deviceId()}; }},
        {"TFormWydrZlecUrzadzen", [] { return QVariantList{deviceOrderId()}; }},
        {"TFormZlecenieUrzadzen", [] { return QVariantList{deviceOrderId(), false, false, 1}; }},
    };
    return plans;
}

const Plan* planOf(const QString& name) {
    for (const Plan& p : modalPlans())
        if (name == QLatin1String(p.name)) return &p;
    // Null for any name not in the table.
    return nullptr;
}

QVariant pickArgument(const QString& name) {
    if (name == QLatin1String("TFormSzukajKasy")) return registerId();
    if (name == QLatin1String("TFormRodzUrzadzen")) return QVariantList{0, 0};
    // These names get an empty string, TFormRodzUrzadzen gets a list of two zeros, and every other
    // pick entry gets 0.
    if (name == QLatin1String("TFormListaUS") || name == QLatin1String("TFormListaFirm") ||
        name == QLatin1String("TFormTypKasy"))
        return QString();
    return 0;
}

// Windows that open only from another window while it is shown: the manufacturers' export
// windows read the export hub's manufacturer and dates.
bool opensOnHub(const QString& name) {
    static const QStringList onHub = {QStringLiteral("TfrmElzabXMLExport"), QStringLiteral("TfrmEmarEksport"),
                                      QStringLiteral("TfrmTransPosnet"), QStringLiteral("TfrmTransferRZS")};
    return onHub.contains(name);
}

void processEvents() {
    QCoreApplication::processEvents();
    // Deferred deletes are sent explicitly, so widgets that called deleteLater during the step are
    // freed before the walk moves on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Closes a list window, and frees it when it stays.
void closeList(QPointer<QWidget> window) {
    // Nothing to do when the window was never created or is already freed.
    if (!window) return;
    window->close();
    processEvents();
    // If closing freed the window, the QPointer is null and the delete does nothing; a window that
    // stayed is deleted here.
    delete window.data();
    processEvents();
}

// Visits every modal window that comes up while an entry runs, then rejects it.
class ModalVisitor {
public:
    ModalVisitor(WalkedWindow base, const std::function<void(const WalkedWindow&)>& visit)
        : base_(std::move(base)), visit_(visit) {
        // A zero interval fires whenever an event loop, including a modal dialog's nested one,
        // handles timers, so each dialog is caught while it is shown.
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    int shown() const { return shown_; }

private:
    // Once this many windows have been visited, any further modal windows are closed unvisited.
    static constexpr int kMostWindows = 8;

    void tick() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        auto* dialog = qobject_cast<QDialog*>(w);
        // The qualified QDialog::done call skips any override of done in the dialog's own class.
        // Widgets that are not dialogs are only hidden.
        if (seen_.contains(w) || shown_ >= kMostWindows || !visit_) {
            // Still up after its rejection: closed without asking.
            if (dialog)
                dialog->QDialog::done(QDialog::Rejected);
            else
                w->hide();
            return;
        }
        seen_ << w;
        ++shown_;
        // Each visit gets the base name, entry and main window, with the modal window filled in.
        WalkedWindow walked = base_;
        walked.window = w;
        const QPointer<QWidget> visited = w;  // a key the visit pressed may have closed and freed it
        visit_(walked);
        // If the visit freed the window, there is nothing left to reject.
        if (!visited) return;
        if (auto* d = qobject_cast<QDialog*>(visited.data()))
            d->reject();
        else
            visited->close();
    }

    WalkedWindow base_;
    // Held by reference, so the callback must outlive the visitor. Both callers keep theirs alive
    // for the visitor's whole scope.
    const std::function<void(const WalkedWindow&)>& visit_;
    QTimer timer_;
    // Guarded pointers, so a freed window's entry turns null instead of dangling.
    QList<QPointer<QWidget>> seen_;
    int shown_ = 0;
};

void walkModal(WindowRegistry& r, const QString& name, const QString& entry, QWidget* mainWindow,
               const std::function<void(const WalkedWindow&)>& visit) {
    // Plans apply only to the "modal" entry; pick entries take their argument from pickArgument
    // instead.
    const Plan* plan = entry == QLatin1String("modal") ? planOf(name) : nullptr;
    const QString label = name + QStringLiteral(" (") + entry + QStringLiteral("): ");
    if (plan && plan->skip) {
        notWalked() << label + QString::fromLatin1(plan->skip);
        return;
    }
    QPointer<QWidget> context;
    // The context list is kept only when this embed created it, so a list that was already shown
    // is neither used as context nor closed afterwards.
    if (plan && plan->context) {
        bool created = false;
        context = r.embed(QString::fromLatin1(plan->context), &created);
        if (!created) context = nullptr;
        processEvents();
    }
    int shown = 0;
    // The visitor lives only while the entry runs, so its timer stops before the context closes.
    // The count is read before the visitor goes out of scope.
    const auto run = [&](QWidget* owner) {
        try {
            ModalVisitor visitor({name, entry, nullptr, mainWindow}, visit);
            if (entry == QLatin1String("modal"))
                r.run(name, owner, plan && plan->args ? plan->args() : QVariantList{});
            else
                r.pick(name, entry, owner, pickArgument(name));
            shown = visitor.shown();
        } catch (const std::exception& e) {
            notWalked() << label + QStringLiteral("threw ") + QString::fromUtf8(e.what());
        }
    };
    // Export windows run from inside the export hub. A zero-delay single shot fires once the hub's
    // modal loop runs, runs the entry with the hub as owner, then rejects the hub.
    if (opensOnHub(name) && r.hasModal(QStringLiteral("TFormTransferDProd"))) {
        // Run from the shown export hub, which then closes unvisited.
        QObject scope;
        QTimer::singleShot(0, &scope, [&] {
            QPointer<QWidget> hub = QApplication::activeModalWidget();
            run(hub);
            if (auto* d = qobject_cast<QDialog*>(hub.data())) d->reject();
        });
        r.run(QStringLiteral("TFormTransferDProd"), mainWindow, {});
    } else {
        run(mainWindow);
    }
    processEvents();
    closeList(context);
    // An entry that threw and showed nothing is recorded twice: once for the throw and once here.
    if (shown == 0) notWalked() << label + QStringLiteral("showed no window");
}

void walkList(WindowRegistry& r, const QString& name, QWidget* mainWindow,
              const std::function<void(const WalkedWindow&)>& visit) {
    bool created = false;
    QPointer<QWidget> window;
    try {
        // A dialog that opening the list brings up is closed unvisited.
        const std::function<void(const WalkedWindow&)> none;
        ModalVisitor closer({name, QStringLiteral("list"), nullptr, mainWindow}, none);
        window = r.embed(name, &created);
    } catch (const std::exception& e) {
        notWalked() << name + QStringLiteral(" (list): threw ") + QString::fromUtf8(e.what());
        return;
    }
    if (!window) {
        notWalked() << name + QStringLiteral(" (list): the main window embedded nothing");
        return;
    }
    processEvents();
    // Checked again because processing events may have freed the window.
    if (window) visit({name, QStringLiteral("list"), window, mainWindow});
    // A list that was already embedded before this call stays open.
    if (created) closeList(window);
}

}  // namespace

void walkRegisteredWindows(QWidget* mainWindow, const std::function<void(const WalkedWindow&)>& visit) {
    notWalked().clear();
    WindowRegistry& r = WindowRegistry::global();
    // The current modal runner is swapped for none during the walk, and the previous one is put
    // back at the end.
    const list::ModalRunner runner = list::setModalRunner(nullptr);
    // The names are read once, before any window opens.
    const QStringList names = r.names();
    for (const QString& name : names) {
        if (r.hasList(name)) walkList(r, name, mainWindow, visit);
        if (r.hasModal(name)) walkModal(r, name, QStringLiteral("modal"), mainWindow, visit);
        for (const QString& entry : r.pickEntries(name)) walkModal(r, name, entry, mainWindow, visit);
    }
    list::setModalRunner(runner);
}

QStringList windowsNotWalked() { return notWalked(); }

namespace {

// Where a key of `a` acts: the control it was added to, when it acts there only.
QWidget* placeOfKey(QAction* a, QWidget* window) {
    // Only keys scoped to a widget have a place; window-wide and application-wide keys act
    // anywhere and give null.
    if (a->shortcutContext() != Qt::WidgetWithChildrenShortcut && a->shortcutContext() != Qt::WidgetShortcut)
        return nullptr;
    for (QObject* o : a->associatedObjects()) {
        auto* w = qobject_cast<QWidget*>(o);
        // The window itself, tool buttons, toolbars and menus are passed over, leaving the
        // controls whose own key it is.
        if (!w || w == window || qobject_cast<QToolButton*>(w) || w->inherits("QToolBar") || w->inherits("QMenu"))
            continue;
        // The first focusable control visible within the window is taken as the place.
        if (w->focusPolicy() != Qt::NoFocus && w->isVisibleTo(window)) return w;
    }
    return nullptr;
}

}  // namespace

std::vector<WindowKey> windowKeys(QWidget* window) {
    std::vector<WindowKey> keys;
    for (QAction* a : window->findChildren<QAction*>()) {
        // A key bound to a button through keyTarget stands for that button; otherwise it stands
        // for the action.
        QObject* target = list::keyTarget(a) ? list::keyTarget(a) : a;
        QWidget* where = placeOfKey(a, window);
        for (const QKeySequence& k : a->shortcuts())
            if (!k.isEmpty() && std::none_of(keys.begin(), keys.end(), [&](const WindowKey& b) {
                    return b.key == k && b.where == where;
                }))
                keys.push_back({k, where, target});
    }
    return keys;
}

}  // namespace rpr::test
