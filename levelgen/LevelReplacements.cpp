// What a cell name becomes before it is built: the random, theme, room and difficulty variants,
// and the walker and flyer placeholders' spawn rule.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/Level.hpp"

#include "engine/core/Log.hpp"
#include "save/DifficultySettings.hpp"

using namespace std::string_view_literals;

namespace {

using Element = LevelGenerator::KEY_ELEMENT;
using Feature = DifficultySettings::ID;

// Carries the offset marker over to the new name: base "Gem_big_1" with name "Gem_big_2_offset"
// gives "Gem_big_1_offset".
std::string WithOffset(const std::string& base, const std::string& name)
{
    return name.find("offset") != std::string::npos ? base + "_offset" : base;
}

constexpr std::string_view kNpcPrefix = "Editor_npc_";

bool Percent(float share) { return engine::Random::Range(0.0f, 100.0f) <= share; }

} // namespace

// Tests the name against one rule after another and returns at the first that decides; a name no
// rule changes comes back as it is, and nullopt means the cell builds nothing. A result is not fed
// back in, so with reduced gems "Gem_new3" becomes "Gem_new2" and stops there instead of dropping
// on to "Gem_new1".
std::optional<std::string> Level::ReplaceCellName(const std::string& name)
{
    ILevelContext& context = Context();
    const ThemeId theme = context.Theme();
    const int stage = context.Stage();
    const Element element = m_SideRoomInfo.element;

    if (name == "Chest"sv) {
        // In these rooms the side room's element decides the chest, and the locked variants
        // further down are out of reach.
        if (m_IsSideRoom || m_SpecialType == ::SpecialRoomType::MAZE_NORMAL || stage <= 0) {
            switch (element) {
            case Element::BLUEPRINT_MUSHROOM: return "Blueprint";
            case Element::HIGH_REWARD:
                return Percent(context.ChestReplacedByClochePercentage(true)) ? "SilverPlate" : "Chest";
            case Element::CHEST: return "Chest";
            case Element::CLOCHE: return "SilverPlate";
            default: return name;
            }
        }
        std::string result = "Chest";
        if (Percent(context.ChestReplacedByClochePercentage(false))) {
            // The one in three draw comes before the progression test, so it is used up even in
            // rooms too early for a locked chest; swapping the two would shift the random draws
            // that follow.
            result = "SilverPlate";
        } else if (engine::Random::Range(0, 3) == 0 && m_ProgressionValue > 1) {
            result = "Chest_locked";
        }
        // Comes last so that a forced lock overrides whatever was drawn above, the silver plate
        // included.
        if (m_IsTutorialChunk || context.NumberOfLocksLeftToForce() > 0) result = "Chest_locked_forced";
        return result;
    }
    if (name == "Didarod_chest"sv) {
        std::string shop = LevelGenerator::GetDidarodChestReplaceType(*this);
        // The room keeps a record of each shop type picked here, besides returning it as the
        // cell's name.
        m_ShopTypes.push_back(shop);
        return shop;
    }
    if (name == "Gem_new2"sv && m_ReducedGems) return "Gem_new1";
    if (name == "Gem_new3"sv && m_ReducedGems) return "Gem_new2";
    if (name == "Apple"sv) {
        if (DifficultySettings::IsOn(Feature::HP_DROP_AMOUNT)) return "Apple_rotten";
        return engine::Random::Range(0, 3) == 0 ? "Apple" : "Carrot";
    }
    // A mirrored room needs its sided blocks swapped, or they would face the wrong way; in an
    // unmirrored room these names fall through to the final return unchanged.
    if (m_FlippedX) {
        if (name == "Triggered_block_left"sv) return "Triggered_block_right";
        if (name == "Triggered_block_right"sv) return "Triggered_block_left";
        if (name == "Triggered_block_big_left"sv) return "Triggered_block_big_right";
        if (name == "Triggered_block_big_right"sv) return "Triggered_block_big_left";
    }
    if (name == "Dirt_pile"sv) {
        // The draw is made only once the cheaper conditions hold.
        if (!m_IsTutorialChunk && m_SpecialType != ::SpecialRoomType::MAZE_NORMAL && stage != 0 &&
            engine::Random::Range(0.0f, 100.0f) < kDirtPileChestPercent && !m_IsSideRoom && m_ProgressionValue >= 2) {
            return "Chest_locked_forced";
        }
        return name;
    }
    // Matches by prefix, so suffixed names such as "Enemy_walker_locked" arrive here too;
    // SpawnPlaceholder reads the suffix itself. Walkers and flyers each have their own running
    // count.
    if (name.starts_with("Enemy_walker")) return SpawnPlaceholder(name, m_Walker, m_WalkerSpawnCount);
    if (name.starts_with("Enemy_flyer")) return SpawnPlaceholder(name, m_Flyer, m_FlyerSpawnCount);
    // The castle vault holds the drill boss; every other boss room the mushroom boss for now.
    if (name == "Bossman") return m_SpecialType == ::SpecialRoomType::VAULT ? "ZoridOzavuv" : "SporeZirove";
    if (name == "Spike") {
        // The room type outranks the theme: a crystal core room in the WATER theme still gets
        // "Spike_crystal_core".
        if (m_SpecialType == ::SpecialRoomType::CRYSTAL_CORE || m_SpecialType == ::SpecialRoomType::CRYSTAL_CORE_END) {
            return "Spike_crystal_core";
        }
        if (m_SpecialType == ::SpecialRoomType::GENIE_BOSS) return "Spike_genie_boss";
        switch (theme) {
        case ThemeId::SMELT_WORKS: return "Spike_smeltworks";
        case ThemeId::WATER: return "Spike_water";
        case ThemeId::HIVE: return "Spike_hive";
        case ThemeId::MAGIC_LANDFILL: return "Spike_ml";
        case ThemeId::DK_CASTLE: return "Spike_dk";
        default: return name;
        }
    }
    if (name.starts_with(kNpcPrefix)) {
        std::string id = name.substr(kNpcPrefix.size());
        // Character ids are looked up in capitals, so "Editor_npc_abc" asks for "ABC". The lambda
        // takes unsigned char because toupper is undefined for negative char values.
        std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        const std::optional<CharacterCatalogue::CHARACTER_ID> character = CharacterCatalogue::CharacterIdFromName(id);
        if (!character) {
            engine::Log::Error("level chunk '" + m_SourceName + "': \"" + name + "\" names no character; nothing built");
            return std::nullopt;
        }
        std::string characterTemplate = context.CharacterTemplateName(*character);
        // A known character without a template leaves the cell empty and logs nothing here, unlike
        // an unknown name.
        if (characterTemplate.empty()) return std::nullopt;
        return characterTemplate;
    }
    if (name == "Gem_big_2"sv || name == "Gem_big_2_offset"sv) {
        // One in five is kept by luck, the others only through the room's kind. The draw stands
        // first, so it is made for each such cell whatever the room is.
        const bool keep = engine::Random::Range(0, 5) == 0 || m_IsTutorialChunk || element == Element::HIGH_REWARD ||
                          element == Element::NPC || element == Element::SPECIAL ||
                          element == Element::PIPE_ROOM_NO_OWL || m_SpecialType == ::SpecialRoomType::MAZE_NORMAL;
        return keep ? name : WithOffset("Gem_big_1", name);
    }
    if (name == "egg"sv) {
        // Both draws are made before either is looked at, so an egg uses two draws whichever kind
        // it becomes. With a difficulty value of 1, about half turn into "egg_zirovemare" and the
        // rest split evenly between glass and plain; with 0 the strict comparison lets none
        // through.
        const int glass = engine::Random::Range(0, 2);
        const float zirovemare = engine::Random::Range(0.0f, 1.0f);
        if (zirovemare < 0.5f * DifficultySettings::GetValue(Feature::ZIROVEMARE_FOLLOW_ITEMS)) return "egg_zirovemare";
        return glass == 0 ? "egg_glass" : "egg";
    }
    if (name == "Gem_val200"sv || name == "Gem_val200_offset"sv) {
        std::string base;
        if ((engine::Random::Range(0, 5) == 0 && !m_ReducedGems) || m_IsTutorialChunk || element == Element::HIGH_REWARD) {
            base = "Gem_big_1";
        } else {
            base = element == Element::SPECIAL ? "Gem_big_1" : "Gem_big_2";
        }
        // Replaces the choice above but still goes through WithOffset, so an offset cell becomes
        // "Gem_big_genie_offset".
        if (DifficultySettings::IsOn(Feature::GENIE_BIG_GEMS)) base = "Gem_big_genie";
        return WithOffset(base, name);
    }
    if (name == "Gem_3"sv) return "Gem_new1";
    if (name == "Gem_2"sv) {
        // The draw runs from 0 to 79: 0 and 1 give "Gem_new3" (2 in 80), 2 to 4 give "Gem_new2" (3
        // in 80), and the other 75 values give "Gem_new1".
        const int d = engine::Random::Range(0, 80);
        return d <= 1 ? "Gem_new3" : d <= 4 ? "Gem_new2" : "Gem_new1";
    }
    if (name == "FlyingRat"sv) {
        const int d = engine::Random::Range(0, 20);
        return d == 0 ? "FlyingRat_with_bomb" : d == 1 ? "FlyingRat_with_ridur" : name;
    }
    // The forced names return the plain enemy directly, bypassing the variant draws that the plain
    // names go through.
    if (name == "FlyingRat_normal_forced"sv) return "FlyingRat";
    if (name == "Skeleton_normal_forced"sv) return "Skeleton";
    if (name == "Skeleton"sv) return engine::Random::Range(0, 20) == 0 ? "SkeletonBomb" : name;
    return name;
}

// Decides whether this placeholder gets the room's picked enemy. Count is the caller's running
// total for that enemy kind; it advances for filled and skipped placeholders alike, but not when
// no enemy was picked or its template is missing.
std::optional<std::string> Level::SpawnPlaceholder(const std::string& name, const std::string& enemy, float& count)
{
    // A room that picked no walker (or flyer) leaves its placeholders empty, quietly.
    if (enemy.empty()) return std::nullopt;
    const std::optional<std::string> enemyTemplate = Context().FindObjectTemplate(enemy);
    if (!enemyTemplate) {
        const std::string cell = name.starts_with("Enemy_walker") ? "Enemy_walker" : "Enemy_flyer";
        // The set remembers each pair of cell and enemy, so a room full of the same placeholder
        // warns once instead of once per cell.
        if (m_MissingTemplates.insert(cell + "\n" + enemy).second) {
            engine::Log::Warning("level chunk '" + m_SourceName + "': nothing builds cell \"" + cell + "\" (picked \"" + enemy +
                                 "\"); skipped");
        }
        return std::nullopt;
    }
    // Spawn values start at 1 and index the table from 0; clamping keeps an out of range value on
    // the first or last entry.
    const int value = std::clamp(Context().EnemySpawnValue(*enemyTemplate), 1, static_cast<int>(m_SpawnValues.size()));
    const auto [a, b] = m_SpawnValues[value - 1];
    std::optional<std::string> result;
    // Fills the first a of every b placeholders. With a = 2 and b = 3, counts 0 and 1 spawn, 2
    // stays empty, 3 spawns again. A "_locked" placeholder is filled regardless of the count.
    if (name.ends_with("_locked") || std::fmod(count, static_cast<float>(b)) <= a - 1) result = enemy;
    count += 1.0f;
    return result;
}

// Picks one walker and one flyer from the names found both in the theme's filter and in the
// matching list. A name listed twice becomes two candidates and is twice as likely. With no filter
// or no match the previous pick stays, and an empty pick makes SpawnPlaceholder leave the cells
// empty.
void Level::SelectEnemyTypes(const std::vector<std::string>* themeFilter, const std::vector<std::string>& walkers,
                             const std::vector<std::string>& flyers)
{
    if (!themeFilter) return;
    std::vector<std::string> walkerCandidates;
    std::vector<std::string> flyerCandidates;
    for (const std::string& entry : *themeFilter) {
        for (const std::string& w : walkers) {
            if (w == entry) walkerCandidates.push_back(entry);
        }
        for (const std::string& f : flyers) {
            if (f == entry) flyerCandidates.push_back(entry);
        }
    }
    if (!walkerCandidates.empty()) m_Walker = walkerCandidates[engine::Random::Range(0, static_cast<int>(walkerCandidates.size()))];
    if (!flyerCandidates.empty()) m_Flyer = flyerCandidates[engine::Random::Range(0, static_cast<int>(flyerCandidates.size()))];
}

// Keeps a plain pointer without taking ownership of the boss. The black variant's flag also turns
// off the lava sparks in DropLavaSparks.
void Level::AssignBoss(engine::SceneObject& bossObj, bool isBlackZiroveBoss)
{
    m_Boss = &bossObj;
    m_IsBossLevel = true;
    m_IsBlackZiroveBossLevel = isBlackZiroveBoss;
}

// Lower numbers sort first. The comparison is strict, as standard sorting requires, so equal
// priorities have no set order between them.
bool Level::SortWayPointByPriority(const WayPoint& a, const WayPoint& b) { return a.priority < b.priority; }
