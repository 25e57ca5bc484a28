/*
 * Chooses the dishes the chef's stall sells and runs its animations, steam and embers. A hit goes
 * through GetHit to SetFoodForSale, where GetRandomCatalogue narrows the menus, picks one by
 * weight and fills its open slots through GetRandomFood; the dishes and opening line then go into
 * the linked InGameShop. OnStart has to come first, because it loads the menus and settles whether
 * the chef despairs. The picked-menu set and the steam order are static, shared by all stalls, so
 * the statistics and simulation code restores the set and the run's generator after its own rolls.
 */
#include "shops/FoodShop.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "levelgen/Level.hpp"
#include "engine/core/Value.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "items/Modifiers.hpp"
#include "save/DifficultySettings.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "shops/InGameShop.hpp"
#include "shops/ShopCatalogue.hpp"
#include "shops/ShopWorld.hpp"
#include "shops/TombolaUI.hpp"
#include "stage/StageController.hpp"

namespace {
using TOPIC = ZedivedazaziMenu::TEXT_TOPIC;
constexpr std::string_view kMenusFile = "shops/food_menus.json";
// The position of a name is the value of its TEXT_TOPIC, so both lists must stay in the same
// order: "GENERIC_SPICY" at index 5 is topic 5. The strings are also what the menu file writes and
// what follows kIntroPrefix in the opening line's key.
constexpr std::array<std::string_view, 27> kTopicNames = {
    "NONE", "GENERIC_MEATY", "GENERIC_VEGGY", "GENERIC_CHICKEN", "GENERIC_DESERT", "GENERIC_SPICY", "GENERIC_SPECIALS",
    "GENERIC_APPLES", "MUSHROOM_MUSHROOM", "MUSHROOM_ON_STICKS", "MUSHROOM_SHRUNKEN_SHOP", "SMELT_FLAMING", "SMELT_BURNT",
    "WATER_SEAFOOD", "WATER_BUBBLE_TEA", "WATER_FROGS", "HIVE_INSECTS", "HIVE_BOTTLED", "MAGIC_LANDFILL_METAL",
    "MAGIC_LANDFILL_TRASH", "MAGIC_LANDFILL_SOUP", "DK_CASTLE_BLUE", "DK_CASTLE_FAST_FOOD", "DK_CASTLE_UNHEALTHY",
    "DK_CASTLE_LASER", "ZIROVEMARE_LEFT_OVERS", "ZIROVEMARE",
};
// Weights of the menu pick and of a random fill.
constexpr int kSpecialsMenuWeight = 5, kFullThemeMenuWeight = 5, kOtherMenuWeight = 1;
// With one theme food and two others left to draw from, the weights are 2, 1 and 1, so the theme
// food is taken half the time.
constexpr int kThemeFoodWeight = 2, kOtherFoodWeight = 1;
// A percentage, compared with a roll between 0 and 100 in OnStart, and only when the FOOD_SHOPS
// difficulty setting is on.
constexpr float kDespairChance = 75.0f;
constexpr float kStallSmackBelow = 24.0f;
constexpr float kStallSmackDepth = 5.0f;
// The steam and embers about the stall: where they start, and the cosmetic generator they draw from.
constexpr float kSteamSpreadX = 25.0f, kSteamLowY = -40.0f, kSteamHighY = -30.0f, kSteamDepth = 10.0f;
constexpr int kSteamOrderLow = -8;
constexpr float kNightmareGrey = 0.8f;
constexpr float kEmberSpreadX = 30.0f, kEmberLowY = 10.0f, kEmberHighY = 80.0f, kEmberDepth = 10.0f;
constexpr int kEmberBlackOneIn = 8;
// Odds per fixed step: a draw from 0 to 1 times 25 falls below 1 once in 25 steps on average.
constexpr double kFireCrackleOneIn = 25.0, kFlameRoarOneIn = 100.0;
constexpr float kFireCracklePitchLow = 1.3f, kFireCracklePitchHigh = 1.7f;

// One generator for the effects of all stalls, apart from engine::Random. Drawing puffs from the
// run's generator would make dishes depend on how long the hero stood in the room.
engine::SystemRandom& SteamRandom()
{
    static engine::SystemRandom random;
    return random;
}

// Maps a draw from 0 to 1 onto the range: for 1.3 to 1.7, a draw of 0.5 gives 1.5.
float SteamUniform(engine::SystemRandom& random, float low, float high)
{
    return low + static_cast<float>(random.NextDouble()) * (high - low);
}
// Fixes the meaning of the three must flags: must[0] is MAX_HP, must[1] MAX_MAGIC, must[2]
// SPECIAL_FOOD. GetRandomFood walks both arrays with one index, while GetRandomCatalogue sets the
// flags by literal index, so a reorder here has to be made there too.
constexpr std::array<int, 3> kCriteriaOrder = {FoodShop::MAX_HP, FoodShop::MAX_MAGIC, FoodShop::SPECIAL_FOOD};

// Without a holdsSpecialFood callback nothing counts as held, which is how the shipped simulation
// runs. Foods that are not special are never asked about.
bool Holds(const FoodShop::Context& context, const UpgradeItem& food)
{
    return food.m_IsSpecialFood && context.holdsSpecialFood && context.holdsSpecialFood(food);
}

// The caller passes the same names set for both lists, so a name must be unique across normal and
// zirovemare menus together. PickedInTheme knows menus by name alone, and two menus sharing one
// would block each other.
std::vector<ZedivedazaziMenu> ReadMenus(const engine::Value& list, std::string_view source, const std::vector<UpgradeItem>& table,
                                        std::set<std::string>& names)
{
    std::vector<ZedivedazaziMenu> menus;
    for (size_t i = 0; i < list.Size(); ++i) {
        const engine::Value& v = list[i];
        ZedivedazaziMenu menu;
        menu.name = v["name"].AsString("");
        const std::string what = std::string(source) + ": menu " + (menu.name.empty() ? "#" + std::to_string(i) : "\"" + menu.name + "\"");
        // The name is claimed here, before the topic and dishes are checked. A menu dropped
        // further down therefore still keeps a later one from using its name.
        if (menu.name.empty() || !names.insert(menu.name).second) {
            engine::Log::Error(what + " has no name of its own; left out");
            continue;
        }
        menu.themeSpecific = v["themeSpecific"].AsBool(true);
        // An unknown theme is milder than an unknown topic: the menu stays, with its default theme
        // MUSHROOM.
        if (const auto theme = ThemeIdFromName(v["theme"].AsString("MUSHROOM"))) menu.theme = *theme;
        else engine::Log::Error(what + " names an unknown theme; MUSHROOM");
        const auto topic = ZedivedazaziMenu::TopicFromName(v["textTopic"].AsString("NONE"));
        if (!topic) {
            engine::Log::Error(what + " names an unknown topic; left out");
            continue;
        }
        menu.textTopic = *topic;
        menu.orderImportant = v["orderImportant"].AsBool(true);
        menu.avoidRepeatingInSameTheme = v["avoidRepeatingInSameTheme"].AsBool(true);
        menu.allowRandomToBeInteresting = v["allowRandomToBeInteresting"].AsBool(true);
        bool ok = true;
        const engine::Value& options = v["options"];
        // Stops at the shorter of the two lists. Entries past the third are ignored, and a list of
        // two leaves the third slot open for a random food.
        for (size_t slot = 0; slot < menu.options.size() && slot < options.Size(); ++slot) {
            const std::string id = options[slot].AsString("");
            // An empty id is the way to leave a slot open on purpose, also in the middle of the
            // list.
            if (id.empty()) continue;
            if (const UpgradeItem* item = Inventory::FindItemByID(id, &table)) {
                menu.options[slot] = *item;
            } else {
                // The loop goes on after an unknown id so that one load logs all the bad ids of
                // the menu; the ok flag drops the menu afterwards.
                engine::Log::Error(what + " names no item \"" + id + "\"; left out");
                ok = false;
            }
        }
        if (ok) menus.push_back(std::move(menu));
    }
    return menus;
}
} // namespace

// A value outside the table, which an item's numeric m_FoodTextTopic could produce through the
// cast in SetFoodForSale, reads as "NONE" instead of indexing past the end.
std::string_view ZedivedazaziMenu::TopicName(TEXT_TOPIC topic)
{
    const size_t i = static_cast<size_t>(topic);
    return i < kTopicNames.size() ? kTopicNames[i] : "NONE";
}

// The match is exact, including case. An empty result means unknown and differs from the valid
// topic NONE.
std::optional<ZedivedazaziMenu::TEXT_TOPIC> ZedivedazaziMenu::TopicFromName(std::string_view name)
{
    for (size_t i = 0; i < kTopicNames.size(); ++i)
        if (kTopicNames[i] == name) return static_cast<TEXT_TOPIC>(i);
    return std::nullopt;
}

// Joins the criteria bits of the authored dishes: one with MAX_HP (1) and one with SPECIAL_FOOD
// (4) give 5. Open slots add nothing, so a menu of three open slots gives 0.
int ZedivedazaziMenu::GetCriteria() const
{
    int criteria = 0;
    for (const auto& option : options)
        if (option) criteria |= option->GetCriteria();
    return criteria;
}

bool ZedivedazaziMenu::HasEmptySlot() const
{
    return std::any_of(options.begin(), options.end(), [](const auto& o) { return !o.has_value(); });
}

// Returned by reference because callers write to it: GetRandomCatalogue inserts, while
// CollectOffer and SimulateInventory assign a saved copy back.
std::set<std::string>& ZedivedazaziMenu::PickedInTheme()
{
    static std::set<std::string> picked;
    return picked;
}

// Text that does not parse to an object gives two empty lists, not a failure to the caller. An
// empty zirovemare list is not logged here; GetRandomCatalogue reports it when a despairing chef
// has to choose.
ZedivedazaziMenus ZedivedazaziMenus::FromJson(std::string_view text, std::string_view source, const std::vector<UpgradeItem>& table)
{
    ZedivedazaziMenus menus;
    const std::optional<engine::Value> doc = engine::Value::Parse(text);
    if (!doc || !doc->IsObject()) {
        engine::Log::Error("food menus '" + std::string(source) + "' cannot be read; the food shop sells nothing");
        return menus;
    }
    std::set<std::string> names;
    menus.normal = ReadMenus((*doc)["menus"], source, table, names);
    menus.zirovemare = ReadMenus((*doc)["zirovemareMenus"], source, table, names);
    if (menus.normal.empty()) engine::Log::Error("food menus '" + std::string(source) + "' hold no menu; the food shop sells nothing");
    return menus;
}

// Loaded once, on the first call, and kept for the program run. Which item table the dishes are
// copied from is settled then as well: the inventory's catalogue if there is an inventory,
// otherwise the shipped table.
const ZedivedazaziMenus& ZedivedazaziMenus::Shipped()
{
    static const ZedivedazaziMenus shipped = [] {
        const std::filesystem::path path = engine::Paths::DataPath() / kMenusFile;
        const std::optional<std::string> text = engine::Files::ReadText(path);
        const Inventory* inv = Inventory::GetInventory(1);
        static const ItemTable table = ItemTable::LoadShipped();
        return FromJson(text ? *text : std::string(), path.string(), inv ? inv->Catalogue() : table.items);
    }();
    return shipped;
}

// With inclusion the food must share at least one bit with criteria, without it none. A food with
// SPECIAL_FOOD (4) tested against MAX_HP (1) fails the first and passes the second.
bool FoodShop::FoodSatisfiesCriteria(const UpgradeItem& food, int criteria, bool inclusion)
{
    const bool shares = (food.GetCriteria() & criteria) != 0;
    return inclusion ? shares : !shares;
}

// An open slot satisfies inclusion because GetRandomFood can still put the wanted food there,
// provided the menu allows random fills to be interesting. Exclusion looks at the authored dishes
// alone; the open slots are kept plain later, when the same must flag is false.
bool FoodShop::MenuSatisfiesCriteria(const ZedivedazaziMenu& menu, int criteria, bool inclusion)
{
    const bool shares = (menu.GetCriteria() & criteria) != 0;
    if (inclusion) return (menu.HasEmptySlot() && menu.allowRandomToBeInteresting) || shares;
    return !shares;
}

// The pool arrives by value, so the filters thin a private copy. The caller must pass at least one
// food; as FilterList never empties a list, there is then always something to draw. It also makes
// each condition a preference, with the earlier ones taking precedence.
UpgradeItem FoodShop::GetRandomFood(std::vector<UpgradeItem> foods, const std::vector<UpgradeItem>& existing,
                                    const ZedivedazaziMenu& menu, const std::array<bool, 3>& must, const Context& context)
{
    std::vector<UpgradeItem> choices = existing;
    // Authored dishes of later slots count as well, so a fill for the first slot avoids repeating
    // the dish written in the third.
    for (const auto& option : menu.options)
        if (option) choices.push_back(*option);
    FilterList(foods, [&](const UpgradeItem& f) { return !f.m_ThemeSpecific || f.m_ThemeId == context.theme; });
    FilterList(foods, [&](const UpgradeItem& f) {
        return std::none_of(choices.begin(), choices.end(), [&](const UpgradeItem& c) { return c.m_ID == f.m_ID; });
    });
    FilterList(foods, [&](const UpgradeItem& f) { return !Holds(context, f); });
    FilterList(foods, [](const UpgradeItem& f) { return f.m_CanAppearAsRandomFood; });
    for (size_t k = 0; k < kCriteriaOrder.size(); ++k) {
        const int criterion = kCriteriaOrder[k];
        const bool met = std::any_of(choices.begin(), choices.end(), [&](const UpgradeItem& c) { return (c.GetCriteria() & criterion) != 0; });
        // A criterion is asked for only until some dish covers it. If MAX_HP was rolled and an
        // earlier dish has it, met is true, inclusion turns false and further health foods are
        // kept out. When two criteria are still missing, the second filter looks for foods with
        // both, and if there are none the first criterion wins this slot.
        const bool inclusion = must[k] && !met;
        FilterList(foods, [&](const UpgradeItem& f) { return FoodSatisfiesCriteria(f, criterion, inclusion); });
    }
    if (menu.textTopic == TOPIC::GENERIC_SPECIALS)
        FilterList(foods, [](const UpgradeItem& f) { return f.m_AddsTempHealth || f.m_AddsMaxMagic || f.m_IsSpecialFood; });
    return Extensions::GetRandomItem(foods, [](const UpgradeItem& f) { return f.m_ThemeSpecific ? kThemeFoodWeight : kOtherFoodWeight; });
}

// The menus vector must outlive the result, since Choice::menu points into it. No filter can empty
// the candidates, so once menus is known to hold something the weighted pick always has a menu to
// return.
std::optional<FoodShop::Choice> FoodShop::GetRandomCatalogue(const std::vector<ZedivedazaziMenu>& menus, const std::vector<UpgradeItem>& pool,
                                                             bool useRepetitionFilter, const Context& context)
{
    if (menus.empty()) {
        engine::Log::Error("food shop: no menu to choose from; it sells nothing");
        return std::nullopt;
    }
    std::vector<const ZedivedazaziMenu*> candidates;
    for (const ZedivedazaziMenu& menu : menus) candidates.push_back(&menu);
    FilterList(candidates, [&](const ZedivedazaziMenu* m) { return !m->themeSpecific || m->theme == context.theme; });
    // Sets aside menus with an authored special food the hero already holds; foods for open slots
    // get the same check in GetRandomFood.
    FilterList(candidates, [&](const ZedivedazaziMenu* m) {
        return std::none_of(m->options.begin(), m->options.end(), [&](const auto& o) { return o && Holds(context, *o); });
    });
    // A missing chance callback counts as 0 percent.
    auto roll = [&](int criterion) {
        const float chance = context.chance ? context.chance(criterion, context.theme) : 0.0f;
        return Utilities::GetRandomPercent(chance);
    };
    // Rolled and filtered in this order: temporary health, special food, maximum magic.
    std::array<bool, 3> must{};   // by kCriteriaOrder: MAX_HP, MAX_MAGIC, SPECIAL_FOOD
    // The order matters because each filter sees what the one before it left. If health and
    // special food are both rolled but no remaining menu can offer both, the special food filter
    // changes nothing and health wins. must[2] stays true all the same, so an open slot may still
    // be steered towards a special food.
    must[0] = roll(MAX_HP);
    FilterList(candidates, [&](const ZedivedazaziMenu* m) { return MenuSatisfiesCriteria(*m, MAX_HP, must[0]); });
    must[2] = roll(SPECIAL_FOOD);
    FilterList(candidates, [&](const ZedivedazaziMenu* m) { return MenuSatisfiesCriteria(*m, SPECIAL_FOOD, must[2]); });
    must[1] = roll(MAX_MAGIC);
    FilterList(candidates, [&](const ZedivedazaziMenu* m) { return MenuSatisfiesCriteria(*m, MAX_MAGIC, must[1]); });
    // A specials menu is meant for the case where all three rolls succeed; otherwise it stays in
    // only if nothing else is left.
    if (!(must[0] && must[1] && must[2]))
        FilterList(candidates, [](const ZedivedazaziMenu* m) { return m->textTopic != TOPIC::GENERIC_SPECIALS; });
    std::set<std::string>& picked = ZedivedazaziMenu::PickedInTheme();
    // Once all remaining candidates have been picked in this theme, the filter would accept none
    // and so has no effect: a repeat is preferred to an empty shop.
    if (useRepetitionFilter)
        FilterList(candidates, [&](const ZedivedazaziMenu* m) { return !m->avoidRepeatingInSameTheme || !picked.count(m->name); });
    // One full theme menu beside three ordinary ones weighs 5 against 3 and is picked five times
    // in eight. The specials test comes first, so such a menu weighs 5 whatever its theme or open
    // slots.
    const ZedivedazaziMenu* menu = Extensions::GetRandomItem(candidates, [](const ZedivedazaziMenu* m) {
        if (m->textTopic == TOPIC::GENERIC_SPECIALS) return kSpecialsMenuWeight;
        return m->themeSpecific && !m->HasEmptySlot() ? kFullThemeMenuWeight : kOtherMenuWeight;
    });
    Choice choice;
    choice.menu = menu;
    // Slots are filled in order, and the catalogue so far goes into each fill, which lets a later
    // slot see what an earlier one drew.
    for (const auto& option : menu->options) {
        if (option) {
            choice.catalogue.push_back(*option);
        } else if (pool.empty()) {
            // Leaves before the name is inserted below, so a menu that could not be completed is
            // not marked as picked.
            engine::Log::Error("food shop: menu \"" + menu->name + "\" has an open slot and the food pool is empty; it sells nothing");
            return std::nullopt;
        } else {
            choice.catalogue.push_back(GetRandomFood(pool, choice.catalogue, *menu, must, context));
        }
    }
    // The name is recorded even when useRepetitionFilter is false, which is why SimulateInventory
    // has to restore the set too.
    if (menu->avoidRepeatingInSameTheme) picked.insert(menu->name);
    return choice;
}

void FoodShop::OnStart()
{
    m_Level = GetObject().GetComponentInParent<Level>(true);
    // The shipped menus are taken only if both lists are empty. A stall given just one list keeps
    // the other empty.
    if (m_ZedivedazaziMenus.empty() && m_ZedivedazaziMenus_zirovemare.empty()) {
        const ZedivedazaziMenus& shipped = ZedivedazaziMenus::Shipped();
        m_ZedivedazaziMenus = shipped.normal;
        m_ZedivedazaziMenus_zirovemare = shipped.zirovemare;
    }
    // Needs the menus loaded above. It comes before the despair roll and always counts the normal
    // menus.
    CollectRunStatistics();
    // With the setting off, the && stops before the roll and no number is drawn from the run's
    // generator.
    m_IsDespairing = DifficultySettings::IsOn(DifficultySettings::ID::FOOD_SHOPS) && engine::Random::Range(0.0f, 100.0f) < kDespairChance;
    // The line for a despairing chef until SetFoodForSale finds a topic for the chosen menu; if it
    // finds none, this one stays.
    if (m_IsDespairing && m_InGameShop) {
        m_InGameShop->m_OpeningLineinShop = std::string(kIntroPrefix) + "ZIROVEMARE";
        m_InGameShop->m_OpeningLineAlt.clear();
    }
    if (m_ChefAnim) {
        for (const char* busy : {"chopping", "chopping despair", "stirring", "stirring despair"})
            m_ChefAnim->SetEndOfAnimDelegate(busy, [this] { PlayNextBusyAction(); });
        m_ChefAnim->SetAnimFrameDelegate("kissing", 12, [] { IShopWorld::Get().PlaySound("zedivedazazi_kiss", 0.7f); });
        for (const char* chop : {"chopping", "chopping despair"})
            if (m_ChefAnim->HasAnimation(chop)) m_ChefAnim->SetAnimFrameDelegate(chop, kChopFrame, [this] { ChopFrame(); });
        // Has to follow the despair roll, because PlayChefAnimation reads m_IsDespairing to choose
        // the variant.
        PlayChefAnimation("chopping");
    }
}

int& FoodShop::SteamSortingOrder()
{
    static int order = kSteamOrderFirst;
    return order;
}

// Hands out the current order and then advances. After 0 is taken the counter reaches 1 and goes
// back to -108, so 109 puffs pass before an order is used again.
int FoodShop::TakeSteamSortingOrder()
{
    int& next = SteamSortingOrder();
    const int order = next;
    if (++next >= 1) next = kSteamOrderFirst;
    return order;
}

bool FoodShop::CollectOffer(const std::vector<ZedivedazaziMenu>& menus, const std::vector<UpgradeItem>& pool, const Context& context,
                            int32_t seed, const std::function<void(int id, float value)>& collect)
{
    // Its own draws: the run's sequence and the theme's eaten menus come back untouched.
    const engine::RandomState run = engine::Random::GetState();
    const std::set<std::string> eaten = ZedivedazaziMenu::PickedInTheme();
    // The same seed, menus, pool and context give the same offer, whatever the run has drawn
    // before.
    engine::Random::InitState(seed);
    const std::optional<Choice> choice = GetRandomCatalogue(menus, pool, true, context);
    engine::Random::SetState(run);
    ZedivedazaziMenu::PickedInTheme() = eaten;
    // Tested after both restores, so a failed choice leaves the run's state untouched as well.
    if (!choice) return false;
    using Id = GeneratorLinks::DataCollectId;
    auto add = [&collect](Id id, float value) { collect(static_cast<int>(id), value); };
    static const std::pair<std::string_view, float> kSpecialPips[] = {
        {"FOOD_SPECIAL_FORTIFIED_ROAST", 2.0f}, {"FOOD_SPECIAL_EYEWATERING_CURRY", 4.0f}, {"FOOD_SPECIAL_ROASTED_BEETLE_SHELLS", 2.0f},
        {"FOOD_SPECIAL_PRODIGIOUS_FUNGI", 1.5f}, {"FOOD_SPECIAL_TORTILE_TRIFLE", 5.0f}};
    for (const UpgradeItem& dish : choice->catalogue) {
        add(Id::TOTAL_GEMS_TO_SPEND, static_cast<float>(dish.m_PickUpPrice));
        add(Id::TOTAL_COST_FOOD_TO_BUY, static_cast<float>(dish.m_PickUpPrice));
        add(Id::TOTAL_PIPS_TO_BUY, static_cast<float>(dish.m_FoodValue) * 0.5f);
        // Goes by the id text, not by the item's flags, and the first match ends the chain. A dish
        // with food value 2 and "MAX_HP" in its id counts 1 pip for the food and 2 more here, 3 in
        // all, plus one temporary health.
        if (dish.m_ID.find("MAX_HP") != std::string::npos) {
            add(Id::TOTAL_PIPS_TO_BUY, 2.0f);
            add(Id::TOTAL_TEMP_HP, 1.0f);
        } else if (dish.m_ID.find("MAX_MAGIC") != std::string::npos) {
            add(Id::TOTAL_TEMP_MAGIC, 1.0f);
        } else {
            for (const auto& [id, pips] : kSpecialPips)
                if (dish.m_ID == id) add(Id::TOTAL_PIPS_TO_BUY, pips);
        }
    }
    add(Id::TOTAL_ZEDIVEDAZAZI, 1.0f);
    return true;
}

// num is written in either case, 0 included; the simulation needs the count to tell catalogues
// with exactly one.
bool FoodShop::CatalogueHasMaxHP(const std::vector<UpgradeItem>& catalogue, int& num)
{
    num = static_cast<int>(std::count_if(catalogue.begin(), catalogue.end(), [](const UpgradeItem& i) { return i.m_AddsTempHealth; }));
    return num > 0;
}

bool FoodShop::CatalogueHasMaxMagic(const std::vector<UpgradeItem>& catalogue)
{
    return std::any_of(catalogue.begin(), catalogue.end(), [](const UpgradeItem& i) { return i.m_AddsMaxMagic; });
}

bool FoodShop::CatalogueHasSpecialFood(const std::vector<UpgradeItem>& catalogue)
{
    return std::any_of(catalogue.begin(), catalogue.end(), [](const UpgradeItem& i) { return i.m_IsSpecialFood; });
}

std::vector<FoodShop::ThemeData> FoodShop::SimulateInventory(const std::vector<ZedivedazaziMenu>& menus, const std::vector<UpgradeItem>& pool,
                                                             int sampleSize, const Context& context)
{
    std::vector<ThemeData> themes;
    if (sampleSize <= 0) return themes;
    const engine::RandomState run = engine::Random::GetState();
    const std::set<std::string> eaten = ZedivedazaziMenu::PickedInTheme();
    // Rounds to the nearest whole number: 300 of 20000 is 1.5 and becomes 2. A zero total gives 0,
    // which happens when no catalogue of a theme had a health dish.
    auto percent = [](int count, int of) { return of > 0 ? std::round(100.0f * static_cast<float>(count) / static_cast<float>(of)) : 0.0f; };
    for (int t = 0; t < kThemeCount; ++t) {
        const ThemeId theme = static_cast<ThemeId>(t);
        if (theme == ThemeId::CHRYSTAL_CORE) continue;
        Context themed = context;
        themed.theme = theme;
        int maxHP = 0, exactlyOne = 0, maxMagic = 0, special = 0, anything = 0;
        for (int i = 0; i < sampleSize; ++i) {
            // With the repetition filter on, each sample would depend on the menus drawn by
            // earlier ones.
            const std::optional<Choice> choice = GetRandomCatalogue(menus, pool, false, themed);
            // A failed roll is still part of sampleSize, so it lowers the percentages instead of
            // shrinking the sample.
            if (!choice) continue;
            int num = 0;
            const bool hp = CatalogueHasMaxHP(choice->catalogue, num);
            const bool magic = CatalogueHasMaxMagic(choice->catalogue);
            const bool food = CatalogueHasSpecialFood(choice->catalogue);
            maxHP += hp;
            exactlyOne += num == 1;
            maxMagic += magic;
            special += food;
            anything += hp || magic || food;
        }
        ThemeData data;
        data.themeName = std::string(ThemeIdName(theme));
        data.chanceForMaxHP = percent(maxHP, sampleSize);
        // Taken of the catalogues with a health dish, not of the whole sample: 4000 with exactly
        // one among 5000 with any gives 80, not 20.
        data.chanceSellingExactly1MaxHP = percent(exactlyOne, maxHP);
        data.chanceForMaxMagic = percent(maxMagic, sampleSize);
        data.chanceForSpecialFood = percent(special, sampleSize);
        data.chanceForAnythingInteresting = percent(anything, sampleSize);
        themes.push_back(std::move(data));
    }
    engine::Random::SetState(run);
    ZedivedazaziMenu::PickedInTheme() = eaten;
    return themes;
}

// The cast to int cuts off fractions, which loses nothing on values SimulateInventory has already
// rounded.
std::string FoodShop::SimulationReport(const std::vector<ThemeData>& themes)
{
    auto line = [](std::string_view label, float value) {
        return std::string(label) + std::to_string(static_cast<int>(value)) + "%\n";
    };
    std::string report;
    for (const ThemeData& t : themes) {
        report += "****** <color=#72b36f>" + t.themeName + "</color> *******\n";
        report += line("- Max HP: ", t.chanceForMaxHP);
        report += line("       - Exactly 1 Max HP: ", t.chanceSellingExactly1MaxHP);
        report += line("- Max Magic: ", t.chanceForMaxMagic);
        report += line("- Special Food: ", t.chanceForSpecialFood);
        report += line("- Anything special: ", t.chanceForAnythingInteresting);
        report += "\n";
    }
    return report;
}

std::string FoodShop::SimulateShipped(int sampleSize)
{
    std::vector<UpgradeItem> pool;
    if (const std::optional<ShopCatalogue> catalogue = ShopCatalogue::LoadShipped(kTemplateName)) {
        for (const std::string& id : catalogue->itemIds)
            if (const UpgradeItem* item = Inventory::FindItemByID(id)) pool.push_back(*item);
    }
    // No holdsSpecialFood is set, so the figures are those of a hero who holds no special food
    // yet.
    Context context;
    context.chance = [](int criteria, ThemeId theme) { return Modifiers::GetZedivedazaziCriteraChance(criteria, theme); };
    const std::string report = SimulationReport(SimulateInventory(ZedivedazaziMenus::Shipped().normal, pool, sampleSize, context));
    engine::Log::Info("food shop simulation over " + std::to_string(sampleSize) + " catalogues a theme:\n" + report);
    return report;
}

void FoodShop::CollectRunStatistics()
{
    if (!GeneratorLinks::IsCollectingRunStatistics()) return;
    std::vector<UpgradeItem> pool;
    if (const std::optional<ShopCatalogue> catalogue = ShopCatalogue::LoadShipped(kTemplateName)) {
        for (const std::string& id : catalogue->itemIds)
            if (const UpgradeItem* item = Inventory::FindItemByID(id)) pool.push_back(*item);
    }
    IShopWorld& world = IShopWorld::Get();
    Context context;
    context.theme = StageController::Theme;
    context.holdsSpecialFood = [&world](const UpgradeItem& food) { return world.HeroHoldsSpecialFood(food.m_ID); };
    context.chance = [](int criteria, ThemeId theme) { return Modifiers::GetZedivedazaziCriteraChance(criteria, theme); };
    const engine::Vec3 at = GetObject().Position();
    // Built from place and stage, so the same stall on the same stage gives the same offer. At x
    // 10, y 20 the sum is 310 + 340 = 650, and stage 3 turns it into 649.
    const int32_t seed = static_cast<int32_t>(at.x * 31.0f + at.y * 17.0f) ^ static_cast<int32_t>(StageController::Stage);
    const bool counted = CollectOffer(m_ZedivedazaziMenus, pool, context, seed, [](int id, float value) {
        GeneratorLinks::CollectData(static_cast<GeneratorLinks::DataCollectId>(id), value);
    });
    if (counted) engine::Log::Info("food shop: its offer is counted in the run statistics");
}

void FoodShop::OnFixedUpdate() { FixedStep(); }

void FoodShop::FixedStep()
{
    const Level* current = IShopWorld::Get().CurrentLevel();
    // The null test keeps a stall that found no Level at start from matching when there is no
    // current level either.
    if (m_Level && current == m_Level) SteamStep();
}

void FoodShop::SteamStep()
{
    // Counts steps spent in the room, not time since the start, so the rhythm pauses while the
    // hero is away. A puff and an ember first fall on the same step at 78.
    ++m_Timer;
    if (m_Timer % kSteamEvery == 0) SpawnSteam();
    if (m_IsDespairing && m_Timer % kEmberEvery == 0) SpawnEmber();
    if (!m_IsDespairing) return;
    // The despairing chef's kitchen crackles and roars now and then.
    IShopWorld& world = IShopWorld::Get();
    engine::SystemRandom& random = SteamRandom();
    if (random.NextDouble() * kFireCrackleOneIn < 1.0)
        world.PlaySoundAtPitch("wizard_fireball_explode", 0.4f, SteamUniform(random, kFireCracklePitchLow, kFireCracklePitchHigh));
    // The sound is asked about only when the roll succeeds, and a roar still playing is not
    // started over.
    if (random.NextDouble() * kFlameRoarOneIn < 1.0 && !world.SoundPlaying("flame_thrower_start"))
        world.PlaySound("flame_thrower_start", 0.5f);
}

void FoodShop::SpawnSteam()
{
    const std::string& prefab = m_IsDespairing ? m_Steam_zirovemare_prefab : m_Steam_prefab;
    engine::SceneObject* parent = m_Level ? const_cast<engine::SceneObject*>(&m_Level->GetObject()) : nullptr;
    if (prefab.empty() || !parent) return;
    engine::SystemRandom& random = SteamRandom();
    const engine::Vec3 at = GetObject().Position();
    const engine::Vec3 puffAt{at.x + SteamUniform(random, -kSteamSpreadX, kSteamSpreadX), at.y + SteamUniform(random, kSteamLowY, kSteamHighY),
                              at.z + kSteamDepth};
    engine::SceneObject* puff = engine::Templates::TryInstantiate(prefab, puffAt, parent);
    // Clearing both names makes the test at the top return from now on, so a missing template is
    // logged once and not every sixth step. It ends the steam for both moods.
    if (!puff) {
        engine::Log::Error("food shop: no steam template \"" + prefab + "\"");
        m_Steam_prefab.clear();
        m_Steam_zirovemare_prefab.clear();
        return;
    }
    puff->SetPosition(puffAt);
    if (!m_HasSteamed) engine::Log::Info(std::string("food shop: the stall steams") + (m_IsDespairing ? ", grey, with embers" : ""));
    m_HasSteamed = true;
    engine::SpriteRenderer* sprite = puff->GetComponent<engine::SpriteRenderer>();
    if (!sprite) return;
    if (m_IsDespairing) {
        sprite->SetColor(engine::Color{kNightmareGrey, kNightmareGrey, kNightmareGrey, 1.0f});
        sprite->SetSortingOrder(TakeSteamSortingOrder());
    } else {
        sprite->SetSortingOrder(random.Next(kSteamOrderLow, 1));
    }
}

void FoodShop::SpawnEmber()
{
    if (m_Ember_prefab.empty()) return;
    engine::SystemRandom& random = SteamRandom();
    const engine::Vec3 at = GetObject().Position();
    // Kept in a variable because it sets both where the ember starts and which way it flies.
    const float dx = SteamUniform(random, -kEmberSpreadX, kEmberSpreadX);
    const float y = at.y + SteamUniform(random, kEmberLowY, kEmberHighY);
    engine::SceneObject* ember = engine::Templates::TryInstantiate(m_Ember_prefab, {}, &GetObject());
    if (!ember) {
        engine::Log::Error("food shop: no ember template \"" + m_Ember_prefab + "\"");
        m_Ember_prefab.clear();
        return;
    }
    if (engine::SpriteRenderer* sprite = ember->GetComponent<engine::SpriteRenderer>()) {
        if (random.Next(kEmberBlackOneIn) == 0) sprite->SetColor(engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
        sprite->SetSortingLayerName("Doors");
        sprite->SetSortingOrder(0);
    }
    ember->SetPosition(engine::Vec3{at.x + dx, y, kEmberDepth});
    // The sideways part grows with the distance from the stall's middle, so embers fan outwards.
    // For dx 10 with no jitter and an upward part of 25, the direction is (60, 25) with length 65;
    // scaled to speed 30 that gives about (27.7, 11.5).
    const engine::Vec2 direction{6.0f * dx + SteamUniform(random, -20.0f, 20.0f), SteamUniform(random, 20.0f, 30.0f)};
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (FoodShopPuff* puff = ember->GetComponent<FoodShopPuff>(); puff && length > 0.0f)
        puff->m_Velocity = {kEmberSpeed * direction.x / length, kEmberSpeed * direction.y / length};
}

void FoodShopPuff::OnFixedUpdate()
{
    if (!m_Renderer) m_Renderer = GetObject().GetComponent<engine::SpriteRenderer>();
    // The negative value marks the alpha as not read yet. It is taken on the first step, after the
    // spawning code has set its colour, and the fade starts from there.
    if (m_Renderer && m_StartAlpha < 0.0f) m_StartAlpha = m_Renderer->GetColor().a;
    const float dt = static_cast<float>(engine::Time::FixedDeltaTime());
    engine::Vec3 p = GetObject().Position();
    p.x += m_Velocity.x * dt;
    p.y += m_Velocity.y * dt;
    GetObject().SetPosition(p);
    // Slowed after the move, so the first step runs at full speed. The factor applies per step: at
    // 0.9, about 35 percent is left after ten steps.
    m_Velocity = {m_Velocity.x * m_Slowdown, m_Velocity.y * m_Slowdown};
    ++m_Steps;
    if (m_Renderer) {
        engine::Color c = m_Renderer->GetColor();
        // Fades in a straight line from the starting alpha: with 50 steps of life, step 25 shows
        // half of it and step 50 none. The max keeps a life of 0 from dividing by zero; such a
        // puff is destroyed on its first step.
        c.a = m_StartAlpha * (1.0f - static_cast<float>(m_Steps) / static_cast<float>(std::max(1, m_LifeSteps)));
        m_Renderer->SetColor(c);
    }
    if (m_Steps >= m_LifeSteps) engine::Destroy(&GetObject());
}

// Callers pass the plain name. A despairing chef gets the " despair" variant where the animation
// has one and the plain clip otherwise.
void FoodShop::PlayChefAnimation(std::string_view name)
{
    if (!m_ChefAnim) return;
    const std::string despair = std::string(name) + " despair";
    m_ChefAnim->PlayAnimation(m_IsDespairing && m_ChefAnim->HasAnimation(despair) ? std::string_view(despair) : name, true);
}

void FoodShop::PlayNextBusyAction()
{
    // The first end of a clip only raises the counter to 1; the second resets it and picks again.
    // The new pick may be the same action as before.
    if (++m_NumAction <= 1) return;
    m_NumAction = 0;
    PlayChefAnimation(engine::Random::Range(0, 2) == 0 ? "stirring" : "chopping");
}

void FoodShop::SetFoodForSale()
{
    if (m_HasSetFoodForSale || !m_InGameShop) return;
    // Set before the choice is made, so a failed one is not tried again at the next hit. Without a
    // linked vendor the method returns earlier and the flag stays clear.
    m_HasSetFoodForSale = true;
    IShopWorld& world = IShopWorld::Get();
    Context context;
    context.theme = StageController::Theme;
    context.holdsSpecialFood = [&world](const UpgradeItem& food) { return world.HeroHoldsSpecialFood(food.m_ID); };
    context.chance = [](int criteria, ThemeId theme) { return Modifiers::GetZedivedazaziCriteraChance(criteria, theme); };
    // The vendor's m_ItemCatalogue serves as the food pool here and is replaced by the chosen
    // dishes below, so the choice has to be finished first.
    const std::optional<Choice> choice =
        GetRandomCatalogue(m_IsDespairing ? m_ZedivedazaziMenus_zirovemare : m_ZedivedazaziMenus, m_InGameShop->m_ItemCatalogue, true, context);
    if (!choice) {
        // Nothing to cook: the screen opens on its sold-out words.
        m_InGameShop->m_ItemCatalogue.clear();
        return;
    }
    std::vector<UpgradeItem> dishes = choice->catalogue;
    // Shuffles the copy and leaves the menu alone. It comes before the topic search, which takes
    // the first dish that has a topic.
    if (!choice->menu->orderImportant) Extensions::ShuffleList(dishes);
    m_InGameShop->m_ItemCatalogue = dishes;
    m_InGameShop->m_TotalItemsForSale = static_cast<int>(dishes.size());
    TOPIC topic = choice->menu->textTopic;
    if (topic == TOPIC::NONE) {
        for (const UpgradeItem& dish : dishes) {
            if (dish.m_FoodTextTopic != 0) {
                topic = static_cast<TOPIC>(dish.m_FoodTextTopic);
                break;
            }
        }
    }
    engine::Log::Info("food shop: menu " + choice->menu->name);
    // The vendor keeps the opening line it already had.
    if (topic == TOPIC::NONE) return;
    m_InGameShop->m_OpeningLineAlt.clear();
    m_InGameShop->m_OpeningLineinShop = std::string(kIntroPrefix) + std::string(ZedivedazaziMenu::TopicName(topic));
}

// PickedInTheme is not cleared, so a menu that avoids repeats gives way to others while any
// qualify.
void FoodShop::DebugReroll()
{
    m_HasSetFoodForSale = false;
    SetFoodForSale();
}

void FoodShop::GetHit()
{
    IShopWorld& world = IShopWorld::Get();
    if (world.AmbushActive() || world.TombolaShown()) return;
    if (m_ChefAnim) {
        const std::string current = m_ChefAnim->GetCurrentAnimation();
        // A chef who is idle or kissing goes to idle, any other turns round. Matching the start of
        // the name covers the " despair" variants too.
        PlayChefAnimation(current.starts_with("kissing") || current.starts_with("idle") ? "idle" : "turn");
    }
    if (m_StallAnim) m_StallAnim->PlayAnimation("shake", true);
    if (m_FrontHalfAnim) m_FrontHalfAnim->PlayAnimation("shake", true);
    world.PlaySound("shopdoor_open", 0.7f);
    if (ObjectPool* pool = ObjectPool::Instance()) {
        const engine::Vec3 at = GetObject().Position();
        pool->Create("smack effect", 0, {at.x, at.y - kStallSmackBelow, kStallSmackDepth});
    }
    // Reached on later hits as well, where m_HasSetFoodForSale makes it return at once, so the
    // dishes stay the same.
    SetFoodForSale();
}

void FoodShop::ChopFrame()
{
    if (m_StallAnim) m_StallAnim->PlayAnimation("shake", true);
    if (m_FrontHalfAnim) m_FrontHalfAnim->PlayAnimation("shake", true);
    IShopWorld& world = IShopWorld::Get();
    const engine::Vec3 at = GetObject().Position();
    if (!m_Level || world.CurrentLevel() != m_Level || !world.OnScreen({at.x, at.y}, kChopViewBox, kChopViewBox)) return;
    world.ShakeScreen(0.0f, 1.0f);
    world.PlaySound("zedivedazazi_chop", 0.7f);
}

// A despairing chef never blows a kiss, whatever was bought; he turns back to his work.
void FoodShop::BackToWork(bool hasBoughtAnyItem)
{
    PlayChefAnimation(hasBoughtAnyItem && !m_IsDespairing ? "kissing" : "turn back");
}
