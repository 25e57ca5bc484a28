#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/walkers/TrashGoon.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"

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

namespace {
int32_t trashGoonStepClock = 0;
int32_t TrashGoonStepClock() { return trashGoonStepClock; }

// A placed goon from its template on a landfill level, the hero far away and the appear clock held.
class TrashGoonStepTest : public EnemyTest {
protected:
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        TrashGoon::RegisterTemplate();
        TrashGoon::sixtyFPSClock = &TrashGoonStepClock;
        trashGoonStepClock = 1;
        camera.SetEnabled(false);
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});
        levelObject.SetPosition(engine::Vec3{});
        level.m_ContinuousThreat1Value = 1;
        level.m_Width = 48;   // the hero is kept inside the level
        StageController::Theme = StageController::THEME_ID::MAGIC_LANDFILL;
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        stage.m_Player = &hero;
        stage.m_HeroLinks[0] = &hero;
        heroObject.SetPosition(engine::Vec3{5000.0f, 5000.0f, 0.0f});
    }
    void TearDown() override
    {
        TrashGoon::sixtyFPSClock = &StageController::SixtyFPSCounter;
        StageController::Theme = StageController::THEME_ID::MUSHROOM;
        EnemyTest::TearDown();
    }

    // Set up as a placed goon is (a floor goon's origin stays on its surface).
    TrashGoon& Make(engine::Vec3 at, float rotation = 0.0f)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(TrashGoon::kTemplate, at);
        object.SetRotation(rotation);
        TrashGoon& goon = *object.GetComponent<TrashGoon>();
        goon.enemy->Init(&level, false);
        goon.Initialise(false, false);
        return goon;
    }
    std::string State(TrashGoon& goon) { return goon.enemy->m_Anim->GetCurrentAnimation(); }
};
} // namespace

// Straight from its template a goon is hidden and harmless; "appear" is long enough to be hit in and
// leads on to "move".
TEST_F(TrashGoonStepTest, TheTemplateStartsHiddenAndHarmless)
{
    TrashGoon& goon = Make({100.0f, 100.0f, 0.0f});
    EXPECT_EQ(State(goon), TrashGoon::ANIM_HIDDEN);
    EXPECT_TRUE(goon.enemy->m_IsHidden);
    ASSERT_NE(goon.bodyCollider, nullptr);
    ASSERT_NE(goon.doDamageCollider, nullptr);
    EXPECT_FALSE(goon.bodyCollider->IsEnabled());
    EXPECT_FALSE(goon.doDamageCollider->IsEnabled());
    const Animated::ANIMATION* appear = goon.enemy->m_Anim->GetAnimation(TrashGoon::ANIM_APPEAR);
    ASSERT_NE(appear, nullptr);
    EXPECT_GE(appear->FrameCount(), 7);
    for (std::string_view name : {TrashGoon::ANIM_RECOIL, TrashGoon::ANIM_CHARGE_START, TrashGoon::ANIM_CHARGE_START_FROM_RECOIL,
                                  TrashGoon::ANIM_CHARGE_LOOP, TrashGoon::ANIM_DISAPPEAR, TrashGoon::ANIM_DISAPPEAR_FROM_CHARGE}) {
        EXPECT_TRUE(goon.enemy->m_Anim->HasAnimation(name)) << name;
    }
    goon.Appear(false);
    for (int i = 0; i < 60 && State(goon) == TrashGoon::ANIM_APPEAR; ++i) StepFixed();
    EXPECT_EQ(State(goon), TrashGoon::ANIM_MOVE);
    EXPECT_TRUE(goon.bodyCollider->IsEnabled());
    EXPECT_TRUE(goon.doDamageCollider->IsEnabled());
    EXPECT_FALSE(goon.enemy->m_IsHidden);
}

// A hidden floor goon looks for the hero only on every 15th count of the clock, and comes out for a
// hero 112 to 176 across and at most 20 above or below its centre.
TEST_F(TrashGoonStepTest, AHiddenFloorGoonComesOutInsideItsWindowOnTheClock)
{
    struct Case {
        float dx;
        float dy;
        int32_t clock;
        bool out;
    };
    const Case cases[] = {
        {112.0f, 16.0f, 30, true},  {176.0f, 16.0f, 45, true},  {-112.0f, 16.0f, 15, true}, {111.0f, 16.0f, 30, false},
        {177.0f, 16.0f, 30, false}, {112.0f, 16.0f, 31, false}, {112.0f, 36.0f, 30, true},  {112.0f, 37.0f, 30, false},
        {112.0f, -4.0f, 30, true},  {112.0f, -5.0f, 30, false},
    };
    for (const Case& c : cases) {
        TrashGoon& goon = Make({200.0f, 100.0f, 0.0f});
        heroObject.SetPosition(engine::Vec3{200.0f + c.dx, 100.0f + c.dy, 0.0f});
        trashGoonStepClock = 1;
        StepFixed(3);   // the first two steps after set-up do nothing
        ASSERT_EQ(State(goon), TrashGoon::ANIM_HIDDEN);
        trashGoonStepClock = c.clock;
        StepFixed();
        EXPECT_EQ(State(goon) == TrashGoon::ANIM_APPEAR, c.out) << c.dx << "," << c.dy << " clock " << c.clock;
        engine::Destroy(&goon.GetObject());
        StepFixed();
    }
}

// Coming out, a goon faces the hero and sets off along its surface towards him; a wall goon heads
// up unless the hero is 32 or more below its origin. Out, it crawls 0.8 a step.
TEST_F(TrashGoonStepTest, AnAppearingGoonHeadsTowardsTheHeroAndCrawls)
{
    struct Case {
        float rotation;
        engine::Vec2 hero;   // from the goon's origin
        engine::Vec2 dir;
    };
    const Case cases[] = {
        {0.0f, {150.0f, 0.0f}, {1.0f, 0.0f}},     {0.0f, {-150.0f, 0.0f}, {-1.0f, 0.0f}},
        {180.0f, {150.0f, 0.0f}, {1.0f, 0.0f}},   {180.0f, {-150.0f, 0.0f}, {-1.0f, 0.0f}},
        {90.0f, {-150.0f, -31.0f}, {0.0f, 1.0f}}, {90.0f, {-150.0f, -32.0f}, {0.0f, -1.0f}},
        {-90.0f, {150.0f, 10.0f}, {0.0f, 1.0f}},  {-90.0f, {150.0f, -40.0f}, {0.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        TrashGoon& goon = Make({200.0f, 100.0f, 0.0f}, c.rotation);
        const engine::Vec3 origin = goon.GetObject().Position();
        heroObject.SetPosition(origin + engine::Vec3{c.hero.x, c.hero.y, 0.0f});
        goon.Appear(false);
        EXPECT_FLOAT_EQ(goon.moveDir.x, c.dir.x) << c.rotation << " hero " << c.hero.x << "," << c.hero.y;
        EXPECT_FLOAT_EQ(goon.moveDir.y, c.dir.y) << c.rotation << " hero " << c.hero.x << "," << c.hero.y;
        heroObject.SetPosition(engine::Vec3{5000.0f, 5000.0f, 0.0f});
        for (int i = 0; i < 60 && State(goon) != TrashGoon::ANIM_MOVE; ++i) StepFixed();
        ASSERT_EQ(State(goon), TrashGoon::ANIM_MOVE);
        const engine::Vec3 before = goon.GetObject().Position();
        StepFixed(10);
        const engine::Vec3 moved = goon.GetObject().Position() - before;
        EXPECT_NEAR(moved.x, c.dir.x * 8.0f, 1e-3f) << c.rotation;
        EXPECT_NEAR(moved.y, c.dir.y * 8.0f, 1e-3f) << c.rotation;
        engine::Destroy(&goon.GetObject());
        StepFixed();
    }
}

// A goon on a level without goons goes; a paused one does nothing.
TEST_F(TrashGoonStepTest, AGoonOffAGoonLevelGoesAndAPausedOneWaits)
{
    TrashGoon& paused = Make({200.0f, 100.0f, 0.0f});
    paused.Deactivate();
    heroObject.SetPosition(engine::Vec3{312.0f, 100.0f, 0.0f});
    trashGoonStepClock = 15;
    StepFixed(5);
    EXPECT_EQ(State(paused), TrashGoon::ANIM_HIDDEN);
    EXPECT_EQ(paused.framesSinceInit, 0);
    paused.Reactivate();
    StepFixed(3);
    EXPECT_EQ(State(paused), TrashGoon::ANIM_APPEAR);

    engine::Handle<engine::SceneObject> gone(&Make({200.0f, 100.0f, 0.0f}).GetObject());
    level.m_NoEvent = true;
    StepFixed(5);
    EXPECT_FALSE(gone.Get());
}
