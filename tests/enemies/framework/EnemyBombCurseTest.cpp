#include <gtest/gtest.h>

#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/Bomb.hpp"
#include "enemies/framework/HeroRelicKills.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "player/hero/DigTestSupport.hpp"
#include "player/hero/Player.hpp"
#include "stage/links/StageFlowLinks.hpp"

namespace {
class CurseDrops : public CountingDrops {
public:
    float chance = 0.0f;
    std::vector<int> asked;   // chain numbers the chance was asked for
    float BombCurseChance(const Player&, int chainNumber) const override
    {
        const_cast<CurseDrops*>(this)->asked.push_back(chainNumber);
        return chance;
    }
};

class EnemyBombCurseTest : public EnemyTest {
protected:
    CurseDrops curse;
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        Bomb::RegisterTemplate();
        EnemyLinks::SetDrops(nullptr);   // the curse's fake takes the place of any drops installed
        EnemyLinks::SetDrops(&curse);
    }
};
} // namespace

// The hero's curse rolls once per kill of a non-boss; the roll is made even where no bomb can
// appear, and every kill that brings no bomb counts toward the next sure one.
TEST_F(EnemyBombCurseTest, AKillByTheCursedHeroRollsForABombFromTheBody)
{
    const struct {
        const char* what;
        bool buff;
        float chance;
        bool boss;
        bool outsideLevel;
        bool allowCurse;
        int draws;
        size_t bombs;
        int killsAfter;
    } cases[] = {
        {"no curse", false, 100.0f, false, false, true, 0, 0, 1},
        {"the roll fails", true, 0.0f, false, false, true, 1, 0, 2},
        {"a sure bomb", true, 100.0f, false, false, true, 0, 1, 0},
        {"inside no level: rolled all the same", true, 99.0f, false, true, true, 1, 0, 2},
        {"the enemy refuses the curse", true, 100.0f, false, false, false, 0, 0, 2},
        {"a boss", true, 100.0f, true, false, true, 0, 0, 1},
    };
    for (const auto& c : cases) {
        for (Bomb* old : world.FindComponents<Bomb>(true)) engine::Destroy(&old->GetObject());
        StepFixed();
        curse.chance = c.chance;
        hero.SetBUFF_CHAIN_EXPLODE(c.buff);
        hero.SetKillsWithoutChainExplode(1);
        const engine::Vec3 at = c.outsideLevel ? engine::Vec3{-400.0f, 160.0f, 0.0f} : engine::Vec3{160.0f, 160.0f, 0.0f};
        Enemy& enemy = MakeEnemy(c.what, 1.0f, at);
        enemy.m_IsBoss = c.boss;
        enemy.m_AllowBombCurse = c.allowCurse;
        enemy.m_CenterOffset = {2.0f, 6.0f};
        enemy.Init(&level, false);
        StepFixed();
        engine::RandomDrawRecorder draws;
        enemy.Die(false, &hero, nullptr, false);
        // A non-boss's body throws three puffs first, two draws each.
        const int puffDraws = c.boss ? 0 : 6;
        EXPECT_EQ(draws.Count(), puffDraws + c.draws) << c.what;
        const std::vector<Bomb*> bombs = world.FindComponents<Bomb>(true);
        ASSERT_EQ(bombs.size(), c.bombs) << c.what;
        if (c.bombs == 1) {
            // A chain bomb at the body's centre: it burns longer and raises the chain by one.
            EXPECT_EQ(bombs[0]->GetObject().Position(), (engine::Vec3{162.0f, 166.0f, 0.0f})) << c.what;
            EXPECT_EQ(bombs[0]->ChainExplodeCount(), 1) << c.what;
            EXPECT_TRUE(bombs[0]->IsChainExplode) << c.what;
            EXPECT_EQ(bombs[0]->ChainFromPlayer, &hero) << c.what;
            EXPECT_EQ(bombs[0]->m_StartTimer, Bomb::kCurseStartTimer) << c.what;
        }
        EXPECT_EQ(hero.KillsWithoutChainExplode(), c.killsAfter) << c.what;
    }
}

// A body inside a wall brings no bomb, says so, and the curse's roll is made all the same.
TEST(EnemyBombCurseWallTest, ABodyInsideAWallRollsButBringsNoBomb)
{
    digtest::DirtRoom room;
    Bomb::RegisterTemplate();
    CurseDrops curse;
    curse.chance = 99.0f;   // a sure 100 would answer without a draw
    EnemyLinks::SetDrops(nullptr);
    EnemyLinks::SetDrops(&curse);
    Player& hero = room.scene->CreateObject("Player").AddComponent<Player>();
    hero.SetBUFF_CHAIN_EXPLODE(true);
    hero.SetKillsWithoutChainExplode(1);
    // Column 0 is the room's wall.
    Enemy& enemy = BuildTestEnemy(room.world, "walled in", 1.0f, room.level->GetObject().Position() + digtest::CellCentre(0, 10));
    enemy.Init(room.level, false);
    room.Frame();
    engine::LogCapture log;
    engine::RandomDrawRecorder draws;
    enemy.Die(false, &hero, nullptr, false);
    EXPECT_TRUE(log.Contains("not spawning bomb inside wall"));
    EXPECT_EQ(draws.Count(), 6 + 1) << "three puffs of two draws, then the curse's roll";
    EXPECT_TRUE(room.world.FindComponents<Bomb>(true).empty());
    EXPECT_EQ(hero.KillsWithoutChainExplode(), 2);
    EnemyLinks::SetDrops(nullptr);
}

TEST_F(EnemyBombCurseTest, AChainBombsKillCarriesTheChainOn)
{
    hero.SetBUFF_CHAIN_EXPLODE(true);
    curse.chance = 100.0f;
    DoDamage& blast = MakeSource("chain blast", {0.0f, 0.0f, 0.0f});
    blast.IsChainExplode = true;
    blast.ChainFromPlayer = &hero;
    blast.SetChainExplodeCount(2);
    Enemy& survivor = MakeStartedEnemy("survivor", 5.0f);
    Hit(survivor, 1.0f, &blast);
    EXPECT_TRUE(curse.asked.empty()) << "only a kill carries the chain";
    Enemy& enemy = MakeStartedEnemy("e", 1.0f);
    enemy.m_KnockbackValueOnDeath = 0.0f;
    Hit(enemy, 1.0f, &blast);
    EXPECT_TRUE(enemy.IsDead());
    EXPECT_EQ(curse.asked, std::vector<int>{2});
    const std::vector<Bomb*> bombs = world.FindComponents<Bomb>(true);
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(bombs[0]->ChainExplodeCount(), 3);
}

// Feats of a kill: a small hero's own, and one for an enemy the world killed while the hero's wind
// had it (or had it only just before).
TEST_F(EnemyBombCurseTest, KillsUnlockTheTinyAndEntrapmentFeats)
{
    std::vector<std::string> feats;
    StageFlowLinks::LevelHooks().unlockFeat = [&](const std::string& feat) { feats.push_back(feat); };
    DoDamage& rock = MakeSource("rock", {0.0f, 0.0f, 0.0f});
    DoDamage& heroRock = MakeSource("hero rock", {0.0f, 0.0f, 0.0f});
    heroRock.m_IsFromPlayer = true;
    const struct {
        const char* what;
        bool small;
        bool byHero;
        DoDamage* source;
        int graceSteps;
        std::vector<std::string> expected;
    } cases[] = {
        {"a small hero's kill", true, true, nullptr, 0, {"TINYKILL"}},
        {"a big hero's kill", false, true, nullptr, 0, {}},
        {"a rock just after the wind", false, false, &rock, 5, {"ENTRAPMENT"}},
        {"a rock without wind", false, false, &rock, 0, {}},
        {"the hero's rock just after the wind", false, false, &heroRock, 5, {}},
        {"the hero just after the wind", false, true, nullptr, 5, {}},
    };
    for (const auto& c : cases) {
        feats.clear();
        hero.m_IsSmall = c.small;
        Enemy& enemy = MakeStartedEnemy(c.what, 1.0f);
        enemy.m_Feat_Entrapment_GraceTimer = c.graceSteps;
        enemy.Die(false, c.byHero ? &hero : nullptr, c.source, false);
        EXPECT_EQ(feats, c.expected) << c.what;
    }
    StageFlowLinks::LevelHooks().unlockFeat = nullptr;
}

// Each relic whose damage kills an enemy joins the hero's list once; the feat unlocks when the list
// reaches its target.
TEST_F(EnemyBombCurseTest, RelicKillsJoinTheHerosListOnceTowardTheUseRelicsFeat)
{
    std::vector<std::string> feats;
    StageFlowLinks::LevelHooks().unlockFeat = [&](const std::string& feat) { feats.push_back(feat); };
    StageFlowLinks::LevelHooks().featTarget = [](const std::string& feat) -> std::optional<int> {
        return feat == HeroRelicKills::kUseRelicsFeat ? std::optional<int>(2) : std::nullopt;
    };
    stage.m_Player = &hero;
    DoDamage& fire = MakeSource("fire rod", {0.0f, 0.0f, 0.0f});
    fire.m_RelicId = "FIRE_ROD";
    DoDamage& ice = MakeSource("ice spell", {0.0f, 0.0f, 0.0f});
    ice.m_RelicId = "ICE_SPELL";
    DoDamage& rock = MakeSource("rock", {0.0f, 0.0f, 0.0f});
    for (DoDamage* source : {&fire, &fire, &rock}) MakeStartedEnemy("e", 1.0f).Die(false, nullptr, source, false);
    const HeroRelicKills* kills = heroObject.GetComponent<HeroRelicKills>();
    ASSERT_NE(kills, nullptr);
    EXPECT_EQ(kills->m_RelicsThatKilledEnemies, std::vector<std::string>{"FIRE_ROD"});
    EXPECT_TRUE(feats.empty());
    MakeStartedEnemy("e", 1.0f).Die(false, nullptr, &ice, false);
    EXPECT_EQ(kills->m_RelicsThatKilledEnemies, (std::vector<std::string>{"FIRE_ROD", "ICE_SPELL"}));
    EXPECT_EQ(feats, std::vector<std::string>{std::string(HeroRelicKills::kUseRelicsFeat)});
    StageFlowLinks::LevelHooks().unlockFeat = nullptr;
    StageFlowLinks::LevelHooks().featTarget = nullptr;
    stage.m_Player = nullptr;
}
