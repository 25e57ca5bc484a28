#pragma once
// The speaking characters with their name colour and portrait, read by dialogue, quests,
// missions and shops. The ids number saved per-character flags, so they never move.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"

class CharacterCatalogue : public std::enable_shared_from_this<CharacterCatalogue> {
public:
    enum class CHARACTER_ID : int32_t {
        DELVAR, RAVADA_VUZAZI, SPORE_ZIROVE, TINKER_ZIROVE, AQUA_MOLE_ZIROVE, SCRAP_ZIROVE, HIVE_ZIROVE,
        ZORID_OZAVUV, ENCHANTRESS, TOMBOLA, RIRERUZ, MINER_SMILEY, MINER_GREEN, DIDAROD, VUREZUVAR, SMUGGLER,
        LEADERBOARD_NPC, VARUZU_VEVORU, ZEDIVEDAZAZI, MINER_BEARD, MINER_MOLE, MINER_CANARY, BIG_BAG_GUY,
        NAVY_HORSE, ADVENTURER_SWORD, MAGICIAN, ADVENTURER_HAT, GEMBORE_FAN, PELLAM, DUELIST_DI, COOPER,
        GUARD_SILVER, GUARD_GOLD, FORAGER, BOW_LADY, MINER_CANARY_ALT, BIG_BAG_GUY_ALT, NAVY_HORSE_ALT,
        FARMSMITH, STUDENT_MAGE, ADVENTURER_HAT_ALT, GEMBORE_FAN_ALT, SPELUNKER, PEACOCK_GENT, ZERAR,
        RARIZ_ZAZUZO, OWL, HOOP_KID, RANDOM_HORSE_RED, RANDOM_HORSE_GREEN, RANDOM_HORSE_PURPLE,
        BIG_BAG_GUY_ALT_2, NAVY_HORSE_ALT_2, GUARD_GOLD_ALT, BLACK_ZIROVE, FETCHER, FIREPLACE, PIXIE,
        GRANDRADIDI, DOVOVI, SUPER_SKELETON, PIXIE_MINIGAME_NPC, BARTENDER, CONCIERGE, CLEANING_PIXIE,
        UNIQUE_PIXIE_5, MOLE_THIEF, GENIE, VARUZU_VEVORU_BROTHER,
    };
    static constexpr int kCharacterCount = 69;
    static constexpr int kFormatVersion = 1;
    static constexpr std::string_view kAssetPath = "catalogues/characters.json";

    class CharacterData {
    public:
        CharacterData(CHARACTER_ID id, std::string colour, std::string portrait)
            : m_Id(id), m_DisplayColour(std::move(colour)), m_NpcPortrait(std::move(portrait))
        {
        }
        CHARACTER_ID ID() const { return m_Id; }
        // Put into a rich-text colour tag around the character's name.
        const std::string& DisplayColour() const { return m_DisplayColour; }
        const std::string& NpcPortrait() const { return m_NpcPortrait; }

    private:
        CHARACTER_ID m_Id;
        std::string m_DisplayColour;
        std::string m_NpcPortrait;
    };

    static std::string_view CharacterIdName(CHARACTER_ID id);
    static std::optional<CHARACTER_ID> CharacterIdFromName(std::string_view name);

    // Reads the table; a missing or malformed file gives an empty table (logged).
    static std::shared_ptr<CharacterCatalogue> LoadAsset(const std::filesystem::path& path);
    static CharacterCatalogue* Instance() { return s_Instance.get(); }
    static void ClearInstance() { s_Instance.reset(); }
    // The save conversion of met characters (a later folder) subscribes here when the save store
    // is initialised.
    static engine::Event<CharacterCatalogue&>& Initialised();

    // Refused with a logged error when an instance exists. Only a catalogue owned by a
    // shared_ptr (as LoadAsset makes it) can become the instance.
    void Initialise();
    // The first entry with the id, never nullptr: an id the table lacks throws engine::EngineError
    // (logged by whoever catches it, as for any callback).
    const CharacterData* GetCharacterData(CHARACTER_ID id) const;
    static std::vector<CHARACTER_ID> GetAllCharacterIDs();

    const std::vector<CharacterData>& Characters() const { return characterData; }

private:
    static inline std::shared_ptr<CharacterCatalogue> s_Instance;
    std::vector<CharacterData> characterData;
};
