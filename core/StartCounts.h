#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace rpr {

// The counts of the start page: registers and devices in use, those overdue for inspection in
// each notification mode, and this year's open orders. Each count belongs to the label that
// shows it.
struct StartCount {
    const char* label;  // objectName of the label
    const char* sql;    // a statement whose column "ile" holds the count
    bool device;        // counts devices (not taken in the Standard edition)
};

// Every count in the order of the page.
const QList<StartCount>& startCounts();

using StartCountValues = QHash<QString, int>;  // label -> count

// Runs the statements on a read-only connection of its own to the file (0 where a statement
// gives no row). Safe on any thread; throws db::BladBazy when the file cannot be read.
StartCountValues countStart(const QString& databasePath, bool devices);

// Counts in a thread of its own and hands the values to `receiver` on the main thread by a
// queued call. A receiver destroyed meanwhile gets nothing; the thread frees itself when done,
// so the receiver never waits for it. A failed count hands over nothing.
class StartCounter {
public:
    using Counting = std::function<StartCountValues()>;
    using Delivery = std::function<void(const StartCountValues&)>;

    static void start(QObject* receiver, Counting counting, Delivery delivery);
    // Counting threads still running (tests wait for them to end).
    static int running();
};

}  // namespace rpr
