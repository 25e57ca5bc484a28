/*
 * Parses a JSON table into records of id, colour and portrait, and finds them by id. LoadAsset
 * turns each entry's name into an enum value through the name table and returns the catalogue
 * without making it current. Initialise is the separate step that stores it as the shared instance
 * and then fires the Initialised event. Lookups throw when the table has no entry for an id, so a
 * failed load shows up there and not as a null catalogue.
 */
#include "foundation/assets/CharacterCatalogue.hpp"

#include <array>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Value.hpp"

namespace {
using CHARACTER_ID = CharacterCatalogue::CHARACTER_ID;

// Indexed by enum value, so the order must match CHARACTER_ID exactly: DELVAR is 0, ENCHANTRESS 8
// and VARUZU_VEVORU_BROTHER 68. A name in the wrong place would still compile, and would tie file
// entries to the wrong character.
constexpr std::array<std::string_view, CharacterCatalogue::kCharacterCount> kCharacterNames = {
    "DELVAR", "RAVADA_VUZAZI", "SPORE_ZIROVE", "TINKER_ZIROVE", "AQUA_MOLE_ZIROVE", "SCRAP_ZIROVE", "HIVE_ZIROVE",
    "ZORID_OZAVUV", "ENCHANTRESS", "TOMBOLA", "RIRERUZ", "MINER_SMILEY", "MINER_GREEN", "DIDAROD", "VUREZUVAR",
    "SMUGGLER", "LEADERBOARD_NPC", "VARUZU_VEVORU", "ZEDIVEDAZAZI", "MINER_BEARD", "MINER_MOLE", "MINER_CANARY",
    "BIG_BAG_GUY", "NAVY_HORSE", "ADVENTURER_SWORD", "MAGICIAN", "ADVENTURER_HAT", "GEMBORE_FAN", "PELLAM",
    "DUELIST_DI", "COOPER", "GUARD_SILVER", "GUARD_GOLD", "FORAGER", "BOW_LADY", "MINER_CANARY_ALT",
    "BIG_BAG_GUY_ALT", "NAVY_HORSE_ALT", "FARMSMITH", "STUDENT_MAGE", "ADVENTURER_HAT_ALT", "GEMBORE_FAN_ALT",
    "SPELUNKER", "PEACOCK_GENT", "ZERAR", "RARIZ_ZAZUZO", "OWL", "HOOP_KID", "RANDOM_HORSE_RED",
    "RANDOM_HORSE_GREEN", "RANDOM_HORSE_PURPLE", "BIG_BAG_GUY_ALT_2", "NAVY_HORSE_ALT_2", "GUARD_GOLD_ALT",
    "BLACK_ZIROVE", "FETCHER", "FIREPLACE", "PIXIE", "GRANDRADIDI", "DOVOVI", "SUPER_SKELETON",
    "PIXIE_MINIGAME_NPC", "BARTENDER", "CONCIERGE", "CLEANING_PIXIE", "UNIQUE_PIXIE_5", "MOLE_THIEF", "GENIE",
    "VARUZU_VEVORU_BROTHER",
};
} // namespace

std::string_view CharacterCatalogue::CharacterIdName(CHARACTER_ID id)
{
    const int i = static_cast<int>(id);
    // The underlying type is signed, so a cast value can lie below 0 as well as above 68; both
    // give "?" instead of an index outside the array.
    if (i < 0 || i >= kCharacterCount) return "?";
    return kCharacterNames[static_cast<size_t>(i)];
}

std::optional<CHARACTER_ID> CharacterCatalogue::CharacterIdFromName(std::string_view name)
{
    for (size_t i = 0; i < kCharacterNames.size(); ++i) {
        if (kCharacterNames[i] == name) return static_cast<CHARACTER_ID>(i);
    }
    return std::nullopt;
}

engine::Event<CharacterCatalogue&>& CharacterCatalogue::Initialised()
{
    // Built on the first call and separate from any catalogue, so code can subscribe before one is
    // loaded.
    static engine::Event<CharacterCatalogue&> e;
    return e;
}

std::shared_ptr<CharacterCatalogue> CharacterCatalogue::LoadAsset(const std::filesystem::path& path)
{
    auto c = std::make_shared<CharacterCatalogue>();
    const std::string source = path.string();
    std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        engine::Log::Error("character catalogue '" + source + "' cannot be read; no character data");
        return c;
    }
    std::string err;
    std::optional<engine::Value> doc = engine::Value::Parse(*text, &err);
    if (!doc || !doc->IsObject()) {
        engine::Log::Error("character catalogue '" + source + "' is malformed (" + err + "); no character data");
        return c;
    }
    const int version = (*doc)["version"].AsInt(1);
    if (version > kFormatVersion) {
        engine::Log::Warning("character catalogue '" + source + "' has version " + std::to_string(version) +
                             ", newer than " + std::to_string(kFormatVersion) + "; reading what is known");
    }
    const engine::Value& list = (*doc)["characters"];
    for (size_t i = 0; i < list.Size(); ++i) {
        const engine::Value& e = list[i];
        const std::string idName = e["id"].AsString();
        std::optional<CHARACTER_ID> id = CharacterIdFromName(idName);
        if (!id) {
            engine::Log::Warning("character catalogue '" + source + "': entry " + std::to_string(i) +
                                 " names unknown character '" + idName + "'; skipped");
            continue;
        }
        c->characterData.emplace_back(*id, e["displayColour"].AsString(), e["npcPortrait"].AsString());
    }
    return c;
}

void CharacterCatalogue::Initialise()
{
    if (s_Instance) {
        engine::Log::Error("Cutscene Catalogue already exists!");
        return;
    }
    // lock() gives null when no shared_ptr owns this object, where shared_from_this() would throw.
    // Otherwise the static now shares ownership, and the catalogue lives on until ClearInstance
    // even if the loader drops its pointer.
    s_Instance = weak_from_this().lock();
    if (!s_Instance) {
        engine::Log::Error("character catalogue: only a loaded catalogue can be initialised");
        return;
    }
    // Fired after s_Instance is set, so a subscriber may call Instance() from its handler.
    Initialised().Invoke(*this);
}

const CharacterCatalogue::CharacterData* CharacterCatalogue::GetCharacterData(CHARACTER_ID id) const
{
    for (const CharacterData& d : characterData) {
        // The pointer goes into characterData, so it lasts only as long as this catalogue.
        if (d.ID() == id) return &d;
    }
    throw engine::EngineError("character catalogue: no data for character " + std::string(CharacterIdName(id)));
}

std::vector<CHARACTER_ID> CharacterCatalogue::GetAllCharacterIDs()
{
    std::vector<CHARACTER_ID> out;
    for (int i = 0; i < kCharacterCount; ++i) out.push_back(static_cast<CHARACTER_ID>(i));
    return out;
}
