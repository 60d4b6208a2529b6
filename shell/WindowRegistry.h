#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QWidget>
#include <functional>

namespace rpr {

// Windows and routines that the main window (and any other window) opens by class name without
// including them: list windows, dialogs, the start page, the preferences, the exit dialog, the
// about box, routines such as `KompaktujBaze`. Each subsystem registers its entries once at program
// start, before the main window is created; the devices feature registers its windows only in the
// ZAVE program. A name that nobody registered leaves the action that opens it disabled.
//
// One name may carry several kinds of entry:
// - list window: a factory that creates the window as a child of the given parent. The registry
//   remembers the instance it created (one instance per name, emptied when the window is
//   destroyed); a registration may instead name the window's own global instance (`current`).
// - operations: named routines run on the existing instance of a list window, e.g. the register
//   list's pages and `ZnajdzKase`, the order list's mode switch (see "Operation names" below).
// - modal entry: a dialog or routine run with arguments that returns its result.
// - pick entries: `Execute`, `ExecuteStr`, `ExecuteID`: show the list modally as a picker
//   positioned by the argument; the chosen id (or code), 0 (or empty) on cancel.
//
// Operation names the main window uses (arguments; result):
// - `TFrmListaKasTC`: "pglpKasyAktywne" shows the page of active registers, "pglpKasyDPrzegladu"
//   the page of registers due for inspection (none; none); "ZnajdzKase" (the id the wizard
//   returned; bool found).
// - `TFormZlecKas`: "UstawTryb" switches the list to register mode (true) or device mode (false)
//   (bool; none); "ChBoxWRealizacjiClick" re-runs the order query (none; none).
//
// Used on the main thread only. Entries are plain callables; an exception they throw reaches the
// caller.
class WindowRegistry {
public:
    using Factory = std::function<QWidget*(QWidget* parent)>;
    using Current = std::function<QWidget*()>;
    using Operation = std::function<QVariant(QWidget* window, const QVariantList& args)>;
    using ModalEntry = std::function<QVariant(QWidget* owner, const QVariantList& args)>;
    using PickEntry = std::function<QVariant(QWidget* owner, const QVariant& arg)>;
    // Embeds a created list window into the main window's client panel.
    using Embedder = std::function<void(QWidget* window)>;

    // The process's registry.
    static WindowRegistry& global();

    // --- registering (a second registration of the same name and kind replaces the first)
    // `current`, when given, returns the window's own global instance (nullptr when none).
    void registerList(const QString& name, Factory create, Current current = {});
    void registerOperation(const QString& name, const QString& operation, Operation op);
    void registerModal(const QString& name, ModalEntry entry);
    void registerPick(const QString& name, const QString& entry, PickEntry pick);
    // Removes every entry of the name (tests; a feature that withdraws).
    void unregister(const QString& name);

    // --- queries
    // Any entry of any kind under the name.
    bool isRegistered(const QString& name) const;
    bool hasList(const QString& name) const;
    bool hasOperation(const QString& name, const QString& operation) const;
    bool hasModal(const QString& name) const;
    bool hasPick(const QString& name, const QString& entry) const;
    // Every name with an entry of any kind, sorted.
    QStringList names() const;
    // The pick entries of a name, sorted.
    QStringList pickEntries(const QString& name) const;

    // --- list windows
    // The living instance of a list window, else nullptr.
    QWidget* instance(const QString& name) const;
    // The living instance, or a new one created as a child of `parent`; `created` tells which.
    // nullptr when the name has no list window (or its factory made none).
    QWidget* open(const QString& name, QWidget* parent, bool* created = nullptr);
    // The main window installs how a list is embedded and the panel that parents it.
    void setEmbedder(QWidget* panel, Embedder embed);
    // Opens the list into the main window's panel; a new instance is embedded. nullptr when the
    // name has no list window or no main window installed its embedder.
    QWidget* embed(const QString& name, bool* created = nullptr);
    // Runs an operation on the living instance; an invalid value when there is no instance or no
    // such operation.
    QVariant runOperation(const QString& name, const QString& operation,
                          const QVariantList& args = {});

    // --- dialogs and routines
    // Runs the modal entry; an invalid value when the name has none. An entry returns an invalid
    // value itself when its dialog could not be shown.
    QVariant run(const QString& name, QWidget* owner = nullptr, const QVariantList& args = {});
    // Runs a pick entry; an invalid value when the list has no such entry.
    QVariant pick(const QString& name, const QString& entry, QWidget* owner, const QVariant& arg);

private:
    struct List {
        Factory create;
        Current current;
        QPointer<QWidget> made;
        QHash<QString, Operation> operations;
    };
    QHash<QString, List> lists_;
    QHash<QString, ModalEntry> modals_;
    QHash<QString, QHash<QString, PickEntry>> picks_;
    QPointer<QWidget> panel_;
    Embedder embed_;
};

}  // namespace rpr
