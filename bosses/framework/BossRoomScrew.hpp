#pragma once
// The boss room's breakable side screw: the room's chunk marks it with an invisible cell, the level
// binds it to the wall tile it sits on and keeps it asleep, and the defeat sequence wakes it and
// breaks that wall when the room explodes.
#include <string_view>

namespace BossRoomScrew {
inline constexpr std::string_view kTemplateName = "Editor_screw_side";
void RegisterTemplate();
} // namespace BossRoomScrew
