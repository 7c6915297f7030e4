#include <cstdlib>
#include <gtest/gtest.h>

#include "gui/ArvoApplication.h"

int main(int argc, char** argv) {
    // Test discovery runs this binary outside CTest's environment; never
    // try to reach a display.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The program's own application object, so its error handler is tested too.
    arvo::ArvoApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
