#include "core/db/WorkstationLock.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace rpr::db {

QString WorkstationLock::lockPathFor(const QString& databasePath) {
    const QFileInfo info(databasePath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".ldb"));
}

WorkstationLock::WorkstationLock(const QString& databasePath) : lockPath_(lockPathFor(databasePath)) {}

WorkstationLock::~WorkstationLock() {
    release();
#ifdef Q_OS_WIN
    if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
#else
    if (fd_ >= 0) ::close(fd_);
#endif
}

#ifdef Q_OS_WIN
bool WorkstationLock::take(bool exclusive) {
    if (!handle_) {
        HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(lockPath_.utf16()), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        fileError_ = h == INVALID_HANDLE_VALUE;
        if (fileError_) return false;
        handle_ = h;
    }
    const State before = state_;
    if (state_ != State::None) {
        OVERLAPPED ov{};
        UnlockFileEx(static_cast<HANDLE>(handle_), 0, 1, 0, &ov);
        state_ = State::None;
    }
    OVERLAPPED ov{};
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (LockFileEx(static_cast<HANDLE>(handle_), flags, 0, 1, 0, &ov)) {
        state_ = exclusive ? State::Exclusive : State::Shared;
        return true;
    }
    if (before != State::None) take(before == State::Exclusive);
    return false;
}

void WorkstationLock::release() {
    if (handle_ && state_ != State::None) {
        OVERLAPPED ov{};
        UnlockFileEx(static_cast<HANDLE>(handle_), 0, 1, 0, &ov);
    }
    state_ = State::None;
}
#else
bool WorkstationLock::take(bool exclusive) {
    if (fd_ < 0) {
        fd_ = ::open(lockPath_.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        fileError_ = fd_ < 0;
        if (fileError_) return false;
    }
    struct flock fl {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
#ifdef F_OFD_SETLK
    // Open-file-description locks: held per open file, not per process.
    if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) {
#else
    if (::fcntl(fd_, F_SETLK, &fl) == 0) {
#endif
        state_ = exclusive ? State::Exclusive : State::Shared;
        return true;
    }
    return false;
}

void WorkstationLock::release() {
    if (fd_ >= 0 && state_ != State::None) {
        struct flock fl {};
        fl.l_type = F_UNLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 1;
#ifdef F_OFD_SETLK
        ::fcntl(fd_, F_OFD_SETLK, &fl);
#else
        ::fcntl(fd_, F_SETLK, &fl);
#endif
    }
    state_ = State::None;
}
#endif

bool WorkstationLock::tryShared() { return state_ == State::Shared || take(false); }
bool WorkstationLock::tryExclusive() { return state_ == State::Exclusive || take(true); }

}  // namespace rpr::db
