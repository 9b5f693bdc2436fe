#pragma once
// Each test gets a runtime directory of its own, so that its locks meet no other program's.
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>

class RuntimeDirFixture : public ::testing::Test
{
protected:
    void SetUp() override { ::setenv("XDG_RUNTIME_DIR", m_runtime.Root().c_str(), 1); }
    void TearDown() override { ::unsetenv("XDG_RUNTIME_DIR"); }

    TempTree m_runtime;
};
