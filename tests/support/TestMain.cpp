// The tests' start: like the programs, hand the program's resources to the layer first.
#include "res/AppResources.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    AfxSetResourceModule(&g_appResources);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
