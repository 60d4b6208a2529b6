#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "shell/app/SafeApplication.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    rpr::SafeApplication app(argc, argv);
    // Settings a test writes outside its own TestEnv stay in this run, never in the user's home.
    QTemporaryDir ustawienia;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ustawienia.path());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
