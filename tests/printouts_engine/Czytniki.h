#pragma once

// Independent readers of the files the engine writes: Debian tools that scripts/common.sh
// installs, run as separate programs.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace rpr::test {

inline bool jestProgram(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// The tool's standard output; empty (and a failure) when it does not finish cleanly. Tools that
// report faults of a file on stderr fail too unless `bledyDozwolone`.
inline QByteArray uruchom(const QString& program, const QStringList& args,
                          bool bledyDozwolone = false) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    const QByteArray bledy = p.readAllStandardError();
    if (!bledyDozwolone) {
        EXPECT_TRUE(bledy.isEmpty()) << program.toStdString() << ": " << bledy.toStdString();
    }
    return p.readAllStandardOutput();
}

inline QString narzedzie(const QString& program, const QStringList& args) {
    return QString::fromUtf8(uruchom(program, args));
}

}  // namespace rpr::test
