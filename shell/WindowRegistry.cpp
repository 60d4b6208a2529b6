/*
 * Keeps three hash tables keyed by window name and dispatches calls to them: list windows (each
 * with a factory, an optional getter for the current instance, the instance it made, and named
 * operations), modal entries, and pick entries grouped per name. open hands back a living instance
 * before it would call the factory. embed goes through open with the installed panel as parent and
 * calls the embedder only for a window just created. runOperation, run and pick return an invalid
 * QVariant without calling anything when the entry is missing; runOperation also does so when
 * there is no instance.
 */
#include "shell/WindowRegistry.h"

namespace rpr {

WindowRegistry& WindowRegistry::global() {
    // A function-local static, built on the first call, so every caller shares one registry.
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::registerList(const QString& name, Factory create, Current current) {
    // operator[] creates an empty List for a new name. A second call replaces create and current
    // but keeps made and the operations already registered.
    List& list = lists_[name];
    list.create = std::move(create);
    list.current = std::move(current);
}

void WindowRegistry::registerOperation(const QString& name, const QString& operation,
                                       Operation op) {
    // This also creates the List on demand, but with no factory, so hasList stays false until
    // registerList is called for the name.
    lists_[name].operations.insert(operation, std::move(op));
}

void WindowRegistry::registerModal(const QString& name, ModalEntry entry) {
    modals_.insert(name, std::move(entry));
}

void WindowRegistry::registerPick(const QString& name, const QString& entry, PickEntry pick) {
    picks_[name].insert(entry, std::move(pick));
}

void WindowRegistry::unregister(const QString& name) {
    lists_.remove(name);
    modals_.remove(name);
    picks_.remove(name);
}

bool WindowRegistry::isRegistered(const QString& name) const {
    return lists_.contains(name) || modals_.contains(name) || picks_.contains(name);
}

bool WindowRegistry::hasList(const QString& name) const {
    const auto it = lists_.constFind(name);
    // A List created only by registerOperation has an empty create and so counts as no list
    // window.
    return it != lists_.cend() && it->create;
}

bool WindowRegistry::hasOperation(const QString& name, const QString& operation) const {
    const auto it = lists_.constFind(name);
    return it != lists_.cend() && it->operations.contains(operation);
}

bool WindowRegistry::hasModal(const QString& name) const {
    return modals_.contains(name);
}

bool WindowRegistry::hasPick(const QString& name, const QString& entry) const {
    const auto it = picks_.constFind(name);
    return it != picks_.cend() && it->contains(entry);
}

QStringList WindowRegistry::names() const {
    // One name can appear in several tables; sorting and removeDuplicates leave each name once, in
    // ascending order.
    QStringList all = lists_.keys();
    all += modals_.keys();
    all += picks_.keys();
    all.sort();
    all.removeDuplicates();
    return all;
}

QStringList WindowRegistry::pickEntries(const QString& name) const {
    // value() gives an empty hash for an unknown name, so the result is an empty list.
    QStringList entries = picks_.value(name).keys();
    entries.sort();
    return entries;
}

QWidget* WindowRegistry::instance(const QString& name) const {
    const auto it = lists_.constFind(name);
    if (it == lists_.cend()) return nullptr;
    // When a current getter was registered it is the only source, and made is ignored.
    if (it->current) return it->current();
    // The QPointer turns null once the window is destroyed, so a closed window reports no
    // instance.
    return it->made.data();
}

QWidget* WindowRegistry::open(const QString& name, QWidget* parent, bool* created) {
    if (created) *created = false;
    if (!hasList(name)) return nullptr;
    // An existing instance is returned with created left false, and parent is not used.
    if (QWidget* living = instance(name)) return living;
    // The factory may register or open other windows: look the entry up again afterwards.
    const Factory create = lists_.value(name).create;
    QWidget* window = create(parent);
    if (!window) return nullptr;
    // Remembered through a QPointer so instance() finds it until it is destroyed.
    lists_[name].made = window;
    if (created) *created = true;
    return window;
}

void WindowRegistry::setEmbedder(QWidget* panel, Embedder embed) {
    panel_ = panel;
    embed_ = std::move(embed);
}

QWidget* WindowRegistry::embed(const QString& name, bool* created) {
    if (created) *created = false;
    // Both the panel and the embedder are needed; panel_ reads null if the panel was destroyed.
    if (!panel_ || !embed_) return nullptr;
    bool fresh = false;
    QWidget* window = open(name, panel_, &fresh);
    // Only a new window is passed to the embedder; an existing instance is returned as it is.
    if (window && fresh) embed_(window);
    if (created) *created = fresh;
    return window;
}

QVariant WindowRegistry::runOperation(const QString& name, const QString& operation,
                                      const QVariantList& args) {
    if (!hasOperation(name, operation)) return {};
    QWidget* window = instance(name);
    if (!window) return {};
    // Copied out of the hash so the call runs on its own copy of the callable.
    const Operation op = lists_.value(name).operations.value(operation);
    return op(window, args);
}

QVariant WindowRegistry::run(const QString& name, QWidget* owner, const QVariantList& args) {
    if (!modals_.contains(name)) return {};
    const ModalEntry entry = modals_.value(name);
    // Called on a copy, so replacing or unregistering the entry while the dialog runs does not
    // touch the running callable.
    return entry(owner, args);
}

QVariant WindowRegistry::pick(const QString& name, const QString& entry, QWidget* owner,
                              const QVariant& arg) {
    if (!hasPick(name, entry)) return {};
    const PickEntry pick = picks_.value(name).value(entry);
    return pick(owner, arg);
}

}  // namespace rpr
