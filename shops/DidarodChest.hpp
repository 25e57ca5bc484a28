#pragma once
// The travelling merchant in a run: Didarod waits in a chest in a side room. Entering the room builds
// his pool (the hero's unlocked buffs, some relics, eggs and keys by chance, at times a container, the
// cog on a string, or the tutorial's three relics); a strike and he vaults out and the shop screen
// opens (InGameShop, DIDAROD).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "items/UpgradeItem.hpp"

namespace engine {
class Collider;
}
class Animated;
class InfoBubble;
class InGameShop;
class Level;

class DidarodChest : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Didarod_chest";
    static constexpr std::string_view kCellName = "Didarod";
    static constexpr std::string_view HAS_SAID_COG_INTRO = "has said cog intro";
    static constexpr std::string_view kCogString = "COG_STRING";
    static constexpr int kVaultAfterSteps = 22;
    static constexpr int kCloseAnimStep = 60;
    static constexpr int kCloseEndStep = 100;
    enum class REPLACE_ITEM_MODE { OUT_OF_STOCK = 0, RECREATE_LIST = 1 };

    // What the pool reads of the run.
    struct PoolContext {
        std::vector<UpgradeItem> table;               // every permanent item definition
        std::function<bool(const UpgradeItem&)> ownsPermanently;
        std::vector<UpgradeItem> permanentRelics;     // the hero's relics
        std::vector<std::string> tempItems;
        int relicsUnlocked = 0;
        bool heroExists = true;
        float healthChance = 0.0f, magicChance = 0.0f;
        std::function<bool()> grimeyForRelic;
        bool tutorialChunk = false;
        bool cogWanted = false;   // not sold this run, stage 1 of a tier-2 theme, not held
        bool saidCogIntro = false;
    };
    struct Pool {
        std::vector<UpgradeItem> items;
        std::vector<std::string> openingLines;   // the vendor's alternative opening lines
        bool cogOffered = false;
        bool willSayCogIntro = false;
    };
    static Pool CreateItemList(const PoolContext& context, bool cogAlreadyInTheList, const UpgradeItem& grimey);
    // Drops held items and keeps at most two, then puts the item at a random place.
    static void SetFinalSelectionAndAddItem(std::vector<UpgradeItem>& list, const UpgradeItem& item,
                                            const std::vector<std::string>& tempItems);
    // The merchant's per-run memory of having sold the cog.
    static bool& DidarodHasSoldCogOnString();

    // Links, set by the template.
    InGameShop* m_InGameShop = nullptr;
    Animated* m_Anim = nullptr;
    Animated* m_DidarodAnim = nullptr;
    engine::Handle<engine::SceneObject> m_Didarod;
    engine::Collider* m_Collider = nullptr;
    UpgradeItem m_GrimeyItem;
    // State.
    float m_DidarodHeight = 0.0f;
    float m_DidarodVaultTimer = 0.0f;
    int m_OpenTimer = 0;
    int m_CloseTimer = 0;
    bool m_HasThrownParticles = false;
    static constexpr int kBowOutParticleFrame = 6;
    static constexpr int kBowOutParticles = 8;
    static constexpr float kBowOutParticleBelow = 8.0f;
    // Frame 6 of his "bow out": eight "didarod particle" 8 below him, the first time only.
    void ThrowBowOutParticles();
    bool m_ShopHasBeenOpen = false;
    bool m_HasCreatedItemList = false;
    // The owl waits by the chest while the enchantress wants the cog: made once, when the hero first
    // stands in the chest's level with the cog on offer.
    engine::Handle<engine::SceneObject> m_Owl;
    bool m_OwlHasBeenInit = false;
    static constexpr float kOwlAbove = 40.0f;
    void InitOwl();
    bool m_WillSayCogOnStringIntro = false;

    void BuildPool(bool cogAlreadyInTheList);
    // What the pool reads of the run where this chest stands.
    PoolContext MakeContext() const;
    // The run statistics of one chest: itself, the pick-up prices of the first three items of a pool
    // it would build, and a container by each container chance. Drawn on the seed given: the run's
    // sequence, the cog's per-run memory and the chest's own pool stay as they were.
    static void CollectPool(const PoolContext& context, const UpgradeItem& grimey, int32_t seed,
                            const std::function<void(int id, float value)>& collect);
    // Placed while collection is on: counted (its pool is still built when the hero comes in).
    void CollectRunStatistics();
    void CheckForPlayerAlreadyHasBuff(std::vector<UpgradeItem>& current, std::vector<UpgradeItem>& outOfStock, REPLACE_ITEM_MODE mode);
    void OnHit(bool bopped);
    void Close(bool hasBoughtAnyItem);
    void ReactToItemBought(std::string_view itemId);
    void FixedUpdateStep();
    // The pool is built when the hero enters the chest's level (the level checked by the caller).
    void EnterLevel();
    // The chest's talk bubble: it shows no prompt while the shop is open.
    InfoBubble* Bubble() const;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
};
