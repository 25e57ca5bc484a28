// The ally made by the enchantress's fight set-up: a punch that stays in contact blocks once, the
// wrong arm or an unblockable punch does not, and the bop platform's life ends at 300 steps of
// waiting, at the third bop, or as soon as she moves again; and a long hop's landing spot on the
// room's dirt; and its body falling under the walkers' gravity, on which its solved jumps land, with
// a bad authored gravity scale named and replaced.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/body/EnchantressArm.hpp"
#include "bosses/enchantress/ally/BossRavadaVuzazi.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/DigTestSupport.hpp"

namespace {

using State = BossRavadaVuzazi::State;
using Side = EnchantressArm::Side;
constexpr float kFightStep = 0.02f;

class BossRavadaVuzaziFightTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        Enchantress::RegisterTemplate();
        BossRavadaVuzazi::RegisterTemplate();
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        CameraController& camera = cam.AddComponent<CameraController>();
        camera.WIDTH = 240.0f;
        camera.HEIGHT = 135.0f;
        cam.SetPosition(engine::Vec3{264.0f, -200.0f, 0.0f});
        engine::SceneObject& o = engine::Templates::Instantiate(Enchantress::kTemplate, {264.0f, -200.0f, 0.0f});
        RunFrame(kFightStep);
        StepFixed(2);
        body = o.GetComponent<Enchantress>();
        ally = BossRavadaVuzazi::Instance();
    }

    Enchantress* body = nullptr;
    BossRavadaVuzazi* ally = nullptr;
};

TEST_F(BossRavadaVuzaziFightTest, TheFightMakesOneAllyThatAnswersHerShieldAttack)
{
    ASSERT_NE(body, nullptr);
    ASSERT_NE(ally, nullptr);
    EXPECT_EQ(IEnchantressAlly::Instance(), ally);
    EXPECT_FALSE(ally->DEBUG_JUMP) << "the shipped ally is not in the developer's jump mode";
    BossRavadaVuzazi::CreateForFight(*body);
    EXPECT_EQ(BossRavadaVuzazi::Instance(), ally) << "a second set-up makes no second ally";
}

TEST_F(BossRavadaVuzaziFightTest, APunchStayingInContactBlocksOnce)
{
    struct Case {
        const char* name;
        Side blockSide;
        Side punchingArm;
        bool blockable;
        bool blocks;
    };
    const Case cases[] = {
        {"the expected arm", Side::LEFT, Side::LEFT, true, true},
        {"the other arm", Side::RIGHT, Side::LEFT, true, false},
        {"not blockable", Side::LEFT, Side::LEFT, false, false},
    };
    for (const Case& c : cases) {
        ASSERT_NE(ally, nullptr);
        EnchantressArm& arm = *body->Arm(c.punchingArm == Side::RIGHT);
        const engine::SceneObject* detect = arm.GetObject().FindChild("ravada vuzazi detect");
        ASSERT_NE(detect, nullptr) << "the set-up marks the arms";
        body->SetBlockArmLoopCount(0);
        ally->SetCurState(State::Waiting_For_Block);
        ally->m_BlockSide = c.blockSide;
        // The ally stands in the hand's reach, held there.
        ally->m_Body->SetKinematic(true);
        ally->SetCurPos(detect->Position() - engine::Vec3{0.0f, 10.0f, 0.0f});
        for (int step = 0; step < 5; ++step) {
            arm.m_Blockable = c.blockable;
            ally->SetCurPos(detect->Position() - engine::Vec3{0.0f, 10.0f, 0.0f});
            StepFixed();
        }
        EXPECT_EQ(ally->CurState() == State::Blocking_Attack, c.blocks) << c.name;
        EXPECT_EQ(body->BlockArmLoopCount(), c.blocks ? 1 : 0) << c.name << ": one contact, one block";
        ally->EndBlock();
        ally->SetCurState(State::Travel_With_Delvar);
        StepFixed();
    }
}

// The ally's trigger looks for the marker, so the marker must be where the hand is however the arm
// is turned: a side punch points the arm straight across (turn 0 or 180), the rest pose slants it.
TEST_F(BossRavadaVuzaziFightTest, TheArmsMarkersRideOnTheirHands)
{
    ASSERT_NE(body, nullptr);
    for (bool right : {false, true}) {
        EnchantressArm& arm = *body->Arm(right);
        const engine::SceneObject* detect = arm.GetObject().FindChild("ravada vuzazi detect");
        const engine::SceneObject* hand = arm.GetObject().FindChild("hand");
        ASSERT_NE(detect, nullptr);
        ASSERT_NE(hand, nullptr);
        for (float turn : {0.0f, 80.0f, 100.0f, 180.0f}) {
            SCOPED_TRACE(std::string(right ? "right arm, turn " : "left arm, turn ") + std::to_string(turn));
            arm.GetObject().SetLocalRotation(turn);
            const engine::Vec3 d = detect->Position() - hand->Position();
            EXPECT_LT(d.Length(), 0.01f);
        }
    }
}

TEST_F(BossRavadaVuzaziFightTest, TheBopPlatformLastsThreeHundredStepsOrThreeBops)
{
    struct Case {
        const char* name;
        int bops;      // landed at once
        bool bopped;   // hits that are bops
        int endsAfter;
    };
    const Case cases[] = {
        {"no bops", 0, true, 300},
        {"two bops", 2, true, 300},
        {"three bops", 3, true, 1},
        {"three plain hits", 3, false, 300},
    };
    for (const Case& c : cases) {
        ASSERT_NE(ally, nullptr);
        ASSERT_EQ(body->CurMovementState(), Enchantress::VER_MOVE_STATE::STATIC);
        ally->SetCurState(State::Wait_For_Bop);
        ally->m_WaitForBopTimer = 0;
        ally->m_VeravaBopCount = 0;
        Destructible::HitData hit;
        hit.bopped = c.bopped;
        for (int i = 0; i < c.bops; ++i) ally->OnBop(hit);
        int steps = 0;
        while (ally->CurState() == State::Wait_For_Bop && steps < 400) {
            StepFixed();
            ++steps;
        }
        EXPECT_EQ(steps, c.endsAfter) << c.name;
        EXPECT_EQ(ally->CurState(), State::End_Bop) << c.name;
    }
    // She moves again: the bop ends in that step.
    ally->SetCurState(State::Wait_For_Bop);
    ally->m_WaitForBopTimer = 0;
    body->m_TargetY = body->GetObject().Position().y - 500.0f;   // a long way down
    body->SetCurMovementState(Enchantress::VER_MOVE_STATE::RECOIL);
    StepFixed();
    EXPECT_EQ(ally->CurState(), State::End_Bop);
}

TEST_F(BossRavadaVuzaziFightTest, AnIncidentalBlockNeedsThePunchBeyondTheAllyAtShieldHeight)
{
    struct Case {
        const char* name;
        float allyRightOfArm;   // the left arm punches rightward
        float armAboveShield;   // above the ally's feet + 24
        State state;
        bool blockable;
        bool blocks;
    };
    const Case cases[] = {
        {"beyond by 51 at shield height", 51.0f, 0.0f, State::Travel_With_Delvar, true, true},
        {"beyond by only 50", 50.0f, 0.0f, State::Travel_With_Delvar, true, false},
        {"on the arm's far side", -60.0f, 0.0f, State::Travel_With_Delvar, true, false},
        {"40 above the shield", 60.0f, 40.0f, State::Travel_With_Delvar, true, true},
        {"41 above the shield", 60.0f, 41.0f, State::Travel_With_Delvar, true, false},
        {"40 below the shield", 60.0f, -40.0f, State::Free_Moving_To_Opposite_Side, true, true},
        {"on its way to a block platform", 60.0f, 0.0f, State::Moving_To_Block_Platform, true, false},
        {"not blockable", 60.0f, 0.0f, State::Travel_With_Delvar, false, false},
    };
    ASSERT_NE(ally, nullptr);
    EnchantressArm& arm = *body->Arm(false);
    for (const Case& c : cases) {
        body->SetCurMovementState(Enchantress::VER_MOVE_STATE::STATIC);
        ally->SetCurState(c.state);
        ally->Reset();
        const engine::Vec3 a = arm.GetObject().Position();
        ally->SetCurPos({a.x + c.allyRightOfArm, a.y - 24.0f - c.armAboveShield, 0.0f});
        arm.m_Blockable = c.blockable;
        ally->OnArmHitVerava(arm);
        EXPECT_EQ(ally->CurState() == State::Blocking_Attack, c.blocks) << c.name;
        EXPECT_EQ(body->CurMovementState() == Enchantress::VER_MOVE_STATE::ATTACKING_VERAVA, c.blocks) << c.name;
        if (c.blocks) {
            EXPECT_TRUE(ally->m_IsIncidentalBlock) << c.name;
            EXPECT_EQ(ally->Facing(), -1.0f) << c.name << ": it turns to the arm";
        }
    }
}

TEST_F(BossRavadaVuzaziFightTest, TheGroundTestFindsAFloorUnderItsFeet)
{
    ASSERT_NE(ally, nullptr);
    ally->m_Body->SetKinematic(true);
    ally->SetCurPos({100.0f, 400.0f, 0.0f});
    StepFixed();
    ally->ToggleCollision(true);   // held with collisions off while its room has no platforms
    EXPECT_FALSE(ally->IsGrounded()) << "nothing under it";
    engine::SceneObject& floor = world.CreateObject("floor");
    floor.SetPosition(engine::Vec3{100.0f, 392.0f, 0.0f});
    floor.AddComponent<engine::BoxCollider>().SetSize({64.0f, 16.0f});
    ally->SetCurPos({100.0f, 400.5f, 0.0f});
    StepFixed();
    ally->ToggleCollision(true);
    EXPECT_TRUE(ally->IsGrounded()) << "standing on the floor's top";
}

// The template's body falls as the game's walkers do, and a jump the solver gives, flown by the
// engine's physics, ends where it was aimed: the solver and the body pull with one gravity.
TEST_F(BossRavadaVuzaziFightTest, ItsBodyFallsLikeTheWalkersAndItsSolvedJumpsLandWhereAimed)
{
    ASSERT_NE(ally, nullptr);
    ally->SetEnabled(false);   // the body alone, without its travel steps
    ally->ToggleCollision(false);
    ally->m_Body->SetKinematic(false);
    const float dt = static_cast<float>(engine::Time::FixedDeltaTime());
    const engine::Vec3 away{2000.0f, 2000.0f, 0.0f};   // far from her and the room

    // A row-to-row fall of 112: about 0.6 s at the walkers' pull (the bare world setting takes 5 s).
    ally->SetCurPos(away);
    ally->SetVelocity({0.0f, 0.0f});
    int steps = 0;
    while (ally->CurPos().y > away.y - 112.0f && steps < 400) {
        StepFixed();
        ++steps;
    }
    const float g = -engine::Physics::Get().Gravity().y * ally->m_Body->GravityScale();
    EXPECT_NEAR(static_cast<float>(steps) * dt, std::sqrt(2.0f * 112.0f / g), 2.0f * dt);
    EXPECT_NEAR(static_cast<float>(steps) * dt, 0.62f, 0.06f) << "a walker's fall, not a feather's";

    struct Case {
        const char* name;
        engine::Vec3 offset;
        bool explicitBody;
    };
    const Case cases[] = {
        {"level across a gap", {100.0f, 0.0f, 0.0f}, false},
        {"toward the room's middle for the owl", {-136.0f, 0.0f, 0.0f}, false},
        {"down a row and across", {136.0f, -112.0f, 0.0f}, true},
        {"up onto a run", {64.0f, 120.0f, 0.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ally->SetCurPos(away);
        const engine::Vec3 end = away + c.offset;
        const auto [v, t] = BossRavadaVuzazi::GetJump(away, end, c.explicitBody ? ally->m_Body.Get() : nullptr);
        ASSERT_GT(t, 0.0f);
        EXPECT_LT(t, 1.5f) << "a hop of a second or so, not many";
        ally->SetVelocity({v.x, v.y});
        const int flight = static_cast<int>(std::lround(t / dt));
        for (int i = 0; i < flight; ++i) StepFixed();
        // Within the error of whole fixed steps.
        EXPECT_NEAR(ally->CurPos().x, end.x, 4.0f);
        EXPECT_NEAR(ally->CurPos().y, end.y, 8.0f);
    }
}

} // namespace

namespace {

// With no platform between, a long hop lands on the floor of a column the room's grid leaves
// open: the middle of an even column, on top of its dirt, away from the ally and not level with it.
TEST(BossRavadaVuzaziHopTest, ALongHopLandsOnTopOfTheRoomsDirtOnTheWay)
{
    digtest::DirtRoom room("dirt_field.xml");
    const engine::Vec3 origin = room.level->GetObject().Position();
    engine::SceneObject& cam = room.scene->CreateObject("Main Camera");
    cam.AddComponent<engine::Camera>();
    CameraController& camera = cam.AddComponent<CameraController>();
    camera.WIDTH = 240.0f;
    camera.HEIGHT = 135.0f;
    cam.SetPosition(origin + engine::Vec3{96.0f, -40.0f, 0.0f});
    engine::SceneObject& o = room.scene->CreateObject("ravada vuzazi");
    o.SetPosition(origin + engine::Vec3{20.0f, 40.0f, 0.0f});
    BossRavadaVuzazi& ally = o.AddComponent<BossRavadaVuzazi>();
    ally.m_Body = &o.AddComponent<engine::Rigidbody>();
    ally.m_Level = room.level;
    ally.DEBUG_JUMP = false;
    int landings = 0;
    for (int seed = 0; seed < 20; ++seed) {
        engine::Random::InitState(seed + 1);
        ally.SetCurPos(origin + engine::Vec3{20.0f, 40.0f, 0.0f});
        ally.m_FreeMovePos = origin + engine::Vec3{180.0f, -32.0f, 0.0f};
        ally.m_JumpCount = 0;
        ally.m_MaxJumps = -1;
        ally.FreeMoveTowardsPos();
        const engine::Vec3 spot = ally.m_FreeMoveJumpTarget - origin;
        if (ally.m_FreeMoveJumpTarget.x == ally.m_FreeMovePos.x && ally.m_FreeMoveJumpTarget.y == ally.m_FreeMovePos.y) continue;
        ++landings;
        EXPECT_FLOAT_EQ(spot.y, -32.0f) << "on top of the dirt (its top row is 32 below the room's top)";
        const int column = static_cast<int>((spot.x - 4.0f) / 8.0f);
        EXPECT_FLOAT_EQ(spot.x, 8.0f * static_cast<float>(column) + 4.0f) << "the middle of a column";
        EXPECT_EQ(column % 2, 0) << "an even column";
        EXPECT_GT((spot - engine::Vec3{20.0f, 40.0f, 0.0f}).Length(), 96.0f) << "not a hop on the spot";
    }
    EXPECT_EQ(landings, 20) << "the open floor always offers a spot";
}

// The authored gravity scale, from a data folder of the test's own: a pull that is not a positive
// number is named in the log and the walkers' scale is used; a missing one is the walkers' too.
TEST(BossRavadaVuzaziTemplateValuesTest, ABadGravityScaleIsNamedAndTheWalkersIsUsed)
{
    struct Case {
        const char* json;
        float scale;
        bool logged;
    };
    const Case cases[] = {
        {R"({"gravityScale": 45})", 45.0f, false},
        {R"({"runSpeed": 140})", 60.0f, false},
        {R"({"gravityScale": 0})", 60.0f, true},
        {R"({"gravityScale": -30})", 60.0f, true},
        {R"({"gravityScale": "heavy"})", 60.0f, true},
    };
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bm_ally_values_" + std::to_string(::getpid()));
    // The shipped data comes back however the test ends.
    struct Restore {
        std::filesystem::path data = engine::Paths::DataPath();
        std::filesystem::path dir;
        ~Restore()
        {
            engine::Paths::SetDataPath(data);
            engine::Templates::ReloadValues();
            std::filesystem::remove_all(dir);
        }
    } restore{engine::Paths::DataPath(), dir};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "templates");
        ASSERT_TRUE(engine::Files::WriteAtomic(dir / "templates" / (std::string(BossRavadaVuzazi::kTemplate) + ".json"), std::string_view(c.json)));
        {
            engine::test::HeadlessWorld env;   // sets the test data folder: ours goes in after it
            engine::Paths::SetDataPath(dir);
            engine::Templates::ReloadValues();
            BossRavadaVuzazi::RegisterTemplate();
            engine::LogCapture log;
            engine::SceneObject& o = engine::Templates::Instantiate(BossRavadaVuzazi::kTemplate, {100.0f, 100.0f, 0.0f});
            const BossRavadaVuzazi* ally = o.GetComponent<BossRavadaVuzazi>();
            ASSERT_NE(ally, nullptr);
            EXPECT_FLOAT_EQ(ally->m_Body->GravityScale(), c.scale);
            EXPECT_EQ(log.Count("ally: \"BossRavadaVuzazi\" gravityScale"), c.logged ? 1 : 0);
        }
    }
}

} // namespace
