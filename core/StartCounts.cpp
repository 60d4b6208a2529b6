/*
 * Defines the start page's counting statements and runs them on a read-only connection.
 * StartCounter runs a counting function on a detached thread and posts its result back to the main
 * thread. A global counter tracks the live threads so that running() can report them.
 */
#include "core/StartCounts.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>

#include "core/db/Connection.h"

namespace rpr {

namespace {
// Raised in start before the thread exists and lowered when it finishes, so running() never misses
// a thread that was just started.
std::atomic<int> g_running{0};
}

// A next-inspection date of 0 or NULL is no date: such a register or device is not overdue.
const QList<StartCount>& startCounts() {
    // Built once, on the first call; a function-local static is initialised safely even when
    // several threads call first.
    static const QList<StartCount> counts{
        {"JvHTLabelAktywneKasy", "SELECT count(ID) as ile from Kasy WHERE Status=1", false},
        {"JvHTLabelBezWezwanie",
         "SELECT count(ID) as ile from Kasy WHERE ((Status=1) AND (TrybZawiadOPrzID=2) AND "
         "(DataNastPrzegladu > 0) AND (DataNastPrzegladu < NOW()))",
         false},
        {"JvHTLabelZadzwonic",
         "SELECT count(ID) as ile from Kasy WHERE ((Status=1) AND (TrybZawiadOPrzID=3) AND "
         "(DataNastPrzegladu > 0) AND (DataNastPrzegladu < NOW()))",
         false},
        {"JvHTLabelNaWezwanie",
         "SELECT count(ID) as ile from Kasy WHERE ((Status=1) AND (TrybZawiadOPrzID=1) AND "
         "(DataNastPrzegladu > 0) AND (DataNastPrzegladu < NOW()))",
         false},
        {"JvHTLabelZlecenia",
         "SELECT count(ID) as ile from Zlec_kasy WHERE ((Status=0) AND (Rok = YEAR(NOW())))",
         false},
        {"JvHTLabelUrzZlecenia",
         "SELECT count(ID) as ile from Zlec_kasy WHERE ((Status=2) AND (Rok = YEAR(NOW())))", true},
        {"JvHTLabelAktywneUrzadzenia", "SELECT count(ID) as ile from TUrzadzenia WHERE Status=1",
         true},
        {"JvHTLabelUrzBezWezwania",
         "SELECT count(ID) as ile from TUrzadzenia WHERE ((Status=1) AND (TrybZawiadOPrzID=2) AND "
         "(DataNastPrzegl > 0) AND (DataNastPrzegl < NOW()))",
         true},
        {"JvHTLabelUrzZadzwonic",
         "SELECT count(ID) as ile from TUrzadzenia WHERE ((Status=1) AND (TrybZawiadOPrzID=3) AND "
         "(DataNastPrzegl > 0) AND (DataNastPrzegl < NOW()))",
         true},
        {"JvHTLabelUrzNaWezwanie",
         "SELECT count(ID) as ile from TUrzadzenia WHERE ((Status=1) AND (TrybZawiadOPrzID=1) AND "
         "(DataNastPrzegl > 0) AND (DataNastPrzegl < NOW()))",
         true},
    };
    return counts;
}

StartCountValues countStart(const QString& databasePath, bool devices) {
    db::Connection conn;
    conn.open(databasePath, db::Connection::Tryb::ReadOnly);
    StartCountValues values;
    for (const StartCount& c : startCounts()) {
        // Device counts are skipped when devices is false; their labels are then absent from the
        // hash, not set to 0.
        if (c.device && !devices) continue;
        const auto rows = conn.rows(QString::fromLatin1(c.sql));
        values.insert(QString::fromLatin1(c.label),
                      rows.empty() || rows.front().empty() ? 0 : rows.front().front().toInt());
    }
    return values;
}

void StartCounter::start(QObject* receiver, Counting counting, Delivery delivery) {
    // The QPointer turns null when the receiver is destroyed; it is tested only inside the queued
    // call, on the main thread.
    QPointer<QObject> target(receiver);
    ++g_running;
    QThread* thread =
        QThread::create([target, counting = std::move(counting), delivery = std::move(delivery)] {
            StartCountValues values;
            try {
                values = counting();
            } catch (...) {
                // An exception ends the thread quietly, and nothing is delivered.
                return;
            }
            // The receiver is looked at on the main thread, where it is destroyed: one gone by then
            // gets nothing.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app,
                    [target, delivery, values] {
                        if (target) delivery(values);
                    },
                    Qt::QueuedConnection);
        });
    thread->setObjectName(QStringLiteral("LiczenieStartu"));
    // The thread object lives in the thread that called start, so this slot and the deletion run
    // there after the worker has ended.
    QObject::connect(thread, &QThread::finished, thread, [thread] {
        thread->deleteLater();
        --g_running;
    });
    thread->start();
}

int StartCounter::running() {
    return g_running;
}

}  // namespace rpr
