/*
 * Gives each GoogleTest test its own world, with short names for stepping it.
 */
#pragma once
// GoogleTest fixture over a HeadlessWorld.
#include <gtest/gtest.h>

#include "engine/testing/HeadlessWorld.hpp"

namespace engine::test {

class WorldTest : public ::testing::Test {
protected:
    HeadlessWorld env;
    // Must stay below env: members are initialised in declaration order.
    World& world = env.GetWorld();

    void StepFixed(int steps = 1) { env.StepFixed(steps); }
    void RunFrame(double seconds) { env.RunFrame(seconds); }
};

} // namespace engine::test
