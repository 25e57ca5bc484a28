// The run draws of an enemy's ice and hit puffs: their number, order and ranges, and the pieces they place.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "enemies/EnemyTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/PoolTestSupport.hpp"

namespace {

struct EnemyEffectDrawsRange {
    engine::DrawKind kind;
    double lo, hi;
};

constexpr EnemyEffectDrawsRange kEnemyEffectDrawsIcePiece[] = {
    {engine::DrawKind::RANGE_INT, 0, 2},         // variant (two pooled variants in the ice scope)
    {engine::DrawKind::RANGE_FLOAT, -15, 15},    // x offset
    {engine::DrawKind::RANGE_FLOAT, -15, 15},    // y offset
    {engine::DrawKind::RANGE_FLOAT, -200, 200},  // spin
    {engine::DrawKind::RANGE_FLOAT, -100, 100},  // speed x
    {engine::DrawKind::RANGE_FLOAT, 150, 250},   // speed y
};

void EnemyEffectDrawsExpect(const engine::DrawRecord& draw, const EnemyEffectDrawsRange& want, int index)
{
    EXPECT_EQ(draw.kind, want.kind) << "draw " << index;
    EXPECT_EQ(draw.a, want.lo) << "draw " << index;
    EXPECT_EQ(draw.b, want.hi) << "draw " << index;
}

// A pool with "ice impact", two "ice particle" variants carrying bodies, and "dust puff".
pooltest::PoolScope::Entries EnemyEffectDrawsEntries()
{
    engine::Templates::Register("t ice impact", [](engine::SceneObject&, const engine::Value&) {});
    engine::Templates::Register("t dust puff", [](engine::SceneObject&, const engine::Value&) {});
    for (const char* name : {"t ice particle a", "t ice particle b"}) {
        engine::Templates::Register(name, [](engine::SceneObject& o, const engine::Value&) {
            engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
            body.SetGravityScale(0.0f);
        });
    }
    return {R"({"name": "ice impact", "total": 2, "expandPool": true, "variants": ["t ice impact"]},
               {"name": "ice particle", "total": 8, "expandPool": true, "variants": ["t ice particle a", "t ice particle b"]},
               {"name": "dust puff", "total": 3, "expandPool": true, "variants": ["t dust puff"]})"};
}

std::vector<engine::SceneObject*> EnemyEffectDrawsLive(ObjectPool& pool, const std::string& key)
{
    std::vector<engine::SceneObject*> out;
    auto it = pool.objNames.find(key);
    if (it == pool.objNames.end()) return out;
    for (const auto& h : it->second.objs) {
        if (h && !h->IsDestroyed() && h->ActiveSelf()) out.push_back(h.Get());
    }
    return out;
}

} // namespace

// Freezing mirrors the ice impact on one draw; breaking free mirrors a second one and throws 8 pieces,
// six draws each, placed and flung by exactly those numbers.
TEST_F(EnemyTest, IceEffectsDrawOnTheRunGeneratorInOrder)
{
    pooltest::PoolScope scope(EnemyEffectDrawsEntries(), world, ::testing::TempDir());
    ASSERT_NE(scope.pool, nullptr);
    Enemy& enemy = MakeStartedEnemy("frozen", 5.0f);
    const engine::Vec3 centre = enemy.Centre();
    engine::Random::InitState(4711);
    {
        engine::RandomDrawRecorder draws;
        enemy.Freeze();
        ASSERT_EQ(draws.Count(), 1);
        EnemyEffectDrawsExpect(draws.Draws()[0], {engine::DrawKind::RANGE_INT, 0, 2}, 0);
        const std::vector<engine::SceneObject*> impacts = EnemyEffectDrawsLive(*scope.pool, "ice impact0");
        ASSERT_EQ(impacts.size(), 1u);
        EXPECT_EQ(impacts[0]->LocalScale().x < 0.0f, draws.Draws()[0].result == 0.0);
    }
    engine::RandomDrawRecorder draws;
    enemy.Unfreeze();
    ASSERT_EQ(draws.Count(), 1 + 8 * 6);
    EnemyEffectDrawsExpect(draws.Draws()[0], {engine::DrawKind::RANGE_INT, 0, 2}, 0);
    std::vector<engine::SceneObject*> pieces;
    for (int v = 0; v < 2; ++v) {
        for (engine::SceneObject* o : EnemyEffectDrawsLive(*scope.pool, "ice particle" + std::to_string(v))) pieces.push_back(o);
    }
    ASSERT_EQ(pieces.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const std::vector<engine::DrawRecord> d(draws.Draws().begin() + 1 + i * 6, draws.Draws().begin() + 7 + i * 6);
        for (int k = 0; k < 6; ++k) EnemyEffectDrawsExpect(d[k], kEnemyEffectDrawsIcePiece[k], 1 + i * 6 + k);
        // The piece these draws made: its variant, place, spin and speed.
        const std::string key = "ice particle" + std::to_string(static_cast<int>(d[0].result));
        const engine::Vec3 at{centre.x + static_cast<float>(d[1].result), centre.y + static_cast<float>(d[2].result), 0.0f};
        int matched = 0;
        for (engine::SceneObject* o : EnemyEffectDrawsLive(*scope.pool, key)) {
            const engine::Vec3 p = o->Position();
            if (std::abs(p.x - at.x) > 1e-3f || std::abs(p.y - at.y) > 1e-3f) continue;
            const engine::Rigidbody* body = o->GetComponent<engine::Rigidbody>();
            ASSERT_NE(body, nullptr);
            EXPECT_NEAR(body->AngularVelocity(), d[3].result, 1e-3);
            EXPECT_NEAR(body->Velocity().x, d[4].result, 1e-3);
            EXPECT_NEAR(body->Velocity().y, d[5].result, 1e-3);
            ++matched;
        }
        EXPECT_EQ(matched, 1);
    }
}

// Without its effects the freeze draws nothing; without any pool it draws as many as with one, so a
// missing effect does not shift the run's numbers.
TEST_F(EnemyTest, IceEffectDrawsDoNotHangOnThePool)
{
    struct Case {
        const char* what;
        bool effects;
        int freezeDraws, unfreezeDraws;
    };
    for (const Case c : {Case{"effects on, no pool", true, 1, 49}, Case{"effects off", false, 0, 0}}) {
        SCOPED_TRACE(c.what);
        Enemy& enemy = MakeStartedEnemy("frozen", 5.0f);
        enemy.PlayFreezeEffects = c.effects;
        engine::RandomDrawRecorder draws;
        enemy.Freeze();
        EXPECT_EQ(draws.Count(), c.freezeDraws);
        draws.Clear();
        enemy.Unfreeze();
        EXPECT_EQ(draws.Count(), c.unfreezeDraws);
        engine::Destroy(&enemy.GetObject());
        StepFixed();
    }
}

// A hit the enemy survives throws three puffs, each one x draw in [-16, 16] then one y draw in [-6, 6],
// at the centre plus those numbers; no effect name, or a boss's lethal hit, draws none for puffs.
TEST_F(EnemyTest, HitPuffsDrawTheirOffsetsOnTheRunGenerator)
{
    struct Case {
        const char* what;
        std::string effect;
        bool boss;
        float damage;
        int puffs;
    };
    const Case cases[] = {
        {"a survived hit", "dust puff", false, 1.0f, 3},
        {"no puff effect", "", false, 1.0f, 0},
        {"a boss's lethal hit", "dust puff", true, 50.0f, 0},
    };
    // The draws of the hit itself, without puffs, to set apart from the puffs' own.
    int base = -1;
    {
        Enemy& enemy = MakeStartedEnemy("no puffs", 10.0f);
        enemy.m_KnockbackValue = 0.0f;
        enemy.m_EffectOnHit.clear();
        engine::RandomDrawRecorder draws;
        Hit(enemy, 1.0f);
        base = draws.Count();
        engine::Destroy(&enemy.GetObject());
        StepFixed();
    }
    pooltest::PoolScope scope(EnemyEffectDrawsEntries(), world, ::testing::TempDir());
    ASSERT_NE(scope.pool, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (engine::SceneObject* o : EnemyEffectDrawsLive(*scope.pool, "dust puff0")) scope.pool->Remove(*o);
        Enemy& enemy = MakeStartedEnemy("puffed", 10.0f);
        enemy.m_KnockbackValue = 0.0f;
        enemy.m_IsBoss = c.boss;
        enemy.m_EffectOnHit = c.effect;
        const engine::Vec3 centre = enemy.Centre();
        engine::RandomDrawRecorder draws;
        Hit(enemy, c.damage);
        const std::vector<engine::SceneObject*> live = EnemyEffectDrawsLive(*scope.pool, "dust puff0");
        ASSERT_EQ(static_cast<int>(live.size()), c.puffs);
        if (c.puffs == 0) {
            for (const engine::DrawRecord& d : draws.Draws()) EXPECT_FALSE(d.a == -16.0 && d.b == 16.0);
            continue;
        }
        ASSERT_EQ(draws.Count(), base + 2 * c.puffs);
        // The puffs' pairs come together; find them by their ranges.
        int first = -1;
        for (int i = 0; i + 1 < draws.Count(); ++i) {
            if (draws.Draws()[i].a == -16.0 && draws.Draws()[i].b == 16.0) {
                first = i;
                break;
            }
        }
        ASSERT_GE(first, 0);
        for (int p = 0; p < c.puffs; ++p) {
            const engine::DrawRecord& x = draws.Draws()[first + 2 * p];
            const engine::DrawRecord& y = draws.Draws()[first + 2 * p + 1];
            EnemyEffectDrawsExpect(x, {engine::DrawKind::RANGE_FLOAT, -16, 16}, first + 2 * p);
            EnemyEffectDrawsExpect(y, {engine::DrawKind::RANGE_FLOAT, -6, 6}, first + 2 * p + 1);
            int matched = 0;
            for (engine::SceneObject* o : live) {
                const engine::Vec3 at = o->Position();
                matched += std::abs(at.x - (centre.x + static_cast<float>(x.result))) < 1e-3f &&
                           std::abs(at.y - (centre.y + static_cast<float>(y.result))) < 1e-3f;
            }
            EXPECT_EQ(matched, 1) << "puff " << p;
        }
    }
}
