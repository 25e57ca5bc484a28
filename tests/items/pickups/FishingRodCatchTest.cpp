#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/ItemsTestSupport.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "items/ItemsGearLink.hpp"
#include "items/money/MoneyBag.hpp"
#include "items/money/MoneyBagCatcher.hpp"
#include "items/pickups/AutoGem.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "levelgen/Level.hpp"
#include "stage/links/StageFlowLinks.hpp"

using itemstest::ItemsTest;

namespace {

// Loose things the fishing rod hangs on its line and throws back to the hero.
class FishingRodCatchTest : public ItemsTest {
protected:
    FishingRodCatchTest()
    {
        engine::Physics::Of(world);
        Collectible::RegisterTemplates();
        RelicCollectible::RegisterTemplate();
        AutoGem::RegisterTemplates();
        MoneyBag::RegisterTemplate();
        StageController::Stage = 2;
    }
    ~FishingRodCatchTest() override
    {
        ItemsGearLink::Pickups().hookToFishingRod = nullptr;
        StageFlowLinks::Reset();
    }

    // The rod's hook: a damage source that hooks what it touches.
    engine::CircleCollider& Hook(engine::Vec2 at)
    {
        engine::SceneObject& hook = world.CreateObject("fishing hook");
        hook.SetPosition(at);
        hook.SetTag(std::string(StageController::KILL_ALL));
        auto& area = hook.AddComponent<engine::CircleCollider>();
        area.SetTrigger(true);
        area.SetRadius(8.0f);
        hook.AddComponent<DoDamage>().m_IsFishingRodHook = true;
        return area;
    }
    // Records what the rod was asked to hook.
    void RecordHooks()
    {
        ItemsGearLink::Pickups().hookToFishingRod = [this](engine::SceneObject&, engine::SceneObject& caught,
                                                           IHookableToFishingRod& hookable, engine::SpriteRenderer* sprite) {
            hooked.push_back(caught.Name());
            hookable.OnStartFishingRod();
            sprites.push_back(sprite);
            return true;
        };
    }
    std::vector<std::string> hooked;
    std::vector<engine::SpriteRenderer*> sprites;
    Inventory* inv = &MakeInventory();
};

// A pickup on the line cannot be collected and will not vanish; thrown, it lands by the hero's
// height (a key a little higher) and flies toward the hero, collectable again after 15 steps.
TEST_F(FishingRodCatchTest, APickupOnTheLineIsKeptThenThrownToTheHero)
{
    Player& hero = MakeHero({100.0f, 40.0f});
    struct Case {
        const char* name;
        float above;
    };
    const Case cases[] = {{"gem 10", 0.0f}, {"Key_wood", 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& o = engine::Templates::Instantiate(c.name, {20.0f, -60.0f, 0.0f});
        Collectible& pickup = *o.GetComponent<Collectible>();
        pickup.Init(0, 0);
        pickup.m_WillDisappear = true;
        pickup.OnStartFishingRod();
        EXPECT_TRUE(pickup.AttachedToFishingRod());
        EXPECT_FALSE(pickup.Body()->IsSimulated());
        EXPECT_FALSE(pickup.SolidCollider()->IsEnabled());
        EXPECT_FALSE(pickup.m_WillDisappear);
        EXPECT_EQ(pickup.m_AllowCollectTimer, 10000);
        EXPECT_TRUE(pickup.Sprite()->IsEnabled());
        StepFixed(20);
        pickup.OnTriggerEnter(*hero.GetObject().GetComponentInChildren<engine::Collider>());
        EXPECT_FALSE(pickup.m_Collected) << "not while hooked";

        const engine::Vec3 h = hero.GetObject().Position();
        pickup.OnEndFishingRod();
        EXPECT_FALSE(pickup.AttachedToFishingRod());
        EXPECT_TRUE(pickup.WaitingForNoOverlapState());
        EXPECT_TRUE(pickup.Body()->IsSimulated());
        EXPECT_FLOAT_EQ(o.Position().y, h.y + c.above);
        EXPECT_FLOAT_EQ(o.Position().x, 20.0f);
        const float scale = pickup.Body()->GravityScale() / 80.0f;
        EXPECT_FLOAT_EQ(pickup.Body()->Velocity().x, (h.x - 20.0f) * 2.5f * scale);
        EXPECT_FLOAT_EQ(pickup.Body()->Velocity().y, 220.0f);
        EXPECT_EQ(pickup.m_AllowCollectTimer, 15);
        EXPECT_EQ(pickup.timer, 0);
        engine::Destroy(&o);
        StepFixed();
    }
}

// A thrown catch keeps its solid collider off while it overlaps a wall, and takes it back once
// nothing is within 5 units.
// A pickup pooled while on the line comes back quietly: free of the hook, solid again, where it is.
TEST_F(FishingRodCatchTest, APickupTakenOutAgainIsNotThrownAtTheHero)
{
    MakeHero({100.0f, 40.0f});
    engine::SceneObject& o = engine::Templates::Instantiate("gem 10", {20.0f, -60.0f, 0.0f});
    Collectible& pickup = *o.GetComponent<Collectible>();
    pickup.Init(0, 0);
    o.SetActive(false);
    pickup.OnStartFishingRod();   // put away while on the line
    ASSERT_TRUE(pickup.AttachedToFishingRod());
    const engine::Vec3 before = o.Position();
    o.SetActive(true);
    EXPECT_FALSE(pickup.AttachedToFishingRod());
    EXPECT_FALSE(pickup.WaitingForNoOverlapState());
    EXPECT_TRUE(pickup.SolidCollider()->IsEnabled());
    EXPECT_FLOAT_EQ(o.Position().y, before.y) << "not thrown toward the hero";
    EXPECT_FLOAT_EQ(o.Position().x, before.x);
    engine::Destroy(&o);
    StepFixed();
}

TEST_F(FishingRodCatchTest, AThrownPickupCollidesAgainOnlyOnceClearOfWalls)
{
    engine::SceneObject& wall = world.CreateObject("wall");
    wall.AddComponent<engine::BoxCollider>().SetSize({16.0f, 16.0f});
    Collectible& gem = *engine::Templates::Instantiate("gem 1", {0.0f, 0.0f, 0.0f}).GetComponent<Collectible>();
    gem.Init(0, 0);
    gem.SetWaitingForNoOverlapState(true);
    EXPECT_FALSE(gem.SolidCollider()->IsEnabled());
    StepFixed(3);
    EXPECT_TRUE(gem.WaitingForNoOverlapState()) << "inside the wall";
    EXPECT_FALSE(gem.SolidCollider()->IsEnabled());
    gem.Body()->SetPosition({0.0f, 14.0f});   // 6 above the wall's top
    StepFixed();
    EXPECT_FALSE(gem.WaitingForNoOverlapState());
    EXPECT_TRUE(gem.SolidCollider()->IsEnabled());

    // A reset of an object neither hooked nor waiting changes nothing.
    gem.FishingRodReset();
    EXPECT_TRUE(gem.SolidCollider()->IsEnabled());
    EXPECT_FALSE(gem.AttachedToFishingRod());
}

// The hook asks the rod to take what it touches and nothing else happens to it: no pickup is
// destroyed by the hook's "kill all" tag, with or without a rod to take it.
TEST_F(FishingRodCatchTest, TheHookHandsPickupsAndRelicsToTheRod)
{
    engine::CircleCollider& hook = Hook({0.0f, 0.0f});
    for (bool rod : {false, true}) {
        SCOPED_TRACE(rod ? "a rod to take it" : "no rod yet");
        hooked.clear();
        if (rod) RecordHooks();
        engine::SceneObject& o = engine::Templates::Instantiate("Key_wood", {0.0f, 0.0f, 0.0f});
        Collectible& key = *o.GetComponent<Collectible>();
        key.Init(0, 0);
        StepFixed();
        key.OnTriggerEnter(hook);
        EXPECT_TRUE(o.ActiveInHierarchy()) << "not broken by the hook";
        EXPECT_FALSE(key.m_Collected);
        EXPECT_EQ(hooked, rod ? std::vector<std::string>{o.Name()} : std::vector<std::string>{});
        if (rod) { EXPECT_EQ(sprites.back(), key.Sprite()); }
        engine::Destroy(&o);
        StepFixed();
    }

    engine::SceneObject& relicObject = engine::Templates::Instantiate(RelicCollectible::kTemplateName, {0.0f, 0.0f, 0.0f});
    RelicCollectible& relic = *relicObject.GetComponent<RelicCollectible>();
    relic.SetItem(inv->GetItemByID("FIRE_ROD"), -1);
    StepFixed();
    relic.OnTriggerEnter(hook);
    EXPECT_EQ(hooked.back(), relicObject.Name());
    EXPECT_EQ(sprites.back(), relic.Sprite());
}

// The rod hangs under the hero: its hook still hooks a pickup rather than collecting it as the hero
// would, while the hero's own touch collects.
TEST_F(FishingRodCatchTest, AHookUnderTheHeroHooksRatherThanCollects)
{
    Player& hero = MakeHero({200.0f, 40.0f});
    engine::CircleCollider& hook = Hook({0.0f, 0.0f});
    hook.GetObject().SetParent(&hero.GetObject());
    RecordHooks();
    engine::SceneObject& o = engine::Templates::Instantiate("Key_wood", {0.0f, 0.0f, 0.0f});
    Collectible& key = *o.GetComponent<Collectible>();
    key.Init(0, 0);
    StepFixed();
    key.OnTriggerEnter(hook);
    EXPECT_FALSE(key.m_Collected);
    EXPECT_EQ(hooked, std::vector<std::string>{o.Name()});
}

// A relic thrown by the rod becomes a falling body again, by the hero's height, flying toward it.
TEST_F(FishingRodCatchTest, AThrownRelicFallsAsABodyTowardTheHero)
{
    Player& hero = MakeHero({50.0f, 30.0f});
    engine::SceneObject& o = engine::Templates::Instantiate(RelicCollectible::kTemplateName, {10.0f, -20.0f, 0.0f});
    RelicCollectible& relic = *o.GetComponent<RelicCollectible>();
    relic.SetItem(inv->GetItemByID("FIRE_ROD"), -1);
    StepFixed();
    relic.OnStartFishingRod();
    EXPECT_TRUE(relic.AttachedToFishingRod());
    EXPECT_FALSE(relic.Body()->IsSimulated());
    const engine::Vec3 h = hero.GetObject().Position();
    relic.OnEndFishingRod();
    EXPECT_EQ(relic.Type(), RelicCollectible::RelicPickupType::Body);
    EXPECT_FALSE(relic.Collected());
    EXPECT_TRUE(relic.Body()->IsSimulated());
    EXPECT_FALSE(relic.Body()->IsKinematic());
    EXPECT_FLOAT_EQ(o.Position().y, h.y);
    EXPECT_FLOAT_EQ(relic.Body()->Velocity().x, (h.x - 10.0f) * 1.8f);
    EXPECT_FLOAT_EQ(relic.Body()->Velocity().y, 200.0f);
    EXPECT_TRUE(relic.WaitingForNoOverlapState());
}

class FishingRodBagTest : public FishingRodCatchTest {
protected:
    FishingRodBagTest()
    {
        level = &world.CreateObject("level").AddComponent<Level>();
        level->m_Width = 20;
        level->m_Height = 30;
    }
    MoneyBag& MakeBag(int value)
    {
        MoneyBag& bag = *engine::Templates::Instantiate(MoneyBag::kTemplateName).GetComponent<MoneyBag>();
        bag.Init(value, level, nullptr);
        return bag;
    }
    Level* level = nullptr;
};

struct FishingRodBagAxe : engine::Component, IMoneyBagCatcher {
    void OnMoneyBagCaught(MoneyBag&) override { ++caught; }
    int caught = 0;
};

// A bag is caught by the hero's hit and by a thrown reverse axe (which counts toward the money
// grabber feat); any other hit does nothing, and the rod's hook hangs it on the line.
TEST_F(FishingRodBagTest, HitsCatchABagOnlyFromTheHeroOrAnAxe)
{
    Player& hero = MakeHero({0.0f, -1000.0f});
    std::vector<std::string> feats;
    StageFlowLinks::LevelHooks().unlockFeat = [&](const std::string& feat) { feats.push_back(feat); };
    RecordHooks();
    engine::SceneObject& axeObject = world.CreateObject("reverse axe");
    FishingRodBagAxe& axe = axeObject.AddComponent<FishingRodBagAxe>();
    engine::SceneObject& stone = world.CreateObject("stone");
    engine::CircleCollider& hook = Hook({0.0f, 0.0f});

    struct Case {
        const char* name;
        Player* player;
        engine::SceneObject* hitObject;
        bool caught;
        int feats;
        int hooks;
    };
    const Case cases[] = {
        {"the hero's swing", &hero, nullptr, true, 0, 0},
        {"a reverse axe", nullptr, &axeObject, true, 1, 0},
        {"a stone", nullptr, &stone, false, 0, 0},
        {"the fishing rod's hook", nullptr, &hook.GetObject(), false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        feats.clear();
        hooked.clear();
        const int axeCatches = axe.caught;
        MoneyBag& bag = MakeBag(16);
        Destructible::HitData hit;
        hit.player = c.player;
        hit.hitObject = c.hitObject;
        bag.OnTakeHit(hit);
        EXPECT_EQ(bag.Caught(), c.caught);
        EXPECT_EQ(static_cast<int>(feats.size()), c.feats);
        if (c.feats > 0) { EXPECT_EQ(feats[0], "MONEY_GRABBER"); }
        EXPECT_EQ(axe.caught - axeCatches, c.feats);
        EXPECT_EQ(static_cast<int>(hooked.size()), c.hooks);
        bag.OnTakeHit(hit);
        EXPECT_EQ(static_cast<int>(feats.size()), c.feats) << "a second catch does nothing";
        engine::Destroy(&bag.GetObject());
        StepFixed();
    }
}

// On the line a bag stops drifting and bobbing; thrown, it falls heavily toward where the hero
// stood with its colliders off for 30 steps. It has no waiting state.
TEST_F(FishingRodBagTest, AThrownBagHomesOnTheHeroWithItsCollidersBackAfterThirtySteps)
{
    MakeHero({40.0f, -100.0f});
    MoneyBag& bag = MakeBag(16);
    engine::CircleCollider* circle = bag.GetObject().GetComponent<engine::CircleCollider>();
    bag.OnStartFishingRod();
    EXPECT_TRUE(bag.AttachedToFishingRod());
    EXPECT_FALSE(circle->IsEnabled());
    const engine::Vec3 held = bag.GetObject().Position();
    StepFixed(5);
    EXPECT_FLOAT_EQ(bag.GetObject().Position().x, held.x) << "no drift on the line";

    bag.OnEndFishingRod();
    EXPECT_FALSE(bag.WaitingForNoOverlapState()) << "its waiting does nothing";
    EXPECT_EQ(bag.ThrownByFishingRodTimer(), 1);
    float lastDistance = 1e9f;
    for (int step = 2; step <= 31; ++step) {
        StepFixed();
        EXPECT_EQ(circle->IsEnabled(), step > 29) << step;
    }
    const engine::Vec3 p = bag.GetObject().Position();
    lastDistance = (p.x - 40.0f) * (p.x - 40.0f);
    EXPECT_LT(lastDistance, (held.x - 40.0f) * (held.x - 40.0f)) << "nearer the hero's x";
}

// Enabled bags are the companions' targets; a disabled one leaves the list.
TEST_F(FishingRodBagTest, EnabledBagsAreListedForTheCompanions)
{
    MoneyBag& a = MakeBag(10);
    MoneyBag& b = MakeBag(20);
    EXPECT_EQ(MoneyBag::InStage(), (std::vector<MoneyBag*>{&a, &b}));
    EXPECT_FALSE(a.FamiliarCanTarget(false)) << "not before it drifts";
    b.GetObject().SetActive(false);
    EXPECT_EQ(MoneyBag::InStage(), std::vector<MoneyBag*>{&a});
    engine::Destroy(&a.GetObject());
    engine::Destroy(&b.GetObject());
    StepFixed();
    EXPECT_TRUE(MoneyBag::InStage().empty());
}

} // namespace

namespace {

// A lying pickup is collected by the hero's tagged body only, not by a tool he carries.
TEST_F(FishingRodCatchTest, OnlyTheHerosTaggedBodyCollectsAPickup)
{
    Player& hero = MakeHero({200.0f, 40.0f});
    hero.GetObject().GetComponent<engine::Rigidbody>()->SetSimulated(false);
    engine::SceneObject& tool = hero.GetObject().CreateChild("held tool");
    engine::BoxCollider& toolBox = tool.AddComponent<engine::BoxCollider>();
    engine::Collider* body = hero.GetObject().FindChild("colliders")->FindChild("normal")->GetComponent<engine::Collider>();
    ASSERT_NE(body, nullptr);
    struct Case {
        const char* name;
        engine::Collider* collider;
        bool collected;
    };
    for (const Case& c : {Case{"the body", body, true}, Case{"a tool under the hero", &toolBox, false}}) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& o = engine::Templates::Instantiate("Key_wood", {0.0f, 0.0f, 0.0f});
        Collectible& key = *o.GetComponent<Collectible>();
        key.Init(0, 0);
        StepFixed(20);
        key.OnTriggerEnter(*c.collider);
        EXPECT_EQ(key.m_Collected, c.collected);
        if (!key.m_Collected) engine::Destroy(&o);
        StepFixed();
    }
}

} // namespace
