#pragma once
// A cutscene as authored in data/cutscenes/<ID>.json: what the player needs to set it up, run its
// step list and end it. The timeline and the actors come with the cutscene objects.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Value.hpp"
#include "stage/objects/CutsceneRooms.hpp"
#include "foundation/anim/Timeline.hpp"
#include "story/cutscenes/CutsceneActors.hpp"
#include "story/cutscenes/CutsceneStep.hpp"

namespace CutsceneObject {

// NONE is 15, not 0: 0 is the first snow cutscene.
enum class ID : int32_t {
    CUT_SNOW_1 = 0,
    CUT_SNOW_2 = 1,
    SCRAP_ZIROVE_INTRO = 2,
    VAULT_ENTRANCE = 3,
    ZORID_OZAVUV_END = 4,
    RIDUR_FLYBY = 5,
    CREDITS_PRE = 6,
    CREDITS_POST = 7,
    BREAK_COG_MACHINE_SUCCEED = 8,
    ENCHANTRESS_INTRO = 9,
    ZORID_OZAVUV_END_TRUE = 10,
    ZORID_OZAVUV_END_TRUE_FAIL = 11,
    PROTECT_SKELETON_KEY_SUCCEED = 12,
    ENCHANTRESS_END = 13,
    CREDITS_FLYBY = 14,
    NONE = 15,
    RIDUR_FLYBY_SMELT_AMBUSH = 16,
};
inline constexpr int kIdCount = 17;

enum class SKIP_BEHAVIOUR : int32_t { BACK_TO_SCENE = 0, NEW_SCENE = 1 };

std::string_view IdName(ID id);
std::optional<ID> IdFromName(std::string_view name);
std::string_view RoomName(ROOM room);
std::optional<ROOM> RoomFromName(std::string_view name);

struct QZTarget {
    std::string targetName;
    float x = 0.0f;
    float y = 0.0f;
};

// A supporting component as authored: its class name and its fields, read when the object is made
// (names of other objects in them are looked up then, among the cutscene's children).
struct ComponentEntry {
    std::string type;
    engine::Value fields;
};

// A figure of the cutscene's own, made under its object when it starts: a timeline target and an
// actor the swap steps can show in place of a real one.
struct CutsceneActor {
    CutsceneActors::Actor actor;
    engine::Vec2 at{};     // local to the cutscene's object
    bool active = true;    // false: it waits hidden for its step
    std::vector<ComponentEntry> components;
};

// A child without a picture: a pan target, a particle anchor, a reference the events move.
struct CutscenePoint {
    std::string name;
    engine::Vec2 at{};     // local to the cutscene's object
    bool active = true;
    std::vector<ComponentEntry> components;
};

// Where the hero is put after a skip, and which way he then faces.
struct SkipAnchor {
    float x = 0.0f;
    float y = 0.0f;
    bool facingRight = true;
};

struct CutsceneTemplate {
    ID m_ID = ID::CUT_SNOW_1;
    ROOM room = ROOM::NONE;   // the room the cutscene belongs to (the developer jump's target)
    std::optional<SkipAnchor> skippedDelvarAnchor;   // local to the cutscene's level
    std::string skippedPrefab;   // the template of the state a skip leaves, made where the cutscene stood
    bool isSkippable = true;
    SKIP_BEHAVIOUR skipBehaviour = SKIP_BEHAVIOUR::BACK_TO_SCENE;
    std::string musicName;
    bool noMusic = false;
    bool fadeOutGameMusicOnSkip = false;
    float startDelay = 1.0f;   // seconds of game time before the first step
    engine::Vec3 prefabPositionLocal{};   // where in its level the cutscene stands when the level has no anchor
    bool slideHUD = true;
    bool waitForHudSlide = true;
    std::vector<STEP> sequence;
    TimelineClip timeline;   // runs beside the steps from the cutscene object's creation
    std::vector<std::string> dialogues;   // dialogue keys, in PLAY_DIALOGUE order
    std::vector<QZTarget> delvarTargets;
    std::vector<CutsceneActor> actors;
    std::vector<CutscenePoint> points;
    std::vector<ComponentEntry> components;   // on the cutscene's own object
    bool slideHUDBackOnEnd = true;
    bool reenablePlayerOnEnd = true;
    bool clearScreenEffectsOnEnd = true;
    bool dontDestroyOnEnd = false;

    // The point named by a walk step; logs "No QZ target with name: " and answers none when missing.
    const QZTarget* GetDelvarTarget(std::string_view name) const;
};

// Reads a template from its JSON text; source names it in the log. A file that does not read, or
// a malformed step list, logs one error and answers nullopt: the cutscene counts as missing.
std::optional<CutsceneTemplate> ParseCutsceneTemplate(std::string_view text, ID id, std::string_view source);
// data/cutscenes/<ID name>.json.
std::optional<CutsceneTemplate> LoadCutsceneTemplate(ID id);

// A template as the temporary asset loader holds it: the cutscene is named by the file's stem.
struct CutsceneTemplateAsset {
    CutsceneTemplate data;
    static std::shared_ptr<CutsceneTemplateAsset> FromFileText(const std::optional<std::string>& text,
                                                               const std::filesystem::path& path);
};

} // namespace CutsceneObject
