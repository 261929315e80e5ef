// Every test process gets its own HOME and XDG folders, so no test touches the real ones.
#include "platform/ImageFiles.h"
#include "support/TempHome.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    kelvane::test::TempHome::installProcessHome();
    // Pictures are read within the same limit as in the program.
    kelvane::installImageAllocationLimit();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
