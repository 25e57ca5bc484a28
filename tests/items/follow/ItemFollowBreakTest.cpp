// Follow items breaking and burning: the scheduled break after landing or portal passages, what
// spikes, fire and weights do by type, the sparks that stand in for a break, the glow, the shop
// presentation, the magic-bag return and the fishing rod.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "enemies/framework/DoDamage.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "items/ItemsTestSupport.hpp"
#include "items/follow/ItemFollow.hpp"
#include "save/DifficultySettings.hpp"
#include "terrain/hazards/WeightBlock.hpp"
#include "stage/objects/PathInfoSign.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "items/follow/Keyhole.hpp"
#include <algorithm>
#include "items/ItemsGearLink.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include <filesystem>
#include <unistd.h>

namespace {

using BreakFT = ItemFollow::TYPE;

// Puts loose keys and eggs into a small world and checks when they break, burn, spark, glow, get
// hooked or return to the chain. Most tests hang the item high up with its body not simulated,
// then call the contact or the schedule directly and step the world. Random effects are checked by
// recording draws from a seeded generator, so their order, ranges and number count as behaviour.
// The difficulty feature, the save session and the link hooks are shared by the process: the
// destructor resets the first two, and the tests that set a hook clear it themselves.
class ItemFollowBreakTest : public itemstest::ItemsTest {
protected:
    ItemFollowBreakTest()
    {
        inv = &MakeInventory();
        ItemFollow::RegisterTemplates();
        // Far from the places where the tests put items, near the origin or at a height of 5000,
        // so the hero does not pick one up by chance.
        hero = &MakeHero({500.0f, 500.0f});
        stage->m_Player = hero;
        if (auto* body = hero->GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
    }
    ~ItemFollowBreakTest() override
    {
        DifficultySettings::SetFeature(DifficultySettings::ID::KEYS_DONT_BREAK, false);
        // The session is a local of the test body and already gone by now, so the pointer to it
        // must not survive into the next test.
        SaveContext::SetSession(nullptr);
    }

    // top is the surface that items land on. The box is 20 high and centred 10 below it: -100 to
    // 100 with top 0 gives a box 200 wide from y = -20 to y = 0.
    void MakeFloor(float left, float right, float top = 0.0f)
    {
        engine::SceneObject& floor = world.CreateObject("floor");
        floor.SetLayer(engine::Layers::kDefault);
        floor.SetPosition(engine::Vec3{(left + right) * 0.5f, top - 10.0f, 0.0f});
        floor.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        floor.AddComponent<engine::BoxCollider>().SetSize({right - left, 20.0f});
    }

    ItemFollow& Loose(const char* name, engine::Vec2 at)
    {
        // Names that begin with "egg" are spawned as eggs, all others as keys, so a table of cases
        // can mix both by name.
        engine::SceneObject* o = std::string(name).starts_with("egg") ? Inventory::SpawnEgg(name, {at.x, at.y, 0.0f})
                                                                       : Inventory::SpawnKey(name, {at.x, at.y, 0.0f}, false);
        EXPECT_NE(o, nullptr);
        ItemFollow& item = *o->GetComponent<ItemFollow>();
        // A timer of 0 is what a chain member has. Setting 1 makes the item loose from the first
        // step.
        item.m_NotAttachedTimer = 1;
        return item;
    }

    // A hazard of the kind: tagged "kill all" with the damage source's flags set.
    engine::SceneObject& Hazard(const std::function<void(DoDamage&)>& set)
    {
        // It has no collider: contact is made by calling OnHazardContact, so no test here depends
        // on the physics finding an overlap.
        engine::SceneObject& o = world.CreateObject("hazard");
        o.SetTag("kill all");
        set(o.AddComponent<DoDamage>());
        return o;
    }

    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) world.RunFrame(engine::Time::FixedDeltaTime());
    }

    Inventory* inv = nullptr;
    Player* hero = nullptr;
};

TEST_F(ItemFollowBreakTest, AScheduledBreakWaitsForTheLanding)
{
    MakeFloor(-100.0f, 100.0f);
    ItemFollow& item = Loose("key_glass", {0.0f, 60.0f});
    // A finished break destroys the item, so its life is followed through the handle and the
    // reference is not touched afterwards.
    engine::Handle<engine::SceneObject> handle(&item.GetObject());
    item.SetItemToBreak();
    // Six steps are 0.12 s, too short to fall 60 units to the floor. The schedule is running by
    // now, so only the landing is lacking.
    Steps(6);
    ASSERT_TRUE(handle.Get());
    EXPECT_NE(item.GetAnimation(), "break") << "still in the air";
    int steps = 0;
    while (steps < 200 && handle.Get()) {
        Steps(1);
        ++steps;
    }
    EXPECT_FALSE(handle.Get()) << "broke once it landed";
}

TEST_F(ItemFollowBreakTest, PortalPassagesBreakAnItemThatNeverLands)
{
    // quietSteps counts the steps after the last portal passage. Three passages need a pause
    // before the item breaks, six break it straight away, and two do not break it even after a
    // long pause.
    struct Case {
        const char* what;
        int passes;
        int quietSteps;
        bool breaks;
    };
    const Case cases[] = {
        {"two passes", 2, 30, false},
        {"three passes, then quiet", 3, 12, true},
        {"three passes, not quiet yet", 3, 8, false},
        {"six passes", 6, 0, true},
    };
    for (const Case& c : cases) {
        // At this height and without simulation the item can never land, so the passages alone
        // decide whether the schedule ends.
        ItemFollow& item = Loose("key_glass", {0.0f, 5000.0f});
        if (auto* body = item.GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
        item.SetItemToBreak();
        Steps(5);
        for (int i = 0; i < c.passes; ++i) item.OnTeleportMove();
        // The extra step gives the item a chance to act even when quietSteps is 0, as in the case
        // of six passages.
        Steps(c.quietSteps + 1);
        // Either sign will do: the break animation, or a schedule back at 0 because the break
        // ended it. For a case that must not break, both have to be missing.
        EXPECT_EQ(item.GetAnimation() == "break" || item.m_ItemWillBreak == 0, c.breaks) << c.what;
        engine::Destroy(&item.GetObject());
        Steps(1);
    }
}

TEST_F(ItemFollowBreakTest, HazardsBreakOrBurnByType)
{
    struct Case {
        const char* item;
        const char* hazard;
        const char* result;   // "break", "burn" or "" (whole)
    };
    // Wood burns in fire, while both kinds of egg break there. Metal withstands all three hazards
    // it is tried on, and the relic key withstands spikes. The last two cases are hazards that
    // spare items which the plain form would destroy.
    const Case cases[] = {
        {"key_wood", "spike", "break"},  {"key_metal", "spike", ""},     {"egg", "spike", "break"},
        {"key_relic", "spike", ""},      {"key_wood", "fire", "burn"},   {"egg", "fire", "break"},
        {"egg_glass", "fire", "break"},  {"key_metal", "fire", ""},      {"key_glass", "weight", "break"},
        {"key_metal", "weight", ""},     {"key_wood", "hero spike", ""}, {"egg", "gentle blast", ""},
    };
    for (const Case& c : cases) {
        ItemFollow& item = Loose(c.item, {0.0f, 0.0f});
        engine::Handle<engine::SceneObject> handle(&item.GetObject());
        const std::string kind = c.hazard;
        // The kind is turned into flags. A hero spike differs from a plain one only by
        // m_IsFromPlayer, and keeps m_DestroyCollectibles on, so that one flag is what spares the
        // wooden key.
        engine::SceneObject& hazard = Hazard([&kind](DoDamage& d) {
            d.m_IsSpike = kind == "spike" || kind == "hero spike";
            d.m_IsFromPlayer = kind == "hero spike";
            d.m_IsFire = kind == "fire";
            d.m_IsExplosion = kind == "gentle blast";
            d.m_DestroyCollectibles = kind != "gentle blast";
        });
        // A weight has none of the spike, fire or blast flags; the WeightBlock component is what
        // marks it.
        if (kind == "weight") hazard.AddComponent<WeightBlock>();
        item.OnHazardContact(hazard);
        // The item may already be destroyed by the contact, so it is asked through the handle and
        // "gone" stands in for an animation name.
        const std::string anim = handle.Get() ? item.GetAnimation() : std::string("gone");
        // An empty result means unharmed: the item must still exist and play neither of the two
        // ending animations.
        if (std::string(c.result).empty()) {
            EXPECT_TRUE(anim != "break" && anim != "burn" && anim != "gone") << c.item << " on " << c.hazard << ": " << anim;
        } else {
            EXPECT_TRUE(anim == c.result || anim == "gone") << c.item << " on " << c.hazard << ": " << anim;
        }
        if (handle.Get()) engine::Destroy(handle.Get());
        engine::Destroy(&hazard);
        Steps(1);
    }
}

TEST_F(ItemFollowBreakTest, DebrisFliesOutOnRunDrawsLeftThenRightEachXThenY)
{
    ItemFollow& item = Loose("key_wood", {0.0f, 0.0f});
    if (auto* body = item.GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
    engine::SceneObject& left = world.CreateObject("debris left");
    engine::SceneObject& right = world.CreateObject("debris right");
    for (engine::SceneObject* piece : {&left, &right}) {
        // Without simulation neither gravity nor contacts change the velocities between the throw
        // and the comparison at the end.
        piece->AddComponent<engine::Rigidbody>().SetSimulated(false);
        // Both pieces start inactive, so the left one turning active marks the step in which the
        // debris is thrown.
        piece->SetActive(false);
    }
    item.m_DebrisLeft = &left;
    item.m_DebrisRight = &right;
    engine::SceneObject& spikes = Hazard([](DoDamage& d) { d.m_IsSpike = true; });
    engine::Random::InitState(140);
    engine::RandomDrawRecorder rec;
    item.OnHazardContact(spikes);
    ASSERT_EQ(item.GetAnimation(), "break");
    for (int i = 0; i < 60 && !left.ActiveSelf(); ++i) Steps(1);
    ASSERT_TRUE(left.ActiveSelf()) << "the break throws its debris";
    using K = engine::DrawKind;
    const auto& d = rec.Draws();
    // Starts as the end of the list, meaning not found; the check on at + 4 then fails instead of
    // the loop reading past the end.
    size_t at = d.size();
    for (size_t i = 0; i < d.size(); ++i) {
        // Other draws may come before the debris. The left piece's x is the one with negative
        // ends, so it marks the start of the four.
        if (d[i].kind == K::RANGE_INT && d[i].a == -160 && d[i].b == -120) {
            at = i;
            break;
        }
    }
    ASSERT_LE(at + 4, d.size());
    // In the order left x, left y, right x, right y. Only the first is negative: the left piece
    // flies left, and both fly upwards.
    const double ends[4][2] = {{-160, -120}, {120, 160}, {120, 160}, {120, 160}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(d[at + k].kind, K::RANGE_INT) << k;
        EXPECT_EQ(d[at + k].a, ends[k][0]) << k;
        EXPECT_EQ(d[at + k].b, ends[k][1]) << k;
    }
    // A key facing right: the drawn numbers are the velocities.
    const engine::Vec2 vl = left.GetComponent<engine::Rigidbody>()->Velocity();
    const engine::Vec2 vr = right.GetComponent<engine::Rigidbody>()->Velocity();
    EXPECT_FLOAT_EQ(vl.x, static_cast<float>(d[at].result));
    EXPECT_FLOAT_EQ(vl.y, static_cast<float>(d[at + 1].result));
    EXPECT_FLOAT_EQ(vr.x, static_cast<float>(d[at + 2].result));
    EXPECT_FLOAT_EQ(vr.y, static_cast<float>(d[at + 3].result));
    engine::Destroy(&spikes);
}

TEST_F(ItemFollowBreakTest, GlassEggSparklesDrawTheirChanceThenXThenYEachStep)
{
    ItemFollow& egg = Loose("egg_glass", {0.0f, 5000.0f});
    if (auto* body = egg.GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
    egg.m_GlowObj = nullptr;   // the glow's twinkle draws are another test's
    engine::Random::InitState(145);
    engine::RandomDrawRecorder rec;
    using K = engine::DrawKind;
    int won = 0, lost = 0;
    for (int step = 0; step < 120; ++step) {
        // Cleared before the step, so d holds the draws of that one step and its size can be
        // checked exactly.
        rec.Clear();
        Steps(1);
        const auto& d = rec.Draws();
        ASSERT_FALSE(d.empty()) << step;
        ASSERT_EQ(d[0].kind, K::RANGE_INT) << step;
        EXPECT_EQ(d[0].a, 0.0);
        EXPECT_EQ(d[0].b, 6.0);
        // The chance is one in six, as the range 0 to 6 excludes 6. Anything but 0 loses, and a
        // lost step must not draw a position at all.
        if (d[0].result != 0.0) {
            EXPECT_EQ(d.size(), 1u) << step;
            ++lost;
            continue;
        }
        ++won;
        // A win is three draws: the chance, then x, then y, both within 13 of the centre.
        ASSERT_EQ(d.size(), 3u) << step;
        for (size_t i = 1; i < 3; ++i) {
            EXPECT_EQ(d[i].kind, K::RANGE_FLOAT);
            EXPECT_EQ(d[i].a, -13.0);
            EXPECT_EQ(d[i].b, 13.0);
        }
    }
    EXPECT_GT(won, 0);
    // About 20 wins are to be expected in 120 steps. The fixed seed makes the counts the same in
    // each run.
    EXPECT_GT(lost, won);
}

TEST_F(ItemFollowBreakTest, AGlowingItemTwinklesOnTheFortyFourthStepOrOnARunDrawAtItsOffset)
{
    // An empty template, so a twinkle that is made adds no draws of its own to the record.
    engine::Templates::Register("t follow twinkle", [](engine::SceneObject&, const engine::Value&) {});
    ItemFollow& item = Loose("key_metal", {0.0f, 5000.0f});
    if (auto* body = item.GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
    ASSERT_NE(item.m_GlowObj, nullptr);
    item.m_Twinkle_prefab = "t follow twinkle";
    engine::Random::InitState(145);
    engine::RandomDrawRecorder rec;
    using K = engine::DrawKind;
    // True when the two draws from i on are the x and y offsets and nothing follows them. The y
    // range of 2 to 10 keeps the twinkle above the item's origin.
    auto offsetAt = [&](size_t i) {
        const auto& d = rec.Draws();
        return d.size() == i + 2 && d[i].kind == K::RANGE_FLOAT && d[i].a == -10 && d[i].b == 10 &&
               d[i + 1].kind == K::RANGE_FLOAT && d[i + 1].a == 2 && d[i + 1].b == 10;
    };
    int timed = 0, lucky = 0, chances = 0;
    for (int step = 0; step < 400; ++step) {
        rec.Clear();
        Steps(1);
        const auto& d = rec.Draws();
        // A step without draws is one in which the glow is not up yet; it first shows after thirty
        // loose steps.
        if (d.empty()) continue;
        if (d[0].kind == K::RANGE_INT && d[0].a == 0 && d[0].b == 85) {
            ++chances;
            // A won chance is draw 0, so its offsets start at 1. On the timed step there is no
            // chance draw and they start at 0.
            if (d[0].result == 0) {
                EXPECT_TRUE(offsetAt(1)) << step;
                ++lucky;
            } else {
                EXPECT_EQ(d.size(), 1u) << step;
            }
        } else {
            EXPECT_TRUE(offsetAt(0)) << step << ": the forty-fourth step twinkles without a chance draw";
            ++timed;
        }
    }
    // Of 400 steps about thirty pass before the glow and about nine more can be timed ones, so
    // well over 300 are left to draw a chance.
    EXPECT_GT(chances, 300);
    EXPECT_GT(timed, 0);
}

TEST_F(ItemFollowBreakTest, AZirovemareKeysSpiritLeavesFourEmbersEachDrawnXThenY)
{
    engine::Templates::Register("t follow spirit", [](engine::SceneObject&, const engine::Value&) {});
    // Spikes break it in the air while its break is scheduled.
    ItemFollow& item = Loose("key_zirovemare", {0.0f, 5000.0f});
    if (auto* body = item.GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
    item.m_Spirit_prefab = "t follow spirit";
    item.m_GlowObj = nullptr;   // the glow's twinkle draws are another test's
    engine::Handle<engine::SceneObject> handle(&item.GetObject());
    engine::SceneObject& spikes = Hazard([](DoDamage& d) { d.m_IsSpike = true; });
    engine::Random::InitState(145);
    engine::RandomDrawRecorder rec;
    // The schedule must be set before the contact, because this test is about a key that is broken
    // while its break is still pending.
    item.SetItemToBreak();
    item.OnHazardContact(spikes);
    ASSERT_EQ(item.GetAnimation(), "break");
    using K = engine::DrawKind;
    int embers = 0;
    // The loop ends with the key itself, so draws are gathered over the whole break, however many
    // steps it takes.
    for (int step = 0; step < 200 && handle.Get(); ++step) {
        rec.Clear();
        Steps(1);
        const auto& d = rec.Draws();
        for (size_t i = 0; i < d.size(); ++i) {
            // Only the x range of an ember is looked for; unrelated draws are passed over.
            if (!(d[i].kind == K::RANGE_FLOAT && d[i].a == -16 && d[i].b == 16)) continue;
            ASSERT_LT(i + 1, d.size()) << step;
            EXPECT_EQ(d[i + 1].kind, K::RANGE_FLOAT);
            EXPECT_EQ(d[i + 1].a, -10.0);
            EXPECT_EQ(d[i + 1].b, 10.0);
            ++embers;
            // Steps over the y just checked, so an ember's pair counts once: four embers are eight
            // draws.
            ++i;
        }
    }
    EXPECT_FALSE(handle.Get()) << "the key broke";
    EXPECT_EQ(embers, 4);
    engine::Destroy(&spikes);
}

// A zirovemare key whose scheduled break comes (here at once) lets its spirit out at "break" frame 5,
// though the break ended the schedule.
TEST_F(ItemFollowBreakTest, AScheduledBreakOfAZirovemareKeyLetsItsSpiritOut)
{
    // Static, because the registered template may outlive this test and must not hold a reference
    // to a local. The reset below keeps a repeated run in the same process from starting at the
    // old count.
    static int spirits = 0;
    spirits = 0;
    engine::Templates::Register("t scheduled spirit", [](engine::SceneObject&, const engine::Value&) { ++spirits; });
    ItemFollow& item = Loose("key_zirovemare", {0.0f, 5000.0f});
    if (auto* body = item.GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
    item.m_Spirit_prefab = "t scheduled spirit";
    // Nothing can land or pass a portal here, so this flag is what lets the scheduled break come
    // at all.
    item.m_BreakImmediately = true;
    engine::Handle<engine::SceneObject> handle(&item.GetObject());
    item.SetItemToBreak();
    for (int step = 0; step < 200 && handle.Get(); ++step) Steps(1);
    EXPECT_FALSE(handle.Get()) << "the key broke";
    EXPECT_EQ(spirits, 1);
}

TEST_F(ItemFollowBreakTest, WithKeysDontBreakAKeyOnSpikesShowsSparksOnce)
{
    // A genie feature, on in a run stage.
    savetest::FakeSession session;
    session.stage = 1;
    SaveContext::SetSession(&session);
    DifficultySettings::SetFeature(DifficultySettings::ID::KEYS_DONT_BREAK, true);
    ItemFollow& item = Loose("key_wood", {0.0f, 5000.0f});
    if (auto* body = item.GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
    engine::SceneObject& spikes = Hazard([](DoDamage& d) { d.m_IsSpike = true; });
    item.OnHazardContact(spikes);
    EXPECT_NE(item.GetAnimation(), "break");
    // The timer reads 0 when idle and 1 right after the contact, so a fresh run can be told from a
    // running one.
    EXPECT_EQ(item.GenieParticleTimer(), 1);
    Steps(10);
    const int running = item.GenieParticleTimer();
    EXPECT_GT(running, 1);
    // Touching again during the run starts nothing new.
    item.OnHazardContact(spikes);
    // A restart would have put the timer back to 1. An unchanged value shows that the second
    // contact was ignored.
    EXPECT_EQ(item.GenieParticleTimer(), running);
    // Fifty steps in all since the first contact, by which time the run is over and the timer is
    // idle again.
    Steps(40);
    EXPECT_EQ(item.GenieParticleTimer(), 0);
    // An egg still breaks.
    ItemFollow& egg = Loose("egg", {50.0f, 5000.0f});
    egg.OnHazardContact(spikes);
    // The same spikes with the feature still on: the protection covers keys and leaves eggs as
    // they were.
    EXPECT_EQ(egg.GetAnimation(), "break");
}

TEST_F(ItemFollowBreakTest, ALooseItemGlowsAfterThirtyStepsUpToItsCap)
{
    ItemFollow& item = Loose("key_metal", {0.0f, 5000.0f});
    if (auto* body = item.GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
    ASSERT_NE(item.m_GlowObj, nullptr);
    // The first check is at step 25, the second at 45, on either side of the thirty-step wait. By
    // step 75 the fade-in has reached its cap of 80 out of 255.
    Steps(25);
    EXPECT_FALSE(item.m_GlowObj->ActiveSelf());
    Steps(20);
    EXPECT_TRUE(item.m_GlowObj->ActiveSelf());
    Steps(30);
    const float alpha = item.m_GlowObj->GetComponent<engine::SpriteRenderer>()->GetColor().a;
    EXPECT_FLOAT_EQ(alpha, 80.0f / 255.0f);
    item.SetItemToBreak();
    Steps(1);
    // A pending break turns the glow off on the next step, before the item has broken.
    EXPECT_FALSE(item.m_GlowObj->ActiveSelf());
}

TEST_F(ItemFollowBreakTest, TheShopLiftsEveryPictureOntoEffectsAndPutsItBack)
{
    ItemFollow& item = Loose("key_metal", {0.0f, 5000.0f});
    engine::SpriteRenderer* sr = item.m_SpriteObject->GetComponent<engine::SpriteRenderer>();
    // Read from the item and not written out, so the test holds whatever layer the sprite starts
    // on.
    const std::string before = sr->SortingLayerName();
    item.SetInShop(true);
    EXPECT_EQ(sr->SortingLayerName(), "Effects");
    item.SetInShop(false);
    EXPECT_EQ(sr->SortingLayerName(), before);
}

TEST_F(ItemFollowBreakTest, AnItemDroppedInTheMagicBagRoomComesBackToTheChain)
{
    ItemFollow& item = Loose("key_metal", {0.0f, 5000.0f});
    item.m_WasDroppedInMagicBag = true;
    item.OnPlayerLeaveMagicBag();
    // Zero means the item is a chain member again, and the inventory's list agrees. The flag is
    // cleared as well, so a second leave event finds nothing to bring back.
    EXPECT_EQ(item.m_NotAttachedTimer, 0);
    ASSERT_EQ(inv->FollowItems().size(), 1u);
    EXPECT_FALSE(item.m_WasDroppedInMagicBag);
    // One that was not dropped there stays.
    ItemFollow& other = Loose("key_wood", {0.0f, 5000.0f});
    other.OnPlayerLeaveMagicBag();
    EXPECT_EQ(other.m_NotAttachedTimer, 1);
}

TEST_F(ItemFollowBreakTest, AnItemThrownBackByTheRodCanBeTakenElevenStepsLater)
{
    ItemFollow& item = Loose("key_metal", {0.0f, 5000.0f});
    item.OnStartFishingRod();
    EXPECT_TRUE(item.AttachedToFishingRod());
    item.OnEndFishingRod();
    EXPECT_FALSE(item.AttachedToFishingRod());
    EXPECT_TRUE(item.WaitingForNoOverlapState());
    // The rod's end leaves the timer at 50 and sets a wait for no overlap, so the item is not
    // taken again in the same moment.
    EXPECT_EQ(item.m_NotAttachedTimer, 50);
    if (auto* body = item.GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
    item.m_NotAttachedTimer = 50;
    // Refused after ten steps and accepted after one more, which pins the wait to exactly eleven.
    Steps(10);
    EXPECT_FALSE(item.PickUp(false, true));
    Steps(1);
    EXPECT_TRUE(item.PickUp(false, true));
}

} // namespace

namespace {

TEST_F(ItemFollowBreakTest, GenieSparksOfAProtectedKeyRiseSlowly)
{
    savetest::FakeSession session;
    session.stage = 1;
    SaveContext::SetSession(&session);
    DifficultySettings::SetFeature(DifficultySettings::ID::KEYS_DONT_BREAK, true);
    // The template carries just the ember component, the part whose speed is checked below.
    engine::Templates::Register("t follow genie spark", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<ZirovemareEmberParticle>();
    });
    // Three variants, numbered from 0, all of the same template. Variant 0 exists so that the test
    // can show it is never handed out.
    const std::string entries =
        R"({"name": "genie spark generic", "total": 4, "expandPool": true, "variants": ["t follow genie spark", "t follow genie spark", "t follow genie spark"]})";
    const auto dir = std::filesystem::temp_directory_path() / ("follow_break_pool_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // Lives in an inner scope so that it is destroyed before its folder is removed at the end.
        pooltest::PoolScope pool(pooltest::PoolScope::Entries{entries}, world, dir);
        ItemFollow& item = Loose("key_wood", {0.0f, 5000.0f});
        if (auto* body = item.GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
        item.OnHazardContact(Hazard([](DoDamage& d) { d.m_IsSpike = true; }));
        ASSERT_EQ(item.GenieParticleTimer(), 1);
        engine::Random::InitState(145);
        engine::RandomDrawRecorder rec;
        // Thirty steps lie within the spark run, which has ended by step 50, so a chance is due in
        // nearly all of them.
        Steps(30);
        // Each step: the one-in-25 chance; a spark draws its variant 1..2, then x and y in [-11, 11].
        const auto& d = rec.Draws();
        // Checks the index first, so asking for the draw after the last one gives false and not a
        // read past the end.
        auto is = [&](size_t i, engine::DrawKind kind, double lo, double hi) {
            return i < d.size() && d[i].kind == kind && d[i].a == lo && d[i].b == hi;
        };
        int chances = 0;
        for (size_t i = 0; i < d.size(); ++i) {
            if (is(i, engine::DrawKind::RANGE_INT, 0, 25)) ++chances;
            // The range 1 to 3 excludes 3, so it yields variant 1 or 2. It must follow a chance
            // draw directly and be followed by x and y, so a complete spark is four draws.
            if (!is(i, engine::DrawKind::RANGE_INT, 1, 3)) continue;
            EXPECT_TRUE(i > 0 && is(i - 1, engine::DrawKind::RANGE_INT, 0, 25)) << i;
            EXPECT_TRUE(is(i + 1, engine::DrawKind::RANGE_FLOAT, -11, 11)) << i;
            EXPECT_TRUE(is(i + 2, engine::DrawKind::RANGE_FLOAT, -11, 11)) << i;
        }
        EXPECT_GE(chances, 25) << "one chance a step while the run lasts";
        int sparks = 0;
        for (int variant : {1, 2}) {
            // The pool keeps its objects under the entry's name with the variant number appended,
            // such as "genie spark generic1".
            for (const auto& h : pool.pool->objNames[std::string("genie spark generic") + std::to_string(variant)].objs) {
                if (!h || h->IsDestroyed()) continue;
                const auto* ember = h->GetComponent<ZirovemareEmberParticle>();
                ASSERT_NE(ember, nullptr);
                // Never handed out, or back in the pool: it waits at the speed it was handed out with.
                if (!h->ActiveSelf()) {
                    EXPECT_FLOAT_EQ(ember->m_VelY, ZirovemareEmberParticle::kDefaultVelY);
                    continue;
                }
                // A spark in use rises at 0.3, a speed set for this item and not the component's
                // default.
                EXPECT_FLOAT_EQ(ember->m_VelY, 0.3f);
                ++sparks;
            }
        }
        EXPECT_GT(sparks, 0) << "the spark run made sparks";
        EXPECT_EQ(pool.Live("genie spark generic", 0), 0) << "variants 1 and 2 only";
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

} // namespace

namespace {

TEST_F(ItemFollowBreakTest, TheShopLiftsTheSpriteAndItsListedExtrasAndRunsTheBypass)
{
    ItemFollow& item = Loose("key_metal", {0.0f, 5000.0f});
    engine::SpriteRenderer* sprite = item.m_SpriteObject->GetComponent<engine::SpriteRenderer>();
    engine::SpriteRenderer* glow = item.m_GlowObj->GetComponent<engine::SpriteRenderer>();
    // Starts on a layer of its own. Leaving the shop must restore that layer, not the one the main
    // sprite came from.
    engine::SpriteRenderer& extra = item.GetObject().CreateChild("shine").AddComponent<engine::SpriteRenderer>();
    extra.SetSortingLayerName("Foreground");
    // The list decides which further renderers are lifted. The glow is not in it and so must keep
    // its layer.
    item.m_AdditionalRenderersToChangeLayerInShop.push_back(&extra);
    const std::string glowLayer = glow->SortingLayerName();
    ASSERT_EQ(item.m_TimeScaleBypassesForShop.size(), 1u);
    TimeScaleBypass& bypass = *item.m_TimeScaleBypassesForShop.front();
    EXPECT_FALSE(bypass.IsEnabled()) << "off outside the shop";
    item.SetInShop(true);
    EXPECT_EQ(sprite->SortingLayerName(), "Effects");
    EXPECT_EQ(extra.SortingLayerName(), "Effects");
    EXPECT_EQ(glow->SortingLayerName(), glowLayer) << "an unlisted renderer stays where it is";
    EXPECT_TRUE(bypass.IsEnabled());
    // The freeze hands the item its steps through the bypass.
    const int loose = item.m_NotAttachedTimer;
    // Invoked by hand in place of a frozen frame. One call must amount to one item step, seen as
    // the loose timer going up by one.
    bypass.m_FreezeEvent.Invoke();
    EXPECT_EQ(item.m_NotAttachedTimer, loose + 1);
    item.SetInShop(false);
    EXPECT_EQ(extra.SortingLayerName(), "Foreground");
    EXPECT_FALSE(bypass.IsEnabled());
    bypass.m_FreezeEvent.Invoke();
    EXPECT_EQ(item.m_NotAttachedTimer, loose + 1) << "outside the shop the freeze moves nothing";
}

} // namespace

namespace {

TEST_F(ItemFollowBreakTest, TheRodsHookTakesALooseItemAndBreaksNothing)
{
    std::vector<engine::SpriteRenderer*> hookedSprites;
    ItemsGearLink::Pickups().hookToFishingRod = [&](engine::SceneObject&, engine::SceneObject&, IHookableToFishingRod& hookable,
                                                    engine::SpriteRenderer* sprite) {
        hookedSprites.push_back(sprite);
        // The item counts as being on the line once it gets this call. Without it the second
        // contact below would hook it again.
        hookable.OnStartFishingRod();
        return true;
    };
    // A hook that is also a spike: the rod wins.
    ItemFollow& item = Loose("key_wood", {0.0f, 5000.0f});
    engine::SceneObject& hook = Hazard([](DoDamage& d) {
        d.m_IsFishingRodHook = true;
        d.m_IsSpike = true;
    });
    item.OnHazardContact(hook);
    ASSERT_EQ(hookedSprites.size(), 1u);
    EXPECT_EQ(hookedSprites.front(), item.m_SpriteObject->GetComponent<engine::SpriteRenderer>());
    EXPECT_TRUE(item.AttachedToFishingRod());
    EXPECT_NE(item.GetAnimation(), "break");
    item.OnHazardContact(hook);
    EXPECT_EQ(hookedSprites.size(), 1u) << "an item on the line is not hooked twice";
    ItemsGearLink::Pickups().hookToFishingRod = nullptr;
}

} // namespace

namespace {

TEST_F(ItemFollowBreakTest, EnabledItemsHearTheMagicBagEventAndTheMinigamesRequest)
{
    // Three items separate the conditions: enabled and dropped in the bag, enabled but not dropped
    // there, and dropped there but disabled. Only the first may return to the chain.
    ItemFollow& inBag = Loose("key_metal", {0.0f, 5000.0f});
    inBag.m_WasDroppedInMagicBag = true;
    ItemFollow& elsewhere = Loose("key_wood", {40.0f, 5000.0f});
    ItemFollow& off = Loose("key_glass", {80.0f, 5000.0f});
    off.m_WasDroppedInMagicBag = true;
    off.GetObject().SetActive(false);
    for (ItemFollow* f : {&inBag, &elsewhere}) {
        if (auto* body = f->GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
    }
    const std::vector<ItemFollow*> loose = ItemFollow::UncollectedFollowItemsToDisable();
    // Counted and not merely searched for, so an item registered twice would fail.
    EXPECT_EQ(std::count(loose.begin(), loose.end(), &inBag), 1);
    EXPECT_EQ(std::count(loose.begin(), loose.end(), &elsewhere), 1);
    EXPECT_EQ(std::count(loose.begin(), loose.end(), &off), 0) << "a disabled item is not asked";
    ItemFollow::PlayerLeftMagicBag();
    EXPECT_EQ(inBag.m_NotAttachedTimer, 0) << "back in the chain";
    EXPECT_GE(elsewhere.m_NotAttachedTimer, 1);
    EXPECT_GE(off.m_NotAttachedTimer, 1);
    // The flag is still set, which shows that the event did not reach the disabled item at all.
    EXPECT_TRUE(off.m_WasDroppedInMagicBag);
    const std::vector<ItemFollow*> after = ItemFollow::UncollectedFollowItemsToDisable();
    EXPECT_EQ(std::count(after.begin(), after.end(), &inBag), 0) << "a chain member is not loose";
    engine::Handle<engine::SceneObject> gone(&elsewhere.GetObject());
    engine::Destroy(&elsewhere.GetObject());
    Steps(1);
    const std::vector<ItemFollow*> last = ItemFollow::UncollectedFollowItemsToDisable();
    // All three are out for different reasons: one is in the chain, one is disabled and one is
    // destroyed.
    EXPECT_EQ(last.size(), 0u) << "a destroyed item leaves the registry";
}

TEST_F(ItemFollowBreakTest, TheScrapBossCanHideTheChain)
{
    ItemFollow& item = Loose("key_metal", {0.0f, 5000.0f});
    // With no hook installed the answer is false, so the chain stays visible by default.
    EXPECT_FALSE(item.ShouldHideWhenPlayerIsDeactivated());
    bool hide = true;
    // The hook is asked anew at each call, so changing the local flips the answer. It refers to
    // that local and therefore has to be emptied before the test ends.
    FollowLinks::Get().scrapBossHidesFollowItems = [&hide] { return hide; };
    EXPECT_TRUE(item.ShouldHideWhenPlayerIsDeactivated());
    hide = false;
    EXPECT_FALSE(item.ShouldHideWhenPlayerIsDeactivated());
    FollowLinks::Get().scrapBossHidesFollowItems = nullptr;
}

} // namespace
