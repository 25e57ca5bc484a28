#pragma once
// What a sale needs of the world around the vendor and the screen: the hero, the canvas, the time
// freeze, the sorting layers, money, sounds and the systems a bought item reaches. The game's answer
// (GameShopWorld) reaches the stage controller and the hero; tests install a recording one.
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/Math.hpp"
#include "foundation/assets/ThemeId.hpp"

struct UpgradeItem;
class CharacterDialogue;
class Level;
class Inventory;
class Player;
namespace engine {
class SceneObject;
}

// What the layering of a sale moves.
enum class ShopLayerTarget {
    HERO_SHOP_RENDERERS, VENDOR_SPRITE, SHOP_COUNTER, SHOPKEEPER_FIGURE, DOOR_WALL, FRONT_FLOOR, MERCHANT_FIGURE,
    BROTHER_SPRITE, CHEF_FRONT_HALF, CHEF, ARMOUR_IN_HAND, PEDESTAL, CHARACTER_SPRITE, FIRST_SPRITE_IN_TREE,
    LAMP_SPRITE, LAMP_OBJECT_SPRITE, RAVADA_SPRITE, OWL, SPELUNKER_CAPSULE,
};

// What the hand-over's trails do when they arrive.
namespace ShopHandOver {
inline constexpr int kHealthParticleSteps = 25;   // the hero's glow as the item reaches him
inline constexpr int kJingleMusicFadeSteps = 140;
// The flare razer's first arrival is greeted by the ally jingle over faded music.
bool PlaysAllyJingle(std::string_view itemId, bool ownedPermanently);
// The leaderboard runs also send a trail to the canvas's flag holder.
bool FliesToLeaderboardFlag(std::string_view itemId);
} // namespace ShopHandOver

class IShopWorld {
public:
    virtual ~IShopWorld() = default;
    // The installed world; the game's by default.
    static IShopWorld& Get();
    static void Install(IShopWorld* world);   // nullptr: back to the game's

    // Hits and the wait.
    virtual bool AmbushActive() const = 0;
    virtual bool TombolaShown() const = 0;
    virtual Player* Hero() const = 0;
    virtual float HeroVerticalVelocity() const = 0;
    virtual bool HeroAirborne() const = 0;
    virtual void SetHeroWaitingForShop(bool waiting) = 0;
    virtual void SetHeroInputEnabled(bool enabled) = 0;
    virtual void StopArmadilloRoll() = 0;
    virtual void SetCanvasShopState(bool inShop) = 0;
    virtual void SetFreeze(bool frozen) = 0;   // the "default" freeze of every category
    // Layering: a layer name of "" hides the target, "show" shows it; order < 0 keeps the order.
    // The target is found from the vendor's object (its sprite, its stall, its figure, the building).
    virtual void SetHeroSorting(bool inShop) = 0;
    virtual void MoveLayer(engine::SceneObject& vendor, ShopLayerTarget target, std::string_view layer, int order) = 0;
    virtual void SetFamiliarsInShop(bool inShop, engine::Vec2 vendorPosition, bool behindOpenShop) = 0;
    virtual void SetFollowItemsInShop(bool inShop) = 0;
    virtual bool InMazeLevel() const = 0;
    virtual bool InTutorialLevel() const = 0;

    // Run state.
    virtual Inventory* GetInventory() const = 0;
    virtual std::vector<std::string> HeroTempItemIds() const = 0;
    virtual bool HeroHasCharm() const = 0;
    virtual bool PriceCurseOn() const = 0;     // the genie's rising prices
    virtual float ShopPriceValue() const = 0;  // the difficulty's price factor (1: none)
    virtual bool DailyRunSubmittedToday() const { return false; }
    // Hours, minutes and seconds until the next daily run.
    virtual std::tuple<int, int, int> TimeUntilNextDay() const { return {0, 0, 0}; }
    virtual bool LeaderboardRunScheduledFor(std::string_view /*itemId*/) const { return false; }
    virtual bool FigureVendorHasFriend() const { return true; }

    // Effects of a purchase. A clip does not start again within 8 steps of its last start.
    virtual void PlaySound(std::string_view name, float volume) = 0;
    // A clip that may start again at once (the signs' squeaks follow their wobble frame by frame).
    virtual void PlaySoundNoGap(std::string_view name, float volume) { PlaySound(name, volume); }
    // A clip that plays on until stopped (the tombola's barrel), and its stop.
    virtual void PlayLoop(std::string_view name, float volume) { PlaySound(name, volume); }
    virtual void StopSound(std::string_view /*name*/) {}
    // A clip with no gap that no other sound cuts short.
    virtual void PlaySoundUncut(std::string_view name, float volume) { PlaySoundNoGap(name, volume); }
    // A clip played lower or higher than it was recorded.
    virtual void PlaySoundAtPitch(std::string_view name, float volume, float /*pitch*/) { PlaySound(name, volume); }
    virtual bool SoundPlaying(std::string_view /*name*/) const { return false; }
    // The heads-up gem counter: the bank's total at a hub vendor, the run's gems otherwise.
    virtual void RefreshGemCounters(bool total) = 0;
    virtual void RecordGemsSpent(int gems) = 0;
    virtual void UnlockFeat(std::string_view feat) = 0;
    virtual void IncreaseFeat(std::string_view feat, int amount) = 0;
    virtual void SaveNow() = 0;
    virtual void PlayerSawFood(std::string_view id) = 0;
    virtual void UseBuff(const UpgradeItem& item) = 0;
    virtual void HealHero(int halfPips) = 0;
    virtual void AddTempItem(const UpgradeItem& item) = 0;
    // The hand-over from the tile (index in the strip) to the hero or the heads-up display.
    virtual void GiveItemFromUI(const UpgradeItem& item, int tileIndex, bool grimy) = 0;
    virtual void ShopkeeperHappy() = 0;

    // The vendor speaking in the dialogue box (not at the top, repositioned); onClose runs when it closes.
    virtual void StartDialogue(std::string_view firstLine, bool canSkip, std::function<void()> onClose) = 0;

    // The smuggler's skip. A scheduled leaderboard run, or the nightmare mode, keeps the shop shut.
    virtual bool LeaderboardRunScheduled() const { return false; }
    virtual bool ZirovemareMode() const { return false; }
    virtual void SetHeroSpriteShown(bool /*shown*/) {}
    // The stage's music follows the sequence (the hub's fades while the hero is bagged).
    virtual void UpdateMusic() {}
    // A black fade that loads the game scene; onFaded runs once it has covered the screen.
    virtual void FadeToGameScene(std::function<void()> onFaded)
    {
        if (onFaded) onFaded();
    }
    // The run starts at stage 1 of the theme, the hero falling in the sack, recorded as smuggled.
    virtual void StartRunAt(ThemeId /*theme*/) {}
    virtual void SetHeroFallingInSack() {}
    // The follow items of the wooden-bomb kind stay behind.
    virtual void DestroyWoodBombFollowItems() {}
    // The hero walked beside a vendor: facing, the shop pose and the automatic walk.
    virtual float HeroX() const { return 0.0f; }
    virtual void SetHeroX(float /*x*/) {}
    virtual void HeroFaceLeft() {}
    virtual void SetHeroShopping(bool /*shopping*/) {}
    virtual void HeroAutoWalk(int /*direction*/) {}   // -1 left, 1 right, 0 stops
    // The tombola's screen: the camera's dark filter, its offer spoken in the screen's own box (onClose
    // hears the last answer), the line that box is on (-1 shut), and what the prize reaches.
    virtual void SetDarkFilter(bool /*on*/) {}
    virtual void StartOfferDialogue(const CharacterDialogue& /*dialogue*/, std::function<void(bool yes)> onClose)
    {
        if (onClose) onClose(false);
    }
    virtual int TombolaDialogueLineIndex() const { return -1; }
    // A vendor's own lines (with their line events) in the main box, low, skippable and repositioned;
    // onClose hears the last answer. Without a box nothing is said and the answer is no.
    virtual void StartAnswerDialogue(const CharacterDialogue& /*dialogue*/, std::function<void(bool yes)> onClose)
    {
        if (onClose) onClose(false);
    }
    // The line the main dialogue box is on; -1 when it is shut.
    virtual int DialogueLineIndex() const { return -1; }
    // The term (without its "Dialogues/" category) of the first line of what the box shows; "" when it is shut.
    virtual std::string DialogueFirstLine() const { return {}; }
    virtual bool HeroDead() const { return false; }
    virtual void RefreshItemDisplay() {}
    // The tombola's prize on its way from 14 units under the prize tile: the health bar's or the magic
    // counter's adding sequence, or a trail to the hero; onArrived runs at its end (at once without one).
    virtual void HandOverTombolaPrize(const UpgradeItem& /*item*/, std::function<void()> onArrived)
    {
        if (onArrived) onArrived();
    }
    // What the hero got: a blueprint's small notice, any other item's new-item box.
    virtual void ShowTombolaPrizeInfo(const UpgradeItem& /*item*/) {}
    virtual void RecordFoodHealthEaten(int /*halfPips*/) {}
    virtual bool SmeltBlueprintInPlay() const { return false; }
    // The food shop: a special food the hero eats from (active, not a one-shot) is not sold again.
    virtual bool HeroHoldsSpecialFood(std::string_view /*foodId*/) const { return false; }
    // The level the stage is in now (a chest builds its pool when the hero enters its level).
    virtual const Level* CurrentLevel() const { return nullptr; }
    // The camera follows in real time while the game is frozen behind the screen.
    virtual void SetCameraIgnoresTimeScale(bool /*ignore*/) {}
    // The hub's vendors: the level the hero is in, whether the camera pans between levels, a bop's
    // bounce (the sideways speed kept), a screen shake and facing a point.
    virtual std::string CurrentLevelName() const { return {}; }
    virtual bool CameraPanning() const { return false; }
    virtual void BounceHero(float /*verticalVelocity*/) {}
    // A spring off a bouncy surface: the hero is airborne again, the sideways speed kept.
    virtual void LaunchHero(float verticalVelocity) { BounceHero(verticalVelocity); }
    virtual void ShakeScreen(float /*x*/, float /*y*/) {}
    // Whether a box of that size about the point is at least partly in view.
    virtual bool OnScreen(engine::Vec2 /*centre*/, float /*width*/, float /*height*/) const { return true; }
    virtual void HeroFace(bool /*right*/) {}
    virtual bool GamePaused() const { return false; }
    // The hub's shop building: the hero's place, facing and trail of follow items, named input locks,
    // the screen swipe into the guild (false while one already runs), the guild room itself, and the
    // hero's companions and follow items hidden while he passes through the fireplace.
    virtual engine::Vec2 HeroPosition() const { return {HeroX(), 0.0f}; }
    virtual bool HeroFacingRight() const { return true; }
    virtual int HeroFollowItemCount() const { return 0; }
    virtual void SetHeroInputLock(std::string_view /*name*/, bool /*locked*/) {}
    virtual bool SwipeScreen(std::function<void()> onCovered)
    {
        if (onCovered) onCovered();
        return true;
    }
    virtual bool InSecondHubLevel() const { return false; }
    virtual void EnterGuildRoom() {}
    virtual void SetCompanionsShown(bool /*shown*/) {}
    virtual void FadeOutMusic() {}
    virtual void SetHeroObjectShown(bool /*shown*/) {}
    virtual void ScaleHeroSidewaysVelocity(float /*factor*/) {}
    // A dialogue built at run time, spoken in the box at the bottom; false (nothing said) without a box.
    virtual bool SpeakDialogue(const CharacterDialogue& /*dialogue*/, std::function<void()> /*onClose*/) { return false; }
};
