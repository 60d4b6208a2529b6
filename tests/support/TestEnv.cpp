/*
 * Points user-scope INI settings at a "settings" folder inside this object's temporary folder, and
 * finds the test folders from the RPR_PROGRAM_DIR and RPR_TEST_DATA environment variables.
 */
#include "support/TestEnv.h"

#include <QDir>
#include <QSettings>

#include "core/Globalne.h"

namespace rpr::test {

TestEnv::TestEnv() {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("settings")));
    QSettings::setDefaultFormat(QSettings::IniFormat);
}

TestEnv::~TestEnv() = default;

// An empty name gives the temporary folder itself; any other name is joined beneath it.
QString TestEnv::sciezka(const QString& nazwa) const { return nazwa.isEmpty() ? dir_.path() : dir_.filePath(nazwa); }

QString FolderProgramowTestu() { return qEnvironmentVariable("RPR_PROGRAM_DIR"); }

QString FolderNarzedziTestu() { return QDir(FolderProgramowTestu()).filePath(QStringLiteral("../tests/bin")); }

QString FolderDanychTestu() { return qEnvironmentVariable("RPR_TEST_DATA"); }

}  // namespace rpr::test
