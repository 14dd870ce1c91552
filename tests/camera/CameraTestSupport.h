#pragma once

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <string>

// A fresh world on the real content with the camera managers and settings store emptied; the shared
// settings come from a small document of the test's own, so the values asserted on are in sight.
class CameraWorld : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Parses aText as the shared document (replacing the test's default one).
    static void UseShared(const std::string& aText);
    static const std::string& DefaultShared();

    drovik::test::TestWorld world;
};
