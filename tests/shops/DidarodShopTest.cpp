#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopsTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/OverworldEvents.hpp"
#include "save/SaveManager.hpp"
#include "shops/DidarodShop.hpp"
#include "shops/ShopTemplates.hpp"
#include "shops/ShopsWiring.hpp"
#include "hub/HubVendorLinks.hpp"
#include "stage/StageController.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {

class DidarodShopTest : public shopstest::ShopsTest {
protected:
    DidarodShopTest()
    {
        SaveManager::SetString(DidarodShop::FREE_BUFF, "");
        SaveManager::SetInt(DidarodShop::HAS_SEEN_DIDAROD_ENTER, 0);
        SaveManager::SetInt(OverworldEvents::kTotalRunsKey, 1);
        ShopTemplates::RegisterTemplates();
    }
    ~DidarodShopTest() override
    {
        SaveManager::SetString(DidarodShop::FREE_BUFF, "");
        SaveManager::SetInt(DidarodShop::HAS_SEEN_DIDAROD_ENTER, 0);
        SaveManager::SetInt(OverworldEvents::kTotalRunsKey, 0);
    }
    // The shipped wagon, set up as the hub does.
    DidarodShop& Wagon()
    {
        engine::SceneObject& root = engine::Templates::Instantiate(std::string(DidarodShop::kTemplateName), {});
        DidarodShop* wagon = root.GetComponent<DidarodShop>();
        EXPECT_NE(wagon, nullptr);
        wagon->Init();
        return *wagon;
    }
    static bool Active(const engine::Handle<engine::SceneObject>& h) { return h.Get() && h.Get()->ActiveSelf(); }
};

// The wagon's presence by progress: none before a first run, waiting to roll in after it, standing once seen.
TEST_F(DidarodShopTest, TheWagonsStateFollowsTheHubsProgress)
{
    struct Case {
        const char* what;
        int totalRuns, seenEnter;
        bool present, waiting;
    };
    const Case cases[] = {
        {"no run yet: absent", 0, 0, false, false},
        {"after a first run: absent, waiting for the hero", 1, 0, false, true},
        {"seen entering before: present", 3, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveManager::SetInt(OverworldEvents::kTotalRunsKey, c.totalRuns);
        SaveManager::SetInt(DidarodShop::HAS_SEEN_DIDAROD_ENTER, c.seenEnter);
        DidarodShop& wagon = Wagon();
        EXPECT_EQ(Active(wagon.m_Wagon), c.present);
        EXPECT_EQ(Active(wagon.m_Didarod), c.present);
        EXPECT_EQ(Active(wagon.m_Beetle), c.present);
        ASSERT_NE(wagon.m_InfoBubble.Get(), nullptr);
        EXPECT_EQ(wagon.m_InfoBubble.Get()->GetObject().ActiveSelf(), c.present);
        EXPECT_EQ(wagon.IsWaitingToEnter(), c.waiting);
    }
}

// The entry takes 380 steps of presence in the left part: it holds while the hero is elsewhere or the
// camera pans, and the "seen" flag is written the step the wagon passes -260.
TEST_F(DidarodShopTest, TheEntryTakes380StepsInTheLeftPartAndIsSeenPastMinus260)
{
    DidarodShop& wagon = Wagon();
    wagon.WaitForEnterSceneStep();
    EXPECT_FALSE(wagon.IsMoving()) << "the hero is not in the left part yet";
    fake.levelName = std::string(DidarodShop::kLevelLeft);
    fake.panning = true;
    wagon.WaitForEnterSceneStep();
    EXPECT_FALSE(wagon.IsMoving()) << "the camera pans";
    fake.panning = false;
    wagon.WaitForEnterSceneStep();
    ASSERT_TRUE(wagon.IsMoving());
    EXPECT_FLOAT_EQ(wagon.WagonX(), DidarodShop::kEntryStartX);
    EXPECT_TRUE(Active(wagon.m_Wagon));
    EXPECT_FALSE(Active(wagon.m_Didarod));

    int steps = 0, seenAt = -1;
    auto step = [&] {
        wagon.MoveStep();
        if (fake.levelName == DidarodShop::kLevelLeft && !fake.panning) ++steps;
        if (seenAt < 0 && SaveManager::GetInt(DidarodShop::HAS_SEEN_DIDAROD_ENTER) == 1) seenAt = steps;
    };
    for (int i = 0; i < 100; ++i) step();
    // The hero leaves for the shop and the camera pans back: the wagon waits.
    const float before = wagon.WagonX();
    fake.levelName = "lvl_shop";
    for (int i = 0; i < 50; ++i) step();
    fake.levelName = std::string(DidarodShop::kLevelLeft);
    fake.panning = true;
    for (int i = 0; i < 50; ++i) step();
    EXPECT_FLOAT_EQ(wagon.WagonX(), before);
    fake.panning = false;
    while (wagon.IsMoving() && steps < 1000) step();
    EXPECT_EQ(steps, 380);
    EXPECT_EQ(seenAt, 191) << "first past -260 at x -259";
    EXPECT_FLOAT_EQ(wagon.WagonX(), DidarodShop::kEntryRestX);
    EXPECT_EQ(wagon.m_Anim->GetCurrentAnimation(), "stop");
    // The counter of the beetle's steps is never advanced: the step sound stays at its quietest.
    EXPECT_FLOAT_EQ(wagon.BeetleStepVolume(), 0.15f);

    // A hero who left mid-entry finds the wagon standing on his next hub visit.
    SaveManager::SetInt(DidarodShop::HAS_SEEN_DIDAROD_ENTER, 0);
    DidarodShop& next = Wagon();
    EXPECT_FALSE(Active(next.m_Wagon));
    fake.levelName = std::string(DidarodShop::kLevelLeft);
    next.WaitForEnterSceneStep();
    for (int i = 0; i < 191; ++i) next.MoveStep();
    fake.levelName = "lvl_overworld_pit";
    DidarodShop& after = Wagon();
    EXPECT_TRUE(Active(after.m_Wagon));
    EXPECT_FALSE(after.IsWaitingToEnter());
}

// The genie's free buff: scheduled, the first offer the wagon builds gives it to one shown item and
// saves its ID; a second program run (a new screen and a new wagon over the same save) shows that
// same item free; buying it empties the key and the sparkles stop.
TEST_F(DidarodShopTest, TheFreeBuffStaysOnOneItemAcrossProgramRunsUntilBought)
{
    const std::vector<std::string> catalogue = {"HORSESHOE", "GOLD_MAGNET", "IRON_BOOTS", "SPEED_BOOTS"};
    EXPECT_EQ(DidarodShop::AssignScheduledFreeBuff({Def("HORSESHOE")}), "") << "nothing scheduled";
    SaveManager::SetString(DidarodShop::FREE_BUFF, DidarodShop::SCHEDULED);
    EXPECT_TRUE(DidarodShop::FreeItemIsScheduled());
    EXPECT_TRUE(DidarodShop::HasFreeItemBeenScheduledOrAssigned());
    EXPECT_EQ(DidarodShop::AssignScheduledFreeBuff({}), "") << "nothing shown";
    EXPECT_TRUE(DidarodShop::FreeItemIsScheduled());

    std::string freeId;
    for (int programRun = 0; programRun < 2; ++programRun) {
        SCOPED_TRACE(programRun);
        Screen().Reset();
        engine::Random::InitState(11 + programRun);
        InGameShop& shop = MakeVendor(InGameShop::SHOP_TYPE::DIDAROD_OVERWORLD, catalogue, true);
        shop.m_TotalItemsForSale = 4;
        Screen().BuildOrRestoreOffer(shop);
        if (programRun == 0) freeId = DidarodShop::GetFreeItemId();
        EXPECT_NE(freeId, DidarodShop::SCHEDULED);
        EXPECT_EQ(DidarodShop::GetFreeItemId(), freeId);
        int free = 0;
        for (int i = 0; i < Screen().TileCount(); ++i) {
            const UpgradeItem& tile = Screen().TileItem(i);
            if (tile.m_ID == freeId) EXPECT_EQ(tile.m_Price, 0);
            else EXPECT_GT(tile.m_Price, 0) << tile.m_ID;
            free += tile.m_Price == 0;
        }
        EXPECT_EQ(free, 1);
        DidarodShop& wagon = Wagon();
        EXPECT_TRUE(wagon.ShouldOfferFreeBuff);
    }
    EXPECT_GE(fake.saves, 1) << "the assignment is saved at once";

    // Bought: the key empties and the wagon stops offering it.
    int tile = -1;
    for (int i = 0; i < Screen().TileCount(); ++i)
        if (Screen().TileItem(i).m_ID == freeId) tile = i;
    ASSERT_GE(tile, 0);
    ASSERT_NE(DidarodShop::Current(), nullptr);
    SaveManager::SetInt("total gold", 0);
    ASSERT_TRUE(Screen().BuyItem(tile));
    EXPECT_EQ(DidarodShop::GetFreeItemId(), "");
    EXPECT_FALSE(DidarodShop::Current()->ShouldOfferFreeBuff);
}

// Opening faces the hero and the figure to each other; a bop on the beetle bounces the hero, a strike
// does nothing; a closed shop after a purchase bows and stays.
TEST_F(DidarodShopTest, OpeningBoppingAndClosing)
{
    SaveManager::SetInt(DidarodShop::HAS_SEEN_DIDAROD_ENTER, 1);
    DidarodShop& wagon = Wagon();
    const float wagonX = wagon.m_Wagon.Get()->Position().x;
    StageController::Stage = 0;
    fake.sounds.clear();
    struct Case {
        float heroDx;
        int faced;
        float figureScale;
    };
    for (const Case& c : {Case{30.0f, -1, 1.0f}, Case{-30.0f, 1, -1.0f}}) {
        fake.heroX = wagonX + c.heroDx;
        wagon.Open(false);
        EXPECT_EQ(fake.faced, c.faced);
        EXPECT_FLOAT_EQ(wagon.m_Didarod.Get()->LocalScale().x, c.figureScale);
    }
    EXPECT_TRUE(fake.sounds.empty()) << "no chest sound in the hub: " << (fake.sounds.empty() ? "" : fake.sounds[0]);
    wagon.OnBopBeetle(false);
    EXPECT_TRUE(fake.bounces.empty());
    wagon.OnBopBeetle(true);
    EXPECT_EQ(fake.bounces, (std::vector<float>{520.0f}));
    EXPECT_EQ(wagon.m_BeetleAnim->GetCurrentAnimation(), "bop");
    // The guild map's boot landing on the beetle: it flinches only while the wagon is enabled.
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        wagon.m_BeetleAnim->PlayAnimation("idle", true);
        wagon.SetEnabled(enabled);
        wagon.OnBootBounceOnBeetle();
        EXPECT_EQ(wagon.m_BeetleAnim->GetCurrentAnimation(), enabled ? "bop" : "idle");
    }
    wagon.Close(true);
    EXPECT_EQ(wagon.m_DidarodAnim->GetCurrentAnimation(), "bow and stay");
    wagon.m_BoxCollider->SetEnabled(false);
    wagon.Close(false);
    EXPECT_TRUE(wagon.m_BoxCollider->IsEnabled());
}

TEST_F(DidarodShopTest, SparklesShowOneFrameInFortyOrEveryFortiethStep)
{
    struct Case {
        int draw, timer;
        bool shows;
    };
    for (const Case& c : {Case{0, 7, true}, Case{5, 80, true}, Case{5, 81, false}, Case{39, 1, false}})
        EXPECT_EQ(DidarodShop::SparklesThisFrame(c.draw, c.timer), c.shows) << c.draw << " " << c.timer;
}

// The strip of small icons: each new one 18 units further left; grey-out by ID, a missing one logged.
TEST_F(DidarodShopTest, TheTopItemsStripPlacesRemovesAndGreysOutIcons)
{
    DidarodUITopItems& strip = world.CreateObject("top items").AddComponent<DidarodUITopItems>();
    strip.AddItem(nullptr, false);
    EXPECT_TRUE(strip.m_Items.empty());
    for (const char* id : {"HORSESHOE", "GOLD_MAGNET", "IRON_BOOTS"}) strip.AddItem(&Def(id), false);
    ASSERT_EQ(strip.m_Items.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(strip.m_Items[i].Get()->LocalPosition().x, -18.0f * static_cast<float>(i));
    EXPECT_TRUE(strip.ToggleItemGreyOut("GOLD_MAGNET", true));
    EXPECT_TRUE(strip.IconFor("GOLD_MAGNET")->Children()[1]->ActiveSelf());
    EXPECT_TRUE(strip.ToggleItemGreyOut("GOLD_MAGNET", false));
    EXPECT_FALSE(strip.IconFor("GOLD_MAGNET")->Children()[1]->ActiveSelf());
    strip.RemoveItem(Def("GOLD_MAGNET"));
    EXPECT_EQ(strip.m_Items.size(), 2u);
    EXPECT_EQ(strip.IconFor("GOLD_MAGNET"), nullptr);
    EXPECT_FALSE(strip.ToggleItemGreyOut("GOLD_MAGNET", true)) << "no icon: only logged";
    strip.RemoveAllItems();
    EXPECT_TRUE(strip.m_Items.empty());
    EXPECT_TRUE(strip.m_ItemsByID.empty());
}

// The roof springs a hero who comes down on it back up as fast as he landed (never below the
// floor speed), not one who rises through it, and not while its bouncy collision is off.
TEST_F(DidarodShopTest, TheRoofSpringsAFallingHeroBackUp)
{
    struct Case {
        float vy, spring;
    };
    for (const Case& c : {Case{-450.0f, 450.0f}, Case{-120.0f, DidarodShop::kRoofMinSpring}, Case{0.0f, 0.0f}, Case{200.0f, 0.0f}})
        EXPECT_FLOAT_EQ(DidarodShop::RoofSpring(c.vy), c.spring) << c.vy;
    SaveManager::SetInt(DidarodShop::HAS_SEEN_DIDAROD_ENTER, 1);
    DidarodShop& wagon = Wagon();
    ASSERT_NE(wagon.m_BouncyCollider, nullptr);
    ASSERT_NE(wagon.m_BouncyCollider->GetObject().GetComponent<DidarodWagonRoof>(), nullptr) << "the roof reports its touches";
    fake.vy = -380.0f;
    wagon.OnHeroTouchesRoof();
    EXPECT_EQ(fake.bounces, std::vector<float>{380.0f});
    fake.vy = 150.0f;
    wagon.OnHeroTouchesRoof();
    EXPECT_EQ(fake.bounces.size(), 1u) << "rising through it";
    fake.vy = -380.0f;
    wagon.SetWagonBouncyCollision(false);
    wagon.OnHeroTouchesRoof();
    EXPECT_EQ(fake.bounces.size(), 1u) << "bouncy collision off";
}

// The wagon waits for the hub's set-up, which reaches it through the vendors' link: before it the
// wagon has no state; after it, it waits to roll in.
TEST_F(DidarodShopTest, TheHubsSetUpInitialisesTheWagonThroughTheLink)
{
    ShopsWiring::Install();
    engine::SceneObject& root = engine::Templates::Instantiate(std::string(DidarodShop::kTemplateName), {});
    DidarodShop* wagon = root.GetComponent<DidarodShop>();
    ASSERT_NE(wagon, nullptr);
    StepFixed();
    EXPECT_EQ(DidarodShop::Current(), wagon);
    EXPECT_FALSE(wagon->IsWaitingToEnter()) << "no hub set-up yet";
    SaveManager::SetString(DidarodShop::FREE_BUFF, "scheduled");
    HubVendorLinks::Get().initDidarodWagon();
    EXPECT_TRUE(wagon->IsWaitingToEnter());
    EXPECT_TRUE(wagon->ShouldOfferFreeBuff);
}

} // namespace
