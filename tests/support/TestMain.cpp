// The tests' start: like the programs, hand the program's resources and the headless backend to
// the layer first.
#include "tests/support/RecordingBackend.h"
#include "res/AppResources.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    AfxSetResourceModule(&g_appResources);
    AfxSetDefaultBackend(&TestBackend());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
