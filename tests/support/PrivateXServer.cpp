/*
 * Starts a private Xvfb in a forked child and learns its display through -displayfd. The child
 * inherits a pipe's write end, Xvfb writes its display number and a newline there, and the parent
 * reads that line within a deadline. The destructor sends SIGTERM and reaps the child. Each
 * failure leaves display_ empty and error_ set.
 */
#include "support/PrivateXServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <string>
#include <vector>

namespace rpr::test {

namespace {

constexpr int kStartSeconds = 30;

// The display number the server writes to `fd` once it takes connections, or an empty array
// when it ended or did not write it in time.
QByteArray readDisplayNumber(int fd, QString& error) {
    QByteArray number;
    QDeadlineTimer deadline(kStartSeconds * 1000);
    while (!deadline.hasExpired()) {
        pollfd p{fd, POLLIN, 0};
        // The poll timeout shrinks with the deadline, so the whole read lasts at most 30 s however
        // the bytes arrive.
        const int ready = poll(&p, 1, static_cast<int>(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char c = 0;
        const ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = QStringLiteral("Xvfb ended before it took connections");
            return {};
        }
        if (c == '\n') return number;
        number += c;
    }
    error = QStringLiteral("Xvfb did not take connections within %1 s").arg(kStartSeconds);
    return {};
}

}  // namespace

PrivateXServer::PrivateXServer() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) {
        error_ = QStringLiteral("Xvfb is not installed (package xvfb)");
        return;
    }
    installed_ = true;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        error_ = QStringLiteral("no pipe for Xvfb");
        return;
    }
    // The server writes its display number to the pipe's write end, kept open across exec.
    const int writeEnd = fcntl(ends[1], F_DUPFD, 3);
    close(ends[1]);
    if (writeEnd < 0) {
        close(ends[0]);
        error_ = QStringLiteral("no pipe for Xvfb");
        return;
    }
    const std::string path = QFile::encodeName(program).toStdString();
    const std::string fd = std::to_string(writeEnd);
    std::vector<std::string> args = {path, "-displayfd",   fd,          "-screen",
                                     "0",  "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The parent pid is read before fork so the child can tell whether the parent died before
    // PR_SET_PDEATHSIG took effect. If it did, the child exits instead of outliving it.
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent closes its copy of the write end, so a Xvfb that exits makes read return end of
    // file instead of blocking until the deadline.
    close(writeEnd);
    if (pid_ < 0) {
        close(ends[0]);
        error_ = QStringLiteral("Xvfb could not be started");
        return;
    }
    const QByteArray number = readDisplayNumber(ends[0], error_);
    close(ends[0]);
    if (!number.isEmpty()) display_ = ':' + number;
}

PrivateXServer::~PrivateXServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace rpr::test
