#pragma once
// Builds the genie's arena of ten rooms far to the left of the stage when the genie sends the hero
// into its lamp, creates the boss and the lamp manager, and moves the hero in; after the defeat it
// moves the hero back to the genie's side room. Everything here is static.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

class Level;

namespace Enemies::Genie_Boss {

class GenieBossAreaGenerator {
public:
    static constexpr float LevelWidth = 528.0f;
    static constexpr float LevelHeight = 352.0f;
    static constexpr float XStart = -2500.0f;
    static constexpr std::string_view DISABLE_INPUT_DURING_TRANSITION_KEY = "disable_input_during_transition";
    static constexpr std::string_view kReplayRewardLock = "genie replay reward";
    static constexpr std::string_view kChunkSet = "genie_levels";
    static constexpr std::string_view kChunkCategory = "boss_alt";
    static constexpr std::string_view kMidLayerTemplate = "genie_boss_mid_layer";
    static constexpr std::string_view kLampManagerTemplate = "genie_boss_lamp_manager";
    static constexpr std::string_view kCageTemplate = "genie_boss_cage";
    static constexpr std::string_view kChainTemplate = "genie_boss_chain";
    static constexpr std::string_view kEditorGenieStartKey = "editor genie start";
    static constexpr int kRoomCount = 10;
    static constexpr int kCageLocks = 6;

    // The rooms: 0 the start room, then 1 to 9 (a 3 x 3 grid read like a page).
    struct RoomSpot {
        std::string_view chunk;
        engine::Vec2 topLeft;
    };
    static const std::array<RoomSpot, kRoomCount>& Rooms();
    // The order the rooms are created in (room numbers).
    static const std::array<int, kRoomCount>& CreationOrder();
    // Each room's next rooms (room numbers, in link order; -1 ends the list) and its previous room.
    static const std::array<std::array<int, 3>, kRoomCount>& NextRooms();
    static int PreviousRoom(int room);

    static inline bool AlternateVersion = true;
    static inline bool LoggedMissingMidLayer = false;
    static inline engine::Vec3 SavedPlayerPosition{};
    // The developer start path's room choice ("editor genie start", or the harness's); -1 for none.
    static inline int EditorStartRoomOverride = -1;

    // The room the hero starts in for that setting: 1 to 9 by number, anything else the start room.
    static int StartRoomFor(int editorGenieStart);

    static bool TeleportToLamp() { return Create(); }
    // The developer's genie room test, once its stage is generated: the arena's layout chosen again and the
    // screen swiped up into the lamp (at once without a canvas).
    static void StartForDeveloper();
    // False (logged, the transition lock released) when a room's chunk is missing: no arena.
    static bool Create();
    static Level* CreateLevel(std::string_view chunkName);
    static void TeleportWithPlayer(Level& level, bool inBound);
    static void TeleportBack();
    static engine::Routine ReplayRewardCor(Level* sideRoom);

    // The replay reward's timeline.
    static constexpr int kRewardFirstGemStep = 40;
    static constexpr int kRewardGemEverySteps = 8;
    static constexpr int kRewardGemCount = 20;
    static constexpr int kRewardGemValue = 100;
    static constexpr int kRewardBuffStep = 220;
    static constexpr int kRewardEggAndKeyStep = 240;
    static constexpr int kRewardHealStep = 252;
    // Whether the reward's input lock is held at that step of the routine.
    static bool RewardLocksInputAt(int step) { return step >= 0 && step < kRewardEggAndKeyStep; }
    // The step the reward's gem with that index (0 to 19) comes out.
    static int RewardGemStep(int gem) { return kRewardFirstGemStep + gem * kRewardGemEverySteps; }

    // The arena's rooms as built (room number -> level), while the arena exists.
    static std::array<Level*, kRoomCount>& BuiltRooms();
};

} // namespace Enemies::Genie_Boss
