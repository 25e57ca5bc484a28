/*
 * Holds the compendium's enemies, signs, mementos and foods, and records which of them the player
 * has seen. The entries are parsed from two data files, and entries that are empty or repeated are
 * dropped. For enemies, signs and foods the seen state is one save bit per entry, numbered by the
 * entry's position in the loaded list, so inserting, removing or reordering data entries shifts
 * the meaning of existing saves. Seen enemies are also mirrored in memory as a set and a list,
 * which must be reloaded when the save's state changes underneath them. Memento state is not kept
 * here but asked of QuestLinks.
 */
#include "story/compendium/UnlockingSystem.hpp"

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "items/Inventory.hpp"
#include "save/SaveManager.hpp"
#include "story/quests/QuestLinks.hpp"

namespace {

std::string Lower(std::string_view text)
{
    std::string out(text);
    // std::tolower is undefined for negative values other than EOF, and a plain char above 127 may
    // be negative, hence the step through unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<engine::Value> ReadDocument(const std::string& text, const std::string& what, const std::string& source)
{
    std::string err;
    std::optional<engine::Value> doc = engine::Value::Parse(text, &err);
    // Text that parses but whose root is not an object is refused too. The parser then has no
    // error to give, which is why the message supplies its own.
    if (!doc || !doc->IsObject()) {
        engine::Log::Error(what + " '" + source + "' is malformed (" + (err.empty() ? "not an object" : err) + "); empty");
        return std::nullopt;
    }
    return doc;
}

int CountBits(std::string_view key, size_t count)
{
    int seen = 0;
    // Counts positions 0 to count - 1, so bits stored past the end of the current list are
    // ignored. With three entries and bits 0 and 2 set the result is 2.
    for (size_t i = 0; i < count; ++i) seen += SaveManager::GetBitValue(key, static_cast<int>(i)) ? 1 : 0;
    return seen;
}

} // namespace

// The size is fixed at 40: a further name would not compile, and a removed one would leave an
// empty view at the end. Seen bits are numbered by the loaded enemy records, not by this table.
const std::array<std::string_view, 40> UnlockingSystem::enemyIDs = {
    "PECKLET", "PLUNGEWYRM", "JELLYFISH", "BRASSGUARD", "GREENGLUBB", "REDGLUBB", "PROPELLERRAT", "BONERATTLE",
    "BONERATTLEBOMB", "CLODDLE", "BLITSTEED", "SHRINKINGSPORE", "MUSHGOONBOUNCER", "MUSHDOOMWORM", "FUNGUSSPITTER",
    "FAIRY", "LAVAFISHWELL", "FIREWIZARD", "SPLODEDROID", "FIREGLUBB", "SPONGEGLUBB", "ELECTRICFROG", "DRAGON",
    "GIANTCRAB", "FISH", "BRASSGUARDANCHOR", "BONERATTLECLODDLE", "MILLBUG", "TORPEETO", "HIVESWARMER", "GRUBNEST",
    "DIRTROLLER", "HIVESPITTER", "QUEENBEE", "TRASHBADGER", "WIZEM", "DRILLELITEGUARD", "DRILLSOLDIER",
    "BRASSGUARDDRILL", "REDPLUNGEWYRM",
};

// --- data ------------------------------------------------------------------------------------

UnlockingSystem::Records UnlockingSystem::Parse(std::string_view text, std::string_view sourceName)
{
    const std::string source(sourceName);
    Records records;
    std::optional<engine::Value> doc = ReadDocument(std::string(text), "compendium", source);
    if (!doc) return records;
    auto problem = [&source](const std::string& what) { engine::Log::Warning("compendium '" + source + "': " + what); };

    // The set just detects repeats. The vector keeps file order, which is what the save bits
    // depend on.
    std::set<std::string> enemies;
    for (const engine::Value& e : (*doc)["enemies"].Items()) {
        const std::string id = e["id"].AsString("");
        // A skipped entry takes up no position: the ids A, A, B leave A at bit 0 and B at bit 1.
        if (id.empty() || !enemies.insert(id).second) {
            problem("enemy '" + id + "' is empty or listed twice; the first is kept");
            continue;
        }
        records.enemyData.push_back({id, e["sprite"].AsString("")});
    }
    std::set<std::string> signs;
    for (const engine::Value& e : (*doc)["signs"].Items()) {
        SignData sign;
        sign.id = e["id"].AsString("");
        sign.sprite = e["sprite"].AsString("");
        // A missing category counts as NEUTRAL without a warning. An unrecognised one is reported,
        // and the sign keeps the category it was created with.
        const std::string category = e["category"].AsString("NEUTRAL");
        if (category == "GOOD") sign.category = SignCategory::GOOD;
        else if (category == "HARD") sign.category = SignCategory::HARD;
        else if (category != "NEUTRAL") problem("sign '" + sign.id + "' has category '" + category + "'; NEUTRAL used");
        // Uniqueness is judged on the compendium id, so one sign id may appear once in each
        // category, while ids differing just in letter case clash within a category. The empty
        // test is separate because an empty id would still yield a non-empty compendium id.
        if (sign.id.empty() || !signs.insert(SignCompendiumId(sign)).second) {
            problem("sign '" + sign.id + "' is empty or listed twice; the first is kept");
            continue;
        }
        records.signData.push_back(std::move(sign));
    }
    std::set<int> mementos;
    for (const engine::Value& e : (*doc)["mementos"].Items()) {
        // A missing id reads as -1 and is rejected like any negative one. Mementos are identified
        // by this number, so their order in the file does not affect what is unlocked.
        const int id = e["id"].AsInt(-1);
        if (id < 0 || !mementos.insert(id).second) {
            problem("memento " + std::to_string(id) + " is invalid or listed twice; the first is kept");
            continue;
        }
        records.mementoData.push_back({id, e["idName"].AsString(""), e["icon"].AsString("")});
    }
    return records;
}

UnlockingSystem::Records UnlockingSystem::LoadFile(const std::filesystem::path& path)
{
    std::optional<std::string> text = engine::Files::ReadText(path);
    // An unreadable file is logged and gives empty records, after which the seen calls simply find
    // no match.
    if (!text) {
        engine::Log::Error("compendium '" + path.string() + "' cannot be read; empty");
        return {};
    }
    return Parse(*text, path.string());
}

std::vector<std::string> UnlockingSystem::ParseFoodList(std::string_view text, std::string_view sourceName)
{
    const std::string source(sourceName);
    std::optional<engine::Value> doc = ReadDocument(std::string(text), "food list", source);
    if (!doc) return {};
    std::vector<std::string> ids;
    for (const engine::Value& item : (*doc)["items"].Items()) {
        const std::string id = item.AsString("");
        // As with enemies, dropped foods take up no position, so the surviving order fixes each
        // food's bit.
        if (id.empty() || std::find(ids.begin(), ids.end(), id) != ids.end()) {
            engine::Log::Warning("food list '" + source + "': food '" + id + "' is empty or listed twice; the first is kept");
            continue;
        }
        ids.push_back(id);
    }
    return ids;
}

std::vector<std::string> UnlockingSystem::LoadFoodList(const std::filesystem::path& path)
{
    std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        engine::Log::Error("food list '" + path.string() + "' cannot be read; empty");
        return {};
    }
    return ParseFoodList(*text, path.string());
}

// Takes the lists over but does not read the save. The seen-enemy list stays empty until
// PopulateSeenEnemyList is called, as Instance does.
UnlockingSystem::UnlockingSystem(Records records, std::vector<std::string> foodIds)
    : m_Records(std::move(records)), m_FoodIds(std::move(foodIds))
{
}

UnlockingSystem& UnlockingSystem::Instance()
{
    // The first call loads both files and reads the seen bits, so the save should be loaded by
    // then. Filling the list comes after construction because it walks the records.
    static std::unique_ptr<UnlockingSystem> instance;
    if (!instance) {
        instance = std::make_unique<UnlockingSystem>(LoadFile(engine::Paths::DataPath() / kAssetPath),
                                                     LoadFoodList(engine::Paths::DataPath() / kFoodListPath));
        instance->PopulateSeenEnemyList();
    }
    return *instance;
}

// --- enemies ---------------------------------------------------------------------------------

void UnlockingSystem::PlayerSawEnemy(std::string_view id, bool adding)
{
    // An enemy already listed needs neither a lookup nor a save write. Removal skips this
    // shortcut, so the save bit is cleared even when the list in memory lacks the enemy.
    if (adding && SeenEnemyListContains(id)) return;
    const std::vector<EnemyData>& enemies = m_Records.enemyData;
    auto it = std::find_if(enemies.begin(), enemies.end(), [id](const EnemyData& e) { return e.id == id; });
    // Enemies without a compendium entry are ignored silently, with no bit or list touched.
    if (it == enemies.end()) return;
    // The distance from the start is the bit number: the third enemy uses bit 2.
    SaveManager::SetBitValue(SEEN_ENEMIES_KEY, static_cast<int>(it - enemies.begin()), adding);
    if (adding) AddToSeenEnemyList(id);
    else RemoveFromSeenEnemyList(id);
}

// Counted from the save's bits, not from the list in memory.
int UnlockingSystem::TotalSeenEnemies() const { return CountBits(SEEN_ENEMIES_KEY, m_Records.enemyData.size()); }

void UnlockingSystem::AddToSeenEnemyList(std::string_view id)
{
    // The set refuses repeats, and the vector keeps the order in which enemies were added.
    if (m_SeenEnemiesHash.insert(std::string(id)).second) m_SeenEnemies.emplace_back(id);
}

void UnlockingSystem::RemoveFromSeenEnemyList(std::string_view id)
{
    // An id missing from the set is missing from the vector too, so there is nothing to erase. The
    // id must not view a string inside the vector, since the removal below moves those strings
    // while still comparing against it.
    if (m_SeenEnemiesHash.erase(std::string(id)) == 0) return;
    m_SeenEnemies.erase(std::remove(m_SeenEnemies.begin(), m_SeenEnemies.end(), id), m_SeenEnemies.end());
}

void UnlockingSystem::ClearSeenEnemyList()
{
    // Empties the memory copy alone. The bits in the save stay as they are.
    m_SeenEnemiesHash.clear();
    m_SeenEnemies.clear();
}

void UnlockingSystem::PopulateSeenEnemyList()
{
    // Enemies are added in record order, so after a reload the list no longer shows the order in
    // which they were seen.
    for (size_t i = 0; i < m_Records.enemyData.size(); ++i)
        if (SaveManager::GetBitValue(SEEN_ENEMIES_KEY, static_cast<int>(i))) AddToSeenEnemyList(m_Records.enemyData[i].id);
}

// --- signs and foods -------------------------------------------------------------------------

std::string UnlockingSystem::SignCompendiumId(const SignData& sign)
{
    // A sign "Spikes" marked HARD becomes "spikes_hard". NEUTRAL goes through the default branch.
    switch (sign.category) {
    case SignCategory::GOOD: return Lower(sign.id) + "_good";
    case SignCategory::HARD: return Lower(sign.id) + "_hard";
    default: return Lower(sign.id) + "_neutral";
    }
}

void UnlockingSystem::PlayerSawSign(std::string_view id, bool seen)
{
    if (id.empty()) return;
    const std::vector<SignData>& signs = m_Records.signData;
    for (size_t i = 0; i < signs.size(); ++i) {
        // The comparison is case-sensitive and only the sign's side is lower-cased, so the
        // caller's id must be lower case already. Parse keeps these ids unique, so the first match
        // is the one meant.
        if (SignCompendiumId(signs[i]) == id) {
            SaveManager::SetBitValue(SEEN_SIGNS_KEY, static_cast<int>(i), seen);
            return;
        }
    }
}

int UnlockingSystem::TotalSeenSigns() const { return CountBits(SEEN_SIGNS_KEY, m_Records.signData.size()); }

void UnlockingSystem::PlayerSawFood(std::string_view id, bool seen)
{
    auto it = std::find(m_FoodIds.begin(), m_FoodIds.end(), id);
    if (it == m_FoodIds.end()) return;
    SaveManager::SetBitValue(SEEN_FOODS_KEY, static_cast<int>(it - m_FoodIds.begin()), seen);
}

std::vector<UpgradeItem> UnlockingSystem::GetAllFoodList() const
{
    std::vector<UpgradeItem> foods;
    // The result has one element per food id in the same order, so index i in it is also the
    // food's bit number.
    for (const std::string& id : m_FoodIds) {
        // A food the item table lacks keeps its place (and bit) as a bare record.
        if (const UpgradeItem* item = Inventory::FindItemByID(id)) {
            foods.push_back(*item);
        } else {
            UpgradeItem bare;
            bare.m_ID = id;
            bare.m_Type = UpgradeItem::TYPE::FOOD;
            foods.push_back(std::move(bare));
        }
    }
    return foods;
}

// Just the size of the list matters. Passing GetAllFoodList's result makes the count cover each
// food bit once.
int UnlockingSystem::TotalSeenFoods(const std::vector<UpgradeItem>& all) { return CountBits(SEEN_FOODS_KEY, all.size()); }

// --- developer console -----------------------------------------------------------------------

void UnlockingSystem::UnlockAndSaveAllEnemies()
{
    for (const EnemyData& enemy : std::vector<EnemyData>(m_Records.enemyData)) PlayerSawEnemy(enemy.id, true);
}
void UnlockingSystem::ResetAndSaveAllEnemies()
{
    // Passing false clears the save bit and also removes the enemy from the list in memory.
    for (const EnemyData& enemy : std::vector<EnemyData>(m_Records.enemyData)) PlayerSawEnemy(enemy.id, false);
}
void UnlockingSystem::UnlockAndSaveAllSigns()
{
    // PlayerSawSign matches on the compendium id, so the raw sign id would not be found.
    for (const SignData& sign : m_Records.signData) PlayerSawSign(SignCompendiumId(sign), true);
}
void UnlockingSystem::ResetAndSaveAllSigns()
{
    for (const SignData& sign : m_Records.signData) PlayerSawSign(SignCompendiumId(sign), false);
}
void UnlockingSystem::UnlockAndSaveAllFood()
{
    for (const std::string& id : std::vector<std::string>(m_FoodIds)) PlayerSawFood(id, true);
}
void UnlockingSystem::ResetAndSaveAllFood()
{
    for (const std::string& id : std::vector<std::string>(m_FoodIds)) PlayerSawFood(id, false);
}

void UnlockingSystem::ReloadAllForGameSessionReset()
{
    // Clearing has to come first, because populating only adds: enemies seen before the reset
    // would otherwise stay listed. Signs and foods have no copy in memory and need no reload.
    ClearSeenEnemyList();
    PopulateSeenEnemyList();
}

// --- mementos --------------------------------------------------------------------------------

std::vector<std::string> UnlockingSystem::ComplatedMementos() const
{
    std::vector<std::string> ids;
    for (const MementoModel& memento : m_Records.mementoData)
        if (QuestLinks::Get().isMementoUnlocked(memento.id)) ids.push_back(std::to_string(memento.id));
    // Ids are returned as decimal text, so memento 7 becomes "7".
    return ids;
}

std::vector<std::string> UnlockingSystem::AvailableMementos() const
{
    std::vector<std::string> ids;
    for (const MementoModel& memento : m_Records.mementoData) ids.push_back(std::to_string(memento.id));
    return ids;
}

bool UnlockingSystem::UnlockAvailableMemento()
{
    // Unlocks at most one memento per call, the first locked one in file order. False means that
    // none was left to unlock, which is also the answer for an empty list.
    for (const MementoModel& memento : m_Records.mementoData) {
        if (QuestLinks::Get().isMementoUnlocked(memento.id)) continue;
        QuestLinks::Get().unlockMemento(memento.id, true, true);
        return true;
    }
    return false;
}
