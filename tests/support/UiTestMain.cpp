// main() of the window tests: a QApplication on the offscreen platform unless the environment
// names another, so the tests run without a display; the locale is the environment's, as Qt sets
// it for the program.
#include <gtest/gtest.h>

#include <QApplication>

#include "support/Locale.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    lf::test::UseTheEnvironmentsLocale();
    return RUN_ALL_TESTS();
}
