/*
 * Catches money bags and checks what they pay, how they look, where they wait and what can catch
 * them. A bag is made from its template and given a value, the fixture's level and, if wanted, the
 * plan entry it belongs to. Collect then builds the ring, and the gold reaches StageController
 * over the fixed steps that follow, so the ring is read right after Collect and the gold only
 * after stepping. The bag writes back to its plan entry through the pointer, so the entry has to
 * outlive the bag's use of it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "items/ItemsTestSupport.hpp"
#include "items/pickups/AutoGem.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/assets/SpriteAtlas.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "items/money/MoneyBag.hpp"
#include "levelgen/Level.hpp"

using itemstest::ItemsTest;
using itemstest::RecordingCanvas;

namespace {

class MoneyBagTest : public ItemsTest {
protected:
    MoneyBagTest()
    {
        engine::Physics::Of(world);
        AutoGem::RegisterTemplates();
        MoneyBag::RegisterTemplate();
        StageController::Stage = 2;
        level = &world.CreateObject("level").AddComponent<Level>();
        // With the level's corner at the origin, this size puts its centre at (160, -240): 20 × 16
        // / 2 across and 30 × 16 / 2 down, at 16 units to a tile.
        level->m_Width = 20;
        level->m_Height = 30;
        level->GetObject().SetPosition({0.0f, 0.0f, 0.0f});
    }
    MoneyBag& MakeBag(int value, MoneyBagManager::MoneyBagInfo* info = nullptr)
    {
        MoneyBag& bag = *engine::Templates::Instantiate(MoneyBag::kTemplateName).GetComponent<MoneyBag>();
        bag.Init(value, level, info);
        return bag;
    }
    // Catches the bag and lets the ring credit; returns the ring's gem values.
    // The ring's gem values; paidDirectly gets what the bag paid directly, read while it lives (a
    // paid bag goes).
    std::vector<int> CatchAndPay(MoneyBag& bag, int* paidDirectly = nullptr)
    {
        bag.Collect(&world.CreateObject("catcher"));
        std::vector<int> ring;
        for (const MoneyBag::RingGem& g : bag.Ring()) ring.push_back(g.Gem.Get()->Value());
        // The handle turns empty once the bag is destroyed, where the plain reference would
        // dangle, so it is asked again before each read.
        const engine::Handle<MoneyBag> paying(&bag);
        for (int i = 0; i < 120; ++i) {
            if (paidDirectly && paying.Get()) *paidDirectly = paying.Get()->PaidDirectly();
            StepFixed();
        }
        if (paidDirectly && paying.Get()) *paidDirectly = paying.Get()->PaidDirectly();
        return ring;
    }

    RecordingCanvas canvas;
    Inventory* inv = &MakeInventory();
    Level* level = nullptr;
};

TEST_F(MoneyBagTest, ABagPaysItsValueExactly)
{
    struct Case {
        const char* name;
        int value;
        bool regimented;
        size_t ringGems;
        int direct;   // -1: any
    };
    // The direct share of the two bags with a ring is left open because the ring's values are
    // drawn, so what remains after them can change from bag to bag.
    const Case cases[] = {
        {"10: one gem of 10", 10, false, 0, 0},
        {"16: one gem of 10 and 6 directly", 16, false, 0, 6},
        {"40: a ring of eight", 40, false, 8, -1},
        {"40 under the regimented armour: all directly", 40, true, 0, 40},
        {"1000: a ring of eight", 1000, false, 8, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageController::GoldInRun = 0;
        // Hero and inventory carry over between cases, so he is made once, and the armour is taken
        // off again for the case after the regimented one.
        if (!StageController::CurrentHero()) MakeHero();
        if (c.regimented) {
            inv->WearArmour(inv->GetItemByID("ARMOUR_REGIMENTED_ARMOUR"), false, false);
        } else {
            inv->UnequipArmour(true);
        }
        MoneyBag& bag = MakeBag(c.value);
        engine::Handle<MoneyBag> handle(&bag);
        int paidDirectly = -1;
        const std::vector<int> ring = CatchAndPay(bag, &paidDirectly);
        EXPECT_EQ(StageController::GoldInRun, c.value);
        EXPECT_EQ(ring.size(), c.ringGems);
        if (c.direct >= 0) { EXPECT_EQ(paidDirectly, c.direct); }
        // Holds when the bag is gone, switched off or has an empty ring; only a live, active bag
        // still holding ring gems fails it.
        EXPECT_FALSE(handle.Get() && handle.Get()->GetObject().ActiveSelf() && !handle.Get()->Ring().empty());
        StepFixed();
    }
}

TEST_F(MoneyBagTest, RingGemsKeepToTheBagsDenomination)
{
    struct Case {
        int value;
        std::set<int> allowed;
    };
    const Case cases[] = {
        {40, {1, 2}},
        {1000, {1, 5, 10, 50, 51}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::set<int> seen;
        // Twelve bags of eight gems give 96 drawn values, enough to expect at least two different
        // ones. Eight gems of 2 make at most 16 of a bag of 40, and eight of 51 at most 408 of a
        // bag of 1000, so the rest has to be paid outside the ring.
        for (int bagIndex = 0; bagIndex < 12; ++bagIndex) {
            MoneyBag& bag = MakeBag(c.value);
            bag.Collect(&world.CreateObject("catcher"));
            for (const MoneyBag::RingGem& g : bag.Ring()) seen.insert(g.Gem.Get()->Value());
            StepFixed(120);
        }
        for (int v : seen) EXPECT_TRUE(c.allowed.count(v)) << v;
        EXPECT_GE(seen.size(), 2u);
    }
}

TEST_F(MoneyBagTest, SizeFollowsThePlannedValueAndAGenieBagPaysTenfold)
{
    struct Case {
        int value;
        bool genie;
        const char* size;
        float ring;
        int pays;
    };
    // The values sit on the edges of the sizes: 50 is still small and 51 already medium. The genie
    // bag is planned at 60 and pays 600 yet stays medium, because the size goes by the planned
    // value; 600 would make it big.
    const Case cases[] = {
        {50, false, "small", 16.0f, 50},
        {51, false, "medium", 24.0f, 51},
        {101, false, "big", 24.0f, 101},
        {60, true, "medium", 24.0f, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        StageController::GoldInRun = 0;
        MoneyBagManager::MoneyBagInfo info(c.value, 0, 0.5f, c.genie);
        MoneyBag& bag = MakeBag(c.value, &info);
        EXPECT_EQ(bag.SizeAnimation(), c.size);
        EXPECT_FLOAT_EQ(bag.CircleGemRadius(), c.ring);
        EXPECT_EQ(info.m_Value, c.pays);
        const engine::Handle<MoneyBag> caught(&bag);
        CatchAndPay(bag);
        EXPECT_EQ(StageController::GoldInRun, c.pays);
        EXPECT_TRUE(info.m_Collected);
        // A caught bag is not caught twice (asked only while it still lives).
        if (MoneyBag* again = caught.Get()) again->Collect(&world.CreateObject("again"));
        StepFixed(120);
        EXPECT_EQ(StageController::GoldInRun, c.pays);
    }
}

TEST_F(MoneyBagTest, BagsWaitBeyondTheSideTheyDriftFromAndShareALevelByValue)
{
    MoneyBag& one = MakeBag(30);
    const engine::Vec3 c = one.GetLevelCenter();
    EXPECT_FLOAT_EQ(c.x, 160.0f);
    EXPECT_FLOAT_EQ(c.y, -240.0f);
    // 160 is half the level's width, so the bag starts m_SpawnDistanceFromLevelEdge beyond an
    // edge: at direction 1 that is left of x = 0, at -1 right of x = 320.
    EXPECT_FLOAT_EQ(one.GetObject().Position().x, 160.0f - static_cast<float>(one.Direction()) * (one.m_SpawnDistanceFromLevelEdge + 160.0f));
    EXPECT_FLOAT_EQ(one.GetObject().Position().y, -240.0f);
    // Two bags: a = (30 × 8 − 32), the first at −a / 2, the second at 0.
    const float a = 30.0f * 8.0f - 32.0f;
    MoneyBag& two = MakeBag(10);
    // a is 208, so index 0 lands at -240 - 104 = -344 and index 1 stays at the centre, -240. The
    // indices are given by hand here, the smaller bag taking 0.
    one.SetPositionWithinLevel(2, 1);
    two.SetPositionWithinLevel(2, 0);
    EXPECT_FLOAT_EQ(two.GetObject().Position().y, -240.0f - a / 2.0f);
    EXPECT_FLOAT_EQ(one.GetObject().Position().y, -240.0f);
}

} // namespace

namespace {

// The hero's tagged body catches a bag by touch; whatever else he carries does not.
TEST_F(MoneyBagTest, OnlyTheHerosTaggedBodyCatchesABag)
{
    Player& hero = MakeHero({500.0f, 0.0f});
    // The hero's body is taken out of the simulation so that the direct OnTriggerEnter call below
    // decides the catch, not a touch that arises while stepping.
    hero.GetObject().GetComponent<engine::Rigidbody>()->SetSimulated(false);
    engine::SceneObject& tool = hero.GetObject().CreateChild("held tool");
    engine::BoxCollider& toolBox = tool.AddComponent<engine::BoxCollider>();
    engine::Collider* body = hero.GetObject().FindChild("colliders")->FindChild("normal")->GetComponent<engine::Collider>();
    ASSERT_NE(body, nullptr);
    struct Case {
        const char* name;
        engine::Collider* collider;
        bool caught;
    };
    for (const Case& c : {Case{"the body", body, true}, Case{"a tool under the hero", &toolBox, false}}) {
        SCOPED_TRACE(c.name);
        MoneyBag& bag = MakeBag(10);
        StepFixed();
        bag.OnTriggerEnter(*c.collider);
        EXPECT_EQ(bag.Caught(), c.caught);
        engine::Destroy(&bag.GetObject());
        StepFixed();
    }
}

} // namespace

namespace {

TEST_F(MoneyBagTest, ACaughtBagDrawsItsRingThenFourSparkleOffsets)
{
    struct Case {
        int value;
        int ringDraws;
    };
    for (const Case& c : {Case{10, 0}, Case{1000, 8}}) {
        SCOPED_TRACE(c.value);
        if (!StageController::CurrentHero()) MakeHero();
        MoneyBag& bag = MakeBag(c.value);
        // Started after the bag is made, so draws made while setting it up are not counted.
        engine::RandomDrawRecorder draws;
        bag.Collect(&world.CreateObject("catcher"));
        const std::vector<engine::DrawRecord>& d = draws.Draws();
        // Four sparkle offsets take two draws each, hence the 8: a bag of 10 makes 0 + 8 draws,
        // one of 1000 makes 8 + 8 = 16.
        ASSERT_EQ(draws.Count(), c.ringDraws + 8);
        for (int i = 0; i < c.ringDraws; ++i) {
            EXPECT_EQ(d[static_cast<size_t>(i)].a, 0.0);
            EXPECT_EQ(d[static_cast<size_t>(i)].b, 5.0) << "a ring gem's value";
        }
        for (size_t i = static_cast<size_t>(c.ringDraws); i < d.size(); ++i) {
            EXPECT_EQ(d[i].kind, engine::DrawKind::RANGE_INT);
            EXPECT_EQ(d[i].a, -16.0);
            EXPECT_EQ(d[i].b, 16.0);
        }
        StepFixed(120);
    }
}

} // namespace

// Each size plays its own animation, a bigger bag for more gold; the three pictures side by side are
// kept beside the test binary for a look.
TEST_F(MoneyBagTest, EachSizeShowsItsOwnPicture)
{
    const struct {
        int value;
        const char* size;
    } kCases[] = {{20, "small"}, {60, "medium"}, {150, "big"}};
    std::vector<engine::Image> shown;
    float lastWidth = 0.0f;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.size);
        MoneyBag& bag = MakeBag(c.value);
        StepFixed();
        engine::SceneObject* picture = bag.GetObject().FindChild("picture");
        ASSERT_NE(picture, nullptr);
        Animated* anim = picture->GetComponent<Animated>();
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->GetCurrentAnimation(), c.size);
        const engine::SpritePtr sprite = picture->GetComponent<engine::SpriteRenderer>()->GetSprite();
        ASSERT_NE(sprite, nullptr);
        // Widths must grow strictly from one size to the next, so two sizes sharing a picture
        // would fail here even if their animation names differ.
        EXPECT_GT(sprite->Size().x, lastWidth);
        lastWidth = sprite->Size().x;
        shown.push_back(engine::RegionImage(*sprite));
    }
    engine::Image strip;
    strip.width = 0;
    for (const engine::Image& i : shown) strip.width += i.width + 4, strip.height = std::max(strip.height, i.height);
    strip.rgba.assign(static_cast<size_t>(strip.width) * strip.height * 4, 0);
    int x = 0;
    for (const engine::Image& i : shown) {
        // Shorter pictures are shifted by the height difference, so all three end on the strip's
        // last row. Pixels that are not written keep the zero alpha of the fill, which leaves the
        // gaps transparent.
        for (int py = 0; py < i.height; ++py)
            for (int px = 0; px < i.width; ++px) strip.SetPixel(x + px, strip.height - i.height + py, i.PixelAt(px, py));
        x += i.width + 4;
    }
    EXPECT_TRUE(engine::ImageIo::WritePng("money_bag_sizes.png", strip));
}
