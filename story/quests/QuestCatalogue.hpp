#pragma once
// Every quest of the game, read once from data/story/quests.json and looked up by ID. A missing or
// malformed file leaves the catalogue empty (logged by name); an entry with an unknown or repeated
// ID is skipped (the first keeps the ID). The saved progress is never touched by loading.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "story/quests/Quest.hpp"

namespace Quests {

class QuestCatalogue {
public:
    static constexpr std::string_view kAssetPath = "story/quests.json";

    // Loads the shipped file on first use.
    static void Init();
    // The quest; a quest the catalogue lacks is an error (QuestError).
    static Quest& GetQuest(QuestId id);
    static Quest* Find(QuestId id);
    // A copy, in catalogue order.
    static std::vector<Quest> GetAllQuests() { return Quests(); }
    // The catalogue itself (the update walks it by index).
    static std::vector<Quest>& Quests();

    // Parses a catalogue; problems are logged against sourceName.
    static std::vector<Quest> Parse(std::string_view text, std::string_view sourceName);
    static std::vector<Quest> LoadFile(const std::filesystem::path& path);
    // Replaces the loaded catalogue (tests, the developer reload).
    static void SetQuests(std::vector<Quest> quests);
    // Forgets the catalogue: the next use loads the shipped file again.
    static void Unload();
};

} // namespace Quests
