#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>

#include "shell/app/SafeApplication.h"
#include "support/PrivateXServer.h"

namespace {

bool listsTests(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A program run on xcb gets an X server of its own; without Xvfb it runs offscreen and its
    // X11 tests skip.
    std::unique_ptr<rpr::test::PrivateXServer> xServer;
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && !listsTests(argc, argv)) {
        xServer = std::make_unique<rpr::test::PrivateXServer>();
        if (!xServer->display().isEmpty()) {
            qputenv("DISPLAY", xServer->display());
        } else if (xServer->installed()) {
            std::fprintf(stderr, "%s\n", qPrintable(xServer->error()));
            return 1;
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    rpr::SafeApplication app(argc, argv);
    // Settings a test writes outside its own TestEnv stay in this run, never in the user's home.
    QTemporaryDir ustawienia;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ustawienia.path());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
