#pragma once

#include <QString>

namespace rpr::db {

// A lock on a sidecar file beside the database ("<name>.ldb"): every program working on the
// database holds it shared; maintenance holds it exclusive. Locks belong to the open file,
// so two objects in one process conflict like two workstations do.
class WorkstationLock {
public:
    explicit WorkstationLock(const QString& databasePath);
    ~WorkstationLock();
    WorkstationLock(const WorkstationLock&) = delete;
    WorkstationLock& operator=(const WorkstationLock&) = delete;

    bool tryShared();
    bool tryExclusive();
    void release();
    // True when the lock file could not be created or opened (a folder or file without the
    // right to write), as opposed to a lock that another workstation holds.
    bool fileError() const { return fileError_; }
    bool shared() const { return state_ == State::Shared; }
    bool exclusive() const { return state_ == State::Exclusive; }
    const QString& lockPath() const { return lockPath_; }

    static QString lockPathFor(const QString& databasePath);

private:
    enum class State { None, Shared, Exclusive };
    bool take(bool exclusive);
    QString lockPath_;
    State state_ = State::None;
    bool fileError_ = false;
#ifdef Q_OS_WIN
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace rpr::db
