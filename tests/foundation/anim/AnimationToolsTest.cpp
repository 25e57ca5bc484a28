/*
 * Checks the tools that walk an object tree: numbering sprites in depth-first order, setting layer
 * and colour over a subtree, listing descendants and restarting animators. The tests share the
 * small tree built by the fixture, in which b has no renderer, so a walk from the root must pass
 * through it to reach b1. Where a subtree is the target, objects outside it are checked to be
 * unchanged.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/UiAnimation.hpp"
#include "foundation/anim/AnimationTools.hpp"

namespace {
// root(sprite) > a(sprite) > a1(sprite); root > b (no renderer) > b1(sprite)
class AnimationToolsTest : public engine::test::WorldTest {
protected:
    engine::SceneObject& root = world.CreateObject("root");
    engine::SceneObject& a = world.CreateObject("a", &root);
    engine::SceneObject& a1 = world.CreateObject("a1", &a);
    engine::SceneObject& b = world.CreateObject("b", &root);
    engine::SceneObject& b1 = world.CreateObject("b1", &b);
    AnimationTools& tools = root.AddComponent<AnimationTools>();

    void SetUp() override
    {
        for (engine::SceneObject* o : {&root, &a, &a1, &b1}) o->AddComponent<engine::SpriteRenderer>();
    }
    static engine::SpriteRenderer& Sr(engine::SceneObject& o) { return *o.GetComponent<engine::SpriteRenderer>(); }
};
} // namespace

TEST_F(AnimationToolsTest, SortingOrdersFollowTheDepthFirstWalkAndTheCounterCarriesOn)
{
    // Passed by reference: four renderers take 5 to 8 and 9 is left for the next call, so several
    // trees can be numbered without overlap.
    int index = 5;
    tools.DepthSortChildren(root, index);
    EXPECT_EQ(Sr(root).SortingOrder(), 5);
    EXPECT_EQ(Sr(a).SortingOrder(), 6);
    EXPECT_EQ(Sr(a1).SortingOrder(), 7);
    EXPECT_EQ(Sr(b1).SortingOrder(), 8);
    EXPECT_EQ(index, 9);   // the node without a renderer takes no number

    tools.DepthSortChildren(b, index);
    EXPECT_EQ(Sr(b1).SortingOrder(), 9);
    EXPECT_EQ(Sr(root).SortingOrder(), 5);
}

TEST_F(AnimationToolsTest, LayerAndColourReachTheWholeSubtreeOnly)
{
    EXPECT_EQ(tools.sortingLayer, "Default");
    EXPECT_EQ(tools.setColor, (engine::Color{1.0f, 1.0f, 1.0f, 1.0f}));
    tools.sortingLayer = "Foreground";
    tools.setColor = engine::Color{0.5f, 0.25f, 1.0f, 0.75f};
    tools.SetSortingLayers(a);
    tools.SetColors(a);
    for (engine::SceneObject* o : {&a, &a1}) {
        EXPECT_EQ(Sr(*o).SortingLayerName(), "Foreground") << o->Name();
        EXPECT_EQ(Sr(*o).GetColor(), tools.setColor) << o->Name();
    }
    for (engine::SceneObject* o : {&root, &b1}) {
        EXPECT_NE(Sr(*o).SortingLayerName(), "Foreground") << o->Name();
        EXPECT_EQ(Sr(*o).GetColor(), engine::Color::White()) << o->Name();
    }
}

TEST_F(AnimationToolsTest, TransformListIsPreOrderWithoutTheRootAndAppends)
{
    EXPECT_EQ(AnimationTools::GetTransformList(root), (std::vector<engine::SceneObject*>{&a, &a1, &b, &b1}));
    // The second argument is the list to append to, so root stands first because it was handed in;
    // b itself is not listed.
    EXPECT_EQ(AnimationTools::GetTransformList(b, {&root}), (std::vector<engine::SceneObject*>{&root, &b1}));
    EXPECT_TRUE(AnimationTools::GetTransformList(a1).empty());
}

TEST_F(AnimationToolsTest, RestartReplaysEachAnimatorsCurrentStateFromTheStart)
{
    engine::UiAnimationClip clip;
    clip.name = "pulse";
    clip.length = 1.0f;
    clip.loop = true;
    auto& animator = a1.AddComponent<engine::UiAnimator>();
    animator.AddState(clip);
    // Starts halfway through, because otherwise a restart would look the same as no change. The
    // animator sits two levels below root, so the call has to walk down to it.
    animator.Play("pulse", 0.5f);
    ASSERT_NEAR(animator.NormalizedTime(), 0.5f, 1e-4f);
    tools.RestartAnims(root);
    EXPECT_EQ(animator.CurrentStateName(), "pulse");
    EXPECT_NEAR(animator.NormalizedTime(), 0.0f, 1e-4f);
}
