#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/walkers/TrashGoon.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "stage/portals/PortalLinks.hpp"
#include "stage/portals/Teleporter.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include <deque>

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
            if (p.name == TrashGoon::kUnusualTrash) {
                EXPECT_LE(p.index, 6);
            }
            if (p.name == TrashGoon::kUncommonTrash) {
                EXPECT_LE(p.index, 4);
            }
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

    // Set up as a placed goon is (a floor goon's origin stays on its surface), on a long strip of
    // wall along its surface unless told otherwise.
    TrashGoon& Make(engine::Vec3 at, float rotation = 0.0f, bool onSurface = true)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(TrashGoon::kTemplate, at);
        object.SetRotation(rotation);
        TrashGoon& goon = *object.GetComponent<TrashGoon>();
        goon.enemy->Init(&level, false);
        goon.Initialise(false, false);
        if (onSurface) {
            const engine::Vec3 origin = goon.GetObject().Position();
            const bool along = goon.moveAxis.x != 0.0f;
            Wall(origin + goon.localDown * 4.0f, along ? engine::Vec2{600.0f, 8.0f} : engine::Vec2{8.0f, 600.0f});
        }
        return goon;
    }
    engine::SceneObject& Wall(engine::Vec3 centre, engine::Vec2 size)
    {
        engine::SceneObject& wall = world.CreateObject("trash goon test wall");
        wall.SetPosition(centre);
        wall.AddComponent<engine::BoxCollider>().SetSize(size);
        walls.emplace_back(&wall);
        return wall;
    }
    // Ends one case of a table: the goon and every wall go.
    void Clear(TrashGoon* goon)
    {
        if (goon) engine::Destroy(&goon->GetObject());
        for (auto& wall : walls) {
            if (engine::SceneObject* w = wall.Get()) engine::Destroy(w);
        }
        walls.clear();
        StepFixed();
    }
    std::vector<engine::Handle<engine::SceneObject>> walls;
    std::string State(TrashGoon& goon) { return goon.enemy->m_Anim->GetCurrentAnimation(); }

    // A goon out and crawling, the hero at an offset from its origin; no push on a hit, so the
    // reactions can be counted step by step.
    TrashGoon& Crawling(engine::Vec3 at, float rotation, engine::Vec2 hero)
    {
        TrashGoon& goon = Make(at, rotation);
        goon.enemy->m_KnockbackValue = 0.0f;
        goon.enemy->m_KnockbackValueOnDeath = 0.0f;
        heroObject.SetPosition(goon.GetObject().Position() + engine::Vec3{hero.x, hero.y, 0.0f});
        goon.Appear(false);
        for (int i = 0; i < 60 && State(goon) != TrashGoon::ANIM_MOVE; ++i) StepFixed();
        EXPECT_EQ(State(goon), TrashGoon::ANIM_MOVE);
        return goon;
    }
    bool Strike(TrashGoon& goon, bool bopped)
    {
        return goon.enemy->TakeHit(bopped, 1.0f, nullptr, &hero, false, true, false, nullptr, nullptr);
    }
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
    EXPECT_FALSE(goon.enemy->m_SpriteRenderer->IsEnabled()) << "nothing shows of it in its surface";
    EXPECT_FLOAT_EQ(goon.enemy->PositionOffset().x, 8.0f) << "a chunk puts it on its tile's floor";
    EXPECT_FLOAT_EQ(goon.enemy->PositionOffset().y, -16.0f);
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
    EXPECT_TRUE(goon.enemy->m_SpriteRenderer->IsEnabled());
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
        Clear(&goon);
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
        Clear(&goon);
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

// Hit once while crawling on a floor, a 2-health goon slides away from the hero for at most 24
// steps (4.464 in the first, each later step 0.93 times the one before), holds 4, then charges
// toward him at 2.7 a step; a second hit kills it.
TEST_F(TrashGoonStepTest, AFloorGoonHitOnceSlidesHoldsAndChargesAndASecondHitKills)
{
    TrashGoon& goon = Crawling({200.0f, 100.0f, 0.0f}, 0.0f, {-60.0f, 0.0f});
    ASSERT_FLOAT_EQ(goon.moveDir.x, -1.0f);
    Strike(goon, false);
    EXPECT_FLOAT_EQ(goon.enemy->m_Health, 1.0f);
    EXPECT_EQ(State(goon), TrashGoon::ANIM_RECOIL);
    EXPECT_FLOAT_EQ(goon.moveDir.x, 1.0f) << "away from the hero";
    float speed = TrashGoon::recoilSpeed;
    for (int step = 1; step <= 24; ++step) {
        const float x = goon.GetObject().Position().x;
        StepFixed();
        speed *= 0.93f;
        EXPECT_NEAR(goon.GetObject().Position().x - x, speed, 1e-3f) << "slide step " << step;
    }
    for (int step = 1; step <= 4; ++step) {
        const float x = goon.GetObject().Position().x;
        StepFixed();
        EXPECT_FLOAT_EQ(goon.GetObject().Position().x, x) << "hold step " << step;
        EXPECT_EQ(State(goon), TrashGoon::ANIM_RECOIL) << "hold step " << step;
    }
    StepFixed();
    EXPECT_EQ(State(goon), TrashGoon::ANIM_CHARGE_START_FROM_RECOIL);
    for (int i = 0; i < 60 && State(goon) != TrashGoon::ANIM_CHARGE_LOOP; ++i) StepFixed();
    ASSERT_EQ(State(goon), TrashGoon::ANIM_CHARGE_LOOP);
    EXPECT_FLOAT_EQ(goon.moveDir.x, -1.0f) << "back toward the hero";
    const float x = goon.GetObject().Position().x;
    StepFixed(4);
    EXPECT_NEAR(goon.GetObject().Position().x - x, -4.0f * TrashGoon::chargeSpeed, 1e-3f);
    const engine::Handle<Enemy> enemy(goon.enemy);
    Strike(goon, false);
    EXPECT_TRUE(!enemy.Get() || enemy.Get()->IsDead());
}

// A wall behind it cuts the slide short; the hold and the charge follow as usual.
TEST_F(TrashGoonStepTest, AWallBehindEndsTheSlideAtOnce)
{
    TrashGoon& goon = Crawling({200.0f, 100.0f, 0.0f}, 0.0f, {-60.0f, 0.0f});
    const float start = goon.GetObject().Position().x;
    Wall({start + 30.0f, 112.0f, 0.0f}, {8.0f, 24.0f});
    Strike(goon, false);
    // The probe behind sits 14 back: three slides (4.46, 4.15, 3.86) bring it to the wall.
    int steps = 0;
    while (steps < 30 && goon.recoilTimer < TrashGoon::recoilTime) {
        StepFixed();
        ++steps;
    }
    EXPECT_EQ(steps, 4);
    EXPECT_NEAR(goon.GetObject().Position().x - start, 4.464f + 4.1515f + 3.8609f, 1e-2f);
    StepFixed(4);
    EXPECT_EQ(State(goon), TrashGoon::ANIM_RECOIL) << "held";
    StepFixed();
    EXPECT_EQ(State(goon), TrashGoon::ANIM_CHARGE_START_FROM_RECOIL);
}

// The first hit's reaction by surface: a bop or a side hit, a slide or a charge at once.
TEST_F(TrashGoonStepTest, TheFirstHitsReactionDependsOnTheSurfaceAndTheBop)
{
    struct Case {
        float rotation;
        bool bopped;
        std::string_view state;
        engine::Vec2 dir;   // hero to the side of the goon, beyond its origin
    };
    const Case cases[] = {
        {0.0f, false, TrashGoon::ANIM_RECOIL, {1.0f, 0.0f}},        {0.0f, true, TrashGoon::ANIM_CHARGE_START, {-1.0f, 0.0f}},
        {180.0f, false, TrashGoon::ANIM_RECOIL, {1.0f, 0.0f}},      {180.0f, true, TrashGoon::ANIM_CHARGE_START, {-1.0f, 0.0f}},
        {90.0f, true, TrashGoon::ANIM_RECOIL, {0.0f, -1.0f}},       {90.0f, false, TrashGoon::ANIM_CHARGE_START, {0.0f, 1.0f}},
        {-90.0f, true, TrashGoon::ANIM_RECOIL, {0.0f, -1.0f}},      {-90.0f, false, TrashGoon::ANIM_CHARGE_START, {0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rotation) + (c.bopped ? " bopped" : " struck"));
        const bool wall = c.rotation == 90.0f || c.rotation == -90.0f;
        // Floor and ceiling goons have the hero on their left; wall goons have him above.
        TrashGoon& goon = Crawling({200.0f, 100.0f, 0.0f}, c.rotation,
                                   wall ? engine::Vec2{c.rotation == 90.0f ? -20.0f : 20.0f, 60.0f} : engine::Vec2{-60.0f, 0.0f});
        Strike(goon, c.bopped);
        EXPECT_EQ(State(goon), c.state);
        EXPECT_FLOAT_EQ(goon.moveDir.x, c.dir.x);
        EXPECT_FLOAT_EQ(goon.moveDir.y, c.dir.y);
        EXPECT_FLOAT_EQ(goon.enemy->m_Health, 1.0f);
        EXPECT_FALSE(goon.isStartingChargeFromRecoil && c.state == TrashGoon::ANIM_CHARGE_START);
        Clear(&goon);
    }
}

// A hit that leaves 1 health while "appear" shows one of its first 7 frames, or "disappear" its
// fourth frame or a later one, kills at once; later in "appear" the goon reacts.
TEST_F(TrashGoonStepTest, AHitEarlyInAppearOrLateInDisappearKills)
{
    struct Case {
        std::string_view animation;
        int frame;
        bool dies;
    };
    const Case cases[] = {{TrashGoon::ANIM_APPEAR, 0, true},    {TrashGoon::ANIM_APPEAR, 6, true},
                          {TrashGoon::ANIM_APPEAR, 7, false},   {TrashGoon::ANIM_DISAPPEAR, 2, false},
                          {TrashGoon::ANIM_DISAPPEAR, 3, true}, {TrashGoon::ANIM_DISAPPEAR, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.animation) + " frame " + std::to_string(c.frame));
        TrashGoon& goon = Make({200.0f, 100.0f, 0.0f});
        heroObject.SetPosition(engine::Vec3{140.0f, 100.0f, 0.0f});
        goon.Appear(false);
        goon.enemy->m_Anim->PlayAnimation(c.animation, true);
        goon.enemy->m_Anim->SetCurrentFrame(c.frame);
        const engine::Handle<Enemy> enemy(goon.enemy);
        Strike(goon, false);
        EXPECT_EQ(enemy.Get()->IsDead(), c.dies);
        Clear(enemy.Get()->IsDead() ? nullptr : &goon);
    }
}

// A crawling goon that has hurt the hero sinks back and is gone when "disappear" ends; a charging
// one keeps going.
TEST_F(TrashGoonStepTest, ACrawlerThatHurtsTheHeroVanishesAChargerDoesNot)
{
    TrashGoon& crawler = Crawling({200.0f, 100.0f, 0.0f}, 0.0f, {-60.0f, 0.0f});
    DoDamage* damage = DoDamage::FindOnObject(crawler.doDamageCollider->GetObject());
    ASSERT_NE(damage, nullptr) << "the damage trigger carries the goon's damage";
    EXPECT_EQ(damage->m_DamagePoints, crawler.enemy->m_Damage);
    damage->RaisePlayerEvent(hero);
    EXPECT_EQ(State(crawler), TrashGoon::ANIM_DISAPPEAR);
    EXPECT_FALSE(crawler.doDamageCollider->IsEnabled());
    const engine::Handle<engine::SceneObject> gone(&crawler.GetObject());
    StepFixed(60);
    EXPECT_FALSE(gone.Get());
    Clear(nullptr);

    TrashGoon& charger = Crawling({200.0f, 100.0f, 0.0f}, 0.0f, {-60.0f, 0.0f});
    Strike(charger, true);
    for (int i = 0; i < 60 && State(charger) != TrashGoon::ANIM_CHARGE_LOOP; ++i) StepFixed();
    ASSERT_EQ(State(charger), TrashGoon::ANIM_CHARGE_LOOP);
    DoDamage::FindOnObject(charger.doDamageCollider->GetObject())->RaisePlayerEvent(hero);
    EXPECT_EQ(State(charger), TrashGoon::ANIM_CHARGE_LOOP);
    EXPECT_TRUE(charger.doDamageCollider->IsEnabled());
}

// A crawler vanishes where a wall stands ahead or its surface ends, a charger 6 units sooner; the
// end of its animation removes it.
TEST_F(TrashGoonStepTest, AWallAheadOrTheSurfaceEndMakesTheGoonVanish)
{
    struct Case {
        const char* name;
        bool charging;
        bool wallAhead;   // else the surface ends
        std::string_view vanish;
    };
    const Case cases[] = {{"crawler at a wall", false, true, TrashGoon::ANIM_DISAPPEAR},
                          {"crawler at the surface's end", false, false, TrashGoon::ANIM_DISAPPEAR},
                          {"charger at a wall", true, true, TrashGoon::ANIM_DISAPPEAR_FROM_CHARGE},
                          {"charger at the surface's end", true, false, TrashGoon::ANIM_DISAPPEAR_FROM_CHARGE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrashGoon& goon = Make({200.0f, 100.0f, 0.0f}, 0.0f, false);
        Wall({200.0f, 96.0f, 0.0f}, {120.0f, 8.0f});   // floor from 140 to 260
        if (c.wallAhead) Wall({176.0f, 112.0f, 0.0f}, {8.0f, 24.0f});
        goon.enemy->m_KnockbackValue = 0.0f;
        heroObject.SetPosition(engine::Vec3{100.0f, 100.0f, 0.0f});
        goon.Appear(false);
        for (int i = 0; i < 60 && State(goon) != TrashGoon::ANIM_MOVE && State(goon) != TrashGoon::ANIM_DISAPPEAR; ++i) StepFixed();
        if (c.charging) Strike(goon, true);
        float vanishedAt = 0.0f;
        for (int i = 0; i < 200 && vanishedAt == 0.0f; ++i) {
            StepFixed();
            if (State(goon).find("disappear") != std::string::npos) vanishedAt = goon.GetObject().Position().x;
        }
        EXPECT_EQ(State(goon), c.vanish);
        if (c.wallAhead) {
            // The front probes sit 14 ahead; a charger looks 6 further.
            EXPECT_NEAR(vanishedAt, 180.0f + 14.0f + (c.charging ? 6.0f : 0.0f) + 0.5f, c.charging ? 3.0f : 1.0f);
        } else {
            // The surface probe sits 8 ahead of the origin.
            EXPECT_NEAR(vanishedAt, 140.0f + 8.0f - 0.5f, c.charging ? 3.0f : 1.0f);
        }
        const engine::Handle<engine::SceneObject> gone(&goon.GetObject());
        StepFixed(60);
        EXPECT_FALSE(gone.Get());
        Clear(nullptr);
    }
}

// Once its level is active, a goon whose surface is dug away dies, or goes quietly while hidden.
TEST_F(TrashGoonStepTest, AGoonWithoutItsSurfaceDiesOrGoesWhileHidden)
{
    level.HasBeenActivated = true;
    for (bool out : {false, true}) {
        SCOPED_TRACE(out ? "out" : "hidden");
        TrashGoon& goon = out ? Crawling({200.0f, 100.0f, 0.0f}, 0.0f, {-60.0f, 0.0f}) : Make({200.0f, 100.0f, 0.0f});
        StepFixed(3);
        ASSERT_FALSE(goon.enemy->IsDead());
        const int before = Enemy::s_DefeatedCount;
        const engine::Handle<engine::SceneObject> object(&goon.GetObject());
        for (auto& wall : walls) engine::Destroy(wall.Get());
        walls.clear();
        StepFixed(3);
        EXPECT_FALSE(object.Get());
        EXPECT_EQ(Enemy::s_DefeatedCount - before, out ? 1 : 0);
    }
}

// Through a pair of portals facing the same way the goon turns back; through a turned pair it
// keeps its way.
TEST_F(TrashGoonStepTest, ThroughPortalsFacingTheSameWayTheGoonTurnsBack)
{
    TrashGoon& goon = Crawling({200.0f, 100.0f, 0.0f}, 0.0f, {-60.0f, 0.0f});
    auto portal = [&](int rotation) -> Teleporter& {
        Teleporter& t = world.CreateObject("trash goon test portal").AddComponent<Teleporter>();
        t.m_FallbackZRot = rotation;
        return t;
    };
    Teleporter& in = portal(90);
    Teleporter& same = portal(90);
    Teleporter& turned = portal(0);
    engine::SceneObject& sprite = goon.enemy->m_SpriteRenderer->GetObject();
    const float scale = sprite.LocalScale().x;
    ASSERT_NE(goon.teleportable, nullptr);
    goon.teleportable->onTeleportMove.Invoke(Teleportable::OnTeleportData(&in, &turned, {}));
    EXPECT_FLOAT_EQ(goon.moveDir.x, -1.0f);
    EXPECT_FLOAT_EQ(sprite.LocalScale().x, scale);
    goon.teleportable->onTeleportMove.Invoke(Teleportable::OnTeleportData(&in, &same, {}));
    EXPECT_FLOAT_EQ(goon.moveDir.x, 1.0f);
    EXPECT_FLOAT_EQ(sprite.LocalScale().x, -scale);
    EXPECT_TRUE(PortalLinks::Get().isTrashGoon(goon.GetObject()) || !PortalLinks::Get().isTrashGoon.IsInstalled());
}

// A push from a hit makes the body dynamic for as long as it lasts; the goon's next own step makes
// it kinematic again.
TEST_F(TrashGoonStepTest, AHitsPushMakesTheBodyDynamicUntilTheGoonStepsAgain)
{
    TrashGoon& goon = Crawling({200.0f, 100.0f, 0.0f}, 0.0f, {-60.0f, 0.0f});
    goon.enemy->m_KnockbackValue = 0.3f;
    Strike(goon, false);
    ASSERT_TRUE(goon.enemy->m_Anim->IsState(Enemy::PUSHED));
    StepFixed();
    EXPECT_TRUE(goon.m_WasPushed);
    EXPECT_FALSE(goon.enemy->m_Body->IsKinematic());
    for (int i = 0; i < 200 && goon.enemy->m_Anim->IsState(Enemy::PUSHED); ++i) StepFixed();
    StepFixed(2);
    EXPECT_FALSE(goon.m_WasPushed);
    EXPECT_TRUE(goon.enemy->m_Body->IsKinematic());
}

// The snow globe's goon comes out at once, 4 frames before the end of "appear", and needs no
// window; a hidden goon covered by dirt stays in.
TEST_F(TrashGoonStepTest, TheSnowGlobesGoonComesOutAtOnceAndDirtKeepsAGoonIn)
{
    TrashGoon& globe = Make({200.0f, 100.0f, 0.0f});
    globe.enemy->InitForSnowGlobe(5);
    globe.InitForSnowGlobe();
    EXPECT_EQ(State(globe), TrashGoon::ANIM_APPEAR);
    EXPECT_EQ(globe.enemy->m_Anim->GetCurrentFrame(),
              globe.enemy->m_Anim->GetAnimation(TrashGoon::ANIM_APPEAR)->FrameCount() - 4);
    EXPECT_FALSE(globe.enemy->m_IsHidden);
    Clear(&globe);

    TileGrid& grid = levelObject.AddComponent<TileGrid>();
    grid.CreateGrid(48, 20);
    grid.m_FirstActivationIsComplete = true;
    level.m_TileGrid = &grid;
    std::deque<DiggableTile> dirt;
    for (bool covered : {false, true}) {
        SCOPED_TRACE(covered ? "covered" : "clear");
        // The goon on the floor of cells row 12 (y -96); dirt over it fills rows 10 and 11.
        TrashGoon& goon = Make({200.0f, -96.0f, 0.0f});
        if (covered) {
            for (int x = 24; x <= 26; ++x) {
                for (int y = 10; y <= 11; ++y) grid.AddDiggableTile(&dirt.emplace_back(), x, y, false);
            }
        }
        heroObject.SetPosition(engine::Vec3{320.0f, -90.0f, 0.0f});
        StepFixed(3);
        trashGoonStepClock = 30;
        StepFixed();
        EXPECT_EQ(State(goon) == TrashGoon::ANIM_HIDDEN, covered);
        trashGoonStepClock = 1;
        Clear(&goon);
    }
    // A goon the snow globe made but left hidden needs no window; dirt over it or a level other than
    // the current one still keeps it in.
    struct GlobeCase {
        const char* name;
        bool covered;
        bool currentLevel;
        bool out;
    };
    const GlobeCase globeCases[] = {
        {"clear, the hero outside the window", false, true, true},
        {"under dirt", true, true, false},
        {"not the current level", false, false, false},
    };
    for (const GlobeCase& c : globeCases) {
        SCOPED_TRACE(c.name);
        for (int x = 24; x <= 26; ++x) {
            for (int y = 10; y <= 11; ++y) grid.RemoveDiggableTile(x, y);
        }
        TrashGoon& goon = Make({200.0f, -96.0f, 0.0f});
        goon.enemy->IsSpawnedDuringSnowGlobe = true;   // left hidden, as a globe goon not yet told to come out
        if (c.covered) {
            for (int x = 24; x <= 26; ++x) {
                for (int y = 10; y <= 11; ++y) grid.AddDiggableTile(&dirt.emplace_back(), x, y, false);
            }
        }
        heroObject.SetPosition(engine::Vec3{200.0f, -90.0f, 0.0f});   // straight above: outside the window
        if (!c.currentLevel) stage.m_CurrentLevel = nullptr;
        StepFixed(3);
        trashGoonStepClock = 30;
        StepFixed();
        EXPECT_EQ(State(goon) != TrashGoon::ANIM_HIDDEN, c.out);
        trashGoonStepClock = 1;
        stage.m_CurrentLevel = &level;
        Clear(&goon);
    }
}

// The template's sounds ask whether the goon's turned centre box is wholly off screen.
TEST_F(TrashGoonStepTest, SoundsAskWhetherTheGoonsCentreBoxIsOffScreen)
{
    camera.WIDTH = 200.0f;
    struct Case {
        engine::Vec3 at;
        float rotation;
        bool off;
    };
    const Case cases[] = {{{0.0f, 0.0f, 0.0f}, 0.0f, false},
                          {{500.0f, 0.0f, 0.0f}, 0.0f, true},
                          {{0.0f, 110.0f, 0.0f}, 0.0f, false},     // its box still reaches down into view
                          {{0.0f, 300.0f, 0.0f}, 180.0f, true},
                          {{205.0f, 0.0f, 0.0f}, 90.0f, false}};   // the box turned across reaches back in
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y) + " turned " + std::to_string(c.rotation));
        TrashGoon& goon = Make(c.at, c.rotation, false);
        goon.GetObject().SetPosition(c.at);
        camera.GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});
        EXPECT_EQ(goon.IsOffscreenForSFX(), c.off);
        EXPECT_EQ(goon.IsOnscreenForSFX(), !c.off);
        Clear(&goon);
    }
}
