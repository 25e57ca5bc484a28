/*
 * Checks the lettering that appears over a familiar when it levels up: its symbols, its place on
 * the canvas, its following and its end, and what happens with an unusable template. Play builds
 * the effect from a registered template as a child of the familiar. The lettering sits on a canvas
 * while the familiar lives in the world, so the tests convert the familiar's position through the
 * camera and compare the two after each move.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "ui/hud/FamiliarLevelUpEffect.hpp"
#include "ui/hud/MagicUpgradeEffect.hpp"

namespace {

class FamiliarLevelUpEffectTest : public engine::test::WorldTest {
protected:
    FamiliarLevelUpEffectTest()
    {
        // The template has to be registered before Play can find it by name, so the fixture does
        // it ahead of every test.
        FamiliarLevelUpEffect::RegisterTemplate();
        camera = &world.CreateObject("Main Camera").AddComponent<engine::Camera>();
    }
    engine::Camera* camera = nullptr;

    // Gives the name of the sprite that is really visible. A disabled image and one without a
    // sprite both give an empty string, so a caller can test for a blank slot without looking at
    // the image.
    static std::string FrontSprite(const MagicUpgradeEffect::CharacterSymbol& s)
    {
        return s.imageFront->IsEnabled() && s.imageFront->GetSprite() ? s.imageFront->GetSprite()->name : "";
    }
    // The offset is added in world units before the camera converts the point. For a familiar at
    // (30, -20) and an offset of (0, 16), the point converted is (30, -4).
    engine::Vec2 ExpectedCanvasPoint(const engine::SceneObject& familiar, engine::Vec2 offset) const
    {
        const engine::Vec3 p = familiar.Position();
        return camera->WorldToScreenPoint({p.x + offset.x, p.y + offset.y});
    }
};

} // namespace

// "Lv" and the up arrow over the familiar, kept over it as it moves, gone with the lettering's time.
TEST_F(FamiliarLevelUpEffectTest, TheLetteringShowsTheLevelWordAndArrowOverTheFamiliarAndFollowsIt)
{
    engine::SceneObject& familiar = world.CreateObject("familiar");
    familiar.SetPosition(engine::Vec2{30.0f, -20.0f});
    FamiliarLevelUpEffect* effect = FamiliarLevelUpEffect::Play(familiar, FamiliarLevelUpEffect::kTemplate, {0.0f, 16.0f}, 2);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetObject().Parent(), &familiar);
    ASSERT_NE(effect->GetObject().GetComponent<engine::Canvas>(), nullptr);
    const MagicUpgradeEffect& lettering = *effect->m_Lettering;
    EXPECT_EQ(FrontSprite(lettering.levelSymbols[0]), "magic lettering front L");
    EXPECT_EQ(FrontSprite(lettering.levelSymbols[1]), "magic lettering front v");
    // The arrow takes the first number slot, and the second must be blank so that no digit stands
    // beside it.
    EXPECT_EQ(FrontSprite(lettering.numberSymbols[0]), "magic lettering front arrow_up");
    EXPECT_EQ(FrontSprite(lettering.numberSymbols[1]), "");

    // Reads the position anew on each call, so the same lambda serves before and after the
    // familiar moves.
    const auto placed = [&] { return engine::RectOf(lettering.GetObject()).CanvasPosition(); };
    engine::Vec2 want = ExpectedCanvasPoint(familiar, {0.0f, 16.0f});
    EXPECT_NEAR(placed().x, want.x, 0.01f);
    EXPECT_NEAR(placed().y, want.y, 0.01f);

    familiar.SetPosition(engine::Vec2{60.0f, 10.0f});
    // The lettering is placed again as frames run, so one frame must pass between the move and the
    // check.
    RunFrame(0.02);
    want = ExpectedCanvasPoint(familiar, {0.0f, 16.0f});
    EXPECT_NEAR(placed().x, want.x, 0.01f);
    EXPECT_NEAR(placed().y, want.y, 0.01f);

    // The handle turns false once the object is destroyed, which a plain pointer could not show.
    // After the loop neither effect nor lettering may be used. The loop allows at most 80 frames
    // of 0.02, or 1.6 seconds, for the effect to end.
    const engine::Handle<engine::SceneObject> alive = engine::MakeHandle(&effect->GetObject());
    for (int i = 0; i < 80 && alive; ++i) RunFrame(0.02);
    EXPECT_FALSE(alive) << "the effect goes once its lettering has hidden";
    EXPECT_TRUE(familiar.GetComponentsInChildren<FamiliarLevelUpEffect>(true).empty());
}

// Covers two ways to fail: a name that was never registered, and a template that builds an object
// without the effect component. Both must return null and name the template in the log, and the
// familiar must be left without an effect.
TEST_F(FamiliarLevelUpEffectTest, AMissingOrForeignTemplateIsLoggedAndPlaysNothing)
{
    engine::Templates::Register("familiar level up test bare", [](engine::SceneObject&, const engine::Value&) {});
    engine::SceneObject& familiar = world.CreateObject("familiar");
    for (const char* prefab : {"no such level up effect", "familiar level up test bare"}) {
        SCOPED_TRACE(prefab);
        // A new capture for each name keeps the first name's message from counting for the second.
        engine::LogCapture log;
        EXPECT_EQ(FamiliarLevelUpEffect::Play(familiar, prefab, {0.0f, 16.0f}, 2), nullptr);
        EXPECT_TRUE(log.Contains(prefab));
    }
    RunFrame(0.02);
    EXPECT_TRUE(familiar.GetComponentsInChildren<FamiliarLevelUpEffect>(true).empty());
}
