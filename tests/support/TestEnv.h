#pragma once

#include <QString>
#include <QTemporaryDir>

#include "support/QtGtest.h"

namespace rpr::test {

// A temporary folder for settings and files; settings of the test go there.
class TestEnv {
public:
    TestEnv();
    ~TestEnv();
    QString sciezka(const QString& nazwa = {}) const;
    QTemporaryDir& dir() { return dir_; }

private:
    QTemporaryDir dir_;
};

// The folder with the built programs.
QString FolderProgramowTestu();
// The folder with small helper programs of the tests.
QString FolderNarzedziTestu();
// The tests' source folder (fixtures).
QString FolderDanychTestu();

}  // namespace rpr::test
