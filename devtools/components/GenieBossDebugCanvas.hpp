#pragma once
// A rich-text overlay of the genie fight for developers: the boss's state and the current arena
// level's battle data. Whoever watches the fight feeds it; nothing in play does yet.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
}

class GenieBossDebugCanvas : public engine::Component {
public:
    enum class COLOR_OPTION : int { WHITE = 0, GREEN = 1, RED = 2 };
    // The battle data of one arena level, as the genie reports it.
    struct LevelBattleData {
        std::string levelName;
        std::string roomTypeName;
        int damageLeftToTake = 0;
        bool actionComplete = false;
        std::string environmentStateName;   // the state machine's current state type
    };
    static constexpr std::string_view kStatePrefix = "Enemies.Genie_Boss.GenieBoss+";

    engine::Handle<engine::TextLabel> currentStateText;
    engine::Handle<engine::TextLabel> levelBattleDataText;

    static std::string ColorOptionToHex(COLOR_OPTION option);
    static void Append(std::string& str, std::string_view toAppend, COLOR_OPTION option);
    static void NewLine(std::string& str) { str += "\n"; }
    static std::string StateText(std::string_view currentStateName);
    // Empty without data.
    static std::string BattleDataText(const std::optional<LevelBattleData>& data);

    void UpdateCurrentStateText(std::string_view currentStateName);
    void UpdateLevelBattleDataText(const std::optional<LevelBattleData>& data);

protected:
    void OnAwake() override;
};
