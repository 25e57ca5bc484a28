#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "enemies/air/water/Fish.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/Projectile.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "foundation/camera/CameraController.hpp"
#include "gear/GearInstall.hpp"
#include "gear/relics/held/FishingRod.hpp"
#include "stage/portals/Teleportable.hpp"
#include "items/Modifiers.hpp"
#include "items/pickups/Collectible.hpp"
#include "levelgen/IPortalEnd.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "player/hero/HeroDigTestSupport.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "player/hero/Player.hpp"

namespace {
constexpr std::string_view kFishingRodTestJunk = "fishing rod test junk";

// The hero standing in the dirt hall with his rod, its line already out below the view.
class FishingRodTest : public digtest::HeroDigTest {
protected:
    FishingRod* rod = nullptr;
    std::vector<std::string> shippedJunk;   // the rod's own junk templates

    void SetUp() override
    {
        engine::Templates::Register(std::string(kFishingRodTestJunk), [](engine::SceneObject& root, const engine::Value&) {
            engine::SpriteRenderer& sr = root.AddComponent<engine::SpriteRenderer>();
            sr.SetSortingLayerName("Solid");
            sr.SetSortingOrder(3);
        });
        MakeHero();
        rod = &FishingRod::Ensure(*hero);
        shippedJunk = rod->m_OffscreenObject_prefabs;
        rod->m_OffscreenObject_prefabs = {std::string(kFishingRodTestJunk)};
        rod->m_BombTemplate = std::string(kFishingRodTestJunk);   // the bombs' own template is not part of these tests
        FishingRod::TotalItemsToSpawn = 0;   // the stage's catches of value are used up
        FishingRod::ItemsSpawned = 0;
    }
    engine::SceneObject& Loose(const char* name, const char* layer = "Solid", int order = 7)
    {
        engine::SceneObject& o = world.CreateObject(name);
        engine::SpriteRenderer& sr = o.AddComponent<engine::SpriteRenderer>();
        sr.SetSortingLayerName(layer);
        sr.SetSortingOrder(order);
        return o;
    }
    static engine::SpriteRenderer* Sprite(engine::SceneObject& o) { return o.GetComponent<engine::SpriteRenderer>(); }
    // The line out and below the view, waiting for a bite.
    void OutOffscreen()
    {
        ASSERT_TRUE(rod->StartCast());
        rod->SetLineLength(200.0f);
        rod->SetState(FishingRod::STATE::OFFSCREEN);
        rod->m_PauseMenuNotOpenTimer = 10;
    }
};
} // namespace

// The catch is drawn over the kinds' weights; once the stage's catches of value are used up, no draw
// (not even one of exactly 0) brings food, gems or potions.
TEST_F(FishingRodTest, TheOffscreenCatchFollowsTheWeights)
{
    using K = FishingRod::OFFSCREEN_ITEM;
    struct Case {
        bool capReached;
        float draw;
        K expected;
    };
    const Case kCases[] = {
        {false, 0.0f, K::FOOD}, {false, 1.0f, K::FOOD},  {false, 1.01f, K::GEM}, {false, 2.5f, K::POTION},
        {false, 2.9f, K::JUNK}, {false, 3.81f, K::BOMB}, {false, 4.5f, K::BOMB},
        {true, 0.0f, K::JUNK},  {true, 1.0f, K::JUNK},   {true, 1.2f, K::BOMB},  {true, 1.7f, K::BOMB},
        {true, 1.8f, K::BOMB},   // rounding past the sum still brings a kind that can be caught
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "cap " << c.capReached << " draw " << c.draw);
        EXPECT_EQ(FishingRod::PickOffscreenItem(FishingRod::OffscreenWeights(c.capReached), c.draw), c.expected);
    }
}

// A new stage allows 3 to 6 catches of value, none made yet.
TEST_F(FishingRodTest, EachStageAllowsThreeToSixCatchesOfValue)
{
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        FishingRod::ItemsSpawned = 4;
        FishingRod::InitOffscreenPoolForStage();
        EXPECT_EQ(FishingRod::ItemsSpawned, 0);
        seen.insert(FishingRod::TotalItemsToSpawn);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
}

// Off-screen catches take the last slot, others the first free one below it, a forced slot wins;
// an object hooked twice keeps its first slot; with all taken objects share a slot below the last.
TEST_F(FishingRodTest, HookedObjectsTakeTheirSlots)
{
    ASSERT_TRUE(rod->StartCast());
    const int last = static_cast<int>(rod->m_Slots.size()) - 1;
    ASSERT_GE(last + 1, FishingRod::kMinSlots);
    engine::SceneObject& off = Loose("off");
    engine::SceneObject& a = Loose("a");
    engine::SceneObject& b = Loose("b");
    engine::SceneObject& forced = Loose("forced");
    EXPECT_TRUE(rod->HookObject(off, true, false, -1, Sprite(off)));
    EXPECT_TRUE(rod->HookObject(a, false, false, -1, Sprite(a)));
    EXPECT_TRUE(rod->HookObject(forced, false, false, 0, Sprite(forced)));
    EXPECT_TRUE(rod->HookObject(b, false, false, -1, Sprite(b)));
    EXPECT_FALSE(rod->HookObject(a, false, false, 3, Sprite(a)));
    ASSERT_EQ(rod->Hooked().size(), 4u);
    EXPECT_EQ(rod->Hooked()[0].slot, last);
    EXPECT_EQ(rod->Hooked()[1].slot, 0);
    EXPECT_EQ(rod->Hooked()[2].slot, 0);
    EXPECT_EQ(rod->Hooked()[3].slot, 1);
    // Each hangs at its slot, drawn in front of the hero by slot.
    EXPECT_EQ(a.Position2D(), rod->m_Slots[0]->Position2D());
    EXPECT_EQ(Sprite(b)->SortingLayerName(), "Default");
    EXPECT_EQ(Sprite(b)->SortingOrder(), 1 + 86);
    for (int i = 0; i < 10; ++i) {
        engine::SceneObject& more = Loose("more");
        ASSERT_TRUE(rod->HookObject(more, false, false, -1, Sprite(more)));
        EXPECT_LT(rod->Hooked().back().slot, last);
        EXPECT_GE(rod->Hooked().back().slot, 0);
    }
}

// A press at the bite brings the catch in; a press just before it or a line left alone until the
// window closes brings nothing; a press while the cast starts is ignored.
TEST_F(FishingRodTest, TheBiteWindowDecidesTheCatch)
{
    struct Case {
        const char* name;
        int offscreenTimer;   // relative to the bite
        bool press;
        size_t caught;
    };
    const Case kCases[] = {
        {"press at the bite", 0, true, 1},
        {"press before the bite", -1, true, 0},
        {"press at the last step", FishingRod::kBiteWindow - 1, true, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        OutOffscreen();
        EXPECT_GE(rod->m_CatchTimer, FishingRod::kCatchTimerMin);
        EXPECT_LT(rod->m_CatchTimer, FishingRod::kCatchTimerMaxExclusive);
        rod->m_OffscreenTimer = rod->m_CatchTimer + c.offscreenTimer;
        rod->RetractInput();
        EXPECT_EQ(rod->State(), FishingRod::STATE::GOING_UP);
        EXPECT_EQ(rod->Hooked().size(), c.caught);
        rod->DestroyFishingRodAndObjectsImmediate();
        EXPECT_FALSE(rod->IsOut());
    }
    OutOffscreen();
    hero->PlayAnimation(FishingRod::kCastStartAnim);
    if (hero->GetCurrentAnimation() == FishingRod::kCastStartAnim) {
        rod->m_OffscreenTimer = rod->m_CatchTimer;
        rod->RetractInput();
        EXPECT_EQ(rod->State(), FishingRod::STATE::OFFSCREEN);
    }
}

// The catch is an off-screen object: it hangs on the reserved last slot and is not counted.
TEST_F(FishingRodTest, JunkAfterTheCapIsNotCounted)
{
    OutOffscreen();
    rod->m_OffscreenTimer = rod->m_CatchTimer;
    rod->RetractInput();
    ASSERT_EQ(rod->Hooked().size(), 1u);
    EXPECT_EQ(rod->Hooked()[0].slot, static_cast<int>(rod->m_Slots.size()) - 1);
    EXPECT_EQ(FishingRod::ItemsSpawned, 0);
}

// Putting the rod away gives every hooked renderer back its own layer and order; the hero's input
// lock is released.
TEST_F(FishingRodTest, PuttingTheRodAwayRestoresLayers)
{
    ASSERT_TRUE(rod->StartCast());
    EXPECT_FALSE(rod->StartCast());   // one cast at a time
    hero->Input()->DisableInput(std::string(Player::kFishingRodLock));
    engine::SceneObject& a = Loose("a", "Solid", 7);
    engine::SceneObject& b = Loose("b", "Effects", 2);
    rod->HookObject(a, false, false, -1, Sprite(a));
    rod->HookObject(b, true, false, -1, Sprite(b));
    rod->DestroyFishingRodAndObjectsImmediate();
    EXPECT_FALSE(rod->IsOut());
    EXPECT_FALSE(hero->Input()->DisabledInput());
    EXPECT_EQ(Sprite(a)->SortingLayerName(), "Solid");
    EXPECT_EQ(Sprite(a)->SortingOrder(), 7);
    EXPECT_EQ(Sprite(b)->SortingLayerName(), "Effects");
    EXPECT_EQ(Sprite(b)->SortingOrder(), 2);
    EXPECT_FALSE(a.ActiveSelf());
    EXPECT_FALSE(b.ActiveSelf());
}

// Losing the ground (or the relic animation) yanks the line in fast and then puts the rod away.
TEST_F(FishingRodTest, AnInterruptionYanksTheLineIn)
{
    OutOffscreen();
    rod->SetLineLength(60.0f);
    rod->InterruptFishingRod();
    EXPECT_EQ(rod->State(), FishingRod::STATE::INTERRUPT);
    EXPECT_TRUE(rod->m_StaticRod->ActiveSelf());
    EXPECT_TRUE(rod->m_DoDamage->DisableDamageToEnemies);
    StepFixed(6);   // 60 at 14 a step
    EXPECT_FALSE(rod->IsOut());
}

namespace {
// The slot holds the rod.
class FishingRodTestRelics : public IHeroRelics {
public:
    std::string RelicId(const Player&) const override { return std::string(FishingRod::kRelicId); }
};

class FishingRodCycleTest : public FishingRodTest {
protected:
    FishingRodTestRelics relics;
    void SetUp() override
    {
        FishingRodTest::SetUp();
        HeroRelicLink::Install(&relics);
    }
    void TearDown() override { HeroRelicLink::Install(nullptr); }
    void Cast()
    {
        hero->PlayAnimation(FishingRod::kCastStartAnim, true);
        ASSERT_TRUE(rod->CanStartFishingRod());
        ASSERT_TRUE(rod->StartCast());
    }
    // Steps until the rod reaches a state (or is put away), at most a limit.
    int StepUntil(FishingRod::STATE state, int limit = 600)
    {
        for (int i = 1; i <= limit; ++i) {
            StepFixed(1);
            if (!rod->IsOut() || rod->State() == state) return i;
        }
        return -1;
    }
};
} // namespace

// Left alone, the line goes down while the cast lasts, hangs below the view, bites and 40 steps
// later rises empty; fully in, the hero's pull-end puts the rod away and frees his input.
TEST_F(FishingRodCycleTest, ALineLeftAloneRisesEmptyAfterTheBiteWindow)
{
    hero->Input()->DisableInput(std::string(Player::kFishingRodLock));
    Cast();
    StepFixed(5);
    EXPECT_EQ(rod->State(), FishingRod::STATE::GOING_DOWN);
    EXPECT_FLOAT_EQ(rod->Length(), 2.0f);   // nothing grows during the cast's start
    EXPECT_FALSE(rod->m_End->ActiveSelf());
    ASSERT_GT(StepUntil(FishingRod::STATE::OFFSCREEN), 0);
    ASSERT_TRUE(rod->IsOut());
    EXPECT_LT(rod->m_End->Position().y, rod->GetObject().Position().y - 180.0f - FishingRod::kBelowView + 4.0f);
    const int bite = rod->m_CatchTimer;
    StepFixed(bite);
    EXPECT_EQ(rod->m_OffscreenTimer, bite);
    EXPECT_TRUE(rod->m_Warning->ActiveSelf());
    StepFixed(FishingRod::kBiteWindow - 1);
    EXPECT_EQ(rod->State(), FishingRod::STATE::OFFSCREEN);
    StepFixed(1);
    EXPECT_EQ(rod->State(), FishingRod::STATE::GOING_UP);
    EXPECT_FALSE(rod->m_Warning->ActiveSelf());
    EXPECT_TRUE(rod->Hooked().empty());
    for (int i = 0; i < 400 && rod->IsOut(); ++i) StepFixed(1);
    EXPECT_FALSE(rod->IsOut());
    EXPECT_FALSE(hero->Input()->DisabledInput());
}

// A press as soon as the line is down sends it straight up; one during the cast's start is ignored.
TEST_F(FishingRodCycleTest, APressGoingDownRetracts)
{
    Cast();
    StepFixed(2);
    rod->m_PauseMenuNotOpenTimer = 10;
    rod->RetractInput();
    EXPECT_EQ(rod->State(), FishingRod::STATE::GOING_DOWN);
    StepUntil(FishingRod::STATE::OFFSCREEN, 40);   // the cast's start is over and the line grows
    ASSERT_EQ(rod->State(), FishingRod::STATE::GOING_DOWN);
    ASSERT_GT(rod->Length(), 4.0f);
    EXPECT_TRUE(rod->CanRetract());
    rod->RetractInput();
    EXPECT_EQ(rod->State(), FishingRod::STATE::GOING_UP);
    EXPECT_TRUE(rod->Hooked().empty());
}

// Each kind of catch hangs where it should and counts against the stage's catches of value only
// when it has value: a potion catch is two potions in slots 1 and 4, counted once.
TEST_F(FishingRodTest, EachKindOfCatchHangsAndCountsAsItShould)
{
    Collectible::RegisterTemplates();
    using K = FishingRod::OFFSCREEN_ITEM;
    const int last = static_cast<int>(FishingRod::kMinSlots);   // six slots: the reserved one is 5
    struct Case {
        K kind;
        std::vector<int> slots;
        int counted;
    };
    const Case kCases[] = {
        {K::FOOD, {last}, 1}, {K::GEM, {last}, 1}, {K::POTION, {1, 4}, 1}, {K::JUNK, {last}, 0}, {K::BOMB, {last}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        OutOffscreen();
        ASSERT_EQ(static_cast<int>(rod->m_Slots.size()) - 1, last);
        FishingRod::ItemsSpawned = 0;
        rod->TakeOffscreenItem(c.kind);
        std::vector<int> slots;
        for (const FishingRod::HOOKED_OBJECT& h : rod->Hooked()) slots.push_back(h.slot);
        EXPECT_EQ(slots, c.slots);
        EXPECT_EQ(FishingRod::ItemsSpawned, c.counted);
        if (c.kind == K::GEM && !rod->Hooked().empty()) { EXPECT_EQ(rod->Hooked()[0].obj->Name(), "gem_hooked"); }
        rod->DestroyFishingRodAndObjectsImmediate();
    }
}

// Junk is one of the loose stones, hanging from the hook already out of the dirt and whacked, and
// it is not one of the stage's catches of value.
TEST_F(FishingRodTest, AJunkCatchIsALooseStoneHangingWhacked)
{
    Projectile::RegisterTemplates();
    ASSERT_FALSE(shippedJunk.empty());
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        OutOffscreen();
        rod->m_OffscreenObject_prefabs = shippedJunk;
        FishingRod::ItemsSpawned = 0;
        rod->TakeOffscreenItem(FishingRod::OFFSCREEN_ITEM::JUNK);
        ASSERT_EQ(rod->Hooked().size(), 1u);
        engine::SceneObject* caught = rod->Hooked()[0].obj.Get();
        ASSERT_NE(caught, nullptr);
        const Projectile* stone = caught->GetComponent<Projectile>();
        ASSERT_NE(stone, nullptr) << caught->Name();
        EXPECT_TRUE(stone->Whacked());
        EXPECT_FALSE(stone->IsInsideDirt());
        EXPECT_EQ(FishingRod::ItemsSpawned, 0);
        seen.insert(caught->Name());
        rod->DestroyFishingRodAndObjectsImmediate();
    }
    EXPECT_EQ(seen.size(), shippedJunk.size()) << "each kind of junk comes up";
}

// A kind whose templates are missing is logged and brings nothing.
TEST_F(FishingRodTest, AMissingCatchTemplateBringsNothing)
{
    OutOffscreen();
    rod->m_OffscreenFood_prefabs = {"no such food"};
    engine::LogCapture log;
    rod->TakeOffscreenItem(FishingRod::OFFSCREEN_ITEM::FOOD);
    EXPECT_TRUE(rod->Hooked().empty());
    EXPECT_EQ(FishingRod::ItemsSpawned, 0);
    EXPECT_GE(log.CountAtLeast(engine::LogLevel::ERROR), 1);
}

namespace {
// A portal end covering one point, with a little room around it.
class FishingRodTestPortal : public IPortalEnd {
public:
    explicit FishingRodTestPortal(engine::Vec2 at) : m_At(at) {}
    bool IsPointInPortal(engine::Vec3 p) const override
    {
        return std::abs(p.x - m_At.x) <= 1.0f && std::abs(p.y - m_At.y) <= 1.0f;
    }
    engine::Vec2 m_At;
};
} // namespace

// A cast is refused when a portal lies at the point 20 ahead and 15 up, or 24 under it (straight
// down or 12 to either side); a portal elsewhere does not matter.
TEST_F(FishingRodTest, APortalUnderTheCastRefusesIt)
{
    StageController::Instance()->m_CurrentLevel = room->level;
    StageController::Instance()->levels = {room->level};
    const engine::Vec2 hero2 = hero->GetObject().Position2D();
    const float ahead = hero->IsFacingDirection(PlayerInput::HOR_DIRECTION::LEFT) ? -20.0f : 20.0f;
    const engine::Vec2 point{hero2.x + ahead, hero2.y + 15.0f};
    struct Case {
        const char* name;
        engine::Vec2 offset;
        bool refused;
    };
    const Case kCases[] = {
        {"at the point", {0.0f, 0.0f}, true},          {"24 under", {0.0f, -24.0f}, true},
        {"24 under, 12 left", {-12.0f, -24.0f}, true}, {"24 under, 12 right", {12.0f, -24.0f}, true},
        {"12 under", {0.0f, -12.0f}, false},           {"40 under", {0.0f, -40.0f}, false},
    };
    ASSERT_TRUE(rod->CanStartFishingRod());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        FishingRodTestPortal portal(point + c.offset);
        room->level->m_PortalEnds = {&portal};
        EXPECT_EQ(rod->CanStartFishingRod(), !c.refused);
        room->level->m_PortalEnds.clear();
    }
    StageController::Instance()->levels.clear();
}

// A gem catch is any of the gems, or always the largest while the more-gems rule holds.
TEST_F(FishingRodTest, TheMoreGemsRuleBringsTheLargestGem)
{
    Collectible::RegisterTemplates();
    StageController::Instance()->m_Player = hero;
    for (bool moreGems : {false, true}) {
        SCOPED_TRACE(moreGems ? "more gems" : "ordinary");
        hero->CurrentArmourType = moreGems ? Player::ArmourType::ARMOUR_CHANCE_SUIT : Player::ArmourType::ARMOUR_STALWART_PLATE;
        ASSERT_EQ(Modifiers::MORE_GEMS(), moreGems);
        std::set<std::string> caught;
        for (int i = 0; i < 30; ++i) {
            OutOffscreen();
            rod->TakeOffscreenItem(FishingRod::OFFSCREEN_ITEM::GEM);
            ASSERT_EQ(rod->Hooked().size(), 1u);
            caught.insert(rod->Hooked()[0].obj->TemplateName());
            rod->DestroyFishingRodAndObjectsImmediate();
        }
        if (moreGems) {
            EXPECT_EQ(caught, std::set<std::string>{rod->m_OffscreenGems_prefabs[0]});
        } else {
            EXPECT_GT(caught.size(), 1u);
        }
    }
    StageController::Instance()->m_Player = nullptr;
}

// Portals carry nothing that hangs on the rod: a collider under it finds no teleportable, even one
// of its own; the same object off the rod rides the portal.
TEST_F(FishingRodTest, PortalsLeaveWhatHangsOnTheRodAlone)
{
    GearInstall::InstallLinks();
    engine::SceneObject& onRod = rod->GetObject().CreateChild("caught");
    onRod.AddComponent<Teleportable>();
    engine::SceneObject& loose = world.CreateObject("loose");
    loose.AddComponent<Teleportable>();
    Teleportable* found = nullptr;
    EXPECT_FALSE(Teleportable::TryGetTeleportable(onRod, found));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(Teleportable::TryGetTeleportable(loose, found));
    EXPECT_NE(found, nullptr);
}

// The first fish the hook touches in a cast hangs on the line as its food and the fish goes; a
// second fish takes the hook's ordinary hit, until something that is no fish was hooked in between.
TEST_F(FishingRodTest, TheFirstFishOfACastBecomesItsFood)
{
    GearInstall::InstallLinks();
    Collectible::RegisterTemplates();
    Fish::RegisterTemplate();
    StageController::Instance()->m_Player = hero;
    // The fish must be in view: the room's camera, held over the hero.
    if (!CameraController::Instance()) world.CreateObject("Main Camera").AddComponent<CameraController>();
    CameraController& camera = *CameraController::Instance();
    camera.SetEnabled(false);
    camera.GetObject().SetPosition(hero->GetObject().Position());
    camera.WIDTH = 200.0f;
    camera.HEIGHT = 200.0f;
    ASSERT_TRUE(rod->StartCast());
    engine::Collider& hook = *rod->m_End->GetComponent<engine::BoxCollider>();
    auto fish = [&](float dx) -> Enemy& {
        engine::SceneObject& o = engine::Templates::Instantiate(Fish::kTemplate, hero->GetObject().Position() + engine::Vec3{dx, -30.0f, 0.0f});
        return *o.GetComponent<Enemy>();
    };
    // Touched while the line is out (the rod's own steps would reel it in without a relic slot).
    Enemy& first = fish(10.0f);
    first.CheckDoDamage(hook, false);
    ASSERT_EQ(rod->Hooked().size(), 1u);
    EXPECT_EQ(rod->Hooked()[0].obj->Name().rfind("food meat", 0), 0u) << rod->Hooked()[0].obj->Name();
    EXPECT_EQ(first.m_DestroyTimer, 1) << "the fish goes";

    Enemy& second = fish(20.0f);
    second.CheckDoDamage(hook, false);
    EXPECT_EQ(rod->Hooked().size(), 1u) << "a second fish is only hit";
    EXPECT_EQ(second.m_DestroyTimer, 0);

    engine::SceneObject& loose = Loose("loose gem");
    ASSERT_TRUE(rod->HookObject(loose, false, false, -1, Sprite(loose)));
    Enemy& third = fish(30.0f);
    third.CheckDoDamage(hook, false);
    EXPECT_EQ(rod->Hooked().size(), 3u) << "after another catch a fish is food again";
    rod->DestroyFishingRodAndObjectsImmediate();
    StageController::Instance()->m_Player = nullptr;
}
