/*
 * Finds the level that stands for a cutscene room by turning the room into a special room type and
 * scanning the stage's levels for it, and stores the skip choice as 0 or 1.
 */
#include "stage/objects/CutsceneRooms.hpp"

#include "save/SaveManager.hpp"

#include "levelgen/Level.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"

namespace {
// The special room kind a room stands for; NONE when no level kind marks it.
SpecialRoomType SpecialTypeFor(CutsceneObject::ROOM room)
{
    using R = CutsceneObject::ROOM;
    // No default branch, so a compiler can warn when a new ROOM value is not handled here.
    switch (room) {
    case R::BOSS_ROOM: return SpecialRoomType::BOSS;
    case R::COOLDOWN_ROOM: return SpecialRoomType::POST_BOSS;
    case R::DECISION_ROOM: return SpecialRoomType::DECISION_ROOM;
    case R::TREASURE_VAULT_ENTRANCE: return SpecialRoomType::VAULT_ENTRANCE;
    case R::TREASURE_VAULT: return SpecialRoomType::VAULT;
    case R::ENCHANTRESS_TOMB: return SpecialRoomType::TOMB_ROOM;
    case R::NONE:
    case R::RIDUR_CAPSULE_ROOM:
    case R::OVERWORLD: break;
    }
    return SpecialRoomType::NONE;
}
} // namespace

int CutsceneRooms::GetLevelIndexForRoom(const std::vector<Level*>& levels, CutsceneObject::ROOM room)
{
    if (room == CutsceneObject::ROOM::OVERWORLD) return levels.empty() ? -1 : 0;
    const SpecialRoomType type = SpecialTypeFor(room);
    // Stops before the scan, where NONE could match an ordinary level.
    if (type == SpecialRoomType::NONE) return -1;
    for (size_t i = 0; i < levels.size(); ++i) {
        // Null entries are skipped but still count in the index.
        if (levels[i] && levels[i]->m_SpecialType == type) return static_cast<int>(i);
    }
    return -1;
}

bool CutsceneRooms::IsSkippingSeenCutscenes() { return SaveManager::GetInt(kSkippingSeenCutscenesKey, 0) == 1; }

void CutsceneRooms::SetSkippingSeenCutscenes(bool skip) { SaveManager::SetInt(kSkippingSeenCutscenesKey, skip ? 1 : 0); }
