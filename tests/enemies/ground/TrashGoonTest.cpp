#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/TrashGoon.hpp"

namespace {
class TrashGoonTestDrops : public CountingDrops {
public:
    float rareChance = 0.25f;
    float TrashGoonRareTrashChance() const override { return rareChance; }
};

class TrashGoonTest : public EnemyTest {
protected:
    TrashGoonTestDrops goonDrops;

    void SetUp() override
    {
        EnemyTest::SetUp();
        EnemyLinks::SetDrops(nullptr);
        EnemyLinks::SetDrops(&goonDrops);
        TrashGoon::ResetRareTrash();
        TrashGoon::InitRareTrash();
    }
    static int Count(const std::vector<TrashGoon::TrashParticle>& pieces, std::string_view name)
    {
        int n = 0;
        for (const auto& p : pieces) n += p.name == name ? 1 : 0;
        return n;
    }
};
} // namespace

// A first hit knocks off 1 to 3 common pieces: one draw for the count, one per variant.
TEST_F(TrashGoonTest, AHitKnocksOffOneToThreeCommonPieces)
{
    std::set<size_t> counts;
    for (int seed = 1; seed <= 40; ++seed) {
        engine::Random::InitState(seed);
        engine::RandomDrawRecorder draws;
        const auto pieces = TrashGoon::HitTrash();
        counts.insert(pieces.size());
        EXPECT_EQ(draws.Count(), 1 + static_cast<int>(pieces.size()));
        for (const auto& p : pieces) {
            EXPECT_EQ(p.name, TrashGoon::kCommonTrash);
            EXPECT_GE(p.index, 0);
            EXPECT_LE(p.index, 3);
        }
    }
    EXPECT_EQ(counts, (std::set<size_t>{1, 2, 3}));
}

// A death scatters 2-3 common and 2-3 unusual pieces in that order, sometimes an uncommon one, and
// each rare piece at most once until the hub resets them.
TEST_F(TrashGoonTest, ADeathScattersItsPiecesAndEachRarePieceOnce)
{
    goonDrops.rareChance = 100.0f;
    std::set<int> rare;
    for (int death = 0; death < 9; ++death) {
        const auto pieces = TrashGoon::DeathTrash(false);
        const int common = Count(pieces, TrashGoon::kCommonTrash);
        const int unusual = Count(pieces, TrashGoon::kUnusualTrash);
        EXPECT_GE(common, 2);
        EXPECT_LE(common, 3);
        EXPECT_GE(unusual, 2);
        EXPECT_LE(unusual, 3);
        for (int i = 0; i < common; ++i) EXPECT_EQ(pieces[static_cast<size_t>(i)].name, TrashGoon::kCommonTrash);
        for (const auto& p : pieces) {
            if (p.name == TrashGoon::kUnusualTrash) EXPECT_LE(p.index, 6);
            if (p.name == TrashGoon::kUncommonTrash) EXPECT_LE(p.index, 4);
            if (p.name != TrashGoon::kRareTrash) continue;
            EXPECT_TRUE(rare.insert(p.index).second) << "rare piece " << p.index << " twice";
            EXPECT_EQ(&p, &pieces.back()) << "the rare piece comes last";
        }
        EXPECT_EQ(Count(pieces, TrashGoon::kRareTrash), death < 7 ? 1 : 0) << death;
    }
    EXPECT_EQ(rare.size(), 7u);
    TrashGoon::ResetRareTrash();
    TrashGoon::InitRareTrash();
    EXPECT_EQ(Count(TrashGoon::DeathTrash(false), TrashGoon::kRareTrash), 1) << "the hub brought them back";
}

// A goon from the snow globe never takes a rare piece; without the chance there is none either.
TEST_F(TrashGoonTest, NoRarePieceFromTheSnowGlobeOrWithoutTheChance)
{
    goonDrops.rareChance = 100.0f;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Count(TrashGoon::DeathTrash(true), TrashGoon::kRareTrash), 0);
    EXPECT_EQ(TrashGoon::rareTrash.size(), 7u);
    goonDrops.rareChance = 0.0f;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Count(TrashGoon::DeathTrash(false), TrashGoon::kRareTrash), 0);
}

// A piece the pool cannot give is skipped, with one logged line at most, after its four draws.
TEST_F(TrashGoonTest, APieceThePoolCannotGiveIsSkipped)
{
    engine::SceneObject& object = world.CreateObject("goon");
    TrashGoon& goon = object.AddComponent<TrashGoon>();
    engine::LogCapture log;
    engine::RandomDrawRecorder draws;
    EXPECT_EQ(goon.SpawnTrashParticle({std::string(TrashGoon::kCommonTrash), 2}), nullptr);
    EXPECT_EQ(goon.SpawnTrashParticle({std::string(TrashGoon::kRareTrash), 5}), nullptr);
    EXPECT_EQ(draws.Count(), 8);
    EXPECT_LE(log.Count("trash goon: the pool gave no"), 1);
}
