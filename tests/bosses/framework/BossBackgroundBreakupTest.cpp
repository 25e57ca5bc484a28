// The boss room's background: hidden after its first step, and once expanding each piece drifts its
// own way at a speed that falls by the friction to a floor, for 500 steps; the silhouettes fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bosses/framework/BossBackgroundBreakup.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"

namespace {

using Breakup = BossBackgroundBreakup;

class BossBackgroundBreakupTest : public engine::test::WorldTest {
protected:
    void SetUp() override { Breakup::RegisterTemplate(); }
};

TEST_F(BossBackgroundBreakupTest, ThePiecesDriftApartSlowingForFiveHundredStepsAndTheSilhouettesFade)
{
    engine::SceneObject* root = engine::Templates::TryInstantiate(std::string(Breakup::kTemplate));
    ASSERT_NE(root, nullptr);
    StepFixed();
    Breakup* breakup = Breakup::instance;
    ASSERT_NE(breakup, nullptr);
    EXPECT_FALSE(breakup->GetObject().ActiveSelf()) << "hidden until the lightning";
    EXPECT_EQ(breakup->m_Silhouettes[Breakup::JEWEL]->GetObject().Parent(), breakup->m_Pieces[Breakup::JEWEL].Get());

    breakup->GetObject().SetActive(true);
    EXPECT_TRUE(breakup->m_Silhouettes[Breakup::JEWEL]->GetObject().ActiveSelf());
    breakup->TriggerExpand();
    std::array<engine::Vec3, Breakup::kPieceCount> start{};
    for (int i = 0; i < Breakup::kPieceCount; ++i) start[static_cast<size_t>(i)] = breakup->m_Pieces[static_cast<size_t>(i)]->LocalPosition();
    // The distance each moving piece covers per axis: 1.75, then x 0.95 a step down to 0.15.
    float expected = 0.0f, speed = Breakup::kStartSpeed;
    for (int step = 0; step < Breakup::kLifeTime; ++step) {
        expected += speed;
        speed = std::max(speed * 0.95f, Breakup::kMinSpeed);
    }
    StepFixed(Breakup::kLifeTime + 50);
    EXPECT_FALSE(breakup->m_Expand) << "the expansion stops at the end of its life";
    for (int i = 0; i < Breakup::kPieceCount; ++i) {
        const engine::Vec2 d = Breakup::Direction(static_cast<Breakup::Piece>(i));
        const engine::Vec3 at = breakup->m_Pieces[static_cast<size_t>(i)]->LocalPosition();
        EXPECT_NEAR(at.x - start[static_cast<size_t>(i)].x, d.x * expected, 0.05f) << i;
        EXPECT_NEAR(at.y - start[static_cast<size_t>(i)].y, d.y * expected, 0.05f) << i;
    }
    EXPECT_EQ(Breakup::Direction(Breakup::DESTROYED).x, 0.0f);
    breakup->UpdateSilhouettes(0.4f);
    for (const engine::SpriteRenderer* s : breakup->m_Silhouettes) EXPECT_FLOAT_EQ(s->GetColor().a, 0.4f);
    engine::Destroy(root);
    StepFixed();
    EXPECT_EQ(Breakup::instance, nullptr);
}

} // namespace
