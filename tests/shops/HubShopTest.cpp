#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

#include "ShopsTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/Overworld.hpp"
#include "shops/InGameShop.hpp"
#include "shops/Shop.hpp"
#include "shops/ShopBell.hpp"
#include "shops/ShopTemplates.hpp"
#include "shops/Vurezuvar.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/popups/InfoBubble.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"
#include "foundation/effects/scenery/FireFly.hpp"
#include "hub/HubVendorLinks.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "save/SaveManager.hpp"
#include "items/blueprints/BlueprintManager.hpp"
#include "shops/ArmourShop.hpp"
#include "player/input/PlayerInput.hpp"
#include "shops/ShopsWiring.hpp"
#include "shops/PixieMinigameLink.hpp"

namespace {

class HubShopTest : public shopstest::ShopsTest {
protected:
    HubShopTest()
    {
        Quests::QuestCatalogue::Init();
        GuildEntry().Reset();
        Overworld::WillPlayNPCFireplaceAnimation = false;
        ShopTemplates::RegisterTemplates();
        engine::SceneObject& root = engine::Templates::Instantiate(std::string(Shop::kTemplateName), {});
        shop = root.GetComponent<Shop>();
        EXPECT_NE(shop, nullptr);
        bell = shop->m_Bell;
        keeper = shop->m_Vurezuvar;
    }
    ~HubShopTest() override
    {
        GuildEntry().Reset();
        InfoBubbleLinks::Get().minigameRunning = nullptr;
    }
    static Quests::Quest& GuildEntry() { return Quests::QuestCatalogue::GetQuest(Quests::QuestId::GUILD_ENTRY); }
    // The hero at a point of the building's own space.
    void HeroAt(float x, float y)
    {
        const engine::Vec3 at = shop->GetObject().Position();
        fake.heroPos = {at.x + shop->m_SpaceOrigin.x + x, at.y + shop->m_SpaceOrigin.y + y};
    }
    float FacadeAlpha(int layer) const
    {
        const engine::SpriteRenderer* r = shop->m_ShopFrontLayers[static_cast<size_t>(layer)].Get();
        return r->GetObject().ActiveSelf() ? r->GetColor().a : -1.0f;
    }
    // Steps an animator until its clip changes or the steps run out; the clip it ends on.
    static std::string StepUntilChange(Animated& anim, int maxSteps = 200)
    {
        const std::string start = anim.GetCurrentAnimation();
        for (int i = 0; i < maxSteps && anim.GetCurrentAnimation() == start; ++i) anim.FixedUpdateStep(0.02f);
        return anim.GetCurrentAnimation();
    }
    Shop* shop = nullptr;
    ShopBell* bell = nullptr;
    Vurezuvar* keeper = nullptr;
};

// The door opens once the hero is past x 646 low in the building; it shuts when he walks back left
// of 646, or 35 units further per follow item trailing a hero who faces left.
TEST_F(HubShopTest, TheDoorOpensAndShutsAtItsThresholds)
{
    struct Case {
        const char* what;
        bool facingRight;
        int followItems;
        float stillOpenAt, shutAt;
    };
    const Case cases[] = {
        {"facing right", true, 3, 646.5f, 645.5f},
        {"facing left, no follow items", false, 0, 646.5f, 645.5f},
        {"facing left, three follow items: 105 further", false, 3, 541.5f, 540.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeroAt(647.0f, -140.0f);
        shop->Step();
        EXPECT_TRUE(shop->m_DoorIsClosed) << "too high for the door";
        HeroAt(647.0f, -160.0f);
        shop->Step();
        ASSERT_FALSE(shop->m_DoorIsClosed);
        EXPECT_FALSE(shop->m_DoorClosed.Get()->ActiveSelf());
        EXPECT_TRUE(shop->m_DoorOpen.Get()->ActiveSelf());
        fake.heroRight = c.facingRight;
        fake.followItems = c.followItems;
        HeroAt(c.stillOpenAt, -160.0f);
        shop->Step();
        EXPECT_FALSE(shop->m_DoorIsClosed);
        HeroAt(c.shutAt, -160.0f);
        shop->Step();
        EXPECT_TRUE(shop->m_DoorIsClosed);
        for (int i = 0; i < 40; ++i) shop->Step();   // the facade back
    }
}

// Opening: the facade holds 14 steps, then goes 0.22 a step (layer 0 gone at 1, all gone at 0);
// shutting: it holds 20 steps, then comes back the same way to fully opaque.
TEST_F(HubShopTest, TheFacadeFadesOutAndBackInItsSteps)
{
    HeroAt(700.0f, -160.0f);
    shop->Step();
    ASSERT_FALSE(shop->m_DoorIsClosed);
    std::vector<float> opacity;
    for (int i = 0; i < 12; ++i) {
        shop->Step();
        opacity.push_back(shop->m_Opacity);
    }
    EXPECT_FLOAT_EQ(opacity[11], 2.0f) << "held 14 steps in all";   // 13 steps since the timer started at 1
    for (int i = 0; i < 12; ++i) shop->Step();
    EXPECT_LE(shop->m_Opacity, 0.0f);
    EXPECT_EQ(shop->m_FadeOutTimer, 0);
    EXPECT_LT(FacadeAlpha(0), 0.0f) << "the front layer is off";
    EXPECT_FLOAT_EQ(FacadeAlpha(1), 0.0f);

    HeroAt(600.0f, -160.0f);
    shop->Step();
    ASSERT_TRUE(shop->m_DoorIsClosed);
    EXPECT_FLOAT_EQ(shop->m_Opacity, 0.0f);
    int steps = 1;
    while (shop->m_FadeInTimer > 0 && steps < 100) {
        shop->Step();
        ++steps;
        if (steps < 20) {
            EXPECT_FLOAT_EQ(shop->m_Opacity, 0.0f) << steps;
        }
    }
    EXPECT_EQ(steps, 29) << "the shutting step and 18 more held, then ten rises of 0.22";
    EXPECT_FLOAT_EQ(FacadeAlpha(0), 1.0f);
    EXPECT_FLOAT_EQ(FacadeAlpha(1), 1.0f);
}

// The glow's table: each value held 3 steps, the cycle 84 steps, brighter through a shut door.
TEST_F(HubShopTest, TheGlowFlickersInAnEightyFourStepCycle)
{
    std::vector<float> shut;
    for (int i = 0; i < 2 * Shop::kGlowCycle; ++i) {
        shut.push_back(shop->GlowAlpha());
        shop->Step();
    }
    for (int i = 0; i < Shop::kGlowCycle; ++i) EXPECT_FLOAT_EQ(shut[static_cast<size_t>(i)], shut[static_cast<size_t>(i + Shop::kGlowCycle)]) << i;
    EXPECT_FLOAT_EQ(shut[0], 0.5f / 15.0f);
    EXPECT_FLOAT_EQ(shut[2], 0.5f / 15.0f);
    EXPECT_FLOAT_EQ(shut[3], 1.0f / 15.0f);
    EXPECT_FLOAT_EQ(shut[13 * 3], 7.0f / 15.0f);
    EXPECT_FLOAT_EQ(shut[83], 0.0f);
    shop->OpenDoor();
    shop->m_OrangeIndex = 13 * 3;
    EXPECT_FLOAT_EQ(shop->GlowAlpha(), 7.0f / 70.0f);
}

// Talking to the fireplace by the guild-entry quest's state: the dialogue given, and what closing it does.
TEST_F(HubShopTest, FireplaceTalkFollowsTheGuildEntryQuest)
{
    struct Case {
        const char* what;
        int stage;   // -1 not started, 99 complete
        const char* dialogue;
        bool startedAfter, completeAfter, passageOpens;
    };
    const Case cases[] = {
        {"not started: the start, which starts the quest", -1, "GUILD_ENTRY_FIREPLACE_START_1", true, false, false},
        {"stage 0: its line, nothing else", 0, "GUILD_ENTRY_FIREPLACE_STAGE_0_1", true, false, false},
        {"stage 10: its line, then complete and the passage", 10, "GUILD_ENTRY_FIREPLACE_STAGE_10_1", true, true, true},
        {"complete: no dialogue, straight into the passage", 99, nullptr, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuildEntry().Reset();
        if (c.stage == 99) GuildEntry().Complete();
        else if (c.stage >= 0) GuildEntry().SetStage(c.stage);
        fake.dialogues.clear();
        fake.locks.clear();
        shop->OnInteractFireplace();
        if (c.dialogue) {
            ASSERT_EQ(fake.dialogues.size(), 1u);
            EXPECT_EQ(fake.dialogues[0], c.dialogue);
            EXPECT_EQ(fake.locks, (std::vector<std::string>{"shop fireplace on"}));
            EXPECT_FALSE(shop->IsWalkingIn()) << "nothing before the box closes";
            fake.closeDialogue();
            EXPECT_EQ(fake.locks.back(), "shop fireplace off");
        } else {
            EXPECT_TRUE(fake.dialogues.empty());
        }
        EXPECT_EQ(GuildEntry().HasStarted(), c.startedAfter);
        EXPECT_EQ(GuildEntry().IsComplete(), c.completeAfter);
        EXPECT_EQ(shop->IsWalkingIn(), c.passageOpens);
        if (shop->IsWalkingIn()) shop->SwipeToGuild();
    }
}

// While its dialogue runs the fireplace talks on its own lines and stops on anyone else's; once the
// box has closed a speaker change no longer reaches it.
TEST_F(HubShopTest, TheFireplaceTalksOnlyOnItsOwnLines)
{
    using ID = CharacterCatalogue::CHARACTER_ID;
    shop->OnInteractFireplace();
    ASSERT_TRUE(shop->isListeningForFireplaceDialogue);
    DialogueBox::OnChangeSpeakerEvent().Invoke(ID::FIREPLACE);
    EXPECT_TRUE(shop->isFireplaceTalking);
    EXPECT_EQ(shop->m_FireplaceAnim->GetCurrentAnimation(), "talking");
    DialogueBox::OnChangeSpeakerEvent().Invoke(ID::DELVAR);
    EXPECT_FALSE(shop->isFireplaceTalking);
    fake.closeDialogue();
    DialogueBox::OnChangeSpeakerEvent().Invoke(ID::FIREPLACE);
    EXPECT_FALSE(shop->isFireplaceTalking);
}

// The walk into the fireplace: to its x - 25, a wait for the opening fire, on to x + 8, into "qz out"
// whose frame 19 swipes to the guild. A skip swipes at once and ends the walk; a second swipe request
// while one runs does nothing.
TEST_F(HubShopTest, ThePassageWalkAndItsSkip)
{
    const float fireX = shop->m_FireplaceAnim->GetObject().Position().x;
    auto walk = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            shop->Step();
            shop->m_FireplaceAnim->FixedUpdateStep(0.02f);
            fake.heroPos.x += 1.5f * static_cast<float>(fake.autoWalk);
        }
    };
    fake.heroPos = {fireX - 80.0f, shop->GetObject().Position().y};
    shop->ActivateFirePlaceSecret();
    EXPECT_EQ(shop->m_FireplaceAnim->GetCurrentAnimation(), "fire out");
    EXPECT_EQ(fake.inputOff, 1);
    walk(60);
    EXPECT_NEAR(fake.heroPos.x, fireX - 25.0f, 3.0f);
    EXPECT_EQ(fake.faced, 1) << "faces right on arrival";
    walk(200);
    EXPECT_TRUE(shop->m_FireplaceFront.Get()->ActiveSelf());
    EXPECT_NEAR(fake.heroPos.x, fireX + 8.0f, 3.0f);
    EXPECT_EQ(fake.guildEntered, 1) << "the swipe at frame 19 of qz out";
    EXPECT_FALSE(shop->IsWalkingIn());

    // The skip, with the swipe still covering the screen.
    fake.heroPos = {fireX - 80.0f, shop->GetObject().Position().y};
    fake.holdSwipe = true;
    shop->ActivateFirePlaceSecret();
    walk(10);
    ASSERT_TRUE(shop->IsWalkingIn());
    shop->OnSkip();
    shop->OnSkip();
    EXPECT_EQ(fake.swipes, 2) << "the second request while one runs does nothing";
    ASSERT_TRUE(fake.swipeCovered);
    std::function<void()> covered = std::move(fake.swipeCovered);
    fake.swipeCovered = nullptr;
    covered();
    EXPECT_EQ(fake.guildEntered, 2);
    EXPECT_FALSE(shop->IsWalkingIn());
    EXPECT_EQ(fake.autoWalk, 0);
    // Outside the shop level's slot the swipe is refused.
    fake.secondHubLevel = false;
    shop->SwipeToGuild();
    EXPECT_EQ(fake.swipes, 2);
}

// The bell rings at most once per 29 steps; during a minigame, with its bubble off or while the shop
// is in use it only rings. A bop calls Vurezuvar without opening; a plain strike opens the shop.
TEST_F(HubShopTest, TheBellRingsOncePer29StepsAndCallsTheShopkeeper)
{
    auto rings = [&] {
        int n = 0;
        for (const std::string& s : fake.sounds) n += s == "shop_bell";
        return n;
    };
    bell->m_InfoBubble.Get()->SetEnabled(false);
    int rung = 0;
    for (int step = 0; step < 60; ++step) {
        bell->OnHit(false);
        bell->RingStep();
        if (rings() > rung) {
            EXPECT_TRUE(step == 0 || step == 29 || step == 58) << step;
            rung = rings();
        }
    }
    EXPECT_EQ(rung, 3);
    EXPECT_EQ(bell->m_InGameShop->m_HitTimer, 0) << "the bubble is off: no shop";

    struct Case {
        const char* what;
        bool minigame, bopped;
        bool appears, opens;
    };
    const Case cases[] = {
        {"during a minigame: only the ring", true, false, false, false},
        {"a bop: he appears, no shop", false, true, true, false},
        {"a strike: he appears and the shop opens", false, false, true, true},
    };
    static bool s_Minigame = false;
    InfoBubbleLinks::Get().minigameRunning = [] { return s_Minigame; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        keeper->Init(true, false);
        InGameShop& vendor = *bell->m_InGameShop;
        vendor.m_HitTimer = 0;
        InfoBubble& bubble = *bell->m_InfoBubble.Get();
        bubble.SetEnabled(true);
        bubble.m_InteractionActive = false;
        s_Minigame = c.minigame;
        bell->m_RingTimer = 0;
        const int before = rings();
        bell->OnHit(c.bopped);
        EXPECT_EQ(rings(), before + 1);
        EXPECT_EQ(keeper->IsShown(), c.appears);
        if (c.appears) {
            EXPECT_EQ(keeper->m_Anim->GetCurrentAnimation(), "appear");
        }
        EXPECT_EQ(vendor.m_HitTimer != 0 || vendor.IsWaiting(), c.opens);
        EXPECT_EQ(bubble.m_InteractionActive, c.opens);
        if (c.opens) {
            EXPECT_EQ(vendor.m_UI_DelayTtimer, ShopBell::kShopDelaySteps);
        }
        if (c.bopped) {
            EXPECT_FALSE(bubble.Enabled());
        }
    }
}

// Vurezuvar is hidden 9 times in 10 while the bell invites (never while the guild's panic scene is
// due); at the desk he has his own bubble and the bell's is off.
TEST_F(HubShopTest, TheShopkeeperIsHiddenNineTimesInTenWhileTheBellInvites)
{
    struct Case {
        bool forceInactive, fireplaceScene, bellInvites;
        int roll;
        bool atDesk;
    };
    const Case cases[] = {
        {true, false, true, 0, false},  {false, false, true, 0, true},  {false, false, true, 1, false},
        {false, false, true, 9, false}, {false, true, true, 5, true},   {false, false, false, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "roll " << c.roll << " scene " << c.fireplaceScene << " bell " << c.bellInvites);
        bell->m_InfoBubble.Get()->SetEnabled(c.bellInvites);
        keeper->m_InfoBubble.Get()->SetEnabled(false);
        keeper->Init(c.forceInactive, c.fireplaceScene, c.roll);
        EXPECT_EQ(keeper->IsShown(), c.atDesk);
        if (c.atDesk) {
            EXPECT_TRUE(keeper->m_InfoBubble.Get()->Enabled());
            EXPECT_FALSE(bell->m_InfoBubble.Get()->Enabled());
        }
    }
    int hidden = 0;
    for (int roll = 0; roll < Vurezuvar::kHiddenRollOutOf; ++roll) {
        bell->m_InfoBubble.Get()->SetEnabled(true);
        keeper->Init(false, false, roll);
        hidden += !keeper->IsShown();
    }
    EXPECT_EQ(hidden, 9);
}

// While the guild's members are due in the fireplace the shopkeeper waits at his desk and greets with
// the bell's guild-entry line; otherwise the shop keeps its plain greeting.
TEST_F(HubShopTest, TheGuildEntryDueSetsTheGreeting)
{
    InGameShop& vendor = *bell->m_InGameShop;
    ASSERT_EQ(bell->m_IntroGuildEntry, "VUREZUVAR_INTRO_GUILD_ENTRY_1");
    for (bool due : {false, true}) {
        SCOPED_TRACE(due);
        vendor.m_ShopkeeperDialogue.clear();
        Overworld::WillPlayNPCFireplaceAnimation = due;
        shop->ApplyHubSetUp();
        EXPECT_EQ(vendor.m_ShopkeeperDialogue, due ? "VUREZUVAR_INTRO_GUILD_ENTRY_1" : "");
        if (due) {
            EXPECT_TRUE(keeper->IsShown()) << "never hidden while the scene is due";
        }
    }
    Overworld::WillPlayNPCFireplaceAnimation = false;
}

// A purchase: "happy buy" four times in all, then "idle"; hitting the bell twice while he appears
// does not restart "appear".
TEST_F(HubShopTest, HappyBuyPlaysFourTimesAndAppearIsNotRestarted)
{
    keeper->SitAtDesk();
    keeper->HappyBuy();
    int plays = 1;
    std::string clip = "happy buy";
    for (int i = 0; i < 10 && clip == "happy buy"; ++i) {
        const int loop = keeper->m_HappyLoop;
        for (int s = 0; s < 200 && keeper->m_HappyLoop == loop && keeper->m_Anim->GetCurrentAnimation() == "happy buy"; ++s)
            keeper->m_Anim->FixedUpdateStep(0.02f);
        clip = keeper->m_Anim->GetCurrentAnimation();
        if (clip == "happy buy") ++plays;
    }
    EXPECT_EQ(plays, 4);
    EXPECT_EQ(clip, "idle");

    keeper->Init(true, false);
    keeper->Appear(true);
    keeper->m_Anim->FixedUpdateStep(0.02f);
    keeper->m_Anim->FixedUpdateStep(0.02f);
    const int frame = keeper->m_Anim->AnimationTimer();
    keeper->Appear(true);
    keeper->Appear(false);
    EXPECT_EQ(keeper->m_Anim->AnimationTimer(), frame);
    EXPECT_TRUE(keeper->m_WillStartShop);
}

// A tremor: he panics from any state, greetings, dismissals and plain disappearing leave the panic,
// closing the shop keeps the bell's bubble off; at its end he idles if the shop is open, else vanishes.
TEST_F(HubShopTest, TheTremorPanicRules)
{
    struct Case {
        const char* what;
        bool shopOpen;
        const char* after;
        bool shownAfter;
    };
    const Case cases[] = {
        {"the shop is open when it stops: he stays and idles", true, "idle", true},
        {"nothing open: he vanishes", false, "disappear", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        keeper->Init(true, false);
        keeper->StartPanic();
        EXPECT_EQ(keeper->m_Anim->GetCurrentAnimation(), "panic into") << "from hidden";
        keeper->m_Anim->PlayAnimation("panic", true);
        ASSERT_TRUE(keeper->IsPanicking());
        EXPECT_FALSE(bell->m_InfoBubble.Get()->Enabled());
        EXPECT_TRUE(keeper->m_InfoBubble.Get()->Enabled());
        keeper->SayHello();
        keeper->Dismiss();
        keeper->Disappear(false);
        keeper->HappyBuy();
        keeper->Appear(true);
        EXPECT_EQ(keeper->m_Anim->GetCurrentAnimation(), "panic");
        keeper->CloseShop(false);
        EXPECT_FALSE(bell->m_InfoBubble.Get()->Enabled()) << "closing keeps the bell's bubble off";
        bell->m_InGameShop->m_HitTimer = c.shopOpen ? 5 : 0;
        keeper->StopPanic();
        EXPECT_EQ(keeper->m_Anim->GetCurrentAnimation(), c.after);
        EXPECT_EQ(keeper->IsShown(), c.shownAfter);
        EXPECT_TRUE(bell->m_InfoBubble.Get()->Enabled());
        EXPECT_FALSE(keeper->m_InfoBubble.Get()->Enabled());
        bell->m_InGameShop->m_HitTimer = 0;
    }
    // The falling tower only hides him and leaves the bell to invite.
    keeper->SitAtDesk();
    keeper->HideForFallingTOD();
    EXPECT_EQ(keeper->m_Anim->GetCurrentAnimation(), "disappear");
    EXPECT_TRUE(bell->m_InfoBubble.Get()->Enabled());
}

// During an earthquake the bell's shop uses the earthquake lines and gives the old ones back after.
TEST_F(HubShopTest, EarthquakeLinesReplaceAndRestoreTheOpening)
{
    InGameShop& vendor = *bell->m_InGameShop;
    bell->m_IntroFirstEver = "VUREZUVAR_FIRST_EVER";
    bell->m_IntroFirstEverForEarthquake = "VUREZUVAR_FIRST_EVER_QUAKE";
    vendor.m_OpeningLineAlt = {"A", "B"};
    vendor.m_FirstEverOpeningDialogue = bell->m_IntroFirstEver;
    bell->OnEarthquakeStart();
    EXPECT_EQ(vendor.m_OpeningLineAlt, (std::vector<std::string>{"VUREZUVAR_INTRO_ALT_DURING_EARTHQUAKE"}));
    EXPECT_EQ(vendor.m_FirstEverOpeningDialogue, "VUREZUVAR_FIRST_EVER_QUAKE");
    bell->OnEarthquakeStop();
    EXPECT_EQ(vendor.m_OpeningLineAlt, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(vendor.m_FirstEverOpeningDialogue, "VUREZUVAR_FIRST_EVER");

    struct Case {
        const char* id;
        std::vector<std::string> lines;
    };
    for (const Case& c : {Case{"KEY_RELIC", {"VUREZUVAR_ITEM_BOUGHT_KEY_ALT_1", "VUREZUVAR_ITEM_BOUGHT_KEY_ALT_2"}},
                          Case{"FOLLOW_CONTAINER_1", {"VUREZUVAR_ITEM_BOUGHT_ALT_1", "VUREZUVAR_ITEM_BOUGHT_ALT_2"}}}) {
        bell->ReactToItemBought(c.id);
        EXPECT_EQ(vendor.m_ReactAlt, c.lines) << c.id;
    }
}

// The sign's squeaks follow its swing with no gap between them; the building's other sounds keep
// the usual gap (the recording world's PlaySound).
TEST_F(HubShopTest, TheSignSqueaksPlayWithoutAGap)
{
    ASSERT_NE(shop->m_NewSignAnim, nullptr);
    shop->m_NewSignAnim->PlayAnimation("smack", true);
    // Through its last frame (18 is the last squeak).
    for (int i = 0; i < 400 && shop->m_NewSignAnim->GetCurrentFrame() < 19; ++i) shop->m_NewSignAnim->FixedUpdateStep(0.02f);
    EXPECT_EQ(fake.noGap, (std::vector<std::string>{"sign_squeak1", "sign_squeak2", "sign_squeak1", "sign_squeak2"}));
    EXPECT_TRUE(fake.sounds.empty());
    HeroAt(Shop::kDoorX + 10.0f, Shop::kDoorBelowY - 10.0f);
    fake.levelName = std::string(Shop::kLevelShop);
    shop->Step();
    EXPECT_EQ(fake.sounds, std::vector<std::string>{"shopdoor_open"});
    EXPECT_EQ(fake.noGap.size(), 4u);
}

// Out of the guild's door the hero comes back through the shop's fireplace: the guild's link hides
// him, half a second later "qz in" plays, and at its end he is shown facing left and walks out to
// 25 left of the fireplace, where his companions join him again.
TEST_F(HubShopTest, TheGuildsDoorBringsTheHeroOutOfTheFireplace)
{
    ShopsWiring::Install();
    const float fireX = shop->m_FireplaceAnim->GetObject().Position().x;
    fake.heroPos = {fireX + 8.0f, shop->GetObject().Position().y};
    HubVendorLinks::Get().shopReturnFromGuild();
    EXPECT_EQ(fake.heroShown, 0);
    fake.sidewaysScales.clear();
    std::string climb;
    int steps = 0;
    for (; steps < 400 && fake.heroShown != 1; ++steps) {
        shop->Step();
        shop->m_FireplaceAnim->FixedUpdateStep(0.02f);
        if (climb.empty() && shop->m_FireplaceAnim->GetCurrentAnimation() == "qz in") climb = "qz in at " + std::to_string(steps);
    }
    EXPECT_EQ(climb, "qz in at 24") << "half a second in";
    EXPECT_EQ(fake.heroShown, 1);
    EXPECT_EQ(fake.faced, -1);
    EXPECT_EQ(fake.sidewaysScales, std::vector<float>{0.0f}) << "he climbs out standing";
    EXPECT_EQ(shop->m_FireplaceAnim->GetCurrentAnimation(), "fire back");
    EXPECT_TRUE(shop->IsWalkingOut());
    for (int i = 0; i < 200 && shop->IsWalkingOut(); ++i) {
        shop->Step();
        fake.heroPos.x += 1.5f * static_cast<float>(fake.autoWalk);
    }
    EXPECT_FALSE(shop->IsWalkingOut());
    EXPECT_LE(fake.heroPos.x, fireX - 25.0f);
    EXPECT_GT(fake.heroPos.x, fireX - 25.0f - 2.0f);
    EXPECT_EQ(fake.autoWalk, 0);
    EXPECT_EQ(fake.companionsShown, 1);
}

// In its level the shop lets ten fireflies loose, each homed along the level (16 units a tile) and
// low over it; a shop outside any level makes none.
TEST_F(HubShopTest, TheShopLetsTenFirefliesLooseInItsLevel)
{
    StepFixed();
    EXPECT_TRUE(shop->GetObject().GetComponentsInChildren<FireFly>(true).empty()) << "no level around the test's building";
    engine::SceneObject& levelObject = world.CreateObject("lvl_shop");
    Level& level = levelObject.AddComponent<Level>();
    level.m_LevelName = "lvl_shop";
    engine::SceneObject& root = engine::Templates::Instantiate(std::string(Shop::kTemplateName), {});
    root.SetParent(&levelObject, false);
    StepFixed();
    std::vector<FireFly*> flies;
    for (FireFly* fly : levelObject.GetComponentsInChildren<FireFly>(true)) flies.push_back(fly);
    ASSERT_EQ(flies.size(), static_cast<size_t>(Shop::kFireflies));
    for (const FireFly* fly : flies) {
        EXPECT_EQ(fly->GetObject().Parent(), &levelObject);
        EXPECT_GE(fly->m_HomePosition.x, 0.0f);
        EXPECT_LE(fly->m_HomePosition.x, static_cast<float>(level.WidthTiles()) * 16.0f + 0.01f);
        EXPECT_GE(fly->m_HomePosition.y, -210.0f);
        EXPECT_LE(fly->m_HomePosition.y, -165.0f);
    }
}

// The fireplace's lock on the hero's input, as the game's world holds it, goes with a restart and
// with a stage change.
TEST_F(HubShopTest, TheFireplaceLockGoesOnRestartAndOnAStageChange)
{
    PlayerInput& input = world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
    IShopWorld::Install(nullptr);
    for (const bool stageChange : {false, true}) {
        SCOPED_TRACE(stageChange ? "stage change" : "restart");
        IShopWorld::Get().SetHeroInputLock(Shop::kFireplaceLock, true);
        ASSERT_TRUE(input.IsLockHeld(Shop::kFireplaceLock));
        input.ResetDisableEvents(stageChange);
        EXPECT_FALSE(input.IsLockHeld(Shop::kFireplaceLock));
    }
    IShopWorld::Install(&fake);
}

// The smith's sign read while Vurezuvar is away: on its second line he comes out without opening the
// shop, the bell stops inviting, he says hello and the hero turns to him; once. Any other dialogue,
// another line, or Vurezuvar already at his desk change nothing.
TEST_F(HubShopTest, OnTheSmithSignsSecondLineVurezuvarComesOut)
{
    struct Case {
        const char* what;
        const char* firstLine;
        int line;
        bool atDesk, comesOut;
    };
    const Case cases[] = {
        {"the sign, its second line", "RIRERUZ_SIGN_LINE_1", 1, false, true},
        {"the sign, its first line", "RIRERUZ_SIGN_LINE_1", 0, false, false},
        {"another dialogue", "VUREZUVAR_OPENING", 1, false, false},
        {"the box shut", "", -1, false, false},
        {"he is at his desk", "RIRERUZ_SIGN_LINE_1", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bell->m_InfoBubble.Get()->SetEnabled(true);
        keeper->Init(false, false, c.atDesk ? 0 : 1);
        ASSERT_EQ(keeper->IsShown(), c.atDesk);
        fake.sounds.clear();
        fake.faced = 0;
        fake.boxFirstLine = c.firstLine;
        fake.boxLine = c.line;
        shop->Step();
        shop->Step();
        EXPECT_EQ(keeper->IsShown(), c.atDesk || c.comesOut);
        EXPECT_EQ(std::count(fake.sounds.begin(), fake.sounds.end(), "horseman hello"), c.comesOut ? 1 : 0);
        if (!c.comesOut) continue;
        EXPECT_EQ(keeper->m_Anim->GetCurrentAnimation(), "appear");
        EXPECT_FALSE(keeper->m_WillStartShop) << "the shop stays shut";
        EXPECT_FALSE(bell->m_InfoBubble.Get()->Enabled());
        EXPECT_EQ(fake.faced, -1);
    }
}

// Frame 155 of the fireplace's guild panic relieves the smith when he is in; with him away nothing
// plays.
TEST_F(HubShopTest, TheGuildPanicEndsInTheSmithsRelief)
{
    for (const bool rescued : {true, false}) {
        SCOPED_TRACE(rescued ? "the smith is in" : "the smith is away");
        SaveManager::SetInt(BlueprintManager::Key(BlueprintManager::STATE::RESCUE_ARMOURER), rescued ? 1 : 0);
        StageController::Stage = 0;
        engine::SceneObject& root = engine::Templates::Instantiate(std::string(ArmourShop::kTemplateName), {});
        ArmourShop* smith = root.GetComponent<ArmourShop>();
        ASSERT_NE(smith, nullptr);
        StepFixed();
        ASSERT_EQ(root.ActiveSelf(), rescued);
        shop->m_FireplaceAnim->PlayAnimation("guild panic", true);
        for (int i = 0; i < 1000 && shop->m_FireplaceAnim->GetCurrentFrame() < Shop::kSmithReliefFrame; ++i)
            shop->m_FireplaceAnim->FixedUpdateStep(0.02f);
        EXPECT_EQ(smith->m_Anim->GetCurrentAnimation() == "relief", rescued);
        engine::Destroy(&root);
        StepFixed();
    }
    SaveManager::SetInt(BlueprintManager::Key(BlueprintManager::STATE::RESCUE_ARMOURER), 0);
}

// A bop on a sign bounces the hero at 520 and plays "hit" on both signs; a plain strike does nothing.
// The guild's panic raises its dust at frame 86.
TEST_F(HubShopTest, SignsBounceABopAndThePanicRaisesItsDust)
{
    ASSERT_NE(shop->m_NewSignAnim, nullptr);
    ASSERT_NE(shop->m_BellSignAnim, nullptr);
    shop->SignPlayerBounce(false);
    EXPECT_TRUE(fake.bounces.empty());
    EXPECT_NE(shop->m_BellSignAnim->GetCurrentAnimation(), "hit");
    shop->SignPlayerBounce(true);
    EXPECT_EQ(fake.bounces, std::vector<float>{Shop::kBounceVelocity});
    EXPECT_EQ(shop->m_NewSignAnim->GetCurrentAnimation(), "hit");
    EXPECT_EQ(shop->m_BellSignAnim->GetCurrentAnimation(), "hit");

    ASSERT_NE(shop->m_DustPanic.Get(), nullptr);
    EXPECT_FALSE(shop->m_DustPanic.Get()->ActiveSelf());
    shop->m_FireplaceAnim->PlayAnimation("guild panic", true);
    for (int i = 0; i < 1000 && shop->m_FireplaceAnim->GetCurrentFrame() < Shop::kDustPanicFrame - 1; ++i)
        shop->m_FireplaceAnim->FixedUpdateStep(0.02f);
    EXPECT_FALSE(shop->m_DustPanic.Get()->ActiveSelf()) << "not before its frame";
    for (int i = 0; i < 100 && shop->m_FireplaceAnim->GetCurrentFrame() < Shop::kDustPanicFrame; ++i)
        shop->m_FireplaceAnim->FixedUpdateStep(0.02f);
    EXPECT_TRUE(shop->m_DustPanic.Get()->ActiveSelf());
}

// In the game a sale at the bell or at the smith re-sorts the building's own pictures: forward while
// the screen is up, back after; the front floor is hidden on opening and stays hidden after.
TEST_F(HubShopTest, ASaleInTheBuildingReSortsItsPictures)
{
    struct Expect {
        const char* what;
        std::function<engine::SpriteRenderer*()> sprite;
        std::string openLayer;
        int openOrder;   // < 0: the authored order is kept
        std::string closedLayer;
        int closedOrder;
    };
    struct Case {
        const char* vendor;
        bool smith;
        std::vector<Expect> sprites;
    };
    ArmourShop* smith = nullptr;
    const auto ownSprite = [](Animated* anim) { return anim ? anim->GetObject().GetComponent<engine::SpriteRenderer>() : nullptr; };
    const auto doorWall = [this] { return shop->m_DoorWall.Get(); };
    const std::vector<Case> cases = {
        {"the bell",
         false,
         {{"bell", [this] { return bell->GetObject().GetComponent<engine::SpriteRenderer>(); }, "Effects", 13, "Default", 10},
          {"counter", [this] { return shop->m_Counter.Get(); }, "Effects", 12, "Default", 10},
          {"shopkeeper", [&] { return ownSprite(keeper->m_Anim); }, "Effects", 11, "Default", 9},
          {"door wall", doorWall, "Default", 19, "Effects", 31}}},
        {"the smith",
         true,
         {{"smith", [&] { return ownSprite(smith->m_Anim); }, "Effects", -1, "Default", -1},
          {"armour in hand", [&] { return smith->m_ArmourShowInHandObj.Get()->GetComponent<engine::SpriteRenderer>(); }, "Effects", -1,
           "Default", -1},
          {"door wall", doorWall, "Default", 19, "Effects", 31}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vendor);
        engine::SceneObject* smithRoot = nullptr;
        InGameShop* vendor = bell->m_InGameShop;
        if (c.smith) {
            smithRoot = &engine::Templates::Instantiate(std::string(ArmourShop::kTemplateName), {});
            smith = smithRoot->GetComponent<ArmourShop>();
            ASSERT_NE(smith, nullptr);
            vendor = smith->m_InGameShop;
        }
        ASSERT_NE(vendor, nullptr);
        std::vector<int> authored;
        for (const Expect& e : c.sprites) {
            ASSERT_NE(e.sprite(), nullptr) << e.what;
            authored.push_back(e.sprite()->SortingOrder());
        }
        engine::SceneObject* floor = shop->m_FloorFrontLayer.Get();
        ASSERT_NE(floor, nullptr);
        floor->SetActive(true);
        IShopWorld::Install(nullptr);
        vendor->ChangeLayers();
        for (size_t i = 0; i < c.sprites.size(); ++i) {
            const Expect& e = c.sprites[i];
            EXPECT_EQ(e.sprite()->SortingLayerName(), e.openLayer) << e.what;
            EXPECT_EQ(e.sprite()->SortingOrder(), e.openOrder < 0 ? authored[i] : e.openOrder) << e.what;
        }
        EXPECT_FALSE(floor->ActiveSelf()) << "the front floor hides";
        vendor->ResetLayers();
        IShopWorld::Install(&fake);
        for (size_t i = 0; i < c.sprites.size(); ++i) {
            const Expect& e = c.sprites[i];
            EXPECT_EQ(e.sprite()->SortingLayerName(), e.closedLayer) << e.what;
            EXPECT_EQ(e.sprite()->SortingOrder(), e.closedOrder < 0 ? authored[i] : e.closedOrder) << e.what;
        }
        EXPECT_FALSE(floor->ActiveSelf()) << "the hero is still inside";
        if (smithRoot) {
            engine::Destroy(smithRoot);
            StepFixed();
        }
    }
}

// While a pixie game runs the building's chandelier shows the game's frames, frame by frame, and its
// own come back at the shut-down; a second start keeps its own frames; a shop put away stops hearing.
TEST_F(HubShopTest, ThePixieGameSwapsTheChandeliersFramesWhileItRuns)
{
    std::function<void(bool)> listener;
    int unsubscribed = 0;
    PixieMinigameLink::Events& links = PixieMinigameLink::Get();
    links.subscribe = [&listener](std::function<void(bool)> l) {
        listener = std::move(l);
        return 7;
    };
    links.unsubscribe = [&unsubscribed](int token) { unsubscribed += token == 7; };
    shop->SetEnabled(false);
    shop->SetEnabled(true);
    ASSERT_TRUE(static_cast<bool>(listener)) << "the shop listens while enabled";
    ASSERT_NE(shop->m_ChandelierAnimatedForPixieMinigame, nullptr) << "the building has its chandelier";
    Animated& chandelier = *shop->m_ChandelierAnimatedForPixieMinigame;
    auto frames = [&chandelier] { return chandelier.Animations().front()->sprites; };
    const std::vector<engine::SpritePtr> own = frames(), game = shop->m_PixieMinigameChandelierSprites;
    ASSERT_EQ(game.size(), own.size()) << "one game frame for each of its own";
    ASSERT_NE(game, own);
    listener(true);
    EXPECT_EQ(frames(), game);
    listener(true);
    listener(false);
    EXPECT_EQ(frames(), own) << "its own frames, not the game's, come back";
    listener(false);
    EXPECT_EQ(frames(), own);
    shop->SetEnabled(false);
    EXPECT_EQ(unsubscribed, 1);
    links.subscribe = nullptr;
    links.unsubscribe = nullptr;
}

} // namespace
