// The hero on the rocket drill's platform, as the fight's cut-in leaves him: he stands on it still
// and while it travels, instead of dropping through it. Knocked off it, the shaft's lava throws him
// up, higher than ordinary lava.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bosses/black_zirove/BlackZiroveBoss.hpp"
#include "bosses/black_zirove/BlackZiroveRocketRidur.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "player/hero/HeroDigTestSupport.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace {

// dirt_hall.xml: air in rows 1-2 (y -16..-48), dirt below from y -48. The platform's top stands at
// y -38; a hero who drops through it lands on the dirt 10 below.
constexpr float kPlatformTopY = -38.0f;

class BlackZiroveDrillRideTest : public digtest::HeroDigTest {
protected:
    void SetUp() override
    {
        BuildRoom("dirt_hall.xml");
        StageController::Instance()->m_CurrentLevel = room->level;
        StageController::Instance()->levels = {room->level};
        BlackZiroveRocketRidurParts::RegisterTemplate();
    }
    // The drill kept in its intro (which leaves the body alone), put where the test wants it.
    BlackZiroveRocketRidur& MakeDrill(float x)
    {
        engine::Random::ResetToDefault();
        engine::SceneObject& o = engine::Templates::Instantiate(std::string(BlackZiroveRocketRidur::kTemplate), {x, kPlatformTopY, 0.0f});
        BlackZiroveRocketRidur& drill = *o.GetComponent<BlackZiroveRocketRidur>();
        drill.values.entranceMovementDelaySeconds = 1000.0f;
        drill.values.bobAmplitude = 0.0f;
        drill.around.levelLeftX = [] { return 0.0f; };
        drill.around.levelWidth = [] { return 192.0f; };
        drill.around.cameraX = [] { return 96.0f; };
        drill.around.playerX = [this] { return hero ? hero->GetObject().Position().x : 96.0f; };
        drill.around.playerInLavaHit = [] { return false; };
        drill.Init({x, kPlatformTopY, 0.0f}, false);
        drill.body->SetPosition({x, kPlatformTopY});
        drill.body->SetVelocity({});
        return drill;
    }
    float HeroY() const { return hero->GetObject().Position().y; }
};

TEST_F(BlackZiroveDrillRideTest, HeroStandsOnTheStillAndOnTheTravellingPlatform)
{
    BlackZiroveRocketRidur& drill = MakeDrill(40.0f);
    Player& p = MakeHero(40.0f, kPlatformTopY + 4.0f);
    ASSERT_GT(HeroY(), kPlatformTopY - 2.0f) << "the still platform let him through";
    EXPECT_TRUE(p.GetObject().GetComponent<GroundDetection>()->m_Grounded);
    // Right at 50 a second: he slips back along the deck, and slipping at half the drill's speed
    // he would step off its trailing end after about 106 steps.
    for (int i = 0; i < 130; ++i) {
        drill.body->SetVelocity({50.0f, 0.0f});
        StepFixed();
        ASSERT_GT(HeroY(), kPlatformTopY - 2.0f) << "fell off the travelling platform at step " << i;
    }
    const float behind = drill.GetX() - p.GetObject().Position().x;
    EXPECT_GT(behind, 30.0f) << "he slips back while the deck travels";
    EXPECT_LE(behind, BlackZiroveRocketRidur::kHalfWidth - BlackZiroveRocketRidur::kSlipEdgeInset + 1.0f);
}

TEST_F(BlackZiroveDrillRideTest, TheShaftsLavaThrowsTheHeroUpHigherThanOrdinaryLava)
{
    BlackZiroveParts::RegisterTemplates();
    Player& p = MakeHero(96.0f);
    // The fight puts the tile in a container named as boss lava; the tile alone would be ordinary lava.
    struct Case {
        const char* container;
        float leastThrow;
        bool embers;
    };
    const Case kCases[] = {{"black_zirove_boss_lava_container", 410.0f, true}, {"lava container", 0.0f, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.container);
        StageController::SetHealth(StageController::kStartHealth);
        p.GetObject().SetPosition(engine::Vec3{96.0f, -46.0f, 0.0f});
        StepFixed(3);
        engine::SceneObject& container = world.CreateObject(c.container);
        container.SetPosition(engine::Vec3{96.0f, -44.0f, 0.0f});
        engine::SceneObject* tile = engine::Templates::TryInstantiate("black_zirove_boss_lava_tile", container.Position(), &container);
        ASSERT_NE(tile, nullptr);
        float fastestUp = 0.0f;
        bool thrown = false;
        for (int i = 0; i < 10; ++i) {
            StepFixed();
            thrown = thrown || p.IsState(Player::LAVA_HIT);
            fastestUp = std::max(fastestUp, p.Velocity().y);
        }
        EXPECT_TRUE(thrown) << "the touch of the tile is a lava hit";
        EXPECT_GT(fastestUp, 300.0f);
        EXPECT_GE(fastestUp, c.leastThrow);
        EXPECT_EQ(p.m_ZirovemareLavaParticles, c.embers);
        engine::Destroy(&container);
        StepFixed(60);
    }
}

} // namespace
