#pragma once
// The part of the in-game cutscene player the stage start needs before the player itself exists:
// which level of a stage is the room a developer shortcut names.
#include <cstdint>
#include <string_view>
#include <vector>

class Level;

namespace CutsceneObject {
enum class ROOM : int32_t {
    NONE = 0,
    RIDUR_CAPSULE_ROOM = 1,
    BOSS_ROOM = 2,
    COOLDOWN_ROOM = 3,
    DECISION_ROOM = 4,
    TREASURE_VAULT_ENTRANCE = 5,
    TREASURE_VAULT = 6,
    OVERWORLD = 7,
    ENCHANTRESS_TOMB = 8,
};
} // namespace CutsceneObject

namespace CutsceneRooms {
// Index in levels of the first level that is that room; −1 when the stage has none (or for NONE).
// The overworld is the stage's first level.
int GetLevelIndexForRoom(const std::vector<Level*>& levels, CutsceneObject::ROOM room);
// The player's choice to skip cutscenes already seen, kept in the current slot.
inline constexpr std::string_view kSkippingSeenCutscenesKey = "IS_SKIPPING_SEEN_CUTSCENES";
bool IsSkippingSeenCutscenes();
void SetSkippingSeenCutscenes(bool skip);
} // namespace CutsceneRooms
