#pragma once
// The chef's stall in a run's side room: three dishes chosen at the first strike from authored menus
// (data/shops/food_menus.json), a slot left open filled from the food pool. Per-theme chances for
// three kinds of interesting food decide which menus and fills qualify; a menu eaten once does not
// come back within the theme. The vendor beside it (InGameShop, FOOD_SHOP) sells the dishes.
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "items/UpgradeItem.hpp"

class Animated;
namespace engine {
class SpriteRenderer;
}
class InGameShop;
class Level;

struct ZedivedazaziMenu {
    enum class TEXT_TOPIC : int {
        NONE = 0, GENERIC_MEATY, GENERIC_VEGGY, GENERIC_CHICKEN, GENERIC_DESERT, GENERIC_SPICY, GENERIC_SPECIALS,
        GENERIC_APPLES, MUSHROOM_MUSHROOM, MUSHROOM_ON_STICKS, MUSHROOM_SHRUNKEN_SHOP, SMELT_FLAMING, SMELT_BURNT,
        WATER_SEAFOOD, WATER_BUBBLE_TEA, WATER_FROGS, HIVE_INSECTS, HIVE_BOTTLED, MAGIC_LANDFILL_METAL,
        MAGIC_LANDFILL_TRASH, MAGIC_LANDFILL_SOUP, DK_CASTLE_BLUE, DK_CASTLE_FAST_FOOD, DK_CASTLE_UNHEALTHY,
        DK_CASTLE_LASER, ZIROVEMARE_LEFT_OVERS, ZIROVEMARE,
    };
    static std::string_view TopicName(TEXT_TOPIC topic);
    static std::optional<TEXT_TOPIC> TopicFromName(std::string_view name);

    std::string name;   // the menu's identity in the picked set
    bool themeSpecific = true;
    ThemeId theme = ThemeId::MUSHROOM;
    std::array<std::optional<UpgradeItem>, 3> options{};   // an empty slot takes a random food
    bool orderImportant = true;
    TEXT_TOPIC textTopic = TEXT_TOPIC::NONE;
    bool avoidRepeatingInSameTheme = true;
    bool allowRandomToBeInteresting = true;

    int GetCriteria() const;
    bool HasEmptySlot() const;

    // The menus picked since the last clearing, for the whole program run.
    static std::set<std::string>& PickedInTheme();
    static void ResetZedivedazaziMenusPickedInTheme() { PickedInTheme().clear(); }
};

struct ZedivedazaziMenus {
    std::vector<ZedivedazaziMenu> normal;
    std::vector<ZedivedazaziMenu> zirovemare;   // the despairing chef's
    // Reads the menus against the item table: an unknown dish, a duplicate name or an unknown topic is
    // logged naming the menu and the menu left out; an empty list is logged.
    static ZedivedazaziMenus FromJson(std::string_view text, std::string_view source, const std::vector<UpgradeItem>& table);
    static const ZedivedazaziMenus& Shipped();
};

// A puff of the chef's steam or one of the despairing chef's embers: it drifts at its speed (units a
// second, slowing by its factor each step), fades over its life and is gone.
class FoodShopPuff : public engine::Component {
public:
    engine::Vec2 m_Velocity{};
    float m_Slowdown = 1.0f;   // speed kept each step
    int m_LifeSteps = 50;
    engine::SpriteRenderer* m_Renderer = nullptr;

protected:
    void OnFixedUpdate() override;

private:
    int m_Steps = 0;
    float m_StartAlpha = -1.0f;
};

class FoodShop : public engine::Component {
public:
    enum CRITERIA : int { NONE = 0, MAX_HP = 1, MAX_MAGIC = 2, SPECIAL_FOOD = 4 };
    static constexpr std::string_view kTemplateName = "FoodShop";
    static constexpr std::string_view kIntroPrefix = "ZEDIVEDAZAZI_INTRO_";
    static constexpr std::string_view kSteamTemplate = "Food_steam";
    static constexpr std::string_view kSteamZirovemareTemplate = "Food_steam_zirovemare";
    static constexpr std::string_view kEmberTemplate = "Food_ember";
    static constexpr int kSteamEvery = 6;
    static constexpr int kEmberEvery = 13;
    static constexpr int kSteamOrderFirst = -108;
    static constexpr float kEmberSpeed = 30.0f;

    // What the choice reads of the run: the hero's special foods and the chance of each criterion.
    struct Context {
        ThemeId theme = ThemeId::MUSHROOM;
        std::function<bool(const UpgradeItem&)> holdsSpecialFood;
        std::function<float(int criteria, ThemeId theme)> chance;
    };
    struct Choice {
        const ZedivedazaziMenu* menu = nullptr;
        std::vector<UpgradeItem> catalogue;
    };

    // Links.
    InGameShop* m_InGameShop = nullptr;
    const Level* m_Level = nullptr;   // its side room, taken at start
    std::string m_Steam_prefab, m_Steam_zirovemare_prefab, m_Ember_prefab;
    Animated* m_ChefAnim = nullptr;
    Animated* m_StallAnim = nullptr;
    Animated* m_FrontHalfAnim = nullptr;   // the stall's front, before the chef
    // Data.
    std::vector<ZedivedazaziMenu> m_ZedivedazaziMenus;
    std::vector<ZedivedazaziMenu> m_ZedivedazaziMenus_zirovemare;
    // State.
    bool m_HasSetFoodForSale = false;
    bool m_IsDespairing = false;
    int m_NumAction = 0;
    int m_Timer = 0;   // steps spent in its level, for the steam and embers
    bool m_HasSteamed = false;
    // The despairing chefs' steam stacks in turn: the order of the next puff, -108 to 0 and round again,
    // shared by every food shop of the program run.
    static int& SteamSortingOrder();
    static int TakeSteamSortingOrder();
    // One step with the hero in its level: a puff every 6th, and for a despairing chef an ember every 13th.
    void SteamStep();
    // One fixed step: the steam and embers while the stage is in its level.
    void FixedStep();
    // The run statistics of a stall: what a chef of this theme would offer, rolled on draws of its own
    // (the run's generator and the menus eaten in the theme are left as they were), reported through
    // collect. False when there was nothing to roll.
    static bool CollectOffer(const std::vector<ZedivedazaziMenu>& menus, const std::vector<UpgradeItem>& pool, const Context& context,
                             int32_t seed, const std::function<void(int id, float value)>& collect);

    // The developer simulation: for each theme but the crystal core, sampleSize catalogues rolled
    // without the repetition filter, as percentages (to the nearest whole number) of catalogues with
    // a temporary-health dish, of those with exactly one, with a maximum-magic dish, with a special
    // food, with any of the three. The run's generator and the eaten menus are left as they were.
    struct ThemeData {
        std::string themeName;
        float chanceForMaxHP = 0.0f;
        float chanceSellingExactly1MaxHP = 0.0f;
        float chanceForMaxMagic = 0.0f;
        float chanceForSpecialFood = 0.0f;
        float chanceForAnythingInteresting = 0.0f;
        float chanceToSellThemeSpecificSpecialFood = 0.0f;   // authored, not simulated
    };
    static constexpr int kSampleSize = 20000;
    static bool CatalogueHasMaxHP(const std::vector<UpgradeItem>& catalogue, int& num);
    static bool CatalogueHasMaxMagic(const std::vector<UpgradeItem>& catalogue);
    static bool CatalogueHasSpecialFood(const std::vector<UpgradeItem>& catalogue);
    static std::vector<ThemeData> SimulateInventory(const std::vector<ZedivedazaziMenu>& menus, const std::vector<UpgradeItem>& pool,
                                                    int sampleSize, const Context& context);
    // The simulation's report as the log prints it: per theme its name and five percentages.
    static std::string SimulationReport(const std::vector<ThemeData>& themes);
    // The simulation on the shipped menus and food pool, its report logged (the developer console's).
    static std::string SimulateShipped(int sampleSize);

    // Keeps the elements the predicate accepts, unless it accepts none.
    template <class T, class Pred>
    static void FilterList(std::vector<T>& list, Pred&& keep)
    {
        std::vector<T> kept;
        for (const T& item : list)
            if (keep(item)) kept.push_back(item);
        if (!kept.empty()) list = std::move(kept);
    }
    static bool FoodSatisfiesCriteria(const UpgradeItem& food, int criteria, bool inclusion);
    static bool MenuSatisfiesCriteria(const ZedivedazaziMenu& menu, int criteria, bool inclusion);

    // The menu and its three dishes for the theme; none when there is no menu or no food to fill with.
    static std::optional<Choice> GetRandomCatalogue(const std::vector<ZedivedazaziMenu>& menus, const std::vector<UpgradeItem>& pool,
                                                    bool useRepetitionFilter, const Context& context);
    // The one-time choice: the vendor's catalogue becomes the dishes, its opening line the menu's.
    void SetFoodForSale();
    void DebugReroll();
    void GetHit();
    void BackToWork(bool hasBoughtAnyItem);
    void PlayChefAnimation(std::string_view name);
    // Frame 8 of his chopping: the stall shakes, and while the hero is in its room with the stall in
    // view the screen shakes a touch and the chop is heard.
    void ChopFrame();
    static constexpr int kChopFrame = 8;
    static constexpr float kChopViewBox = 80.0f;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    static UpgradeItem GetRandomFood(std::vector<UpgradeItem> pool, const std::vector<UpgradeItem>& existing,
                                     const ZedivedazaziMenu& menu, const std::array<bool, 3>& must, const Context& context);
    void PlayNextBusyAction();
    void SpawnSteam();
    void CollectRunStatistics();
    void SpawnEmber();
};
