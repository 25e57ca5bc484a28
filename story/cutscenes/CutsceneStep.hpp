#pragma once
// One authored step of a cutscene's step list, and the reading of a list from data.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {
class Value;
}

namespace CutsceneObject {

struct STEP {
    enum class TYPE : int32_t {
        NONE = 0,
        WAIT = 1,
        SCREEN_EFFECT = 2,
        PLAY_DIALOGUE = 3,
        DISABLE_PLAYER = 4,
        SET_INT = 5,
        WAIT_FOR_ADVANCE = 6,
        ENABLE_PLAYER_INPUT_TEMP = 7,
        WAIT_FOR_ANY_INPUT = 8,
        UPDATE_MUSIC = 9,
        FADE_OUT_MUSIC = 10,
        MOVE_QZ_TO_POINT = 11,
        FADE_OUT_SOUNDS = 12,
        WAIT_FOR_QZ_PAST_POINT = 13,
        SWAP_ACTOR = 14,
        FLIP_QZ = 15,
        WAIT_FOR_QZ_GROUNDED = 16,
        DISABLE_PLAYER_INPUT = 17,
        SLIDE_HUD = 18,
        FREEZE_GAME = 19,
        UNFREEZE_GAME = 20,
        WAIT_FOR_QZ_ANIM = 21,
        WAIT_FOR_PLAYER_BELOW_POINT_IN_LEVEL = 22,
        SET_SKIPPABLE = 23,
        SET_CUTSCENE_FLAG = 24,
        REMOVE_CUTSCENE_FLAG = 25,
        PLAY_GAME_SOUND = 26,
        FADE_IN_GAME_SOUND = 27,
        FADE_OUT_GAME_SOUND = 28,
    };
    enum class PROGRESSION : int32_t { CONTINUE_IMMEDIATELY = 0, WAIT = 1 };
    enum class EFFECT_TYPE : int32_t {
        WHITE_IN = 0,
        WHITE_OUT = 1,
        _UNUSED_0_ = 2,   // retired; its number stays taken so authored lists keep their meaning
        BLACK_IN = 3,
        BLACK_OUT = 4,
        THE_END = 5,
        END_CARD_IN = 6,
        SWIPE_IN = 7,
        SWIPE_OUT = 8,
        SHOW_CREDITS_LOGO = 9,
        SHOW_CREDITS_OVERLAY = 10,
        SHOW_SCROLLING_CREDITS_AND_DIGGING_LOG = 11,
        SHOW_CREDITS_FLYBY_TITLE = 12,
        UNLOCKS_IN = 13,
    };

    std::string name;   // a label for the author only
    TYPE stepType = TYPE::NONE;
    PROGRESSION progression = PROGRESSION::CONTINUE_IMMEDIATELY;
    EFFECT_TYPE effectType = EFFECT_TYPE::WHITE_IN;
    float startAlpha = -1.0f;   // negative: the effect's own default
    float endAlpha = -1.0f;
    bool atTop = true;
    float delay = 0.0f;   // seconds
    bool scaledTime = true;
    std::string intName;
    int intValue = 0;
    std::string movingDelvar;   // the timeline actor that walks
    std::string movePoint;
    std::string actorToDisable;
    std::string actorObjectToDisable;
    std::string actorToEnable_string;
    std::string actorToEnable;
    bool matchFacing = true;
    bool matchPosition = true;
    bool goingRight = false;
    std::optional<engine::Vec2> landedThreshold;
    std::string animName;
    float heightThreshold = 0.0f;   // world units
    bool usePreviousLevel = false;
    bool isSkippable = false;
    bool waitWhilePlayerResets = false;
    std::optional<engine::Vec2> pastPointMarker;
    engine::Vec2 pastPointDirection{};
    bool hudInside = false;
    std::vector<std::string> onAnyInput;   // callbacks by name, run by the cutscene
    std::string newMusic;
    bool stopMusic = false;
    int32_t flag = 0;   // InGameCutscenePlayer flag bits
    std::string gameSoundKey;
};

std::string_view StepTypeName(STEP::TYPE type);
std::optional<STEP::TYPE> StepTypeFromName(std::string_view name);
std::optional<STEP::EFFECT_TYPE> EffectTypeFromName(std::string_view name);
// Flag bits by member name (HAS_SEEN_SCROLLING_CREDITS …); nullopt for an unknown name.
std::optional<int32_t> CutsceneFlagFromName(std::string_view name);

// Reads a "sequence" array. A malformed list (not an array, a step that is not an object, a field of
// the wrong type) logs one error naming source and the step and answers nullopt: the cutscene is
// then treated as missing. A step of an unknown kind is logged and left out; the rest still runs.
std::optional<std::vector<STEP>> ParseStepList(const engine::Value& sequence, std::string_view source);

} // namespace CutsceneObject
