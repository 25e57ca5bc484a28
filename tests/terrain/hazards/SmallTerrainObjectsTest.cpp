/*
 * Tests a block that starts travelling when triggered, a sand block that breaks when struck, and a
 * plank cover that gives way. Each test places an object from its template, drives it by steps or
 * hits, and reads its parts. Two of the sand block tests also record the random draws and compare
 * their order and ranges with what the block shows, so an added, dropped or swapped draw fails
 * them. Gem payments and screen shakes go to recorders that the tests read afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/PoolTestSupport.hpp"

#include "HazardTestSupport.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/hazards/SmallTerrainObjects.hpp"
#include "terrain/moving/PathObject.hpp"
#include "foundation/links/LinkLedger.hpp"

namespace {

using SmallTerrainObjectsTest = HazardTest;

TEST_F(SmallTerrainObjectsTest, TriggeredBlockLightsUpGoesAndStopsWithItsPath)
{
    TriggeredBlock& block = *Place(TriggeredBlock::kTemplateName, 2, 2).GetComponent<TriggeredBlock>();
    StepFixed(1);
    EXPECT_FALSE(block.m_PathObject->m_IsActivated);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        block.Trigger();
        // The waits are split so that they add up: one step short of kLightUpFrame, one more to
        // reach it, then the same for kGoFrame. The path starts exactly kGoFrame steps after
        // Trigger, not a step earlier.
        StepFixed(TriggeredBlock::kLightUpFrame - 1);
        // Only a block that has not been lit before can be expected to show another picture; the
        // second round may still show the one left by the first.
        if (round == 0) {
            EXPECT_NE(block.m_Anim->GetCurrentAnimation(), "on");
        }
        StepFixed(1);
        EXPECT_EQ(block.m_Anim->GetCurrentAnimation(), "on");
        EXPECT_FALSE(block.m_Anim->Stopped());
        StepFixed(TriggeredBlock::kGoFrame - TriggeredBlock::kLightUpFrame - 1);
        EXPECT_FALSE(block.m_PathObject->m_IsActivated);
        StepFixed(1);
        EXPECT_TRUE(block.m_PathObject->m_IsActivated);
        StepFixed(20);
        EXPECT_GT(block.TriggerTimer(), 0) << "travelling";
        // The block notices the cleared flag on its next step and returns the timer to 0, which
        // frees it for the Trigger of the second round.
        block.m_PathObject->m_IsActivated = false;   // the one-way path ends
        StepFixed(1);
        EXPECT_EQ(block.TriggerTimer(), 0);
    }
}

TEST_F(SmallTerrainObjectsTest, TriggeredBlockWobblesItselfAndShakesTheScreenOnlyWhenItStops)
{
    int screenShakes = 0;
    // Screen shakes go through this service and are counted here, while the wobble is the Shake
    // component on the block itself, so the two can be told apart.
    GroundObjectLinks::Services().shake = [&screenShakes](float, float, float, float) { ++screenShakes; };
    engine::SceneObject& o = Place(TriggeredBlock::kTemplateName, 2, 2);
    TriggeredBlock& block = *o.GetComponent<TriggeredBlock>();
    const Shake* wobble = o.GetComponent<Shake>();
    ASSERT_NE(wobble, nullptr);
    StepFixed(1);
    block.Trigger();
    StepFixed(19);
    EXPECT_FALSE(wobble->IsShaking());
    StepFixed(1);
    EXPECT_TRUE(wobble->IsShaking()) << "the block wobbles 20 steps in";
    // Twenty steps are already used, so this lands five steps past kGoFrame, with the path under
    // way and the whole warm-up covered.
    StepFixed(TriggeredBlock::kGoFrame - 20 + 5);
    EXPECT_EQ(screenShakes, 0) << "the warm-up only moves the block";
    block.m_PathObject->m_IsActivated = false;   // the one-way path ends
    StepFixed(1);
    EXPECT_EQ(block.TriggerTimer(), 0);
    EXPECT_EQ(screenShakes, 1);
    EXPECT_TRUE(wobble->IsShaking());
}

TEST_F(SmallTerrainObjectsTest, SandBlockBreaksOnAnyStrikeAndPaysItsGemToTheHero)
{
    struct Case {
        const char* what;
        bool forceGem;
        bool byHero;
        GroundHit::Source source;
        bool regimented;
        bool breaks;
        size_t gems;
    };
    // A gem needs a hit by the hero and no regimented armour: the explosion breaks the block
    // without paying, and the armour has the same effect even for the hero. The torpedo touch is
    // the one source here that leaves the block whole, so it pays nothing either.
    const Case cases[] = {
        {"hero, gem block", true, true, GroundHit::Source::OTHER, false, true, 1},
        {"explosion, gem block", true, false, GroundHit::Source::EXPLOSION, false, true, 0},
        {"torpedo touch", true, false, GroundHit::Source::TORPEETO, false, false, 0},
        {"regimented armour", true, true, GroundHit::Source::OTHER, true, true, 0},
    };
    RecordGems();
    for (const Case& c : cases) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(c.what);
        gems.clear();
        HazardLinks::Services().regimentedArmour = [&c] { return c.regimented; };
        engine::SceneObject& o = Place(SandBlock::kSmallTemplate, 3, 3);
        SandBlock& block = *o.GetComponent<SandBlock>();
        // Set before Init, which decides whether the block holds a gem, so that the case does not
        // hang on a random draw.
        block.m_ForceGem = c.forceGem;
        block.Init(Data("Sand_block_small", 3, 3));
        GroundHit hit;
        hit.byHero = c.byHero;
        hit.source = c.source;
        block.OnHit(hit);
        EXPECT_EQ(block.IsBroken(), c.breaks);
        EXPECT_EQ(o.ActiveSelf(), !c.breaks);
        EXPECT_EQ(gems.size(), c.gems);
        engine::Destroy(&o);
        StepFixed(1);
    }
}

TEST_F(SmallTerrainObjectsTest, SandBlockReleasesItsDrillsIntoItsRoom)
{
    engine::SceneObject& o = Place(SandBlock::kBigTemplate, 3, 3);
    SandBlock& block = *o.GetComponent<SandBlock>();
    engine::SceneObject& drill = o.CreateChild("drill");
    // Assigned before Init, because Init decides on the gem by whether there are drills.
    block.m_Drills = {&drill};
    block.Init(Data("Sand_block", 3, 3));
    EXPECT_FALSE(block.HasAutoGem()) << "a block with drills holds no gem";
    block.BreakBlock();
    // A broken block goes inactive and would take its children with it, so the drill must hang
    // from the level object to stay active.
    EXPECT_EQ(drill.Parent(), &level.terrain.LevelObject());
    EXPECT_TRUE(drill.ActiveInHierarchy());
    block.BreakBlock();   // once only
}

// Breaking a block draws on the run's generator, per debris piece its variant (0 to 4), its x offset
// over the block's width, then its speed x and y; then per puff its x and y offsets. The pieces and
// puffs stand where those numbers put them.
TEST_F(SmallTerrainObjectsTest, SandBlockBreakDrawsItsDebrisAndPuffsInOrder)
{
    for (const char* name : {"t sandstone debris 0", "t sandstone debris 1", "t sandstone debris 2", "t sandstone debris 3",
                             "t sandstone debris 4"}) {
        engine::Templates::Register(name, [](engine::SceneObject& o, const engine::Value&) {
            o.AddComponent<engine::Rigidbody>().SetGravityScale(0.0f);
        });
    }
    engine::Templates::Register("t dust puff", [](engine::SceneObject&, const engine::Value&) {});
    engine::Templates::Register("t dust puff small", [](engine::SceneObject&, const engine::Value&) {});
    // The pool files each variant under the entry name plus its index, so debris variant 2 is
    // found as "sandstone debris2" and the single big puff as "dust puff0".
    pooltest::PoolScope scope(pooltest::PoolScope::Entries{
                                  R"({"name": "sandstone debris", "total": 8, "expandPool": true, "variants": ["t sandstone debris 0",
                                      "t sandstone debris 1", "t sandstone debris 2", "t sandstone debris 3", "t sandstone debris 4"]},
                                     {"name": "dust puff", "total": 3, "expandPool": true, "variants": ["t dust puff"]},
                                     {"name": "dust puff small", "total": 3, "expandPool": true, "variants": ["t dust puff small"]})"},
                              world, ::testing::TempDir());
    ASSERT_NE(scope.pool, nullptr);
    struct Case {
        const char* what;
        std::string_view templateName;
        const char* dataName;
        int pieces;
        float size;
        const char* puff;
    };
    const Case cases[] = {
        {"small block", SandBlock::kSmallTemplate, "Sand_block_small", 4, 16.0f, "dust puff small"},
        {"big block", SandBlock::kBigTemplate, "Sand_block", 8, 32.0f, "dust puff"},
    };
    auto live = [&](const std::string& key) {
        std::vector<engine::SceneObject*> out;
        auto it = scope.pool->objNames.find(key);
        if (it == scope.pool->objNames.end()) return out;
        for (const auto& h : it->second.objs) {
            if (h && !h->IsDestroyed() && h->ActiveSelf()) out.push_back(h.Get());
        }
        return out;
    };
    auto near = [](engine::Vec3 a, float x, float y) { return std::abs(a.x - x) < 1e-3f && std::abs(a.y - y) < 1e-3f; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Returns whatever the previous case left active to the pool, so that only pieces of this
        // break can match below.
        for (auto& [key, pool] : scope.pool->objNames) {
            for (auto& h : pool.objs) {
                if (h && !h->IsDestroyed() && h->ActiveSelf()) scope.pool->Remove(*h.Get());
            }
        }
        engine::SceneObject& o = Place(c.templateName, 3, 3);
        SandBlock& block = *o.GetComponent<SandBlock>();
        block.Init(Data(c.dataName, 3, 3));
        const engine::Vec3 p = o.Position();
        // Recording starts after Init, whose own gem draw would shift every index below.
        engine::RandomDrawRecorder draws;
        block.BreakBlock(false);
        // Four draws per piece and two for each of three puffs: 4 * 4 + 6 = 22 for the small
        // block, 8 * 4 + 6 = 38 for the big one.
        ASSERT_EQ(draws.Count(), c.pieces * 4 + 3 * 2);
        const auto& d = draws.Draws();
        for (int i = 0; i < c.pieces; ++i) {
            SCOPED_TRACE(i);
            // Piece 2 owns draws 8 to 11. In the small block the puffs begin at draw 16, so puff 1
            // reads draws 18 and 19.
            const engine::DrawRecord* piece = &d[static_cast<size_t>(i * 4)];
            EXPECT_EQ(piece[0].kind, engine::DrawKind::RANGE_INT);
            EXPECT_EQ(piece[0].a, 0.0);
            EXPECT_EQ(piece[0].b, 5.0);
            const double ranges[3][2] = {{0.0, c.size}, {-40.0, 40.0}, {90.0, 280.0}};
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(piece[k + 1].kind, engine::DrawKind::RANGE_FLOAT) << k;
                EXPECT_EQ(piece[k + 1].a, ranges[k][0]) << k;
                EXPECT_EQ(piece[k + 1].b, ranges[k][1]) << k;
            }
            int matched = 0;
            for (engine::SceneObject* debris : live("sandstone debris" + std::to_string(static_cast<int>(piece[0].result)))) {
                // Pieces of the same variant share a key, so the drawn x offset tells them apart;
                // all of them start at the block's own y.
                if (!near(debris->Position(), p.x + static_cast<float>(piece[1].result), p.y)) continue;
                const engine::Vec2 v = debris->GetComponent<engine::Rigidbody>()->Velocity();
                EXPECT_NEAR(v.x, piece[2].result, 1e-3);
                EXPECT_NEAR(v.y, piece[3].result, 1e-3);
                ++matched;
            }
            EXPECT_EQ(matched, 1);
        }
        const std::vector<engine::SceneObject*> puffs = live(std::string(c.puff) + "0");
        ASSERT_EQ(puffs.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const engine::DrawRecord& x = d[static_cast<size_t>(c.pieces * 4 + i * 2)];
            const engine::DrawRecord& y = d[static_cast<size_t>(c.pieces * 4 + i * 2 + 1)];
            EXPECT_EQ(x.a, 0.0);
            EXPECT_EQ(x.b, c.size);
            // The y offset runs from -size to 0 and the x offset from 0 to size, so the block's
            // position is the corner with the lowest x and highest y, and the puffs stay within
            // its square.
            EXPECT_EQ(y.a, -c.size);
            EXPECT_EQ(y.b, 0.0);
            int matched = 0;
            for (engine::SceneObject* puff : puffs) {
                matched += near(puff->Position(), p.x + static_cast<float>(x.result), p.y + static_cast<float>(y.result));
            }
            EXPECT_EQ(matched, 1);
        }
        engine::Destroy(&o);
        StepFixed(1);
    }
}

// A block with drills shows one of its drill pictures on one run draw, and makes no gem draw; a block
// without drills makes only the gem draw.
TEST_F(SmallTerrainObjectsTest, SandBlockPicksItsDrillPictureOnTheRunGenerator)
{
    std::vector<engine::SpritePtr> pictures;
    for (const char* name : {"ridur a", "ridur b", "ridur c"}) {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = name;
        pictures.push_back(sprite);
    }
    struct Case {
        const char* what;
        bool drills;
        double drawEnd;
    };
    for (const Case c : {Case{"with drills", true, 3.0}, Case{"without drills", false, double(SandBlock::kGemOdds)}}) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& o = Place(SandBlock::kBigTemplate, 3, 3);
        SandBlock& block = *o.GetComponent<SandBlock>();
        engine::SceneObject& drill = o.CreateChild("drill");
        // The drill child exists in both cases; only its entry in m_Drills makes the block count
        // as one with drills.
        if (c.drills) block.m_Drills = {&drill};
        block.m_RidurSprites = pictures;
        engine::Random::InitState(91);
        engine::RandomDrawRecorder draws;
        block.Init(Data("Sand_block", 3, 3));
        ASSERT_EQ(draws.Count(), 1);
        EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(draws.Draws()[0].a, 0.0);
        EXPECT_EQ(draws.Draws()[0].b, c.drawEnd);
        if (c.drills) {
            ASSERT_NE(block.m_Sr, nullptr);
            // Three pictures make the draw run from 0 up to but not including 3, so its result can
            // index the list directly.
            EXPECT_EQ(block.m_Sr->GetSprite(), pictures[static_cast<size_t>(draws.Draws()[0].result)]);
        }
        engine::Destroy(&o);
        StepFixed(1);
    }
}

TEST_F(SmallTerrainObjectsTest, TunnelTopBreaksOnItsSecondHit)
{
    TunnelTopForBlueprint& top = *Place(TunnelTopForBlueprint::kTemplateName, 4, 1).GetComponent<TunnelTopForBlueprint>();
    const GroundHit hit;
    // One entry per hit: the first leaves the planks, the second breaks them, and the third shows
    // that a broken top stays broken.
    const bool planksAfter[] = {true, false, false};
    for (bool planks : planksAfter) {
        top.OnHitPlank(hit);
        EXPECT_EQ(top.m_Plank1->ActiveSelf(), planks);
        EXPECT_EQ(top.m_Plank2->ActiveSelf(), planks);
        EXPECT_EQ(top.m_BrokenPlanks->ActiveSelf(), !planks);
    }
}

} // namespace
