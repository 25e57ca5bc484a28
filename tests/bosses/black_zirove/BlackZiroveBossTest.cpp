// The black zirove's shared data (bops 99 vs 100 frames apart, the fireball rally), his pause by
// count, the phase test with one and two proportions, the state history and the once-per-fight build.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bosses/black_zirove/BlackZiroveBoss.hpp"
#include "bosses/framework/BossParts.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"

namespace {

class BlackZiroveBossTest : public engine::test::WorldTest {
protected:
    BlackZiroveBoss& MakeBoss()
    {
        engine::SceneObject& o = world.CreateObject("black zirove");
        auto& body = o.AddComponent<engine::Rigidbody>();
        body.SetGravityScale(0.0f);
        Enemy& enemy = o.AddComponent<Enemy>();
        enemy.StartingHealth = 30.0f;
        enemy.m_Health = 30.0f;
        engine::SceneObject& solid = o.CreateChild("solid collider");
        solid.AddComponent<engine::BoxCollider>().SetSize({26.0f, 28.0f});
        engine::SceneObject& triggers = o.CreateChild("attack triggers");
        BlackZiroveBoss& boss = o.AddComponent<BlackZiroveBoss>();
        boss.values = &values;
        boss.solidCollider = &solid;
        boss.attackTriggers = &triggers;
        boss.GetReferences();
        boss.InitStates();
        return boss;
    }
    BlackZiroveBossValues values;
};

TEST(BlackZiroveSharedDataTest, TwoBopsUnder100FramesApartMakeHimEvade)
{
    struct Case {
        int gap;
        bool evades;
    };
    for (const Case c : {Case{99, true}, Case{100, false}}) {
        BlackZiroveSharedData s;
        s.OnBopped(1000);
        s.OnBopped(1000 + c.gap);
        EXPECT_EQ(s.ShouldEvadeBop(1000 + c.gap), c.evades) << c.gap;
        EXPECT_EQ(s.ShouldEvadeBop(1000 + c.gap + 149), c.evades) << c.gap;
        EXPECT_FALSE(s.ShouldEvadeBop(1000 + c.gap + 150)) << c.gap;
    }
}

TEST_F(BlackZiroveBossTest, FourthFireballArrivalAlwaysHurts)
{
    BlackZiroveBoss& boss = MakeBoss();
    BlackZiroveState& state = *boss.CurrentState();
    int reflections = 0;
    for (int arrival = 0; arrival < 40 && !boss.sharedData.HitByFireball; ++arrival) {
        Enemy::TakeHitData hit;
        BlackZiroveState::HurtData hurt{true};
        state.OnHurt(&hit, hurt);
        if (hit.canceled) ++reflections;
    }
    EXPECT_TRUE(boss.sharedData.HitByFireball);
    EXPECT_LE(reflections, 3);
    boss.sharedData.ResetFireballState();
    boss.sharedData.NumConsecutiveFireballReflections = 3;
    Enemy::TakeHitData hit;
    BlackZiroveState::HurtData hurt{true};
    state.OnHurt(&hit, hurt);
    EXPECT_FALSE(hit.canceled);
    EXPECT_TRUE(boss.sharedData.HitByFireball);
}

TEST_F(BlackZiroveBossTest, TwoPausesNeedTwoUnpauses)
{
    BlackZiroveBoss& boss = MakeBoss();
    boss.body->SetVelocity({30.0f, -10.0f});
    boss.Pause();
    boss.Pause();
    EXPECT_EQ(boss.body->Velocity().x, 0.0f);
    boss.Unpause();
    EXPECT_TRUE(boss.IsPaused());
    EXPECT_EQ(boss.body->Velocity().x, 0.0f);
    boss.Unpause();
    EXPECT_FALSE(boss.IsPaused());
    EXPECT_EQ(boss.body->Velocity().x, 30.0f);
    boss.Unpause();   // one too many changes nothing
    EXPECT_EQ(boss.body->Velocity().x, 30.0f);
}

TEST_F(BlackZiroveBossTest, PhaseNeedsItsProportionAndAdvancingStopsBelowEveryThreshold)
{
    values.phaseHealthProportions = {0.5f};
    BlackZiroveBoss& boss = MakeBoss();
    BlackZiroveState& state = *boss.CurrentState();
    boss.enemy->m_Health = 10.0f;
    EXPECT_TRUE(state.IsPhase(2));
    EXPECT_FALSE(state.IsPhase(3));   // no second proportion: never reached
    values.phaseHealthProportions = {0.66f, 0.33f};
    EXPECT_TRUE(state.IsPhase(3));
    boss.enemy->m_Health = 30.0f;
    boss.OnAdvancePhase();
    EXPECT_FLOAT_EQ(boss.enemy->m_Health, 20.0f);   // ceil(0.66 x 30)
    boss.OnAdvancePhase();
    EXPECT_FLOAT_EQ(boss.enemy->m_Health, 10.0f);
    boss.OnAdvancePhase();
    EXPECT_FLOAT_EQ(boss.enemy->m_Health, 10.0f);
}

TEST_F(BlackZiroveBossTest, PreviousStateNamesTheStateLeftAndTheBuildHappensOnce)
{
    BlackZiroveBoss& boss = MakeBoss();
    ASSERT_TRUE(dynamic_cast<Intro*>(boss.CurrentState()));
    boss.OnDialogueEnd();
    ASSERT_TRUE(dynamic_cast<MoveToIdle*>(boss.CurrentState()));
    EXPECT_TRUE(boss.CurrentState()->IsPreviousState<Intro>());
    EXPECT_TRUE(boss.GetStateByKey(BlackZiroveState::GetKey<Intro>()) != nullptr);
    EXPECT_TRUE(static_cast<BlackZiroveState*>(boss.GetStateByKey(BlackZiroveState::GetKey<Intro>()))->lastTransitionOutOfThisState.empty());
    boss.BuildBossFight();
    const size_t built = boss.builtObjects.size();
    boss.BuildBossFight();
    EXPECT_EQ(boss.builtObjects.size(), built);
}

TEST_F(BlackZiroveBossTest, LeavingAStatePutsBackTheDefencesItChanged)
{
    BlackZiroveBoss& boss = MakeBoss();
    BlackZiroveState& intro = *boss.CurrentState();
    engine::BoxCollider& box = *boss.solidCollider->GetComponent<engine::BoxCollider>();
    Enemy& enemy = *boss.enemy;
    intro.SetDefenceBox({10.0f, 4.0f}, {0.0f, -6.0f});
    EXPECT_FLOAT_EQ(box.Size().x, 10.0f);
    EXPECT_FLOAT_EQ(box.Offset().y, -6.0f);
    intro.SetHittable(false);
    intro.SetHarmful(false);
    intro.SetBoppable(false);
    intro.SetUnpushable();
    intro.SetDamageDealt(2);
    EXPECT_FALSE(boss.solidCollider->ActiveSelf());
    EXPECT_FALSE(boss.attackTriggers->ActiveSelf());
    EXPECT_FLOAT_EQ(enemy.m_KnockbackValue, 0.0f);
    EXPECT_FALSE(enemy.m_CanBePushedByWind);
    EXPECT_EQ(enemy.m_Damage, 2);

    boss.OnDialogueEnd();   // Intro is left
    EXPECT_FLOAT_EQ(box.Size().x, 26.0f);
    EXPECT_FLOAT_EQ(box.Size().y, 28.0f);
    EXPECT_FLOAT_EQ(box.Offset().y, 0.0f);
    EXPECT_TRUE(boss.solidCollider->ActiveSelf());
    EXPECT_TRUE(boss.attackTriggers->ActiveSelf());
    EXPECT_TRUE(enemy.m_Boppable);
    EXPECT_FLOAT_EQ(enemy.m_KnockbackValue, 0.3f);
    EXPECT_FLOAT_EQ(enemy.m_KnockbackValueOnDeath, 0.0f);
    EXPECT_TRUE(enemy.m_CanBePushedByWind);
    EXPECT_EQ(enemy.m_Damage, 1);

    // No knock-back alone leaves the wind's push as it was.
    boss.CurrentState()->SetNoKnockback();
    EXPECT_FLOAT_EQ(enemy.m_KnockbackValue, 0.0f);
    EXPECT_TRUE(enemy.m_CanBePushedByWind);
}

// Templates as a room's cells name them.
class RegisteredTemplates : public DefaultLevelContext {
public:
    std::optional<std::string> FindObjectTemplate(std::string_view name) const override
    {
        if (engine::Templates::Has(name)) return std::string(name);
        return std::nullopt;
    }
};

class BlackZiroveRoomTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        BlackZiroveParts::RegisterTemplates();
        engine::Templates::Register("BlackZiroveTest_otherBoss", [](engine::SceneObject& root, const engine::Value&) {
            BossParts::MakeBoss(root.AddComponent<Enemy>());
        });
        Level::SetContext(&context);
    }
    void TearDown() override { Level::SetContext(nullptr); }
    RegisteredTemplates context;
};

TEST_F(BlackZiroveRoomTest, OnlyHisOwnTemplateMarksTheRoomAsHis)
{
    struct Case {
        const char* cell;
        bool blackZiroveRoom;
    };
    for (const Case c : {Case{"BlackZirove", true}, Case{"BlackZiroveTest_otherBoss", false}}) {
        SCOPED_TRACE(c.cell);
        Level& level = world.CreateObject("Level test(0)").AddComponent<Level>();
        level.m_Width = 32;
        level.m_Height = 40;
        engine::SceneObject* boss = level.CreateObject("a", c.cell, 16, 20, 0, false);
        ASSERT_NE(boss, nullptr);
        EXPECT_TRUE(level.m_IsBossLevel);
        EXPECT_EQ(level.m_IsBlackZiroveBossLevel, c.blackZiroveRoom);
        const Enemy* enemy = boss->GetComponent<Enemy>();
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->IsBlackZiroveBoss(), c.blackZiroveRoom);
    }
}

TEST_F(BlackZiroveBossTest, CutInBumpsTwiceOnItsCurveThenSitsOnTheDeck)
{
    engine::SceneObject& deck = world.CreateObject("deck");
    deck.SetPosition(engine::Vec3{256.0f, -191.0f, 0.0f});
    BlackZiroveDelvarEntrance& cut = world.CreateObject("cut in").AddComponent<BlackZiroveDelvarEntrance>();
    cut.ReadShippedValues();
    ASSERT_TRUE(cut.movementCurve.has_value());
    cut.Init(nullptr, deck.Position(), false, &deck, 0.0f);
    EXPECT_FLOAT_EQ(cut.GetObject().Position().x, 256.0f + 160.0f);   // beside the drill, on the entrance's side
    engine::LogCapture log;
    int firstImpactStep = -1;
    int secondImpactStep = -1;
    for (int step = 0; step < 150 && !cut.HasLanded(); ++step) {
        cut.Step();
        if (firstImpactStep < 0 && log.Contains(engine::LogLevel::INFO, "impact 1")) firstImpactStep = step;
        if (secondImpactStep < 0 && log.Contains(engine::LogLevel::INFO, "impact 2")) secondImpactStep = step;
    }
    ASSERT_TRUE(cut.HasLanded());
    EXPECT_GE(firstImpactStep, 0);
    EXPECT_GT(secondImpactStep, firstImpactStep);
    EXPECT_EQ(cut.GetObject().Parent(), &deck);
    EXPECT_NEAR(cut.GetObject().Position().x, 256.0f, 1e-3f);
    EXPECT_NEAR(cut.GetObject().Position().y, -191.0f, 1e-3f);
}

} // namespace
