/*
 * Stands in for the game behind the shops, so vendor, smuggler and tombola code can run in a test
 * without a hero or stage. The fixture installs the fake as the global shop world, and shop code
 * then reads its answers from plain fields and leaves its effects in counters and string lists.
 * Calls that would finish later store their callback in a field, and the test runs it when it
 * wants that moment to come. The fixture's helpers build vendors from the real item table and put
 * offers on the one shared shop screen.
 */
#pragma once
// A recording shop world over the items tests' headless world: a real inventory on the shipped item
// table, the hero's motion and the run's state set by hand, every effect written down.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "items/ItemsTestSupport.hpp"
#include "shops/InGameShop.hpp"
#include "shops/ShopUI_new.hpp"
#include "shops/ShopWorld.hpp"
#include "shops/Smuggler.hpp"
#include "story/dialogue/CharacterDialogue.hpp"
#include "stage/session/GameSessionController.hpp"

namespace shopstest {

// Queries return a field as it stands and most commands append to a list, so a test sets fields
// first, runs the shop code, then reads the lists. Few commands feed back into queries: a spent
// gem or a used buff changes no other answer, while AddTempItem and SetHeroX do.
class FakeShopWorld : public IShopWorld {
public:
    bool ambush = false, tombola = false, airborne = false, charm = false, curse = false, maze = false, tutorial = false;
    bool figureFriend = true;
    float vy = 0.0f, shopPrice = 1.0f;
    // Not owned. The fixture points it at the inventory its base class makes; it is null before
    // that.
    Inventory* inventory = nullptr;
    // Both input and record: a test may fill it beforehand, and AddTempItem appends to it, so
    // HeroTempItemIds reports an item from the moment it is given.
    std::vector<std::string> tempItems;
    int saves = 0, freezes = 0, unfreezes = 0, inputOff = 0, inputOn = 0;
    // These two keep only the last value set, not how often or in what order it changed.
    bool canvasShop = false, waitingForShop = false;
    // Sorting, layer moves, familiars and follow items all write to the one layers list, so a test
    // can check their order relative to each other.
    std::vector<std::string> sounds, feats, used, handedOver, layers, sawFood;
    std::vector<int> healed;
    int gemsSpent = 0, happy = 0;

    bool AmbushActive() const override { return ambush; }
    bool TombolaShown() const override { return tombola; }
    // Code run against this fake must cope with no Player object; what it needs of the hero comes
    // from the separate queries, such as HeroPosition or HeroAirborne.
    Player* Hero() const override { return nullptr; }
    float HeroVerticalVelocity() const override { return vy; }
    bool HeroAirborne() const override { return airborne; }
    void SetHeroWaitingForShop(bool w) override { waitingForShop = w; }
    // The conditional picks which counter to increment, so enabling and disabling are counted
    // apart and a test can check that they balance.
    void SetHeroInputEnabled(bool e) override { ++(e ? inputOn : inputOff); }
    // Leaves no trace, so a test cannot tell from the fake whether it was called.
    void StopArmadilloRoll() override {}
    void SetCanvasShopState(bool s) override { canvasShop = s; }
    void SetFreeze(bool f) override { ++(f ? freezes : unfreezes); }
    void SetHeroSorting(bool inShop) override { layers.push_back(inShop ? "hero Effects 20" : "hero reset"); }
    void MoveLayer(engine::SceneObject&, ShopLayerTarget t, std::string_view layer, int order) override
    {
        // The target is written as its enum number: value 2 on layer "Effects" at order 20 becomes
        // "2 Effects 20". Reordering ShopLayerTarget therefore changes the strings tests compare
        // against.
        layers.push_back(std::to_string(static_cast<int>(t)) + " " + std::string(layer) + " " + std::to_string(order));
    }
    void SetFamiliarsInShop(bool inShop, engine::Vec2, bool behind) override
    {
        layers.push_back(std::string(behind ? "familiars behind " : "familiars ") + (inShop ? "in" : "out"));
    }
    void SetFollowItemsInShop(bool inShop) override { layers.push_back(inShop ? "follow in" : "follow out"); }
    bool InMazeLevel() const override { return maze; }
    bool InTutorialLevel() const override { return tutorial; }
    Inventory* GetInventory() const override { return inventory; }
    std::vector<std::string> HeroTempItemIds() const override { return tempItems; }
    bool HeroHasCharm() const override { return charm; }
    bool PriceCurseOn() const override { return curse; }
    float ShopPriceValue() const override { return shopPrice; }
    bool FigureVendorHasFriend() const override { return figureFriend; }
    bool dailySubmitted = false;
    std::tuple<int, int, int> untilNextDay{0, 0, 0};
    bool DailyRunSubmittedToday() const override { return dailySubmitted; }
    std::tuple<int, int, int> TimeUntilNextDay() const override { return untilNextDay; }
    // The volume is dropped. Each way of playing has its own list, so a sound started without a
    // gap, uncut or as a loop does not show up here.
    void PlaySound(std::string_view n, float) override { sounds.emplace_back(n); }
    std::vector<std::string> noGap;   // what played with no gap after its last start
    std::vector<std::string> loops, stopped, uncut;
    void PlayLoop(std::string_view n, float) override { loops.emplace_back(n); }
    void StopSound(std::string_view n) override { stopped.emplace_back(n); }
    void PlaySoundUncut(std::string_view n, float) override { uncut.emplace_back(n); }
    void PlaySoundNoGap(std::string_view n, float) override { noGap.emplace_back(n); }
    std::vector<std::string> playing;   // clips the world answers are still playing
    // Answers from the hand-filled list alone: playing or stopping a sound through the fake does
    // not change it.
    bool SoundPlaying(std::string_view n) const override { return std::find(playing.begin(), playing.end(), n) != playing.end(); }
    std::vector<std::string> pitched;   // "name@pitch" of what played off its own pitch
    void PlaySoundAtPitch(std::string_view n, float, float pitch) override
    {
        sounds.emplace_back(n);
        char at[16];
        std::snprintf(at, sizeof at, "@%.2f", static_cast<double>(pitch));
        pitched.push_back(std::string(n) + at);
    }
    void RefreshGemCounters(bool total) override { counters.push_back(total ? "total" : "run"); }
    std::vector<std::string> counters;
    void RecordGemsSpent(int g) override { gemsSpent += g; }
    void UnlockFeat(std::string_view f) override { feats.emplace_back(f); }
    // Shares the list with UnlockFeat; the suffix tells them apart, as in "name+3" for an increase
    // of 3.
    void IncreaseFeat(std::string_view f, int a) override { feats.push_back(std::string(f) + "+" + std::to_string(a)); }
    void SaveNow() override { ++saves; }
    void PlayerSawFood(std::string_view id) override { sawFood.emplace_back(id); }
    void UseBuff(const UpgradeItem& item) override { used.push_back(item.m_ID); }
    void HealHero(int h) override { healed.push_back(h); }
    void AddTempItem(const UpgradeItem& item) override { tempItems.push_back(item.m_ID); }
    void GiveItemFromUI(const UpgradeItem& item, int, bool grimy) override
    {
        handedOver.push_back(item.m_ID + (grimy ? " grimy" : ""));
    }
    void ShopkeeperHappy() override { ++happy; }
    void StartDialogue(std::string_view firstLine, bool canSkip, std::function<void()> onClose) override
    {
        dialogues.push_back(std::string(firstLine) + (canSkip ? "" : " unskippable"));
        // Only the latest callback is kept: a second dialogue replaces the first one's close. It
        // is empty until a dialogue starts, and calling an empty std::function throws.
        closeDialogue = std::move(onClose);
    }
    std::vector<std::string> dialogues;
    std::function<void()> closeDialogue;   // the box's close, run by the test

    // The smuggler's skip.
    bool leaderboardScheduled = false, zirovemare = false;
    std::vector<std::string> skipSteps;     // "hide hero", "show hero", "fade", "run THEME", "falling", "bombs"
    std::function<void()> fadeDone;         // the fade's completion, run by the test
    // Separate from heroPos: SetHeroX moves this value only, and HeroPosition does not follow. A
    // test that needs both must set both.
    float heroX = 0.0f;
    bool LeaderboardRunScheduled() const override { return leaderboardScheduled; }
    bool ZirovemareMode() const override { return zirovemare; }
    void SetHeroSpriteShown(bool shown) override { skipSteps.push_back(shown ? "show hero" : "hide hero"); }
    void FadeToGameScene(std::function<void()> onFaded) override
    {
        skipSteps.push_back("fade");
        fadeDone = std::move(onFaded);
    }
    void StartRunAt(ThemeId theme) override { skipSteps.push_back("run " + std::string(ThemeIdName(theme))); }
    void SetHeroFallingInSack() override { skipSteps.push_back("falling"); }
    void DestroyWoodBombFollowItems() override { skipSteps.push_back("bombs"); }
    float HeroX() const override { return heroX; }
    // The tombola's offer: the lines given, and the box's close with the answer, run by the test.
    std::vector<CharacterDialogue> offers;
    std::function<void(bool)> answerOffer;
    bool heroDead = false;
    void StartOfferDialogue(const CharacterDialogue& d, std::function<void(bool)> onClose) override
    {
        // Stored as a copy, so the lines can still be read after the caller's dialogue is gone.
        offers.push_back(d);
        answerOffer = std::move(onClose);
    }
    bool HeroDead() const override { return heroDead; }
    // A vendor's own lines in the main box: what was said, and the box's close with the answer, run by the test.
    std::vector<CharacterDialogue> answered;
    std::function<void(bool)> closeAnswered;
    void StartAnswerDialogue(const CharacterDialogue& d, std::function<void(bool)> onClose) override
    {
        answered.push_back(d);
        closeAnswered = std::move(onClose);
    }
    // The tombola's hand-over: the prizes sent on their way, held until the test lets them arrive.
    std::vector<std::string> prizeTrails, prizeInfo;
    bool holdPrizeTrail = false;
    std::function<void()> prizeArrives;
    int foodEaten = 0;
    void HandOverTombolaPrize(const UpgradeItem& item, std::function<void()> onArrived) override
    {
        // The prize is recorded before its arrival runs. Unless held, the arrival happens inside
        // this call, so the caller's follow-up is done before the call returns. Holding a second
        // prize replaces the first one's callback.
        prizeTrails.push_back(item.m_ID);
        if (holdPrizeTrail) prizeArrives = std::move(onArrived);
        else if (onArrived) onArrived();
    }
    void ShowTombolaPrizeInfo(const UpgradeItem& item) override { prizeInfo.push_back(item.m_ID); }
    void RecordFoodHealthEaten(int halfPips) override { foodEaten += halfPips; }
    void SetHeroX(float x) override { heroX = x; }
    // The hub's vendors: where the hero is, the camera, bounces, shakes and facing.
    std::string levelName;
    bool panning = false, paused = false;
    std::vector<float> bounces;
    std::vector<std::string> shakes;
    int faced = 0;   // 1 right, -1 left, 0 not turned
    std::string CurrentLevelName() const override { return levelName; }
    bool CameraPanning() const override { return panning; }
    // The parameter hides the field of the same name: the bounce is recorded, but
    // HeroVerticalVelocity keeps its value.
    void BounceHero(float vy) override { bounces.push_back(vy); }
    // The casts cut toward zero, so a shake of 0.5 by 2.9 is recorded as "0,2".
    void ShakeScreen(float x, float y) override { shakes.push_back(std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y))); }
    void HeroFace(bool right) override { faced = right ? 1 : -1; }
    bool GamePaused() const override { return paused; }
    // The shop building: the hero's place, his auto-walk, locks and the swipe into the guild.
    engine::Vec2 heroPos{};
    bool heroRight = true, secondHubLevel = true, holdSwipe = false;
    int followItems = 0, autoWalk = 0, guildEntered = 0, swipes = 0;
    std::vector<std::string> locks;
    std::function<void()> swipeCovered;   // a held swipe's callback, run by the test
    engine::Vec2 HeroPosition() const override { return heroPos; }
    bool HeroFacingRight() const override { return heroRight; }
    int HeroFollowItemCount() const override { return followItems; }
    void SetHeroInputLock(std::string_view name, bool locked) override { locks.push_back(std::string(name) + (locked ? " on" : " off")); }
    void HeroAutoWalk(int direction) override { autoWalk = direction; }
    bool SwipeScreen(std::function<void()> onCovered) override
    {
        // A held swipe refuses further ones, uncounted. Running the stored callback does not empty
        // it, so a test must also clear swipeCovered before another swipe is accepted.
        if (swipeCovered) return false;
        ++swipes;
        // Without holding, the callback runs before true is returned, so the caller must be ready
        // for the covered screen while still inside its own call.
        if (holdSwipe) swipeCovered = std::move(onCovered);
        else if (onCovered) onCovered();
        return true;
    }
    bool InSecondHubLevel() const override { return secondHubLevel; }
    bool onScreen = true;
    bool OnScreen(engine::Vec2, float, float) const override { return onScreen; }
    const Level* currentLevel = nullptr;
    const Level* CurrentLevel() const override { return currentLevel; }
    std::string boxFirstLine;   // the dialogue the box shows, by its first term; "" shut
    int boxLine = -1;
    std::string DialogueFirstLine() const override { return boxFirstLine; }
    int DialogueLineIndex() const override { return boxLine; }
    int tombolaBoxLine = -1;   // the line the tombola screen's own box is on
    int TombolaDialogueLineIndex() const override { return tombolaBoxLine; }
    int heroShown = -1, companionsShown = -1;   // the last call's answer; -1: never asked
    void SetHeroObjectShown(bool shown) override { heroShown = shown ? 1 : 0; }
    void SetCompanionsShown(bool shown) override { companionsShown = shown ? 1 : 0; }
    void EnterGuildRoom() override { ++guildEntered; }
    std::vector<float> sidewaysScales;   // the hero's sideways speed scaled by these (0: stopped)
    void ScaleHeroSidewaysVelocity(float factor) override { sidewaysScales.push_back(factor); }
};

// Puts the fake in place around each test. The shop world, the shop screen and the free-items flag
// are global, so both ends reset them to keep one test's state out of the next.
class ShopsTest : public itemstest::ItemsTest {
protected:
    ShopsTest()
    {
        IShopWorld::Install(&fake);
        ShopUI_new::Get().Reset();
        GameSessionController::DEBUG_FREE_ITEMS = false;
        fake.inventory = &MakeInventory();
    }
    ~ShopsTest() override
    {
        // The screen is reset while the fake is still installed. The fake is a member and dies
        // after this body, so it must be uninstalled here or the global pointer would dangle.
        ShopUI_new::Get().Reset();
        IShopWorld::Install(nullptr);
        GameSessionController::DEBUG_FREE_ITEMS = false;
    }
    Inventory& Inv() { return *fake.inventory; }
    // The id must be in the inventory's item table: the result is a reference, with no way to say
    // "not found".
    const UpgradeItem& Def(std::string_view id)
    {
        const UpgradeItem* item = Inv().GetItemByID(id);
        EXPECT_NE(item, nullptr) << id;
        return *item;
    }
    // Adds a new vendor object on each call. The two message terms are recognisable placeholders,
    // so a test can tell which refusal was shown.
    InGameShop& MakeVendor(InGameShop::SHOP_TYPE type, std::vector<std::string> catalogue, bool hub = false)
    {
        InGameShop& shop = world.CreateObject("vendor").AddComponent<InGameShop>();
        shop.SetType(type);
        shop.m_ShopInOverworld = hub;
        shop.m_NotEnoughGold = "NOT_ENOUGH";
        shop.m_NoMoreItems = "NO_MORE";
        for (const std::string& id : catalogue) shop.m_ItemCatalogue.push_back(Def(id));
        return shop;
    }
    // A vendor whose offer is these items at these prices, shown on the screen.
    InGameShop& Shown(InGameShop::SHOP_TYPE type, std::vector<std::pair<std::string, int>> offer, bool hub = false)
    {
        // The catalogue stays empty because the offer is handed straight to the screen.
        InGameShop& shop = MakeVendor(type, {}, hub);
        std::vector<UpgradeItem> items;
        for (auto& [id, price] : offer) {
            // Priced on a copy, so the table's own price stays as shipped for other lookups.
            UpgradeItem copy = Def(id);
            copy.m_Price = price;
            items.push_back(copy);
        }
        // Set before the list is handed over and the shop opened, so both calls see a vendor that
        // has been open before. The list goes in ahead of OpenShop, so the screen has its offer
        // when it opens.
        shop.m_ShopHasBeenOpen = true;
        Screen().SetInGameShopList(shop, items);
        Screen().OpenShop(shop);
        return shop;
    }
    // The hub's smuggler beside its vendor, with the shipped unlocks and skips, set up.
    std::pair<InGameShop*, Smuggler*> MakeSmuggler()
    {
        engine::SceneObject& o = world.CreateObject("smuggler");
        InGameShop& shop = o.AddComponent<InGameShop>();
        shop.SetType(InGameShop::SHOP_TYPE::SMUGGLER);
        shop.m_ShopInOverworld = true;
        Smuggler& smuggler = o.AddComponent<Smuggler>();
        // Fills both lists in step, so a skip and its unlock share an index: a skip "X" at 0 has
        // "UNLOCK_X" at 0. Both ids must be in the item table, and the lists are complete before
        // Setup runs.
        for (std::string_view id : Smuggler::kSkipIds) {
            smuggler.m_AllItems.push_back(Def(id));
            smuggler.m_UnlockItems.push_back(Def("UNLOCK_" + std::string(id)));
        }
        smuggler.Setup(shop);
        // The pointers are borrowed: both components belong to the one scene object and go with
        // it.
        return {&shop, &smuggler};
    }
    static ShopUI_new& Screen() { return ShopUI_new::Get(); }
    FakeShopWorld fake;
};

} // namespace shopstest
