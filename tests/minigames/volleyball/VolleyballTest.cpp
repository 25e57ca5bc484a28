// Volleyball on its shipped court templates: the hero's strike (its depth, the winning strike, the
// strikes that are ignored), the six-step ground grace, the lob's shape, the floor bounce, the
// magician's attack draw and its spacing rules, the particle trail's count, the fake-ring volley
// limited to the template's hoops, the HARD win scene and the free-play high score.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../MinigameTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/ground/walkers/Glubb.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/Level.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/MinigamesInstall.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "minigames/volleyball/VolleyballHoop.hpp"
#include "minigames/volleyball/VolleyballHoopVFX.hpp"
#include "minigames/volleyball/VolleyballNet.hpp"
#include "minigames/widgets/MinigameWidget.hpp"
#include "minigames/volleyball/VolleyballMinigame.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"

namespace {
using Variant = VolleyballMinigame::GameVariant;
using ATTACK = VolleyballHoop::ATTACK;
constexpr double kFrame = 0.02;   // one fixed step per frame

class VolleyballTest : public engine::test::WorldTest {
protected:
    RecordingMinigameWorld recorder;
    StageController* stage = nullptr;
    Level* pit = nullptr;

    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        MinigamesInstall::RegisterTemplates();
        Glubb::RegisterTemplates();
        MinigameWorldLink::Install(&recorder);
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        pit = &world.CreateObject("Level pit(0)").AddComponent<Level>();
        pit->m_LevelName = "lvl_overworld_pit";
        stage->levels = {pit};
        stage->SetStageCurrentLevel(pit);
    }
    void TearDown() override
    {
        VolleyballHoop::SoundHook() = nullptr;
        MinigameWorldLink::Install(nullptr);
        SaveManager::ResetForTests();
    }
    static std::string_view TemplateOf(Variant v)
    {
        return v == Variant::NORMAL ? VolleyballMinigame::kGuildEntryTemplate
               : v == Variant::HARD ? VolleyballMinigame::kHarderTemplate
                                    : VolleyballMinigame::kFreeplayTemplate;
    }
    // A court in play, its serve not yet due: the frame in PLAY, the game RUNNING.
    VolleyballMinigame& Court(Variant variant)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(TemplateOf(variant));
        VolleyballMinigame& game = *object.GetComponent<VolleyballMinigame>();
        game.Init();
        StepFixed();
        game.Frame()->SetState(Minigame::STATE::PLAY);
        game.state = VolleyballMinigame::STATE::RUNNING;
        // Still hovering where it was: not moving right, so the magician has nothing to return yet.
        game.hoop->lastPos = game.hoop->GetObject().Position();
        return game;
    }
    // The hoop on the hero's side, sent long enough ago to be struck.
    static VolleyballHoop& HoopOnHeroSide(VolleyballMinigame& game)
    {
        VolleyballHoop& hoop = *game.hoop;
        hoop.GetObject().SetPosition({-100.0f, -150.0f, 0.0f});
        hoop.lastHitTimer = 1.0f;
        hoop.state = VolleyballHoop::STATE::MOVING;
        return hoop;
    }
    static float NetX(const VolleyballMinigame& game) { return game.net->Position().x; }
};

TEST_F(VolleyballTest, AStrikeSendsTheHoopAsDeepAsTheHeroRanAndTheWinningOneAtPointEight)
{
    struct Case {
        Variant variant;
        int score;
        float heroSpeed;   // units per second
        float depth;       // expected
    };
    const Case cases[] = {
        {Variant::NORMAL, 0, 0.0f, 0.0f},      // standing still: the left end of the magician's span
        {Variant::NORMAL, 3, 100.0f, 0.2f},    // 100 x 0.002
        {Variant::NORMAL, 3, -250.0f, 0.5f},   // the speed's size, either way
        {Variant::NORMAL, 5, 1000.0f, 1.0f},   // past the span's right end: held there
        {Variant::NORMAL, 19, 0.0f, 0.8f},     // the 20th, winning strike, whatever the speed
        {Variant::HARD, 39, 400.0f, 0.8f},
        {Variant::HARD, 19, 0.0f, 0.0f},       // 19 is nothing special in HARD
        {Variant::FREEPLAY, 19, 150.0f, 0.3f}, // free play has no winning strike
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "variant " << static_cast<int>(c.variant) << " score " << c.score << " speed " << c.heroSpeed);
        VolleyballMinigame& game = Court(c.variant);
        game.Frame()->SetCurrentDefaultIntScore(c.score);
        VolleyballHoop& hoop = HoopOnHeroSide(game);
        game.OnHitBall(c.heroSpeed);
        ASSERT_TRUE(hoop.path);
        const VolleyballMinigame::Rect& r = game.magicianSide;
        const float clamped = std::min(1.0f, c.depth);
        EXPECT_NEAR(hoop.path->Knots().back().x, NetX(game) + r.x - r.width / 2.0f + clamped * r.width, 1e-3f);
        EXPECT_NEAR(hoop.path->Knots().back().y, game.net->Position().y + r.y + r.height, 1e-3f);
        EXPECT_EQ(game.Frame()->CurrentDefaultIntScore(), c.score + 1);
        EXPECT_TRUE(game.lastHitWasPlayer);
        const bool won = c.variant == Variant::NORMAL && c.score == 19;
        EXPECT_EQ(game.Frame()->State() == Minigame::STATE::STOPPED, won);
        engine::Destroy(&game.GetObject());
        StepFixed();
    }
}

TEST_F(VolleyballTest, StrikesRightOfTheNetTooSoonAfterAGroundingOrTwiceInARowAreIgnored)
{
    struct Case {
        const char* what;
        void (*arrange)(VolleyballMinigame&, VolleyballHoop&);
    };
    const Case cases[] = {
        {"right of the net", [](VolleyballMinigame& g, VolleyballHoop& h) { h.GetObject().SetPosition({g.net->Position().x + 1.0f, -150.0f, 0.0f}); }},
        {"within 0.1 s of its last send", [](VolleyballMinigame&, VolleyballHoop& h) { h.lastHitTimer = 0.09f; }},
        {"after a completed ground contact", [](VolleyballMinigame& g, VolleyballHoop&) { g.ballGrounded = true; }},
        {"the hero struck last", [](VolleyballMinigame& g, VolleyballHoop&) { g.lastHitWasPlayer = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VolleyballMinigame& game = Court(Variant::NORMAL);
        VolleyballHoop& hoop = HoopOnHeroSide(game);
        c.arrange(game, hoop);
        game.OnHitBall(200.0f);
        EXPECT_EQ(game.Frame()->CurrentDefaultIntScore(), 0);
        EXPECT_FALSE(hoop.path);
        engine::Destroy(&game.GetObject());
        StepFixed();
    }
    // A second strike right after the first, before the magician returns, scores nothing.
    VolleyballMinigame& game = Court(Variant::NORMAL);
    VolleyballHoop& hoop = HoopOnHeroSide(game);
    game.OnHitBall(0.0f);
    HoopOnHeroSide(game);
    game.OnHitBall(0.0f);
    EXPECT_EQ(game.Frame()->CurrentDefaultIntScore(), 1);
    (void)hoop;
}

TEST_F(VolleyballTest, AStrikeWithinSixStepsOfTheGroundContactSavesTheGameAndOneStepLaterItIsLost)
{
    struct Case {
        int stepsAfterContact;
        bool saved;
    };
    for (const Case c : {Case{1, true}, Case{5, true}, Case{6, false}, Case{9, false}}) {
        SCOPED_TRACE(testing::Message() << c.stepsAfterContact << " steps after the contact");
        VolleyballMinigame& game = Court(Variant::FREEPLAY);
        game.Frame()->SetCurrentDefaultIntScore(7);
        VolleyballHoop& hoop = HoopOnHeroSide(game);
        hoop.SendHoop({-100.0f, static_cast<float>(game.groundHeight) - 30.0f, 0.0f}, 1.0f, 1.0f, ATTACK::NORMAL, "");
        // The lob flies 0.6 s; the first frame below the floor line starts the ground routine.
        int frames = 0;
        while (!game.GroundRoutineRunning() && frames < 200) {
            StepFixed();
            ++frames;
        }
        ASSERT_TRUE(game.GroundRoutineRunning());
        EXPECT_NEAR(frames * kFrame, 0.6, 0.05);
        for (int i = 0; i < c.stepsAfterContact; ++i) StepFixed();
        hoop.lastHitTimer = 1.0f;
        game.OnHitBall(0.0f);
        if (c.saved) {
            EXPECT_EQ(game.Frame()->CompletionState(), Minigame::COMPLETITION_STATE::NONE);
            EXPECT_EQ(game.Frame()->CurrentDefaultIntScore(), 8);
            EXPECT_FALSE(game.GroundRoutineRunning());
            EXPECT_EQ(hoop.state, VolleyballHoop::STATE::MOVING);
        } else {
            EXPECT_EQ(game.Frame()->CompletionState(), Minigame::COMPLETITION_STATE::LOSE);
            EXPECT_TRUE(game.ballGrounded);
            EXPECT_EQ(hoop.state, VolleyballHoop::STATE::GROUND);
            // The frame took the result; the score is reset after it.
            EXPECT_EQ(game.Frame()->CurrentDefaultIntScore(), 0);
        }
        engine::Destroy(&game.GetObject());
        StepFixed();
    }
}

// A lob into the hero's court comes down within reach of a standing swing (the hero's feet on
// the court's floor, at the net's foot) before its ground contact completes, however deep it is
// sent; left alone it lands and loses the game.
TEST_F(VolleyballTest, ALowLobIsInReachOfAStandingSwingBeforeItIsGroundedAndLandsWhenLeft)
{
    constexpr int kStandingReachFrames = 5;
    if (!engine::Templates::Has(Player::kTemplateName)) Player::RegisterTemplate();
    for (const float depth : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "depth " << depth);
        VolleyballMinigame& game = Court(Variant::FREEPLAY);
        VolleyballHoop& hoop = *game.hoop;
        const engine::Vec3 target = game.GetRandomHoopTargetPos(game.playerSide, depth);
        hoop.SendHoop(target, depth, depth, ATTACK::NORMAL, VolleyballHoop::kSenderMage);

        // The hero stands on the floor facing the net, his side swing's box over the landing spot.
        const float floor = game.net->Position().y;
        Player& hero = *engine::Templates::Instantiate(Player::kTemplateName, engine::Vec3{0.0f, floor, 0.0f}).GetComponent<Player>();
        hero.FlipImmediate(true);
        engine::SceneObject* swing = hero.GetObject().FindInDescendants(Player::kSideAttack);
        ASSERT_NE(swing, nullptr);
        const auto* box = swing->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        const float facing = swing->LossyScale().x < 0.0f ? -1.0f : 1.0f;
        ASSERT_GT(facing, 0.0f) << "facing the net";
        hero.GetObject().SetPosition({target.x - box->Offset().x, floor, 0.0f});
        const engine::Vec3 at = swing->Position();
        const float swingLeft = at.x + box->Offset().x - box->Size().x / 2.0f;
        const float swingRight = at.x + box->Offset().x + box->Size().x / 2.0f;
        const float swingBottom = at.y + box->Offset().y - box->Size().y / 2.0f;
        const float swingTop = at.y + box->Offset().y + box->Size().y / 2.0f;
        const engine::Vec2 half = hoop.GetObject().GetComponent<engine::BoxCollider>()->Size() * 0.5f;

        // Frames in which a swing started then meets the hoop before it is grounded: enough for a
        // swing to be timed, not the one frame of a hoop dipping under its ground line.
        int framesInReach = 0;
        for (int i = 0; i < 300 && !game.ballGrounded; ++i) {
            RunFrame(kFrame);
            const engine::Vec3 h = hoop.GetObject().Position();
            if (!game.ballGrounded && h.x + half.x > swingLeft && h.x - half.x < swingRight && h.y + half.y > swingBottom &&
                h.y - half.y < swingTop)
                ++framesInReach;
        }
        EXPECT_GE(framesInReach, kStandingReachFrames) << "a standing swing reaches it";
        EXPECT_TRUE(game.ballGrounded) << "a lob left alone lands";
        EXPECT_EQ(game.Frame()->CompletionState(), Minigame::COMPLETITION_STATE::LOSE);
        engine::Destroy(&hero.GetObject());
        engine::Destroy(&game.GetObject());
        StepFixed();
    }
}

TEST_F(VolleyballTest, ALobFliesHighAndSlowAtDepthZeroAndLowAndQuickAtDepthOne)
{
    VolleyballMinigame& game = Court(Variant::NORMAL);
    VolleyballHoop& hoop = *game.hoop;
    const float netY = game.net->Position().y;
    struct Case {
        float depth;
        float duration;
        float top;   // above the net
    };
    for (const Case c : {Case{0.0f, 1.0f, 450.0f}, Case{1.0f, 0.6f, 400.0f}, Case{0.5f, 0.8f, 425.0f}, Case{-2.0f, 1.0f, 450.0f},
                         Case{3.0f, 0.6f, 400.0f}}) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth);
        hoop.GetObject().SetPosition({40.0f, -180.0f, 0.0f});
        EXPECT_EQ(hoop.SendHoop({-100.0f, -240.0f, 0.0f}, c.depth, c.depth, ATTACK::NORMAL, "mage"), "NORMAL");
        EXPECT_NEAR(hoop.normalShotDuration, c.duration, 1e-5f);
        ASSERT_TRUE(hoop.path);
        ASSERT_EQ(hoop.path->Knots().size(), 5u);
        EXPECT_NEAR(hoop.path->Knots()[2].y, netY + c.top, 1e-3f);
        EXPECT_NEAR(hoop.path->Knots()[2].x, (40.0f - 100.0f) / 2.0f, 1e-3f);
        EXPECT_NEAR(hoop.path->Knots().front().x, 40.0f, 1e-3f);
        EXPECT_NEAR(hoop.path->Knots().back().x, -100.0f, 1e-3f);
    }
    // The authored shots rest at their last point once their time is over; without points they are lobs.
    hoop.GetObject().SetPosition({40.0f, -180.0f, 0.0f});
    EXPECT_EQ(hoop.SendHoop({-100.0f, -240.0f, 0.0f}, 0.5f, 0.5f, ATTACK::CURVY, "mage"), "CURVY");
    for (int i = 0; i < 150; ++i) hoop.FrameStep(0.02f);   // 3 s of a 2 s shot, no ground routine
    const engine::Vec3 last = hoop.curveShotPoints.back()->Position();
    EXPECT_NEAR(hoop.GetObject().Position().x, last.x, 1e-3f);
    EXPECT_NEAR(hoop.GetObject().Position().y, last.y, 1e-3f);
    hoop.ricochetShotPoints.clear();
    hoop.SendHoop({-100.0f, -240.0f, 0.0f}, 0.5f, 0.5f, ATTACK::RICOCHET, "mage");
    ASSERT_TRUE(hoop.path);
    EXPECT_EQ(hoop.path->Knots().size(), 5u);
    EXPECT_NEAR(hoop.path->Knots().back().x, -100.0f, 1e-3f);
}

TEST_F(VolleyballTest, TheBounceStartsAtFourAFrameFallsByPointThreeAndRisesAtPointSixOfItsFall)
{
    VolleyballMinigame& game = Court(Variant::NORMAL);
    VolleyballHoop& hoop = *game.hoop;
    const float floor = static_cast<float>(game.groundHeight);
    game.BounceVerticalVelocity = 4.0f;
    game.BounceHorizontalVelocity = -10.0f;
    engine::Vec3 at{0.0f, floor, 0.0f};
    std::vector<float> ys;
    float fallSpeed = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        const float before = game.BounceVerticalVelocity;
        const engine::Vec3 next = hoop.AdvanceBounce(at);
        EXPECT_NEAR(next.x, at.x - 7.0f, 1e-4f);   // 0.7 of the step, never slowing
        EXPECT_GE(next.y, floor);
        if (at.y + before < floor && before < 0.0f) {
            fallSpeed = before;
            EXPECT_NEAR(game.BounceVerticalVelocity, -0.6f * before - 0.3f, 1e-4f);
            break;
        }
        EXPECT_NEAR(game.BounceVerticalVelocity, before - 0.3f, 1e-4f);
        ys.push_back(next.y);
        at = next;
    }
    ASSERT_LT(fallSpeed, 0.0f);
    EXPECT_NEAR(ys.front(), floor + 4.0f, 1e-4f);
    // The first rebound leaves the floor more slowly than the hoop arrived.
    EXPECT_LT(game.BounceVerticalVelocity + 0.3f, -fallSpeed);
    // The stage's pause holds it.
    stage->m_IsPaused = true;
    const engine::Vec3 held = hoop.AdvanceBounce(at);
    EXPECT_FLOAT_EQ(held.y, at.y);
    stage->m_IsPaused = false;
}

TEST_F(VolleyballTest, TheWeightTablesFollowTheDrawOrder)
{
    EXPECT_EQ(VolleyballHoop::attackTypes.front(), ATTACK::NORMAL);
    struct Case {
        Variant variant;
        std::map<ATTACK, int> weights;
        int total;
    };
    const Case cases[] = {
        {Variant::NORMAL, {{ATTACK::NORMAL, 14}, {ATTACK::POWER, 3}, {ATTACK::FAKERING, 3}}, 20},
        {Variant::HARD, {{ATTACK::NORMAL, 12}, {ATTACK::CURVY, 3}, {ATTACK::POWER, 3}, {ATTACK::FAKERING, 3}, {ATTACK::GLUBBS, 12}, {ATTACK::RICOCHET, 3}}, 36},
        {Variant::FREEPLAY,
         {{ATTACK::NORMAL, 12}, {ATTACK::CURVY, 3}, {ATTACK::POWER, 3}, {ATTACK::FAKERING, 3}, {ATTACK::GLUBBS, 12}, {ATTACK::RICOCHET, 3}, {ATTACK::SUPERFAKERING, 2}},
         38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "variant " << static_cast<int>(c.variant));
        const auto& table = VolleyballHoop::WeightTable(c.variant);
        int total = 0;
        for (size_t i = 0; i < table.size(); ++i) {
            const auto it = c.weights.find(VolleyballHoop::attackTypes[i]);
            EXPECT_EQ(table[i], it == c.weights.end() ? 0 : it->second) << VolleyballHoop::AttackName(VolleyballHoop::attackTypes[i]);
            total += table[i];
        }
        EXPECT_EQ(total, c.total);
        // Many draws land on the weights' shares.
        std::map<ATTACK, int> counts;
        const int draws = 20000;
        for (int i = 0; i < draws; ++i) ++counts[VolleyballHoop::GetRandomAttack(c.variant)];
        for (const auto& [attack, weight] : c.weights) {
            EXPECT_NEAR(counts[attack] / static_cast<double>(draws), weight / static_cast<double>(c.total), 0.015) << VolleyballHoop::AttackName(attack);
        }
        EXPECT_EQ(counts.count(ATTACK::RANDOM), 0u);
    }
}

TEST_F(VolleyballTest, TheMagicianDrawsFourNormalReturnsThenASpecialWithinThreeAndNeverTheSameSpecialTwice)
{
    struct Case {
        Variant variant;
        int minNormalRun;
    };
    for (const Case c : {Case{Variant::NORMAL, 4}, Case{Variant::HARD, 0}, Case{Variant::FREEPLAY, 0}}) {
        SCOPED_TRACE(testing::Message() << "variant " << static_cast<int>(c.variant));
        VolleyballMinigame& game = Court(c.variant);
        VolleyballHoop& hoop = *game.hoop;
        int run = 0;
        ATTACK lastSpecial = ATTACK::NORMAL;
        for (int i = 0; i < 3000; ++i) {
            const ATTACK a = hoop.GetRandomAttackNonRepeat();
            ASSERT_NE(a, ATTACK::RANDOM);
            if (a == ATTACK::NORMAL) {
                ++run;
                ASSERT_LE(run, 6) << "at most six NORMAL returns in a row";
                EXPECT_EQ(game.numAttacksSinceSpecial, run);
                continue;
            }
            EXPECT_GE(run, c.minNormalRun) << "draw " << i;
            if (run == 0) {
                EXPECT_NE(a, lastSpecial) << "the same special twice";
            }
            if (c.variant != Variant::FREEPLAY) {
                EXPECT_NE(a, ATTACK::SUPERFAKERING) << "drawn only in free play";
            }
            if (c.variant == Variant::NORMAL) {
                EXPECT_TRUE(a == ATTACK::POWER || a == ATTACK::FAKERING) << VolleyballHoop::AttackName(a);
            }
            EXPECT_EQ(game.numAttacksSinceSpecial, 0);
            EXPECT_EQ(hoop.previousAttack, a);
            lastSpecial = a;
            run = 0;
        }
        engine::Destroy(&game.GetObject());
        StepFixed();
    }
}

TEST_F(VolleyballTest, TheTrailLaysOneParticleEverySixUnitsWithHalvesGoingToEven)
{
    struct Case {
        float length;
        int count;
    };
    for (const Case c : {Case{9.0f, 2}, Case{15.0f, 2}, Case{3.0f, 0}, Case{2.0f, 0}, Case{0.0f, 0}, Case{21.0f, 4}, Case{27.0f, 4},
                         Case{30.0f, 5}, Case{100.0f, 17}}) {
        EXPECT_EQ(VolleyballMinigame::ParticleCount(c.length), c.count) << "length " << c.length;
    }
    // Three a frame: a trail of 17 takes six frames.
    VolleyballMinigame& game = Court(Variant::NORMAL);
    const engine::Vec3 from = game.MagicianPosition();
    const engine::Vec3 start = from + VolleyballMinigame::kParticleStartOffset;
    game.SpawnParticles(from, start + engine::Vec3{100.0f, 0.0f, 0.0f});
    std::vector<int> laid;
    for (int i = 0; i < 8; ++i) {
        RunFrame(1.0 / 60.0);
        laid.push_back(game.ParticlesLaid());
    }
    EXPECT_EQ(laid.back(), 17);
    for (size_t i = 1; i < laid.size(); ++i) EXPECT_LE(laid[i] - laid[i - 1], 3);
}

TEST_F(VolleyballTest, EightFakeRingsFromAFiveHoopTemplateFlyFiveSilentlyWithACastEach)
{
    VolleyballMinigame& game = Court(Variant::FREEPLAY);
    ASSERT_EQ(game.fakeHoops.size(), 5u);
    std::vector<std::string> sounds;
    VolleyballHoop::SoundHook() = [&sounds](std::string_view key, float) { sounds.emplace_back(key); };
    game.ActivateFakeRings(VolleyballMinigame::kSuperFakeRings);
    for (int i = 0; i < 60; ++i) RunFrame(kFrame);   // 1.2 s: the 0.6 s wait and the spread
    int flying = 0;
    for (const auto& fake : game.fakeHoops) {
        if (fake->GetObject().ActiveSelf() && fake->state == VolleyballHoop::STATE::MOVING) ++flying;
        EXPECT_EQ(fake->currentAttack, ATTACK::FAKERING);
    }
    EXPECT_EQ(flying, 5);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), std::string(VolleyballHoop::kCastFireSound)), 5);
    // Their first flight makes no sound of its own.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), std::string(VolleyballHoop::kChargeSound)), 0);
}

TEST_F(VolleyballTest, SoundsFollowTheSender)
{
    VolleyballMinigame& game = Court(Variant::HARD);
    VolleyballHoop& hoop = *game.hoop;
    std::vector<std::string> heard;
    VolleyballHoop::SoundHook() = [&heard](std::string_view key, float) { heard.emplace_back(key); };
    struct Case {
        ATTACK attack;
        const char* sender;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {ATTACK::NORMAL, "mage", {"zanzim cast ice"}},
        {ATTACK::CURVY, "mage", {"zanzim charge", "ridur grind"}},
        {ATTACK::POWER, "mage", {"zanzim charge"}},
        {ATTACK::RICOCHET, "mage", {"zanzim charge"}},
        {ATTACK::FAKERING, "mage", {"zanzim charge"}},
        {ATTACK::GLUBBS, "mage", {"zanzim cast ice", "zanzim charge"}},
        {ATTACK::POWER, "player", {"hit_pebble"}},
        {ATTACK::NORMAL, "", {}},
        {ATTACK::CURVY, "crowd", {}},
    };
    for (const Case& c : cases) {
        heard.clear();
        hoop.SendHoop({-100.0f, -240.0f, 0.0f}, 0.5f, 0.5f, c.attack, c.sender);
        EXPECT_EQ(heard, c.sounds) << VolleyballHoop::AttackName(c.attack) << " by '" << c.sender << "'";
    }
}

TEST_F(VolleyballTest, HardIsWonAboutSevenPointOneEightSecondsAfterTheFortiethStrikeWithTheHoopKept)
{
    VolleyballMinigame& game = Court(Variant::HARD);
    game.Frame()->SetCurrentDefaultIntScore(39);
    VolleyballHoop& hoop = HoopOnHeroSide(game);
    game.OnHitBall(0.0f);
    EXPECT_EQ(game.Frame()->CurrentDefaultIntScore(), 40);
    EXPECT_TRUE(game.hardModeEndSequence);
    int frames = 0;
    bool sawAngry = false;
    while (game.Frame()->State() == Minigame::STATE::PLAY && frames < 1000) {
        StepFixed();
        ++frames;
        sawAngry = sawAngry || game.mageAnim->GetCurrentAnimation().find("angry") != std::string::npos;
    }
    EXPECT_EQ(game.Frame()->State(), Minigame::STATE::STOPPED);
    EXPECT_TRUE(game.Frame()->IsWon());
    EXPECT_NEAR(frames * kFrame, 7.18, 0.05);
    EXPECT_TRUE(sawAngry);
    // The hoop came down on the magician's side during the scene and stayed, grounded but not vanishing.
    EXPECT_EQ(hoop.state, VolleyballHoop::STATE::GROUND);
    EXPECT_LT(hoop.DisappearDelay(), 0.0f);
    EXPECT_NE(hoop.anim->GetCurrentAnimation(), VolleyballHoop::ANIM_DISAPPEAR);
}

TEST_F(VolleyballTest, FreePlayKeepsItsHighScoreOnlyWhenBeaten)
{
    struct Case {
        int stored;   // -1: none
        int score;
        int kept;
        bool newHighscore;
    };
    for (const Case c : {Case{-1, 0, 0, true}, Case{5, 7, 7, true}, Case{5, 5, 5, false}, Case{9, 3, 9, false}}) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << " score " << c.score);
        if (c.stored >= 0) Minigame::SaveHighscore(Minigame::ID::VOLLEYBALL, c.stored);
        else Minigame::ResetHighscore(Minigame::ID::VOLLEYBALL);
        VolleyballMinigame& game = Court(Variant::FREEPLAY);
        game.Frame()->saveHighscore = true;
        game.Frame()->SetCurrentDefaultIntScore(c.score);
        game.hoop->lastHitTimer = 1.0f;
        game.OnBallHitGround();
        StepFixed(VolleyballMinigame::kGroundGraceSteps);
        EXPECT_EQ(game.Frame()->State(), Minigame::STATE::STOPPED);
        EXPECT_EQ(game.Frame()->IsCompletedWithNewHighscore(), c.newHighscore);
        EXPECT_EQ(Minigame::GetHighscore(Minigame::ID::VOLLEYBALL), c.kept);
        EXPECT_EQ(game.Frame()->CurrentDefaultIntScore(), 0);
        engine::Destroy(&game.GetObject());
        StepFixed();
    }
}
} // namespace

namespace {
// The bounce and the walk-in follow rendered frames; the ground grace counts fixed steps. At 100
// frames a second (two frames a step) the grace still ends after six steps, twelve frames, while
// the bounce has fallen by 0.3 in each of those twelve frames.
TEST_F(VolleyballTest, TheGraceCountsFixedStepsWhileTheBounceCountsRenderedFrames)
{
    struct Case {
        double frameSeconds;
        int framesPerStep;
    };
    for (const Case c : {Case{0.02, 1}, Case{0.01, 2}}) {
        SCOPED_TRACE(testing::Message() << "frames of " << c.frameSeconds << " s");
        VolleyballMinigame& game = Court(Variant::FREEPLAY);
        VolleyballHoop& hoop = *game.hoop;
        hoop.GetObject().SetPosition({-100.0f, static_cast<float>(game.groundHeight) - 1.0f, 0.0f});
        hoop.lastPos = hoop.GetObject().Position();
        hoop.lastHitTimer = 1.0f;
        hoop.state = VolleyballHoop::STATE::GROUND;   // resting where it fell: it bounces each frame
        RunFrame(c.frameSeconds);
        ASSERT_TRUE(game.GroundRoutineRunning());
        int frames = 0;
        while (game.GroundRoutineRunning() && frames < 100) {
            RunFrame(c.frameSeconds);
            ++frames;
        }
        EXPECT_NEAR(frames, VolleyballMinigame::kGroundGraceSteps * c.framesPerStep, c.framesPerStep);
        EXPECT_TRUE(game.ballGrounded);
        // 4 up at the contact, 0.3 less every frame since (the first rebound comes much later).
        EXPECT_NEAR(game.BounceVerticalVelocity, 4.0f - 0.3f * static_cast<float>(frames + 1), 0.31f);
        engine::Destroy(&game.GetObject());
        StepFixed();
    }
}

TEST_F(VolleyballTest, TheWalkInWaitsWhileTheHeroIsStillInTheGuildLevel)
{
    std::vector<Level*> levels = {pit};
    for (int i = 1; i <= 4; ++i) {
        Level& level = world.CreateObject("Level " + std::to_string(i)).AddComponent<Level>();
        levels.push_back(&level);
    }
    stage->levels = levels;
    // The guild is the stage's fourth level; the pit, the shop, the left part and the guild's secret room are not.
    for (size_t i = 0; i < levels.size(); ++i) {
        stage->SetStageCurrentLevel(levels[i]);
        EXPECT_EQ(VolleyballMinigame::IsHeroInGuild(), i == 3) << "level " << i;
    }
    stage->levels.resize(3);   // a stage without a fourth level has no guild
    stage->SetStageCurrentLevel(levels[3]);
    EXPECT_FALSE(VolleyballMinigame::IsHeroInGuild());
}

TEST_F(VolleyballTest, AGroundContactAfterTheStopResetsTheScoreButNotTheResult)
{
    VolleyballMinigame& game = Court(Variant::NORMAL);
    // The result dialogue stays open (nobody closes it here), so the stopped frame keeps its copy.
    const CharacterDialogue won;
    game.Frame()->SetPostWinDialogue(&won, "", "");
    game.Frame()->SetCurrentDefaultIntScore(19);
    HoopOnHeroSide(game);
    game.OnHitBall(0.0f);
    ASSERT_TRUE(game.Frame()->IsWon());
    EXPECT_EQ(game.Frame()->CurrentDefaultIntScore(), 20);
    game.hoop->lastHitTimer = 1.0f;
    game.OnBallHitGround();
    EXPECT_TRUE(game.GroundRoutineRunning());
    StepFixed(VolleyballMinigame::kGroundGraceSteps);
    EXPECT_TRUE(game.ballGrounded) << game.GroundStepsLeft();
    EXPECT_TRUE(game.Frame()->IsWon());
    EXPECT_EQ(game.Frame()->CurrentDefaultIntScore(), 0);
}

TEST_F(VolleyballTest, TheMagicianReturnsBelowTheLimitWithTheSuperFakeRingBeforeTheWinningStrike)
{
    struct Case {
        Variant variant;
        int score;
        bool returns;
        const char* attack;   // when it is forced
    };
    const Case cases[] = {
        {Variant::NORMAL, 19, true, "SUPERFAKERING"},
        {Variant::HARD, 39, true, "SUPERFAKERING"},
        {Variant::NORMAL, 20, false, ""},
        {Variant::FREEPLAY, 250, true, ""},
        {Variant::FREEPLAY, 0, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "variant " << static_cast<int>(c.variant) << " score " << c.score);
        VolleyballMinigame& game = Court(c.variant);
        game.Frame()->SetCurrentDefaultIntScore(c.score);
        VolleyballHoop& hoop = *game.hoop;
        // Flying right, over the magician's court and low enough to reach.
        hoop.state = VolleyballHoop::STATE::MOVING;
        hoop.lastPos = {NetX(game) + 20.0f, -200.0f, 0.0f};
        hoop.GetObject().SetPosition({NetX(game) + 24.0f, -200.0f, 0.0f});
        hoop.lastHitTimer = 1.0f;
        hoop.currentAttack = ATTACK::NORMAL;
        game.lastHitWasPlayer = true;
        game.OnFixedUpdateStep();
        EXPECT_EQ(hoop.lastHitTimer == 0.0f, c.returns);
        if (c.returns) {
            EXPECT_FALSE(game.lastHitWasPlayer);
            if (*c.attack) {
                EXPECT_EQ(VolleyballHoop::AttackName(hoop.currentAttack), c.attack);
            }
            EXPECT_LT(hoop.path->Knots().back().x, NetX(game));   // into the hero's court
        }
        // A hoop waiting at its hold point cannot be returned.
        hoop.currentAttack = ATTACK::FAKERING;
        hoop.lastHitTimer = 1.0f;
        EXPECT_FALSE(hoop.CanHit());
        engine::Destroy(&game.GetObject());
        StepFixed();
    }
}

TEST_F(VolleyballTest, AFlyingFakeRingCostsTheHeroAndAGroundedOneOrTheRealHoopDoesNot)
{
    VolleyballMinigame& game = Court(Variant::FREEPLAY);
    engine::SceneObject& hero = world.CreateObject("hero");
    hero.SetTag("Player");
    engine::SceneObject& other = world.CreateObject("rock");
    game.OnStartPlay();
    MinigameWidget* counter = game.CurrentCounter();
    ASSERT_NE(counter, nullptr);
    struct Case {
        const char* what;
        VolleyballHoop* hoop;
        VolleyballHoop::STATE state;
        engine::SceneObject* toucher;
        bool penalty;
    };
    const Case cases[] = {
        {"flying fake ring", game.fakeHoops[0].Get(), VolleyballHoop::STATE::MOVING, &hero, true},
        {"grounded fake ring", game.fakeHoops[1].Get(), VolleyballHoop::STATE::GROUND, &hero, false},
        {"the real hoop", game.hoop.Get(), VolleyballHoop::STATE::MOVING, &hero, false},
        {"not the hero", game.fakeHoops[2].Get(), VolleyballHoop::STATE::MOVING, &other, false},
    };
    int penalties = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.hoop->state = c.state;
        counter->SetFlashColourTimerFrames(0);
        c.hoop->OnContact(*c.toucher);
        if (c.penalty) ++penalties;
        // The counter's penalty effect: its throb and its red flash.
        EXPECT_EQ(counter->FlashColourTimerFrames(), c.penalty ? 1 : 0);
    }
    EXPECT_EQ(penalties, 1);
}

TEST_F(VolleyballTest, GlubbsAreConjuredAtTheirPointKilledByTheGroundingAndClearedByTheHoop)
{
    VolleyballMinigame& game = Court(Variant::HARD);
    VolleyballHoop& hoop = *game.hoop;
    const engine::Vec3 point = hoop.glubbPoint->Position();
    for (int i = 0; i < 3; ++i) hoop.SendHoop({-100.0f, -240.0f, 0.0f}, 0.5f, 0.5f, ATTACK::GLUBBS, "mage");
    ASSERT_EQ(hoop.spawnedGlubbs.size(), 3u);
    for (const auto& glubb : hoop.spawnedGlubbs) {
        ASSERT_TRUE(glubb);
        EXPECT_NEAR(glubb->Position().x, point.x, 16.0f);
        EXPECT_FLOAT_EQ(glubb->Position().y, point.y);
        EXPECT_EQ(glubb->Parent(), &pit->GetObject());
    }
    hoop.lastHitTimer = 1.0f;
    game.OnBallHitGround();
    StepFixed(VolleyballMinigame::kGroundGraceSteps + 1);
    EXPECT_EQ(hoop.state, VolleyballHoop::STATE::GROUND);
    EXPECT_TRUE(hoop.spawnedGlubbs.empty());
}

TEST_F(VolleyballTest, TheTrailKeepsItsNewestSampleOnItsMostOpaqueSprite)
{
    VolleyballMinigame& game = Court(Variant::FREEPLAY);
    VolleyballHoopVFX& trail = *game.hoop->vfx;
    ASSERT_EQ(trail.hoopTrail.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(trail.hoopTrail[static_cast<size_t>(k)]->GetComponent<engine::SpriteRenderer>()->GetColor().a, (k + 1) / 6.0f, 1e-5f);
    }
    trail.hoopTrailPositions.clear();
    for (int i = 0; i < 9; ++i) trail.AddPosition({static_cast<float>(i), 0.0f, 0.0f});
    ASSERT_EQ(trail.hoopTrailPositions.size(), 6u);
    EXPECT_FLOAT_EQ(trail.hoopTrailPositions.front().x, 3.0f);   // the oldest three dropped
    EXPECT_FLOAT_EQ(trail.hoopTrail.back()->Position().x, 8.0f);  // the newest on the most opaque sprite
    EXPECT_FLOAT_EQ(trail.hoopTrail.front()->Position().x, 3.0f);
}
} // namespace

namespace {
TEST_F(VolleyballTest, TheNetWobblesOnlyWhenBopped)
{
    VolleyballMinigame& game = Court(Variant::NORMAL);
    VolleyballNet& net = *game.netComponent;
    for (const bool bopped : {false, true}) {
        net.bg->PlayAnimation("idle", true);
        net.Bounce(bopped);
        EXPECT_EQ(net.bg->GetCurrentAnimation() == VolleyballNet::ANIM_BOUNCE, bopped) << (bopped ? "bopped" : "struck");
    }
}
} // namespace

namespace {
TEST_F(VolleyballTest, TheMagicianWalksAwayRestsAndComesBackAndNeverWalksBackToTheLeft)
{
    VolleyballMinigame& game = Court(Variant::NORMAL);
    engine::SceneObject& mage = game.mageAnim->GetObject();
    const float startX = mage.Position().x;   // 60: not right of his turning x, so he walks away right
    game.mageAnim->PlayAnimation(VolleyballMinigame::ANIM_IDLE, true);
    game.walkSequence = VolleyballMinigame::kWalkSeconds;
    std::vector<float> xs;
    for (int i = 0; i < 32; ++i) {
        game.FrameStep(0.1f);
        xs.push_back(mage.Position().x);
    }
    EXPECT_NEAR(xs[8], startX + 12.0f * 0.9f, 0.05f);    // 0.9 s of walking at 12 a second (the tenth frame turns to rest)
    EXPECT_NEAR(xs[15], xs[10], 1e-4f);                  // the middle second: idle
    EXPECT_NEAR(xs.back(), startX, 1.3f);                // and back where he began
    EXPECT_FLOAT_EQ(game.walkSequence, -1.0f);
    EXPECT_EQ(game.mageAnim->GetCurrentAnimation(), VolleyballMinigame::ANIM_IDLE);
    // Walking back after a ground contact: towards his start at most 12 a second, never to the left.
    struct Case {
        float from;
        float after;   // one second later
    };
    // From 5 short he slows as he nears: 5 x 0.9^10 is left after ten frames of a tenth.
    for (const Case c : {Case{startX - 30.0f, startX - 18.0f}, Case{startX - 5.0f, startX - 5.0f * std::pow(0.9f, 10.0f)},
                         Case{startX + 20.0f, startX + 20.0f}}) {
        SCOPED_TRACE(testing::Message() << "from " << c.from);
        mage.SetPosition({c.from, mage.Position().y, 0.0f});
        game.mageStartingPos = {startX, mage.Position().y, 0.0f};
        game.mageWalkBack = true;
        for (int i = 0; i < 10; ++i) game.FrameStep(0.1f);
        EXPECT_NEAR(mage.Position().x, c.after, 0.5f);
    }
    EXPECT_FALSE(game.mageWalkBack);
}
} // namespace
