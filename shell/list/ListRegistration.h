#pragma once

#include <QPointer>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

#include "shell/WindowRegistry.h"
#include "shell/list/ListWindow.h"

namespace rpr::list {

// A pick entry of a list class: the entry's name ("Execute", "ExecuteStr", "ExecuteID") and the
// list's own routine that runs it.
template <class List>
struct PickEntry {
    QString entry;
    std::function<QVariant(List& list, const QVariant& argument)> run;
};

// Registers a list window under its class name: the factory makes it into its global instance,
// and each pick entry runs on a fresh instance owned by the calling window (freshPicker).
template <class List>
void registerListWindow(const QString& className, QPointer<List>& global,
                        std::vector<PickEntry<List>> picks = {}) {
    WindowRegistry& r = WindowRegistry::global();
    r.registerList(
        className,
        [&global](QWidget* parent) -> QWidget* {
            global = new List(parent);
            return global.data();
        },
        [&global]() -> QWidget* { return global.data(); });
    for (PickEntry<List>& p : picks)
        r.registerPick(className, p.entry,
                       [&global, run = std::move(p.run)](QWidget* owner, const QVariant& argument) {
                           return run(*freshPicker(global, owner), argument);
                       });
}

}  // namespace rpr::list
