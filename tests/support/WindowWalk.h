#pragma once

#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

namespace rpr::test {

// One window of the walk while it is shown.
struct WalkedWindow {
    QString name;       // registry name, e.g. "TFormZlecKas", "TFormFirma"
    QString entry;      // "list" (embedded in the main window), "modal", or the pick entry ("Execute"...)
    QWidget* window;    // the shown window (the top-level dialog for modal and pick entries)
    QWidget* mainWindow;
};

// Opens every window the window registry knows, one after another, and calls visit() on each
// while it is shown: list windows are embedded into the main window and closed again; modal and
// pick entries run with arguments taken from the database by the walk's own table (the first
// register, order, taxpayer...), their dialogs (and any dialog they open first) are visited from
// a zero-delay timer and then rejected. Entries that are routines rather than windows are
// skipped with their reason; entries that showed nothing are listed too (windowsNotWalked).
// The caller prepares the environment: the main data module on a database with rows, the user's
// rights, the edition, the UI services (a box asked while walking gets its scripted answer) and a
// shown main window that installed the registry's embedder. Never sleeps.
void walkRegisteredWindows(QWidget* mainWindow, const std::function<void(const WalkedWindow&)>& visit);

// The entries the last walk did not show, each as "name (entry): reason".
QStringList windowsNotWalked();

// A key a window declares: where it acts (a control whose own key it is; none: anywhere in the
// window) and the button or action it stands for (none: a key of no action of the window).
struct WindowKey {
    QKeySequence key;
    QPointer<QWidget> where;
    QPointer<QObject> target;
};

// Every key the actions of `window` carry (a key bound to a button stands for the button), each
// once for each place it acts in.
std::vector<WindowKey> windowKeys(QWidget* window);

}  // namespace rpr::test
