#pragma once
// A locked door on a path, a side room, a relic room or a special well. The hero opens it by
// carrying fitting keys in its chain of follow items; each flies into the keyhole. The chain comes
// from the items through PathDoorLinks (no chain, no keys, until the items fill it).
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"
#include "foundation/links/Hook.hpp"

class AddTileProperty;
class Level;
class PathDoor;

class PathDoor : public engine::Component {
public:
    enum class TYPE { RELIC_ROOM_DOOR = 0, SPECIAL_WELL_DOOR = 1, SIDE_LOCKED_DOOR = 2, SIDE_LOCKED_SKELETON_DOOR = 3 };
    enum class KEY { METAL, WOOD, GLASS, SKELETON, ZIROVEMARE, RELIC };
    // One key of the hero's follow chain, in chain order.
    struct CHAIN_KEY {
        KEY kind = KEY::METAL;
        bool travelling = false;   // already on its way to a keyhole
    };
    static constexpr std::string_view kTemplateName = "Path_door";
    static constexpr std::string_view kKeyDoorTemplate = "Key_Door";
    static constexpr std::string_view kSkeletonDoorTemplate = "Skeleton_Door";
    static constexpr std::string_view kProtectSkeletonKeyQuest = "PROTECT_SKELETON_KEY";
    static constexpr int kSkeletonKeysRequired = 3;

    // "Path_door": the door with its placement data and a solid body (type from the authored values);
    // "Key_Door" and "Skeleton_Door" are the same door, locked side and locked skeleton by default.
    static void RegisterTemplate();

    // The chain index of the key the door takes, or nullopt. A relic room door takes a relic or
    // skeleton key; a special well or side door any ordinary or skeleton key; a skeleton door a
    // skeleton key, or else the first ordinary key when the chain holds as many ordinary keys as
    // the door still needs.
    static std::optional<size_t> FindKeyForDoor(TYPE type, const std::vector<CHAIN_KEY>& chain, int keysRequired);

    void Init(const ObjectImporter::INIT_DATA& data);
    // One physics step of contact with the hero: sends the next fitting key on its way.
    void HeroContact();
    // The last key arrived: plays "open" (the animation's frame 8 calls OnOpened).
    void OpenWithKey();
    void OnOpened();

    Level* m_Level = nullptr;
    TYPE m_Type = TYPE::SIDE_LOCKED_DOOR;
    bool m_IsSideRoomDoor = false;
    // The grid marks the closed door puts on its cells; taken off when it opens.
    std::vector<engine::Handle<AddTileProperty>> m_TilePropertiesToRemoveWhenOpen;
    int m_KeysRequiredLeft = 1;
    bool IsOpen = false;

protected:
    void OnCollisionStay(const engine::Collision& collision) override;
};

namespace PathDoorLinks {

struct Hooks {
    // The keys of the hero's follow chain in order; none during the snow-globe sequence.
    Hook<std::vector<PathDoor::CHAIN_KEY>()> chainKeys{"PathDoorLinks.chainKeys", LinkOwner::kItems};
    // Sends the chain's key at this index to the door's keyhole.
    Hook<void(size_t index, PathDoor& door)> travelToKeyhole{"PathDoorLinks.travelToKeyhole", LinkOwner::kItems};
    // Plays the door's "open" once the last key has unlocked it (the follow keys' own step).
    Hook<void(PathDoor& door)> playOpen{"PathDoorLinks.playOpen", LinkOwner::kItems};
};

Hooks& Get();
void Reset();

}   // namespace PathDoorLinks
