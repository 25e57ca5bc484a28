/*
 * Gives the tomb room operations their log names, supplies the answer used when no tomb room
 * events are installed, and holds the one set of hooks the cutscenes call and their owners fill.
 */
#include "story/cutscenes/CutsceneLinks.hpp"

#include <string>

#include "engine/core/Log.hpp"

namespace CutsceneLinks {

std::string_view TombRoomOpName(TombRoomOp op)
{
    switch (op) {
    case TombRoomOp::OPEN_FLOOR: return "OpenFloor";
    case TombRoomOp::DISABLE_BALL_OF_VINES: return "DisableBallOfVines";
    case TombRoomOp::DISABLE_FRONT_COLUMNS: return "DisableFrontColumns";
    case TombRoomOp::DISABLE_FRONT_WALLS: return "DisableFrontWalls";
    case TombRoomOp::DISABLE_FLOOR: return "DisableFloor";
    case TombRoomOp::DISABLE_TRANSITION: return "DisableTransition";
    }
    return "?";
}

bool Hooks::NoTombRoomEvents(Level&, TombRoomOp op)
{
    engine::Log::Warning("cutscene: no tomb room events to " + std::string(TombRoomOpName(op)) + "; the room stays as it is");
    return false;
}

Hooks& Get()
{
    // Made on the first call, so it does not matter which folder asks first.
    static Hooks hooks;
    return hooks;
}

} // namespace CutsceneLinks
