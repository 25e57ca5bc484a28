/*
 * Answers the shop screens' questions about the running game and carries out what they ask of it.
 * Shop code reaches it through IShopWorld::Get(), which hands out one lazily built GameShopWorld
 * unless another world has been installed. The methods look up the hero, canvas, camera, inventory
 * or dialogue box at the moment of the call instead of keeping pointers, so they follow scene
 * changes and do nothing or give a neutral answer when the object is absent. Methods that take a
 * callback mostly run it at once when the effect or box it waits for can't start, so that a sale
 * still goes on. The one state kept between calls is the daily run seed, taken again when the shop
 * screen's opening count changes.
 */
#include "shops/ShopWorld.hpp"

#include "engine/core/Log.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/RectTransform.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "hub/guild/AdventurersGuilde.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/follow/ItemFollow.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/PlayerSorting.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/health/SpecialFoods.hpp"
#include "player/input/PlayerInput.hpp"
#include "shops/PftbsJuozhv.hpp"
#include "save/DifficultySettings.hpp"
#include "save/DigResults.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SessionServices.hpp"
#include "story/compendium/UnlockingSystem.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/feats/FeatsManager.hpp"
#include "foundation/anim/Animated.hpp"
#include "shops/ArmourShop.hpp"
#include "shops/DidarodChest.hpp"
#include "shops/DidarodShop.hpp"
#include "shops/FoodShop.hpp"
#include "shops/Shop.hpp"
#include "shops/ShopScreenView.hpp"
#include "shops/ShopUI_new.hpp"
#include "shops/TombolaUI.hpp"
#include "shops/TombolaView.hpp"
#include "shops/Vurezuvar.hpp"
#include "items/ItemsLinks.hpp"
#include "items/blueprints/BlueprintManager.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/NotificationSystem.hpp"
#include "engine/loc/Localization.hpp"
#include "ui/hud/TrailEffectSequence.hpp"
#include "ui/popups/SharedFreeze.hpp"

namespace ShopHandOver {
// True for a single id, and then only while the player doesn't own it for good. The hand-over
// passes false for ownership when there is no inventory, so that id then gets its jingle.
bool PlaysAllyJingle(std::string_view itemId, bool ownedPermanently)
{
    return itemId == "MOVE_ATTACK_CHARGE_FLARE_RAZER" && !ownedPermanently;
}
// These two ids get a second trail to the flag on the canvas, on top of whatever else the
// hand-over launches for them.
bool FliesToLeaderboardFlag(std::string_view itemId)
{
    return itemId == "LEADERBOARD_DAILY_RUN" || itemId == "LEADERBOARD_WEEKLY_RUN";
}
} // namespace ShopHandOver

namespace {
// Input locks are told apart by name: SetHeroInputEnabled must lift the lock with the same name it
// was set with. SetHeroInputLock takes other names, so its locks are separate from this one.
constexpr std::string_view kInputLock = "player input";
// The freeze's shared name. Other holders can use it too, which is why holding and releasing also
// pass kFreezeHolder.
constexpr std::string_view kFreeze = "default";
// The shop screen's hold on the shared freeze (one screen: one holder).
constexpr uint64_t kFreezeHolder = 0x53504F50ull;

// The hand-over's trail: from the tile toward the hero, starting down and left.
constexpr engine::Vec3 kHandOverDirection{-1.0f, -1.0f, 0.0f};
constexpr float kHandOverSpeed = 10.0f;
constexpr float kHandOverSmoothing = 11.0f;
// Canvas units subtracted from the tile's y for effects that start under it: a tile at y 60 starts
// them at y 46.
constexpr float kHandOverBelowTile = 14.0f;
constexpr engine::Vec3 kFlagTrailDirection{1.0f, -1.0f, 0.0f};
constexpr float kFlagTrailSpeed = 20.0f;
constexpr int kJinglePriority = 0;   // never cut by other sounds
constexpr int kUncutPriority = 0;
constexpr int kSoundGap = 8;   // the sound manager's usual gap between two plays of one clip

// The day's daily run already sent to the leaderboard: its seed.
constexpr std::string_view kDailySubmittedKey = "daily leaderboard submitted";

// The stage hands out its level through a wider interface, so the cast gives null both when there
// is no stage and when the current level isn't a Level. Callers have to check for null.
const Level* CurrentLevel()
{
    const StageController* stage = StageController::Instance();
    return stage ? dynamic_cast<const Level*>(stage->CurrentLevel()) : nullptr;
}

// The vendor's own picture: on its object, on the "sprite" child the vendor templates give it, or for
// the smith on his figure.
engine::SpriteRenderer* VendorSprite(engine::SceneObject& vendor)
{
    // The order matters: the vendor's own sprite wins, then the "sprite" child, then the smith's
    // figure. A child of that name ends the search even if it has no renderer, and the result is
    // then null.
    if (auto* own = vendor.GetComponent<engine::SpriteRenderer>()) return own;
    if (engine::SceneObject* picture = vendor.FindChild("sprite")) return picture->GetComponent<engine::SpriteRenderer>();
    const auto* smith = vendor.GetComponent<ArmourShop>();
    return smith && smith->m_Anim ? smith->m_Anim->GetObject().GetComponent<engine::SpriteRenderer>() : nullptr;
}

// What a sale re-layers, found from the vendor's object. Targets whose owners build no such object yet
// (the hero's extra shop renderers, the brother, pedestals, the genie's lamp) are left alone.
engine::SceneObject* LayerTarget(engine::SceneObject& vendor, ShopLayerTarget target)
{
    using T = ShopLayerTarget;
    // Turns a possibly null animation into its object, so the chef cases below need no check of
    // their own.
    const auto objectOf = [](const Animated* anim) { return anim ? &anim->GetObject() : nullptr; };
    Shop* building = Shop::Current();
    switch (target) {
    case T::VENDOR_SPRITE:
    // Both targets give the vendor's object, but MoveLayer then picks the renderer differently:
    // VendorSprite for the first, a search through the object's children for the second.
    case T::FIRST_SPRITE_IN_TREE: return &vendor;
    case T::SHOP_COUNTER:
        // The counter, figure, wall and floor belong to the shop building, not to the vendor, so
        // they exist only while there is a current Shop.
        if (!building) return nullptr;
        if (engine::SpriteRenderer* counter = building->m_Counter.Get()) return &counter->GetObject();
        return nullptr;
    case T::SHOPKEEPER_FIGURE: return building && building->m_Vurezuvar ? &building->m_Vurezuvar->GetObject() : nullptr;
    case T::DOOR_WALL:
        if (!building) return nullptr;
        if (engine::SpriteRenderer* wall = building->m_DoorWall.Get()) return &wall->GetObject();
        return nullptr;
    case T::FRONT_FLOOR: return building ? building->m_FloorFrontLayer.Get() : nullptr;
    case T::MERCHANT_FIGURE:
        // The same merchant can stand at a chest or at a wagon, and the vendor's component tells
        // which. The chest is tried first.
        if (const auto* chest = vendor.GetComponent<DidarodChest>()) return chest->m_Didarod.Get();
        if (const auto* wagon = vendor.GetComponent<DidarodShop>()) return wagon->m_Didarod.Get();
        return nullptr;
    case T::CHEF_FRONT_HALF: {
        const auto* food = vendor.GetComponent<FoodShop>();
        return food ? objectOf(food->m_FrontHalfAnim) : nullptr;
    }
    case T::CHEF: {
        const auto* food = vendor.GetComponent<FoodShop>();
        return food ? objectOf(food->m_ChefAnim) : nullptr;
    }
    case T::ARMOUR_IN_HAND: {
        const auto* smith = vendor.GetComponent<ArmourShop>();
        return smith ? smith->m_ArmourShowInHandObj.Get() : nullptr;
    }
    // Targets with no case here give null, which MoveLayer takes as nothing to do.
    default: return nullptr;
    }
}

// The game's answers: the stage controller's hero, the canvas, the "default" freeze and the save.
class GameShopWorld final : public IShopWorld {
public:
    bool AmbushActive() const override
    {
        const StageController* stage = StageController::Instance();
        return stage && stage->IsAmbushActive();
    }
    bool TombolaShown() const override { return TombolaUI::Get().Shown(); }
    Player* Hero() const override { return StageController::CurrentHero(); }
    // A missing hero counts as standing still, and in HeroAirborne as not in the air, so a check
    // made between scenes sees a hero at rest.
    float HeroVerticalVelocity() const override { return Hero() ? Hero()->Velocity().y : 0.0f; }
    bool HeroAirborne() const override { return Hero() && !Hero()->IsGrounded(); }
    void SetHeroWaitingForShop(bool waiting) override
    {
        if (Player* hero = Hero()) hero->WaitingForShopToOpen = waiting;
    }
    // Takes or lifts the shop's own named lock. Enabling doesn't touch locks set under other names
    // through SetHeroInputLock.
    void SetHeroInputEnabled(bool enabled) override
    {
        if (!PlayerInput::instance) return;
        if (enabled) PlayerInput::instance->EnableInput(kInputLock);
        else PlayerInput::instance->DisableInput(std::string(kInputLock));
    }
    void StopArmadilloRoll() override
    {
        if (Player* hero = Hero()) HeroGearLink::Current().StopArmadilloRoll(*hero);
    }
    void SetCanvasShopState(bool inShop) override
    {
        if (UICanvas* canvas = UICanvas::UI()) canvas->SetItemShopState(inShop);
    }
    // Release must use the same name and holder as Hold. SharedFreeze keeps holders apart, so
    // closing the shop gives up the shop's hold and not one taken by another box.
    void SetFreeze(bool frozen) override
    {
        // Shared with the other boxes that freeze under the same name.
        if (frozen) SharedFreeze::Hold(kFreeze, kFreezeHolder, TimeScaleBypass::CATEGORY::ALL);
        else SharedFreeze::Release(kFreeze, kFreezeHolder);
    }
    void SetHeroSorting(bool inShop) override
    {
        Player* hero = Hero();
        PlayerSortingLink* sorting = hero ? hero->Sorting() : nullptr;
        if (!sorting) return;
        // The reset undoes the "Effects" layer set above. A hero without a sorting link is left as
        // he is in both directions.
        if (inShop) sorting->SetSortingLayer("Effects", 20, false);
        else sorting->ResetSortingLayer(false);
    }
    void MoveLayer(engine::SceneObject& vendor, ShopLayerTarget target, std::string_view layer, int order) override
    {
        engine::SceneObject* object = LayerTarget(vendor, target);
        if (!object) return;
        // The layer argument doubles as a command: empty hides the object, "show" brings it back,
        // and other text is the name of a sorting layer. Hiding and showing act on the whole
        // object, so they work for targets without a sprite.
        if (layer.empty()) {
            object->SetActive(false);
            return;
        }
        if (layer == "show") {
            object->SetActive(true);
            return;
        }
        // VendorSprite is needed for the vendor because his picture can sit on a separate figure;
        // a plain search through children could also land on another sprite first.
        engine::SpriteRenderer* sprite = target == ShopLayerTarget::VENDOR_SPRITE ? VendorSprite(*object)
                                                                                  : object->GetComponentInChildren<engine::SpriteRenderer>(true);
        if (!sprite) return;
        sprite->SetSortingLayerName(layer);
        // A negative order means keep the present one: ("Effects", -1) changes the layer alone,
        // while ("Effects", 0) also sets the order to 0.
        if (order >= 0) sprite->SetSortingOrder(order);
    }
    void SetFamiliarsInShop(bool inShop, engine::Vec2 vendorPosition, bool behindOpenShop) override
    {
        PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(Hero());
        if (!familiars) return;
        // Two separate states share this method. With behindOpenShop set, the vendor's position is
        // ignored and the plain in-shop state isn't changed, so a caller has to leave with the
        // same flag it entered with.
        if (behindOpenShop) {
            if (inShop) familiars->SetBehindOpenShop();
            else familiars->ResetFromBehindOpenShop();
            return;
        }
        // The position matters on entering; on leaving a zero vector is passed in its place.
        familiars->SetInShop(inShop, inShop ? engine::Vec3{vendorPosition.x, vendorPosition.y, 0.0f} : engine::Vec3{}, true);
    }
    void SetFollowItemsInShop(bool inShop) override
    {
        if (Inventory* inv = GetInventory())
            for (ItemFollow* item : inv->FollowItems()) item->SetInShop(inShop);
    }
    bool InMazeLevel() const override
    {
        const Level* level = CurrentLevel();
        return level && level->m_SpecialType == SpecialRoomType::MAZE_NORMAL;
    }
    bool InTutorialLevel() const override
    {
        const Level* level = CurrentLevel();
        return level && level->m_IsTutorialChunk;
    }
    bool DailyRunSubmittedToday() const override
    {
        // Asked every frame while the screen is up: today's seed is taken (and logged) once an opening.
        const int opening = ShopUI_new::OpeningCount();
        // The opening count starts at 0 and the stored one at -1, so the first question takes the
        // seed even before a shop has opened. Later calls reuse it until the count moves, for
        // example from 3 to 4. A screen left open past midnight therefore keeps the seed it had.
        if (m_DailySeedOpening != opening) {
            m_DailySeed = GameSessionController::GetDailyRunSeed();
            m_DailySeedOpening = opening;
        }
        // The save holds the seed of the last run sent in, not a yes or no, so yesterday's entry
        // stops matching once the day's seed differs and needs no clearing. With nothing saved the
        // value compared is -1.
        return SaveManager::GetInt(kDailySubmittedKey, -1) == m_DailySeed;
    }
    std::tuple<int, int, int> TimeUntilNextDay() const override { return GameSessionController::GetHoursUntilNextDay(); }
    bool LeaderboardRunScheduledFor(std::string_view itemId) const override
    {
        using G = GameSessionController;
        // LeaderboardChallenge is looked at only once a run is scheduled, and it must then agree
        // with the item. With a daily run scheduled, the weekly item gives false.
        if (G::LeaderboardState() != G::LEADERBOARD_STATE::RUN_SCHEDULED) return false;
        return (itemId == "LEADERBOARD_DAILY_RUN" && G::LeaderboardChallenge == G::LEADERBOARD_CHALLENGE::DAILY_RUN) ||
               (itemId == "LEADERBOARD_WEEKLY_RUN" && G::LeaderboardChallenge == G::LEADERBOARD_CHALLENGE::WEEKLY_RUN);
    }

    Inventory* GetInventory() const override { return Inventory::GetInventory(1); }
    // Returns a copy, so the caller can keep or change the list without touching the hero's buffs.
    // No hero or no buffs gives an empty list.
    std::vector<std::string> HeroTempItemIds() const override
    {
        const HeroItemBuffs* buffs = HeroItemBuffs::Of(Hero());
        return buffs ? buffs->m_TempItems : std::vector<std::string>{};
    }
    bool HeroHasCharm() const override { return Hero() && Hero()->BUFF_CHARM; }
    bool PriceCurseOn() const override { return DifficultySettings::IsOn(DifficultySettings::ID::SHOP_PRICE_INCREASES_ON_THE_GO); }
    float ShopPriceValue() const override { return DifficultySettings::GetValue(DifficultySettings::ID::SHOP_PRICE); }

    // Uses the usual gap, so repeated calls for one clip in quick succession are thinned out.
    // PlaySoundNoGap is for sounds that must be heard at each call.
    void PlaySound(std::string_view name, float volume) override { SoundManager::Play(name, volume, false, kSoundGap); }
    void PlaySoundNoGap(std::string_view name, float volume) override { SoundManager::PlayNoGap(name, volume); }
    // The third argument makes the clip loop, so it goes on until StopSound is called with the
    // same name.
    void PlayLoop(std::string_view name, float volume) override { SoundManager::Play(name, volume, true, kSoundGap); }
    void StopSound(std::string_view name) override { SoundManager::Stop(name); }
    void PlaySoundUncut(std::string_view name, float volume) override
    {
        // Passes a gap of 0 as well as the uncut priority, so a play just before doesn't hold this
        // one back.
        SoundManager::Play(name, volume, false, 0, false, 1.0f, kUncutPriority);
    }
    bool SoundPlaying(std::string_view name) const override
    {
        const SoundManager* sounds = SoundManager::Instance();
        return sounds && sounds->IsSoundPlaying(name);
    }
    void PlaySoundAtPitch(std::string_view name, float volume, float pitch) override
    {
        SoundManager::Play(name, volume, false, kSoundGap, false, pitch);
    }
    void StartDialogue(std::string_view firstLine, bool canSkip, std::function<void()> onClose) override
    {
        DialogueBox* box = DialogueBox::Main();
        // The callback still has to run here: callers wait for it to carry on with the sale, and
        // without it the screen would stay in its speaking state.
        if (!box) {
            // No box to speak in: the sale goes on without the words.
            engine::Log::Error("shop screen: no dialogue box for '" + std::string(firstLine) + "'");
            if (onClose) onClose();
            return;
        }
        // Handed over by its first line, so the box builds the run itself and each line keeps the
        // speaker its term names; ready-made lines would all be taken as the hero's.
        CharacterDialogue run("ShopLine");
        run.m_FirstLineID = std::string(firstLine);
        box->SetDialogue(run);
        // The callback is moved into the box, so onClose is empty from here on and mustn't be
        // called again in this method.
        box->Open(false, std::move(onClose), canSkip, true);
    }
    void RefreshGemCounters(bool total) override
    {
        UICanvas* canvas = UICanvas::UI();
        if (!canvas) return;
        // One of the two: the run's deferred refresh would overwrite the bank's total a frame later.
        if (total) canvas->UpdateTotalGoldCounter();
        else canvas->UpdateGoldCounter(false);
    }
    void RecordGemsSpent(int gems) override
    {
        if (DigResults* results = DigResults::Instance()) results->OnSpentGold(gems);
    }
    void UnlockFeat(std::string_view feat) override
    {
        // HasInstance is asked first so that a missing feats manager, as outside a full game
        // session, makes this a no-op.
        if (FeatsManager::HasInstance()) FeatsManager::Instance().UnlockFeat(feat, true);
    }
    void IncreaseFeat(std::string_view feat, int amount) override
    {
        if (FeatsManager::HasInstance()) FeatsManager::Instance().IncrementFeatValue(feat, amount);
    }
    void SaveNow() override { SaveManager::Save(); }
    bool FigureVendorHasFriend() const override { return PftbsJuozhv::HasAnyFriendToSummon(); }
    void PlayerSawFood(std::string_view id) override { UnlockingSystem::Instance().PlayerSawFood(id, true); }
    void UseBuff(const UpgradeItem& item) override
    {
        if (StageController* stage = StageController::Instance())
            stage->UseBuffEvent(item.m_ID, static_cast<int>(item.m_MoveType), true);
    }
    void HealHero(int halfPips) override
    {
        if (Player* hero = Hero()) hero->ChangeHealth(halfPips, false, true, true, false, false);
    }
    void AddTempItem(const UpgradeItem& item) override
    {
        // Ensure returns a reference and so needs no check, while HeroTempItemIds uses Of, which
        // may give null. Adding a buff therefore works for a hero who has none yet.
        if (Player* hero = Hero()) HeroItemBuffs::Ensure(*hero).AddTempItem(item.m_ID, item.m_Type);
    }
    // The bought item flies from its tile: a trail to the hero, the bar's or the magic counter's own
    // adding sequence from under the tile, a relic pickup with its trail.
    void GiveItemFromUI(const UpgradeItem& item, int tileIndex, bool grimy) override
    {
        Player* hero = Hero();
        UICanvas* canvas = UICanvas::UI();
        ShopScreenView* view = ShopScreenView::Ensure();
        // Empty when there is no view or the tile has no position. The trails below need a real
        // start and are skipped then; the bar, counter and relic steps still run, so the item
        // isn't lost.
        const std::optional<engine::Vec2> tile = view ? view->TileCanvasPosition(tileIndex) : std::nullopt;
        const engine::Vec2 from = tile.value_or(engine::Vec2{});
        const engine::Vec3 below{from.x, from.y - kHandOverBelowTile, 0.0f};
        // The default trail needs something to show: a small sprite, or a key or egg, which pass
        // by the prefix of their id even without one.
        if (hero && canvas && tile && (!item.m_ItemSmallSprite.empty() || item.HasPrefix("KEY_") || item.HasPrefix("EGG_"))) {
            const CameraController* camera = CameraController::Instance();
            // The hero's place relative to the camera serves as the trail's end on the canvas, one
            // world unit to one canvas unit. A hero at (120, 40) with the camera at (100, 30)
            // gives (20, 10). Without a camera his world position is used as it is.
            const engine::Vec3 h = hero->GetObject().Position();
            const engine::Vec3 c = camera ? camera->GetObject().Position() : engine::Vec3{};
            TrailEffectSequence& trail = TrailEffectSequence::Create(canvas->GetObject());
            const Inventory* inventory = GetInventory();
            // Decided at launch and captured by value, so the purchase being entered in the
            // inventory while the trail flies can't change the answer.
            const bool jingle = ShopHandOver::PlaysAllyJingle(item.m_ID, inventory && inventory->DoesPlayerHavePermItem(item));
            trail.Launch(trail.m_DefaultTrail_prefab, {from.x, from.y, 0.0f}, {h.x - c.x, h.y - c.y, 0.0f}, kHandOverDirection,
                         kHandOverSpeed, kHandOverSmoothing, [jingle] {
                             engine::Log::Info(jingle ? "shop hand-over: the trail reached the hero; ally jingle"
                                                      : "shop hand-over: the trail reached the hero");
                             // The hero is looked up again because the trail lands some time
                             // later, when the one it was launched at may be gone. A captured
                             // pointer could dangle.
                             if (Player* arrived = StageController::CurrentHero())
                                 arrived->ParticleEffect("health particle", ShopHandOver::kHealthParticleSteps);
                             // The particles above play for every item that lands; what follows is
                             // for the jingle alone, with the music faded so that it can be heard.
                             if (!jingle) return;
                             SoundManager::Play("ally jingle", 0.7f, false, kSoundGap, false, 1.0f, kJinglePriority);
                             if (StageController* stage = StageController::Instance())
                                 stage->FadeOutMusicForDuration(ShopHandOver::kJingleMusicFadeSteps);
                         });
        }
        if (canvas && tile && ShopHandOver::FliesToLeaderboardFlag(item.m_ID)) {
            if (engine::SceneObject* flag = canvas->m_LeaderboardFlagContainer.Get()) {
                // Both ends in the screen's space: the flag holder lives elsewhere on the canvas.
                engine::SceneObject* root = view->GetObject().Parent();
                // Subtracting the position of the view's parent turns the flag's canvas position
                // into the screen's own space: a flag at (150, 90) and an origin of (20, 10) give
                // (130, 80). Without a parent nothing is subtracted.
                const engine::Vec2 origin = root ? engine::RectOf(*root).CanvasPosition() : engine::Vec2{};
                const engine::Vec2 to = engine::RectOf(*flag).CanvasPosition() - origin;
                TrailEffectSequence& trail = TrailEffectSequence::Create(canvas->GetObject());
                trail.Launch(trail.m_DefaultTrail_prefab, below, {to.x, to.y, 0.0f}, kFlagTrailDirection, kFlagTrailSpeed,
                             kHandOverSmoothing, [] {
                                 engine::Log::Info("shop hand-over: the trail reached the leaderboard flag");
                                 // The flag changes when the trail arrives, not at the sale, and
                                 // the canvas is looked up anew for the same reason as the hero
                                 // above.
                                 if (UICanvas* c = UICanvas::UI()) c->SetLeftSideFlag(GameSessionController::GameMode());
                             });
            }
        }
        // This and the checks after it are separate ifs, not a chain, so one item can fill the
        // health bar, count as magic and be given as a relic. HandOverTombolaPrize picks a single
        // route instead.
        if (item.m_HealthBarEffect) {
            IHealthBarLink* link = HealthBarLink::Current();
            if (HealthBar* bar = link ? link->PlayerHealthBar() : nullptr) bar->StartAddingSequence(below, -1, -1, nullptr, nullptr, false);
        }
        if (item.m_MagicCounterEffect && canvas) canvas->StartAddingSequenceForMagicCounter(below, item, nullptr);
        if (hero && item.m_Type == UpgradeItem::TYPE::RELIC) {
            // A relic must be handed over even when its tile can't be found, so the pickup then
            // starts at the hero's own position.
            const engine::Vec3 at = tile ? engine::Vec3{from.x, from.y, 0.0f} : hero->GetObject().Position();
            Inventory::CreateAndGiveRelicPickup(*hero, item, false, true, at, grimy, false, false, false, false);
        }
    }
    void ShopkeeperHappy() override
    {
        if (Vurezuvar* keeper = Vurezuvar::Current()) keeper->HappyBuy();
    }

    bool LeaderboardRunScheduled() const override
    {
        return GameSessionController::LeaderboardState() == GameSessionController::LEADERBOARD_STATE::RUN_SCHEDULED;
    }
    bool ZirovemareMode() const override { return GameSessionController::GameMode() == GameSessionController::GAME_MODE::ZIROVEMARE; }
    void SetHeroSpriteShown(bool shown) override
    {
        // Hides the hero's picture only; his object stays active and keeps running.
        // SetHeroObjectShown switches off the whole object.
        Player* hero = Hero();
        if (engine::SpriteRenderer* sprite = hero ? hero->SpriteRenderer() : nullptr) sprite->SetEnabled(shown);
    }
    void UpdateMusic() override
    {
        if (StageController* stage = StageController::Instance()) stage->UpdateMusic(false);
    }
    void FadeToGameScene(std::function<void()> onFaded) override
    {
        TransitionController* transition = TransitionController::Instance();
        // onFaded is passed as a copy, not moved, because it's still needed below when FadeIn
        // refuses. On success the transition runs it, so the early return keeps it from running
        // twice.
        if (transition && transition->FadeIn(TransitionController::SCENE::GAME, onFaded, true,
                                             TransitionController::TRANSITION_COLOR::BLACK, false))
            return;
        engine::Log::Warning("smuggler: no screen transition; the skip starts at once");
        if (onFaded) onFaded();
    }
    void StartRunAt(ThemeId theme) override
    {
        StageController* stage = StageController::Instance();
        // Returns before the run history is written, so a skip that didn't happen isn't recorded
        // as one.
        if (!stage) {
            engine::Log::Error("smuggler: no stage controller; the skip to " + std::string(ThemeIdName(theme)) + " is lost");
            return;
        }
        stage->MoveToNextStage(theme, 1, false, false, false);
        if (RunHistory* history = RunHistory::Current()) {
            history->AddFlag(RunHistory::FLAG::USED_SMUGGLER, true);
            history->SetInt(RunHistory::INT::ID::THEME_SMUGGLED_TO, static_cast<int32_t>(theme), true);
        }
    }
    void SetHeroFallingInSack() override
    {
        if (Player* hero = Hero()) SessionServices::Hero().SetFallingInSmugglerSack(hero->GetObject());
    }
    void DestroyWoodBombFollowItems() override
    {
        Inventory* inv = GetInventory();
        if (!inv) return;
        // Loops over a copy of the list, so the loop stays valid even if DestroyItem takes the
        // item out of the inventory's own list.
        const std::vector<ItemFollow*> items = inv->FollowItems();
        for (ItemFollow* item : items)
            if (item && item->m_Type == ItemFollow::TYPE::BOMB_WOOD) item->DestroyItem();
    }
    float HeroX() const override { return Hero() ? Hero()->GetObject().Position().x : 0.0f; }
    void SetHeroX(float x) override
    {
        if (Player* hero = Hero()) {
            // Reads the whole position and changes x alone, so the hero keeps his height and
            // depth.
            engine::Vec3 p = hero->GetObject().Position();
            p.x = x;
            hero->GetObject().SetPosition(p);
        }
    }
    void HeroFaceLeft() override
    {
        if (Player* hero = Hero()) hero->m_GoingRight = false;
    }
    void SetDarkFilter(bool on) override
    {
        CameraController* camera = CameraController::Instance();
        if (engine::SceneObject* filter = camera ? camera->m_DarkFilter.Get() : nullptr) filter->SetActive(on);
    }
    // The offer in the tombola screen's own box at the bottom, not skippable; the box's last answer is the reply.
    void StartOfferDialogue(const CharacterDialogue& dialogue, std::function<void(bool yes)> onClose) override
    {
        TombolaView* view = TombolaView::Ensure();
        DialogueBox* box = view ? view->m_DialogueBox.Get() : nullptr;
        if (!box) {
            engine::Log::Error("tombola: no dialogue box for its offer; declined");
            // A missing box counts as a no, so the player can't accept an offer that was not
            // shown. The caller still gets its one answer.
            if (onClose) onClose(false);
            return;
        }
        box->SetDialogue(dialogue);
        // The choice is read when the box closes, not when it opens, since it isn't known before.
        // The box is captured by pointer and so has to live until it closes.
        box->Open(false, [box, onClose] {
            if (onClose) onClose(box->m_LastChoice);
        }, false, true);
    }
    void StartAnswerDialogue(const CharacterDialogue& dialogue, std::function<void(bool yes)> onClose) override
    {
        DialogueBox* box = DialogueBox::Main();
        if (!box) {
            engine::Log::Error("shop: no dialogue box for a vendor's question; taken as no");
            if (onClose) onClose(false);
            return;
        }
        // Same flow as StartOfferDialogue, but in the main dialogue box and with skipping allowed.
        box->SetDialogue(dialogue);
        box->Open(false, [box, onClose] {
            if (onClose) onClose(box->m_LastChoice);
        }, true, true);
    }
    int TombolaDialogueLineIndex() const override
    {
        const TombolaView* view = TombolaView::Current();
        const DialogueBox* box = view ? view->m_DialogueBox.Get() : nullptr;
        // -1 means no line is being shown, which keeps a closed box apart from an open one on its
        // first line. DialogueLineIndex follows the same rule for the main box.
        return box && box->IsActive() ? box->IndexLine() : -1;
    }
    int DialogueLineIndex() const override
    {
        const DialogueBox* box = DialogueBox::Main();
        return box && box->IsActive() ? box->IndexLine() : -1;
    }
    std::string DialogueFirstLine() const override
    {
        const DialogueBox* box = DialogueBox::Main();
        // Empty when the box is absent, closed or without lines. The last check is also what makes
        // front() below valid.
        if (!box || !box->IsActive() || box->CurrentDialogue().m_Lines.empty()) return {};
        std::string_view term = box->CurrentDialogue().m_Lines.front().text;
        constexpr std::string_view kCategory = "Dialogues/";
        // Callers compare bare line ids, so the category is cut off: "Dialogues/ABC" comes back as
        // "ABC", and a term without it is returned whole. The view points into the dialogue's
        // text, hence the copy on return.
        if (term.starts_with(kCategory)) term.remove_prefix(kCategory.size());
        return std::string(term);
    }
    bool HeroDead() const override { return Hero() && Hero()->IsDead(); }
    void RefreshItemDisplay() override
    {
        if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->UpdateItemState();
    }
    // From 14 units under the prize tile over the tombola: the bar's or the magic counter's own adding
    // sequence, or the default trail to the hero.
    void HandOverTombolaPrize(const UpgradeItem& item, std::function<void()> onArrived) override
    {
        // Current, not Ensure: a hand-over doesn't build the tombola view. Without a prize tile
        // the effects start from the canvas origin, 14 units down.
        TombolaView* view = TombolaView::Current();
        engine::SceneObject* tile = view ? view->m_PrizeTile.Get() : nullptr;
        UICanvas* canvas = UICanvas::UI();
        const engine::Vec2 from = tile ? engine::RectOf(*tile).AnchoredPosition() : engine::Vec2{};
        const engine::Vec3 below{from.x, from.y - kHandOverBelowTile, 0.0f};
        // The item's kind picks one route, and a route that can't start doesn't try the next: a
        // health item with no bar goes straight to the last line. onArrived is thus either given
        // to one effect or run there, not both.
        if (item.m_HealthBarEffect) {
            IHealthBarLink* link = HealthBarLink::Current();
            if (HealthBar* bar = link ? link->PlayerHealthBar() : nullptr) {
                // The bar reports the item it added, which the caller doesn't need, so the wrapper
                // drops it.
                bar->StartAddingSequence(below, -1, -1, nullptr, [onArrived](const HealthBarItem*) {
                    if (onArrived) onArrived();
                }, false);
                return;
            }
        } else if (item.m_MagicCounterEffect) {
            if (canvas) {
                canvas->StartAddingSequenceForMagicCounter(below, item, onArrived);
                return;
            }
        } else if (Player* hero = Hero(); hero && canvas) {
            const CameraController* camera = CameraController::Instance();
            const engine::Vec3 h = hero->GetObject().Position();
            const engine::Vec3 c = camera ? camera->GetObject().Position() : engine::Vec3{};
            TrailEffectSequence& trail = TrailEffectSequence::Create(canvas->GetObject());
            trail.Launch(trail.m_DefaultTrail_prefab, below, {h.x - c.x, h.y - c.y, 0.0f}, kHandOverDirection, kHandOverSpeed,
                         kHandOverSmoothing, onArrived);
            return;
        }
        // Reached when no effect took the callback. It runs at once, because the caller waits for
        // it to go on after the prize.
        if (onArrived) onArrived();
    }
    void ShowTombolaPrizeInfo(const UpgradeItem& item) override
    {
        UICanvas* canvas = UICanvas::UI();
        if (!canvas) return;
        // A blueprint gets a small notice with its translated name, looked up as
        // "Items/BLUEPRINT_NAME"; other prizes open the full new-item panel.
        if (item.m_ID == "BLUEPRINT") {
            if (NotificationSystem* notices = canvas->m_NotificationSystem.Get())
                notices->SendNotification(engine::Localization::Translate("Items/" + item.m_ID + "_NAME"), item.m_ItemSmallSprite, nullptr,
                                          NotificationSystem::SIZE::MINI, 16.0f, {}, NotificationSystem::VARIATION::DEFAULT);
            return;
        }
        canvas->OpenNewItemUI(item, true, {}, true);
    }
    void RecordFoodHealthEaten(int halfPips) override
    {
        if (DigResults* results = DigResults::Instance()) results->OnFoodHealthEaten(halfPips);
    }
    // The leading :: is needed: a plain CurrentLevel() in here would be this method calling
    // itself. The other methods that write it plainly go through this override.
    const Level* CurrentLevel() const override { return ::CurrentLevel(); }
    bool HeroHoldsSpecialFood(std::string_view foodId) const override
    {
        IHealthBarLink* link = HealthBarLink::Current();
        const HealthBar* bar = link ? link->PlayerHealthBar() : nullptr;
        const HealthBar::SpecialFood* food = bar ? bar->GetSpecialFood(foodId) : nullptr;
        // Being in the list isn't enough: the food has to be active, and a one-shot food doesn't
        // count as held.
        return food && food->IsActive() && !food->IsOneShot();
    }
    bool SmeltBlueprintInPlay() const override { return BlueprintManager::IsBlueprinInGame(BlueprintManager::STATE::FIND_SMELT); }
    void SetHeroShopping(bool shopping) override
    {
        if (Player* hero = Hero()) hero->Shopping(shopping);
    }
    void SetCameraIgnoresTimeScale(bool ignore) override
    {
        if (CameraController* camera = CameraController::Instance()) camera->SetIgnoreTimeScale(ignore);
    }
    std::string CurrentLevelName() const override
    {
        const Level* level = ::CurrentLevel();
        return level ? level->m_LevelName : std::string();
    }
    bool CameraPanning() const override
    {
        const CameraController* camera = CameraController::Instance();
        return camera && camera->Panning();
    }
    void BounceHero(float verticalVelocity) override
    {
        Player* hero = Hero();
        if (!hero || !hero->Body()) return;
        // Keeps the sideways speed and replaces the vertical one outright: (3, -8) bounced with 12
        // becomes (3, 12), however fast the hero was falling.
        const engine::Vec2 v = hero->Body()->Velocity();
        hero->Body()->SetVelocity(engine::Vec2{v.x, verticalVelocity});
    }
    void LaunchHero(float verticalVelocity) override
    {
        Player* hero = Hero();
        if (!hero || !hero->Body()) return;
        // Read before the state change, so the sideways speed he arrived with is put back even if
        // ChangeStatesForBounce alters it.
        const engine::Vec2 v = hero->Body()->Velocity();
        hero->ChangeStatesForBounce(true);
        hero->Body()->SetVelocity(engine::Vec2{v.x, verticalVelocity});
        // The hero keeps his own sideways speed beside the body's. Both are set to the same value
        // so that his movement carries on from the launch.
        hero->m_CurrentSidewayVelocity = v.x;
    }
    bool OnScreen(engine::Vec2 centre, float width, float height) const override
    {
        // Anything but fully off screen counts, so an object that is partly in view is on screen.
        return CameraController::IsOnScreen(centre, width, height) != CameraController::OnScreenState::OffScreen;
    }
    void ShakeScreen(float x, float y) override
    {
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y, 1.3f, 0.82f, 1.0f, false, true);
    }
    void HeroFace(bool right) override
    {
        if (Player* hero = Hero()) hero->m_GoingRight = right;
    }
    engine::Vec2 HeroPosition() const override
    {
        const Player* hero = Hero();
        return hero ? hero->GetObject().Position2D() : engine::Vec2{};
    }
    // With no hero the answer is right, so callers get a usable direction without a check.
    bool HeroFacingRight() const override { return Hero() ? Hero()->m_GoingRight : true; }
    int HeroFollowItemCount() const override
    {
        const Inventory* inv = GetInventory();
        return inv ? static_cast<int>(inv->FollowItems().size()) : 0;
    }
    void SetHeroInputLock(std::string_view name, bool locked) override
    {
        if (!PlayerInput::instance) return;
        // A restart or a new stage lets go of it, whatever was holding it then.
        if (locked) PlayerInput::instance->DisableInput(std::string(name), true, true);
        else PlayerInput::instance->EnableInput(name);
    }
    // Returns whether the request was taken. On false, onCovered has not been run and won't be, so
    // the caller has to ask again later.
    bool SwipeScreen(std::function<void()> onCovered) override
    {
        UICanvas* ui = UICanvas::UI();
        if (!ui) {
            // Without a canvas there is nothing to cover, so the callback runs before the method
            // returns. Callers must be ready for that order.
            if (onCovered) onCovered();
            return true;
        }
        // One swipe at a time: while one is on screen the request is turned down, not queued.
        if (ui->SwipeObject()) return false;
        ui->SwipeScreen(std::move(onCovered), false, 13.0f, 0.35f);
        return true;
    }
    bool InSecondHubLevel() const override
    {
        StageController* stage = StageController::Instance();
        if (!stage) return false;
        const std::vector<Level*>& levels = stage->StageLevels();
        // The size check guards levels[1]. The cast brings the Level pointer to the interface type
        // that the stage returns, so that the same object compares equal.
        return levels.size() > 1 && static_cast<const ILevelLink*>(levels[1]) == stage->CurrentLevel();
    }
    void EnterGuildRoom() override
    {
        if (AdventurersGuilde* guild = AdventurersGuilde::Instance()) guild->EnterRoom();
        else engine::Log::Error("shop fireplace: no guild room to enter");
    }
    void SetCompanionsShown(bool shown) override
    {
        // Shown and in-shop are opposites: hiding the companions first puts the follow items in
        // their shop state and then switches their objects off, and showing them undoes both.
        SetFollowItemsInShop(!shown);
        if (Inventory* inv = GetInventory())
            for (ItemFollow* item : inv->FollowItems()) item->GetObject().SetActive(shown);
    }
    void FadeOutMusic() override
    {
        if (SoundManager* sound = SoundManager::Instance()) sound->FadeOutMusic(0.0f, 0.012f);
    }
    bool SpeakDialogue(const CharacterDialogue& dialogue, std::function<void()> onClose) override
    {
        DialogueBox* box = DialogueBox::Main();
        // Unlike StartDialogue, a missing box doesn't run onClose. The false result tells the
        // caller that nothing was said and that it has to go on by itself.
        if (!box) return false;
        box->SetDialogue(dialogue, false);
        box->Open(false, std::move(onClose), true, true);
        return true;
    }
    void ScaleHeroSidewaysVelocity(float factor) override
    {
        Player* hero = Hero();
        if (!hero) return;
        hero->m_CurrentSidewayVelocity *= factor;
        // A factor of 0 is a full stop and clears the body's vertical speed too. Other factors
        // change the hero's own sideways speed alone: 4 scaled by 0.5 becomes 2, and the body's
        // velocity isn't written here.
        if (factor == 0.0f && hero->Body()) hero->Body()->SetVelocity(engine::Vec2{});
    }
    void SetHeroObjectShown(bool shown) override
    {
        if (Player* hero = Hero()) hero->GetObject().SetActive(shown);
    }
    bool GamePaused() const override
    {
        const StageController* stage = StageController::Instance();
        return stage && stage->IsPaused();
    }
    void HeroAutoWalk(int direction) override
    {
        Player* hero = Hero();
        if (!hero) return;
        // The sign alone counts: below zero walks left, above zero right, and zero ends the walk.
        // A walk started here needs a later call with 0 to stop it from this side.
        if (direction < 0) hero->AutoWalkLeft();
        else if (direction > 0) hero->AutoWalkRight();
        else hero->StopAutoWalk();
    }

private:
    // Mutable because DailyRunSubmittedToday is a const question that fills this cache. The pair
    // belongs together: the seed is valid for the opening stored here.
    mutable int m_DailySeedOpening = -1;
    mutable int m_DailySeed = 0;
};

// A borrowed pointer, not owned: nothing here deletes it, so an installed world must outlive its
// use or be taken out first.
IShopWorld* s_Installed = nullptr;
} // namespace

IShopWorld& IShopWorld::Get()
{
    // Built at the first call and kept for the rest of the program, so its cached seed survives
    // scene changes and the time another world is installed.
    static GameShopWorld game;
    return s_Installed ? *s_Installed : game;
}

// Null brings the game's own world back. References got from Get() earlier still point to the
// previous world, so callers should ask again after a change.
void IShopWorld::Install(IShopWorld* world) { s_Installed = world; }
