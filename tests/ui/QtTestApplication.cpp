/*
 * Static initialization registers a gtest environment whose SetUp makes the first
 * TestApplication() call, which builds the application.
 */
#include "tests/ui/QtTestApplication.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

QApplication& TestApplication()
{
    // QApplication keeps referring to argc and argv, so these must live as long as it does.
    static int argc = 1;
    static char name[] = "quenvik-widget-tests";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

namespace {
class QtApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { TestApplication(); }
};

const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);
}  // namespace
