/*
 * Turns a cutscene's authored "sequence" data into the STEP list that is run later, and translates
 * step kinds, effects and flags from names to values. ParseStepList takes the array one element at
 * a time: it sorts out unknown kinds first, then fills a default STEP through a StepReader, whose
 * typed readers write straight into the step's fields. A reader that meets a wrong type notes the
 * error and lets the reading go on; the list is given up once that step's fields are through. The
 * name tables serve both the parser and the public lookups, so a new enum member needs its row
 * there.
 */
#include "story/cutscenes/CutsceneStep.hpp"

#include <array>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"

namespace CutsceneObject {
namespace {

using TYPE = STEP::TYPE;
using EFFECT = STEP::EFFECT_TYPE;

// Searched in both directions: StepTypeName goes from value to name, StepTypeFromName and
// StepReader::Enum from name to value. A new kind needs a row and a larger count. Too many rows do
// not compile, while a count larger than the rows pads the array with pairs of NONE and an empty
// name. A kind numbered after FADE_OUT_GAME_SOUND also has to move the upper bound in
// ParseStepList.
constexpr std::array<std::pair<TYPE, std::string_view>, 29> kTypeNames{{
    {TYPE::NONE, "NONE"},
    {TYPE::WAIT, "WAIT"},
    {TYPE::SCREEN_EFFECT, "SCREEN_EFFECT"},
    {TYPE::PLAY_DIALOGUE, "PLAY_DIALOGUE"},
    {TYPE::DISABLE_PLAYER, "DISABLE_PLAYER"},
    {TYPE::SET_INT, "SET_INT"},
    {TYPE::WAIT_FOR_ADVANCE, "WAIT_FOR_ADVANCE"},
    {TYPE::ENABLE_PLAYER_INPUT_TEMP, "ENABLE_PLAYER_INPUT_TEMP"},
    {TYPE::WAIT_FOR_ANY_INPUT, "WAIT_FOR_ANY_INPUT"},
    {TYPE::UPDATE_MUSIC, "UPDATE_MUSIC"},
    {TYPE::FADE_OUT_MUSIC, "FADE_OUT_MUSIC"},
    {TYPE::MOVE_QZ_TO_POINT, "MOVE_QZ_TO_POINT"},
    {TYPE::FADE_OUT_SOUNDS, "FADE_OUT_SOUNDS"},
    {TYPE::WAIT_FOR_QZ_PAST_POINT, "WAIT_FOR_QZ_PAST_POINT"},
    {TYPE::SWAP_ACTOR, "SWAP_ACTOR"},
    {TYPE::FLIP_QZ, "FLIP_QZ"},
    {TYPE::WAIT_FOR_QZ_GROUNDED, "WAIT_FOR_QZ_GROUNDED"},
    {TYPE::DISABLE_PLAYER_INPUT, "DISABLE_PLAYER_INPUT"},
    {TYPE::SLIDE_HUD, "SLIDE_HUD"},
    {TYPE::FREEZE_GAME, "FREEZE_GAME"},
    {TYPE::UNFREEZE_GAME, "UNFREEZE_GAME"},
    {TYPE::WAIT_FOR_QZ_ANIM, "WAIT_FOR_QZ_ANIM"},
    {TYPE::WAIT_FOR_PLAYER_BELOW_POINT_IN_LEVEL, "WAIT_FOR_PLAYER_BELOW_POINT_IN_LEVEL"},
    {TYPE::SET_SKIPPABLE, "SET_SKIPPABLE"},
    {TYPE::SET_CUTSCENE_FLAG, "SET_CUTSCENE_FLAG"},
    {TYPE::REMOVE_CUTSCENE_FLAG, "REMOVE_CUTSCENE_FLAG"},
    {TYPE::PLAY_GAME_SOUND, "PLAY_GAME_SOUND"},
    {TYPE::FADE_IN_GAME_SOUND, "FADE_IN_GAME_SOUND"},
    {TYPE::FADE_OUT_GAME_SOUND, "FADE_OUT_GAME_SOUND"},
}};

// The same shape as the step kinds' table, so that StepReader::Enum can take either. The retired
// _UNUSED_0_ keeps its row: a list that still names it can be read, and the step runner does
// nothing for it.
constexpr std::array<std::pair<EFFECT, std::string_view>, 14> kEffectNames{{
    {EFFECT::WHITE_IN, "WHITE_IN"},
    {EFFECT::WHITE_OUT, "WHITE_OUT"},
    {EFFECT::_UNUSED_0_, "_UNUSED_0_"},
    {EFFECT::BLACK_IN, "BLACK_IN"},
    {EFFECT::BLACK_OUT, "BLACK_OUT"},
    {EFFECT::THE_END, "THE_END"},
    {EFFECT::END_CARD_IN, "END_CARD_IN"},
    {EFFECT::SWIPE_IN, "SWIPE_IN"},
    {EFFECT::SWIPE_OUT, "SWIPE_OUT"},
    {EFFECT::SHOW_CREDITS_LOGO, "SHOW_CREDITS_LOGO"},
    {EFFECT::SHOW_CREDITS_OVERLAY, "SHOW_CREDITS_OVERLAY"},
    {EFFECT::SHOW_SCROLLING_CREDITS_AND_DIGGING_LOG, "SHOW_SCROLLING_CREDITS_AND_DIGGING_LOG"},
    {EFFECT::SHOW_CREDITS_FLYBY_TITLE, "SHOW_CREDITS_FLYBY_TITLE"},
    {EFFECT::UNLOCKS_IN, "UNLOCKS_IN"},
}};

// Apart from NONE the values are single bits, so flags combine by OR. A name gives just one of
// them; a step that needs two at once gives the number, for example 3 for both landed flags (1 +
// 2).
constexpr std::array<std::pair<int32_t, std::string_view>, 7> kFlagNames{{
    {0, "NONE"},
    {1, "HAS_QZ_LANDED_FOR_VAULT_ENTRANCE"},
    {2, "HAS_QZ_LANDED_FOR_ENCHANTRESS_INTRO"},
    {4, "HAS_TRIGGERED_DK_ENDING"},
    {8, "HAS_PLAYED_SCRAP_ZIROVE_INTRO"},
    {16, "HAS_SEEN_SCROLLING_CREDITS"},
    {32, "IS_SCROLLING_CREDITS"},
}};

// Why a step could not be read; the first one found is reported.
struct StepReader {
    // Held by reference, so the reader must not outlive the value it reads from.
    const engine::Value& step;
    std::string error;

    bool Fail(std::string_view field, std::string_view expected)
    {
        // A later failure finds error already filled and leaves it, so the log names the first bad
        // field in reading order.
        if (error.empty()) error = "field \"" + std::string(field) + "\" should be " + std::string(expected);
        return false;
    }
    // The pattern of the single-value readers: a null field leaves out at its STEP default, a
    // wrong type records the error and leaves it too, and only a matching value is written.
    void String(std::string_view field, std::string& out)
    {
        const engine::Value& v = step[field];
        if (v.IsNull()) return;
        if (!v.IsString()) { Fail(field, "a string"); return; }
        out = v.AsString();
    }
    void Float(std::string_view field, float& out)
    {
        const engine::Value& v = step[field];
        if (v.IsNull()) return;
        if (!v.IsNumber()) { Fail(field, "a number"); return; }
        out = v.AsFloat();
    }
    void Int(std::string_view field, int& out)
    {
        const engine::Value& v = step[field];
        if (v.IsNull()) return;
        if (!v.IsNumber()) { Fail(field, "a number"); return; }
        out = v.AsInt();
    }
    // Strict about the type: a 0 or 1 in the data is a number, not a bool, and fails.
    void Bool(std::string_view field, bool& out)
    {
        const engine::Value& v = step[field];
        if (v.IsNull()) return;
        if (!v.IsBool()) { Fail(field, "true or false"); return; }
        out = v.AsBool();
    }
    // The optional stays empty for a null field, which lets the runner tell "no point given" from
    // [0, 0].
    void Point(std::string_view field, std::optional<engine::Vec2>& out)
    {
        const engine::Value& v = step[field];
        if (v.IsNull()) return;
        // The size is tested before the elements, so a short array is refused without indexing
        // past its end.
        if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) {
            Fail(field, "a point [x, y]");
            return;
        }
        out = engine::Vec2{v[0].AsFloat(), v[1].AsFloat()};
    }
    // Appends to out, so it expects an empty list, as a fresh STEP has. A bad item in the middle
    // leaves the earlier names behind; the recorded error then discards the step with them.
    void Names(std::string_view field, std::vector<std::string>& out)
    {
        const engine::Value& v = step[field];
        if (v.IsNull()) return;
        if (!v.IsArray()) { Fail(field, "a list of names"); return; }
        for (const engine::Value& item : v.Items()) {
            if (!item.IsString()) { Fail(field, "a list of names"); return; }
            out.push_back(item.AsString());
        }
    }
    // A member name or its number.
    template <class E, size_t N>
    void Enum(std::string_view field, const std::array<std::pair<E, std::string_view>, N>& names, E& out)
    {
        const engine::Value& v = step[field];
        if (v.IsNull()) return;
        if (v.IsString()) {
            // An exact, case-sensitive match. Failing here costs the whole cutscene, which is why
            // ParseStepList filters unknown step kinds before it reads stepType through this.
            for (const auto& [value, name] : names)
                if (name == v.AsString()) { out = value; return; }
            Fail(field, "a known name");
            return;
        }
        if (!v.IsNumber()) { Fail(field, "a name or a number"); return; }
        // The enums read here have int32_t as their fixed underlying type, so the cast itself is
        // defined for a number without a named member.
        out = static_cast<E>(v.AsInt());
    }
};

} // namespace

// The view points at a string literal, so a caller may keep it. UNKNOWN does not translate back:
// StepTypeFromName answers nullopt for it.
std::string_view StepTypeName(STEP::TYPE type)
{
    for (const auto& [value, name] : kTypeNames)
        if (value == type) return name;
    return "UNKNOWN";
}

std::optional<STEP::TYPE> StepTypeFromName(std::string_view name)
{
    for (const auto& [value, n] : kTypeNames)
        if (n == name) return value;
    return std::nullopt;
}

std::optional<STEP::EFFECT_TYPE> EffectTypeFromName(std::string_view name)
{
    for (const auto& [value, n] : kEffectNames)
        if (n == name) return value;
    return std::nullopt;
}

// NONE is a known name with the value 0, so a caller has to test the optional itself and not the
// number inside.
std::optional<int32_t> CutsceneFlagFromName(std::string_view name)
{
    for (const auto& [value, n] : kFlagNames)
        if (n == name) return value;
    return std::nullopt;
}

std::optional<std::vector<STEP>> ParseStepList(const engine::Value& sequence, std::string_view source)
{
    const std::string where = "cutscene '" + std::string(source) + "'";
    if (!sequence.IsArray()) {
        engine::Log::Error(where + ": \"sequence\" should be a list of steps; the cutscene is skipped");
        return std::nullopt;
    }
    std::vector<STEP> steps;
    for (size_t i = 0; i < sequence.Size(); ++i) {
        const engine::Value& value = sequence[i];
        // Counts positions in the authored array, left-out steps included. The runner's log counts
        // the parsed list instead: if authored step 2 is left out, authored step 3 runs as step 2.
        const std::string stepWhere = where + " step " + std::to_string(i);
        if (!value.IsObject()) {
            engine::Log::Error(stepWhere + ": should be an object; the cutscene is skipped");
            return std::nullopt;
        }
        const engine::Value& kind = value["stepType"];
        // Has to come before the reader: there an unknown name would be an error and cost the
        // whole cutscene, while here it costs only this step.
        if (kind.IsString() && !StepTypeFromName(kind.AsString())) {
            engine::Log::Warning(stepWhere + ": unknown step kind \"" + kind.AsString() + "\"; step left out");
            continue;
        }
        // The accepted numbers are 0 to 28, so 29 or -1 leaves the step out. A kind that is
        // neither string, number nor null passes both tests and fails in r.Enum below.
        if (kind.IsNumber() && (kind.AsInt(-1) < 0 || kind.AsInt(-1) > static_cast<int>(TYPE::FADE_OUT_GAME_SOUND))) {
            engine::Log::Warning(stepWhere + ": unknown step kind " + kind.Dump() + "; step left out");
            continue;
        }
        STEP step;
        // A new reader for each step, so an error never carries over from the one before.
        StepReader r{value, {}};
        r.String("name", step.name);
        r.Enum("stepType", kTypeNames, step.stepType);
        {
            const engine::Value& p = value["progression"];
            if (p.IsString()) {
                if (p.AsString() == "WAIT") step.progression = STEP::PROGRESSION::WAIT;
                else if (p.AsString() == "CONTINUE_IMMEDIATELY") step.progression = STEP::PROGRESSION::CONTINUE_IMMEDIATELY;
                else r.Fail("progression", "WAIT or CONTINUE_IMMEDIATELY");
            } else if (p.IsNumber()) {
                // Only 1 waits; another number, such as 0 or 2, continues immediately.
                step.progression = p.AsInt() == 1 ? STEP::PROGRESSION::WAIT : STEP::PROGRESSION::CONTINUE_IMMEDIATELY;
            } else if (!p.IsNull()) {
                r.Fail("progression", "WAIT or CONTINUE_IMMEDIATELY");
            }
        }
        r.Enum("effectType", kEffectNames, step.effectType);
        r.Float("startAlpha", step.startAlpha);
        r.Float("endAlpha", step.endAlpha);
        r.Bool("atTop", step.atTop);
        r.Float("delay", step.delay);
        r.Bool("scaledTime", step.scaledTime);
        r.String("intName", step.intName);
        r.Int("intValue", step.intValue);
        r.String("movingDelvar", step.movingDelvar);
        r.String("movePoint", step.movePoint);
        r.String("actorToDisable", step.actorToDisable);
        r.String("actorObjectToDisable", step.actorObjectToDisable);
        r.String("actorToEnable_string", step.actorToEnable_string);
        r.String("actorToEnable", step.actorToEnable);
        r.Bool("matchFacing", step.matchFacing);
        r.Bool("matchPosition", step.matchPosition);
        r.Bool("goingRight", step.goingRight);
        r.Point("landedThreshold", step.landedThreshold);
        r.String("animName", step.animName);
        r.Float("heightThreshold", step.heightThreshold);
        r.Bool("usePreviousLevel", step.usePreviousLevel);
        r.Bool("isSkippable", step.isSkippable);
        r.Bool("waitWhilePlayerResets", step.waitWhilePlayerResets);
        r.Point("pastPointMarker", step.pastPointMarker);
        {
            // pastPointDirection is a plain vector, so the point is read into a temporary and
            // copied only when given. Otherwise the direction stays (0, 0), with which the
            // runner's past-point test passes at once.
            std::optional<engine::Vec2> direction;
            r.Point("pastPointDirection", direction);
            if (direction) step.pastPointDirection = *direction;
        }
        r.Bool("hudInside", step.hudInside);
        r.Names("onAnyInput", step.onAnyInput);
        r.String("newMusic", step.newMusic);
        r.Bool("stopMusic", step.stopMusic);
        {
            const engine::Value& f = value["flag"];
            if (f.IsString()) {
                if (std::optional<int32_t> bits = CutsceneFlagFromName(f.AsString())) step.flag = *bits;
                else r.Fail("flag", "a cutscene flag name");
            } else if (f.IsNumber()) {
                step.flag = f.AsInt();
            } else if (!f.IsNull()) {
                r.Fail("flag", "a cutscene flag name");
            }
        }
        r.String("gameSoundKey", step.gameSoundKey);
        // Checked once after the last field. Returning here also throws away the steps already
        // parsed, so a cutscene never plays up to its broken step.
        if (!r.error.empty()) {
            engine::Log::Error(stepWhere + ": " + r.error + "; the cutscene is skipped");
            return std::nullopt;
        }
        steps.push_back(std::move(step));
    }
    // An empty array, or one whose steps were all left out, gives an empty list and not nullopt:
    // it counts as a cutscene with nothing to do.
    return steps;
}

} // namespace CutsceneObject
