/*
 * Checks how familiars behave while the hero is in a shop: where each one stands, how it travels
 * there, how it idles and what is restored when it leaves. The fixture adds familiars through the
 * manager, and the tests then drive them with GetShopPos for the place, SetInShop for entering and
 * leaving, and UpdateInShop for single frames. A repositioned familiar goes from NONE through
 * MOVE_TO_POS to STAY_AT_POS. The view, the hero's position and the canvas link are shared inputs
 * to the placement, so a test sets them before it asks for a place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "gear/FamiliarLinks.hpp"
#include "gear/FlyingFamiliar.hpp"
#include "gear/FlyingFamiliarTemplates.hpp"
#include "gear/FriendlyGlubb.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"

namespace {

using ShopType = Familiar::FamiliarType;
using ShopState = Familiar::SHOP_STATE;

// A still hero at the origin with a familiar manager, a current level and a still view
// 2 x width wide around the origin.
class FamiliarShopTest : public engine::test::WorldTest {
protected:
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player* hero = nullptr;
    PlayerFamiliarManager* manager = nullptr;
    CameraController* camera = nullptr;

    // The templates are registered before the manager gets their names, and the level has its grid
    // before it becomes the stage's current level. The stage already exists here, because member
    // initialisers run before this body.
    FamiliarShopTest()
    {
        engine::Physics::Of(world);
        FlyingFamiliarTemplates::Register();
        FriendlyGlubb::RegisterTemplate();
        engine::SceneObject& levelObject = world.CreateObject("level");
        Level& level = levelObject.AddComponent<Level>();
        level.m_TileGrid = &levelObject.AddComponent<TileGrid>();
        // Level and grid point at each other, so both links are set by hand.
        level.m_TileGrid->SetLevel(&level);
        stage.m_CurrentLevel = &level;
        engine::SceneObject& heroObject = world.CreateObject("hero");
        // The hero stays inactive while its components are added, so the manager already has its
        // template names when the object is activated below.
        heroObject.SetActive(false);
        hero = &heroObject.AddComponent<Player>();
        manager = &PlayerFamiliarManager::Ensure(*hero);
        manager->m_Familiars_prefabs = {{ShopType::Grivane, std::string(FlyingFamiliarTemplates::kGrivane)},
                                        {ShopType::Fruddle, std::string(FlyingFamiliarTemplates::kFruddle)},
                                        {ShopType::Glubb, std::string(FriendlyGlubb::kTemplateName)}};
        heroObject.SetActive(true);
        // The object stays active but the Player component is switched off, so the hero remains
        // where a test puts it.
        hero->SetEnabled(false);
        stage.m_Player = hero;
        engine::SceneObject& c = world.CreateObject("Main Camera");
        c.AddComponent<engine::Camera>();
        camera = &c.AddComponent<CameraController>();
        camera->SetEnabled(false);
        SetView(400.0f, 200.0f);
    }
    // The canvas link outlives a test, and the description box test stores a lambda there that
    // refers to a local variable. Clearing it keeps a later test from calling into a dead stack
    // frame.
    ~FamiliarShopTest() override { FamiliarLinks::Canvas().shopDescriptionBoxHeight = nullptr; }

    // Both values are half extents: with a halfHeight of 100 and the camera at the origin, the
    // bottom of the view lies at y = -100.
    void SetView(float halfWidth, float halfHeight)
    {
        camera->WIDTH = halfWidth;
        camera->HEIGHT = halfHeight;
        camera->GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
    }

    // Going through the manager gives the familiar an index in the line-up, which PlacesRelativeX
    // relies on.
    Familiar& Add(ShopType type)
    {
        Familiar* f = manager->AddFamiliar(type, false, nullptr, false, false, false, 1, -1, -1);
        EXPECT_NE(f, nullptr);
        return *f;
    }

    // The places of the flyers, by their index in the line-up.
    std::vector<float> PlacesRelativeX(const std::vector<Familiar*>& flyers, engine::Vec3 shop)
    {
        // The list must hold the whole line-up, since each index is used directly as a position in
        // a vector of that size.
        std::vector<float> xs(flyers.size());
        for (Familiar* f : flyers) {
            const int i = manager->GetFlyingFamiliarIndex(*f);
            xs[static_cast<size_t>(i)] = f->GetShopPos(shop).x - hero->GetObject().Position().x;
        }
        return xs;
    }
};

TEST_F(FamiliarShopTest, SlotsAlternateBesideHeroAndVendorAndSkipTheScreenEdgeOnce)
{
    struct Case {
        const char* name;
        float halfWidth;
        std::vector<float> expected;
    };
    // The slots lie 48 apart on either side: 58 then 106 to the right, -50 then -98 to the left.
    // In the second case the right limit is 110 - 16 = 94, so 58 fits and 106 does not.
    const std::vector<Case> cases = {
        {"all on screen", 400.0f, {58.0f, -50.0f, 106.0f, -98.0f}},
        // +106 lies beyond the right edge less 16: skipped once, so -98 (off screen too) is used,
        // and the last one shifts by one slot.
        {"one edge skip", 110.0f, {58.0f, -50.0f, -98.0f, -146.0f}},
    };
    std::vector<Familiar*> flyers;
    // Grivanes and fruddles alternate to show that both kinds share one line and one numbering.
    for (int i = 0; i < 4; ++i) flyers.push_back(&Add(i % 2 ? ShopType::Fruddle : ShopType::Grivane));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetView(c.halfWidth, 200.0f);
        const std::vector<float> xs = PlacesRelativeX(flyers, {10.0f, 0.0f, 0.0f});
        // The tolerance lets a place deviate by up to 4 units from its slot, far less than the 48
        // between slots, so a wrong slot still fails.
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.expected[i], 4.0f + 1e-3f) << "slot " << i;
    }
}

TEST_F(FamiliarShopTest, TheLineStandsAboveTheDescriptionBoxOrJustBelowTheHero)
{
    Familiar& f = Add(ShopType::Grivane);
    struct Case {
        float box, expected;
    };
    SetView(400.0f, 100.0f);
    // The screen's bottom is at -100: the line is at max(-100 + box + 20, -32).
    float box = 0.0f;
    // The lambda reads box by reference, so assigning box in the loop changes the next answer
    // without setting the link again.
    FamiliarLinks::Canvas().shopDescriptionBoxHeight = [&box] { return box; };
    // With the bottom at -100 the three boxes give -80, -40 and 10. The first two are below -32
    // and are raised to it, while the last is used as it is.
    for (const Case& c : {Case{0.0f, -32.0f}, Case{40.0f, -32.0f}, Case{90.0f, 10.0f}}) {
        box = c.box;
        EXPECT_NEAR(f.GetShopPos({0.0f, 0.0f, 0.0f}).y, c.expected, 4.0f + 1e-3f) << c.box;
    }
}

TEST_F(FamiliarShopTest, EnteringTwiceKeepsTheFirstPlaceAndLeavingEndsIt)
{
    Familiar& f = Add(ShopType::Grivane);
    // This has to be a fatal check, because the lines after it index element 0.
    ASSERT_FALSE(f.m_TimeScaleBypassesInShop.empty());
    EXPECT_FALSE(f.m_TimeScaleBypassesInShop[0]->IsEnabled());
    int entered = 0, left = 0;
    f.m_OnEnterShop.Add([&] { ++entered; });
    f.m_OnLeaveShop.Add([&] { ++left; });
    f.SetInShop(true, {10.0f, 0.0f, 0.0f}, true);
    EXPECT_EQ(f.m_ShopState, ShopState::MOVE_TO_POS);
    EXPECT_TRUE(f.m_TimeScaleBypassesInShop[0]->IsEnabled());
    const engine::Vec3 place = f.m_ShopPos;
    // The second entry differs in both shop position and reposition flag, so a recomputed place or
    // a changed state would show up in the checks below.
    f.SetInShop(true, {-200.0f, 0.0f, 0.0f}, false);
    EXPECT_EQ(f.m_ShopState, ShopState::MOVE_TO_POS);
    EXPECT_EQ(f.m_ShopPos, place);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(f.m_SpriteRenderer->SortingLayerName(), "Effects");
    f.SetInShop(false, {}, false);
    EXPECT_EQ(f.m_ShopState, ShopState::NONE);
    EXPECT_EQ(left, 1);
    EXPECT_FALSE(f.m_TimeScaleBypassesInShop[0]->IsEnabled());
    EXPECT_EQ(f.m_SpriteRenderer->SortingLayerName(), Familiar::kDefaultSortingLayer);
    f.SetInShop(true, {10.0f, 0.0f, 0.0f}, false);
    EXPECT_EQ(f.m_ShopState, ShopState::STAY_AT_POS) << "without repositioning it stays where it is";
}

TEST_F(FamiliarShopTest, AFlyerMovesTwoAFrameThenBobsWhileTimeStands)
{
    Familiar& f = Add(ShopType::Grivane);
    f.GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
    f.SetInShop(true, {10.0f, 0.0f, 0.0f}, true);
    // Overriding the computed place gives a straight path of 20 units, which takes exactly ten
    // frames at 2 a frame. After nine the familiar is at x = 18 and still moving.
    f.m_ShopPos = {20.0f, 0.0f, 0.0f};
    for (int i = 1; i <= 9; ++i) {
        f.UpdateInShop();
        EXPECT_NEAR(f.GetObject().Position().x, 2.0f * static_cast<float>(i), 1e-4f);
    }
    EXPECT_EQ(f.m_ShopState, ShopState::MOVE_TO_POS);
    f.UpdateInShop();
    EXPECT_EQ(f.m_ShopState, ShopState::STAY_AT_POS);
    EXPECT_EQ(f.GetObject().Position(), f.m_ShopPos);
    // The bob: (0.15 sin(0.85 b + 0.1 t), 0.3 sin(0.05 t + b)) a frame, t the frames in the shop.
    const float b = static_cast<float>(f.m_ShopBobOffset);
    for (int i = 0; i < 5; ++i) {
        const engine::Vec3 before = f.GetObject().Position();
        f.UpdateInShop();
        // The timer is read after the update, so t is the value that the update left behind.
        const float t = static_cast<float>(f.m_ShopTimer);
        const engine::Vec3 after = f.GetObject().Position();
        EXPECT_NEAR(after.x - before.x, 0.15f * std::sin(0.85f * b + 0.1f * t), 1e-4f);
        EXPECT_NEAR(after.y - before.y, 0.3f * std::sin(0.05f * t + b), 1e-4f);
    }
    // The familiar is near x = 20 and the hero at x = 0, so facing the hero means facing left.
    EXPECT_EQ(f.GetFacing(), -1) << "repositioned, it faces the hero";
}

TEST_F(FamiliarShopTest, TheLineUpRunsOnRenderedFramesWhileTimeIsFrozen)
{
    Familiar& f = Add(ShopType::Grivane);
    StepFixed(2);
    f.SetInShop(true, {10.0f, 0.0f, 0.0f}, true);
    const engine::Vec3 start = f.GetObject().Position();
    // The freeze starts after the familiar has entered, so whatever it does in the five frames
    // below happens with the game frozen. The same key must be used to lift the freeze again.
    TimeScaleBypass::FreezeGame("shop", TimeScaleBypass::CATEGORY::ALL);
    for (int i = 0; i < 5; ++i) world.RunFrame(engine::Time::FixedDeltaTime());
    EXPECT_GT(f.m_ShopTimer, 0);
    EXPECT_NE(f.GetObject().Position(), start);
    TimeScaleBypass::UnfreezeGame("shop");
    f.SetInShop(false, {}, false);
}

TEST_F(FamiliarShopTest, ASitterIsOnlyReLayered)
{
    Familiar& f = Add(ShopType::Grivane);
    // The flag must be set before SetInShop, which then changes the sorting but leaves the state
    // at NONE. That is why UpdateInShop does not move the sitter either.
    f.m_IsSittingInShop = true;
    const engine::Vec3 at = f.GetObject().Position();
    f.SetInShop(true, {10.0f, 0.0f, 0.0f}, true);
    EXPECT_EQ(f.m_ShopState, ShopState::NONE);
    EXPECT_EQ(f.m_SpriteRenderer->SortingLayerName(), "Effects");
    EXPECT_EQ(f.m_SpriteRenderer->SortingOrder(), 19);
    f.UpdateInShop();
    EXPECT_EQ(f.GetObject().Position(), at);
    f.SetInShop(false, {}, false);
    EXPECT_EQ(f.m_SpriteRenderer->SortingLayerName(), "Default");
    EXPECT_EQ(f.m_SpriteRenderer->SortingOrder(), 12);
}

TEST_F(FamiliarShopTest, AGlubbPhasesToItsSpotOrTakesTheHerosXWhenTheSpotIsInAWall)
{
    // Standing the hero at -100 keeps its x well outside the spot's range of -24 to 23, so the two
    // outcomes cannot be confused.
    hero->GetObject().SetPosition(engine::Vec3{-100.0f, 0.0f, 0.0f});
    FriendlyGlubb& g = dynamic_cast<FriendlyGlubb&>(Add(ShopType::Glubb));
    engine::Vec3 place = g.GetShopPos({0.0f, 0.0f, 0.0f});
    EXPECT_GE(place.x, -24.0f);
    EXPECT_LE(place.x, 23.0f);
    EXPECT_FLOAT_EQ(place.y, -16.0f);
    // A wall around the vendor, down to below the spot.
    engine::SceneObject& wall = world.CreateObject("wall");
    wall.SetLayer(engine::Layers::kDefault);
    wall.SetPosition(engine::Vec3{0.0f, -16.0f, 0.0f});
    wall.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
    // Centred on (0, -16), the wall spans x from -40 to 40 and y from -46 to 14, which covers
    // every x the spot may take.
    wall.AddComponent<engine::BoxCollider>().SetSize({80.0f, 60.0f});
    StepFixed(1);
    place = g.GetShopPos({0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(place.x, -100.0f);

    g.m_HasHealthBar = false;   // its pips fade on rendered frames, which this loop does not run
    g.SetInShop(true, {0.0f, 0.0f, 0.0f}, true);
    EXPECT_TRUE(g.IsPhasing()) << "it goes in a puff";
    // The new place is left of the wall's edge at -40, so the trip can end in the open.
    g.m_ShopPos = {-90.0f, 40.0f, 0.0f};
    // The limit of 60 updates makes a glubb that never arrives fail the next check instead of
    // looping forever.
    for (int i = 0; i < 60 && g.m_ShopState == ShopState::MOVE_TO_POS; ++i) g.UpdateInShop();
    EXPECT_EQ(g.m_ShopState, ShopState::STAY_AT_POS);
    // Arrival and reappearing are separate steps: the state changes first, and one more update
    // ends the phasing.
    g.UpdateInShop();
    EXPECT_FALSE(g.IsPhasing()) << "it reappears at its place";
    EXPECT_NEAR(g.GetObject().Position().x, -90.0f, 1.0f);
}

} // namespace
