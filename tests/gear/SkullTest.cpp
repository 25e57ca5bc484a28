/*
 * Checks how a skull offers itself to flying familiars: when it may be chosen, what it reports
 * about its sprite and facing, and how its flames answer a familiar's arrival and departure. Most
 * tests assemble the skull by hand from a projectile, a renderer and a flames child, while the
 * last gets one from the skeleton head template through the enemy hook. A skull is listed with
 * FlyingFamiliar while its object is active, so the tests that compare the whole list build just
 * one.
 */
#include <gtest/gtest.h>

#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/framework/Projectile.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "gear/FlyingFamiliar.hpp"
#include "gear/Skull.hpp"

namespace {

class SkullTest : public engine::test::WorldTest {
protected:
    // A throwable skull fixture: the projectile (with or without its dirt outline) and the flames.
    Skull& MakeSkull(bool withOutline, bool outlineShown)
    {
        engine::SceneObject& object = world.CreateObject("skeleton head");
        // Becoming active puts the skull on the target list, so its projectile, renderer and
        // flames are connected first and the object is switched on last.
        object.SetActive(false);
        Projectile& projectile = object.AddComponent<Projectile>();
        if (withOutline) {
            engine::SceneObject& outline = object.CreateChild("dirt outline");
            outline.SetActive(outlineShown);
            projectile.m_DirtOutline = &outline;
        }
        auto& renderer = object.AddComponent<engine::SpriteRenderer>();
        renderer.SetSortingLayerName("Enemies");
        renderer.SetSortingOrder(7);
        Animated& flames = object.CreateChild("flames").AddComponent<Animated>();
        // The flames need these three names because the tests read the current animation by name.
        // One null sprite per animation gives each a single frame without loading any picture.
        for (const char* name : {"idle", Skull::kIgniteAnim, Skull::kExtinguishAnim}) {
            Animated::ANIMATION a;
            a.name = name;
            a.sprites.push_back(nullptr);
            flames.AddAnimation(std::move(a));
        }
        Skull& skull = object.AddComponent<Skull>();
        skull.m_Projectile = &projectile;
        skull.m_Renderer = &renderer;
        skull.m_Animated = &flames;
        object.SetActive(true);
        return skull;
    }
};

TEST_F(SkullTest, OnlyASkullLyingFreeCanBeChosen)
{
    struct Case {
        const char* name;
        bool withOutline, outlineShown, canTarget;
    };
    // Being free takes an outline that exists and is hidden. A skull without an outline object is
    // refused just like a buried one, and the bool argument makes no difference in any row.
    for (const Case& c : {Case{"buried", true, true, false}, Case{"no outline object", false, false, false},
                          Case{"dug free", true, false, true}}) {
        SCOPED_TRACE(c.name);
        Skull& skull = MakeSkull(c.withOutline, c.outlineShown);
        EXPECT_EQ(skull.FamiliarCanTarget(true), c.canTarget);
        EXPECT_EQ(skull.FamiliarCanTarget(false), c.canTarget);
    }
    // The outline is looked at on each call and not remembered, so hiding it changes the answer of
    // the same skull at once.
    Skull& skull = MakeSkull(true, true);
    EXPECT_FALSE(skull.FamiliarCanTarget(false));
    skull.m_Projectile->m_DirtOutline->SetActive(false);
    EXPECT_TRUE(skull.FamiliarCanTarget(false)) << "once dug free it can be";
}

TEST_F(SkullTest, OffersItselfWhileEnabledAndAnswersLikeItsSprite)
{
    Skull& skull = MakeSkull(true, false);
    EXPECT_EQ(FlyingFamiliar::GetSkullsInStage(), FamiliarTargets::TargetList{&skull});
    EXPECT_EQ(skull.FamiliarGetSortingLayerName(), "Enemies");
    EXPECT_EQ(skull.FamiliarGetSortingOrder(), 7);
    EXPECT_EQ(skull.GetOffsetForFamiliar(7, -1), engine::Vec3{});
    EXPECT_EQ(skull.FamiliarGetTransform(), &skull.GetObject());
    EXPECT_EQ(skull.FamiliarGetRideTransform(), nullptr);
    EXPECT_EQ(skull.FamiliarGetFacing(), 1);
    // Facing follows the sign of the x scale: 1 gives 1, and the mirrored -1 gives -1.
    skull.GetObject().SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
    EXPECT_EQ(skull.FamiliarGetFacing(), -1);
    // Switching off must take the skull off the list, or familiars could pick a target that is no
    // longer active. Switching on again adds it once, hence a size of 1 and not 2.
    skull.GetObject().SetActive(false);
    EXPECT_TRUE(FlyingFamiliar::GetSkullsInStage().empty());
    skull.GetObject().SetActive(true);
    EXPECT_EQ(FlyingFamiliar::GetSkullsInStage().size(), 1u);
}

// The flames follow arrival and departure, not the choice: start leaves "idle" playing, reach
// ignites and stop extinguishes.
TEST_F(SkullTest, LitOnArrivalAndPutOutOnLeaving)
{
    Skull& skull = MakeSkull(true, false);
    skull.OnFamiliarStartTarget();
    EXPECT_EQ(skull.m_Animated->GetCurrentAnimation(), "idle") << "choosing it lights nothing";
    skull.OnFamiliarReachTarget();
    EXPECT_EQ(skull.m_Animated->GetCurrentAnimation(), Skull::kIgniteAnim);
    skull.OnFamiliarStopTarget();
    EXPECT_EQ(skull.m_Animated->GetCurrentAnimation(), Skull::kExtinguishAnim);
}

// The skeleton's thrown head is a skull the familiars can choose once it lies free, lit and put out
// by its own flames.
TEST_F(SkullTest, TheSkeletonsThrownHeadIsASkullTarget)
{
    // The hook must be set before the template is instantiated, because that is when the head is
    // turned into a skull target.
    EnemyGearHooks::Get().makeSkullTarget = [](engine::SceneObject& root, Projectile& p) { Skull::AddTo(root, p); };
    Projectile::RegisterTemplates();
    engine::SceneObject& head = engine::Templates::Instantiate("skeleton head");
    Skull* skull = head.GetComponent<Skull>();
    ASSERT_NE(skull, nullptr);
    EXPECT_EQ(skull->m_Projectile, head.GetComponent<Projectile>());
    EXPECT_EQ(skull->m_Renderer, head.GetComponent<engine::SpriteRenderer>());
    ASSERT_NE(skull->m_Animated, nullptr);
    ASSERT_NE(skull->m_Projectile->m_DirtOutline, nullptr);
    // The head is listed while its outline is still there. Being on the list does not mean it can
    // be chosen; FamiliarCanTarget decides that separately.
    EXPECT_EQ(FlyingFamiliar::GetSkullsInStage(), FamiliarTargets::TargetList{skull});
    skull->m_Projectile->m_DirtOutline->SetActive(false);
    EXPECT_TRUE(skull->FamiliarCanTarget(false));
    skull->OnFamiliarReachTarget();
    EXPECT_EQ(skull->m_Animated->GetCurrentAnimation(), Skull::kIgniteAnim);
    skull->OnFamiliarStopTarget();
    EXPECT_EQ(skull->m_Animated->GetCurrentAnimation(), Skull::kExtinguishAnim);
    // Sixty steps are enough here for the extinguish animation to end and hand over to "idle".
    StepFixed(60);
    EXPECT_EQ(skull->m_Animated->GetCurrentAnimation(), "idle") << "the flames go out and stay out";
    EnemyGearHooks::Get().makeSkullTarget = nullptr;
}

} // namespace
