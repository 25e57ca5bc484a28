#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Random.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/testing/HeadlessWorld.hpp"

namespace engine::test {
namespace {

TEST(HeadlessWorldTest, EachWorldStartsFromTheProcessWideDefaults)
{
    auto first = std::make_unique<HeadlessWorld>();
    const RandomState start = Random::GetState();
    const int firstDraw = Random::Range(0, 1000000);
    const std::string solidName = Layers::LayerToName(3);
    const bool defaultHitsSolid = Layers::Collides(0, 3);

    // A test that seeds the generator, renames a layer and edits the matrix...
    Random::InitState(12345);
    Random::Value();
    Layers::SetLayerName(3, "Renamed");
    Layers::SetCollides(0, 3, !defaultHitsSolid);
    first.reset();

    // ...leaves nothing behind for the next one.
    HeadlessWorld second;
    EXPECT_EQ(Random::GetState(), start);
    EXPECT_EQ(Random::Range(0, 1000000), firstDraw);
    EXPECT_EQ(Layers::LayerToName(3), solidName);
    EXPECT_EQ(Layers::NameToLayer("Renamed"), -1);
    EXPECT_EQ(Layers::Collides(0, 3), defaultHitsSolid);
}

} // namespace
} // namespace engine::test
