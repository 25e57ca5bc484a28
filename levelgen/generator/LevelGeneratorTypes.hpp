#pragma once
// Side-room vocabulary of the stage generator, which names these LevelGenerator::KEY_ELEMENT,
// SIDE_EXIT_TYPE, SIDE and SIDE_ROOM_INFO. Declared on their own so that a level can hold its plan
// without the generator's header, the way SpecialRoomType.hpp declares the special room kinds.
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "levelgen/generator/KeyElement.hpp"

// How a side room is entered (for a side room) or how the side exit is closed (for its parent).
enum class SideExitType : int32_t {
    NONE = 0,
    OPEN = 1,
    SECRET = 2,
    WARP_DOOR = 3,
    LOCKED = 4,
    BOMBABLE_WALL = 5,
};

// The exit type's name as written in logs and listings ("?" outside the list).
inline std::string_view SideExitTypeName(SideExitType type)
{
    static constexpr std::string_view kNames[] = {"NONE", "OPEN", "SECRET", "WARP_DOOR", "LOCKED", "BOMBABLE_WALL"};
    const auto i = static_cast<size_t>(type);
    return i < std::size(kNames) ? kNames[i] : "?";
}

enum class Side : int32_t {
    ANY = 0,
    RIGHT = 1,
    LEFT = 2,
    TOP = 3,
    BOTTOM = 4,
};

// The plan of one section: the room behind the main level's side exit, and one more behind a warp door.
struct SideRoomInfo {
    KeyElement element = KeyElement::NONE;
    SideExitType exitType = SideExitType::NONE;
    std::string questID{};
    bool verticalChunkHasWarpDoor = false;
    KeyElement warpDoorRoomElement = KeyElement::NONE;
    std::string warpDoorRoomQuestID{};
    bool shopCanBeAmbush = false;
};
