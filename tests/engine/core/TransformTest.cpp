#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/WorldTest.hpp"

using namespace engine;

namespace {
class TransformTest : public test::WorldTest {};

void ExpectNear(Vec3 a, Vec3 b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// World values are read once (so they are cached) and then every kind of change is made to the
// object or an ancestor; each read afterwards must show the change.
TEST_F(TransformTest, WorldValuesFollowEveryChangeOfTheObjectAndItsAncestors)
{
    SceneObject& grand = World::Get().CreateObject("grand");
    SceneObject& parent = World::Get().CreateObject("parent", &grand);
    SceneObject& child = World::Get().CreateObject("child", &parent);
    child.SetLocalPosition(Vec3{1, 0, 2});
    ExpectNear(child.Position(), {1, 0, 2});

    grand.SetLocalPosition(Vec2{10, 5});
    ExpectNear(child.Position(), {11, 5, 2});
    grand.SetLocalRotation(90);
    ExpectNear(child.Position(), {10, 6, 2});
    EXPECT_FLOAT_EQ(child.Rotation(), 90);
    parent.SetLocalScale(Vec2{3, 3});
    ExpectNear(child.Position(), {10, 8, 2});
    ExpectNear(child.LossyScale(), {3, 3, 1});
    ExpectNear(child.TransformPoint({1, 0, 0}), {10, 11, 2});
    ExpectNear(child.InverseTransformPoint({10, 11, 2}), {1, 0, 0});
    grand.SetRotation(0);
    parent.SetPosition(Vec2{0, 0});
    ExpectNear(child.Position(), {3, 0, 2});
    child.Translate({1, 1, 0});
    ExpectNear(child.Position(), {4, 1, 2});

    // Reparenting: keeping the world position, and not keeping it.
    SceneObject& other = World::Get().CreateObject("other");
    other.SetPosition(Vec2{100, 0});
    parent.SetParent(&other, false);   // local (-10, -5) under a parent at (100, 0)
    ExpectNear(child.Position(), {94, -4, 2});
    parent.SetParent(nullptr, true);
    ExpectNear(child.Position(), {94, -4, 2});
    other.SetPosition(Vec2{0, 0});
    ExpectNear(child.Position(), {94, -4, 2});
    child.SetParent(&other, false);
    ExpectNear(child.Position(), {4.0f / 3.0f, 1.0f / 3.0f, 2});
}
} // namespace
