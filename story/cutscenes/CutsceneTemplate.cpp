#include "story/cutscenes/CutsceneTemplate.hpp"

#include <array>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"

namespace CutsceneObject {
namespace {

constexpr std::string_view kCutsceneFolder = "cutscenes";

constexpr std::array<std::string_view, kIdCount> kIdNames{
    "CUT_SNOW_1",
    "CUT_SNOW_2",
    "SCRAP_ZIROVE_INTRO",
    "VAULT_ENTRANCE",
    "ZORID_OZAVUV_END",
    "RIDUR_FLYBY",
    "CREDITS_PRE",
    "CREDITS_POST",
    "BREAK_COG_MACHINE_SUCCEED",
    "ENCHANTRESS_INTRO",
    "ZORID_OZAVUV_END_TRUE",
    "ZORID_OZAVUV_END_TRUE_FAIL",
    "PROTECT_SKELETON_KEY_SUCCEED",
    "ENCHANTRESS_END",
    "CREDITS_FLYBY",
    "NONE",
    "RIDUR_FLYBY_SMELT_AMBUSH",
};

} // namespace

std::string_view IdName(ID id)
{
    const int index = static_cast<int>(id);
    return index >= 0 && index < kIdCount ? kIdNames[static_cast<size_t>(index)] : "NONE";
}

std::optional<ID> IdFromName(std::string_view name)
{
    for (int i = 0; i < kIdCount; ++i)
        if (kIdNames[static_cast<size_t>(i)] == name) return static_cast<ID>(i);
    return std::nullopt;
}

const QZTarget* CutsceneTemplate::GetDelvarTarget(std::string_view name) const
{
    for (const QZTarget& target : delvarTargets)
        if (target.targetName == name) return &target;
    engine::Log::Error("No QZ target with name: " + std::string(name));
    return nullptr;
}

std::optional<CutsceneTemplate> ParseCutsceneTemplate(std::string_view text, ID id, std::string_view source)
{
    std::string error;
    std::optional<engine::Value> doc = engine::Value::Parse(text, &error);
    if (!doc || !doc->IsObject()) {
        engine::Log::Error("cutscene '" + std::string(source) + "': " + (doc ? "not an object" : error) +
                           "; the cutscene is missing");
        return std::nullopt;
    }
    const engine::Value& v = *doc;
    CutsceneTemplate t;
    t.m_ID = id;
    t.isSkippable = v["isSkippable"].AsBool(t.isSkippable);
    t.skipBehaviour = v["skipBehaviour"].AsString() == "NEW_SCENE" ? SKIP_BEHAVIOUR::NEW_SCENE : SKIP_BEHAVIOUR::BACK_TO_SCENE;
    t.musicName = v["musicName"].AsString();
    t.noMusic = v["noMusic"].AsBool(t.noMusic);
    t.fadeOutGameMusicOnSkip = v["fadeOutGameMusicOnSkip"].AsBool(t.fadeOutGameMusicOnSkip);
    t.startDelay = v["startDelay"].AsFloat(t.startDelay);
    t.slideHUD = v["slideHUD"].AsBool(t.slideHUD);
    t.waitForHudSlide = v["waitForHudSlide"].AsBool(t.waitForHudSlide);
    t.slideHUDBackOnEnd = v["slideHUDBackOnEnd"].AsBool(t.slideHUDBackOnEnd);
    t.reenablePlayerOnEnd = v["reenablePlayerOnEnd"].AsBool(t.reenablePlayerOnEnd);
    t.clearScreenEffectsOnEnd = v["clearScreenEffectsOnEnd"].AsBool(t.clearScreenEffectsOnEnd);
    t.dontDestroyOnEnd = v["dontDestroyOnEnd"].AsBool(t.dontDestroyOnEnd);
    for (const engine::Value& d : v["dialogues"].Items())
        if (d.IsString()) t.dialogues.push_back(d.AsString());
    for (const engine::Value& target : v["delvarTargets"].Items()) {
        if (!target.IsObject()) continue;
        t.delvarTargets.push_back({target["targetName"].AsString(), target["x"].AsFloat(), target["y"].AsFloat()});
    }
    if (v.Has("sequence")) {
        std::optional<std::vector<STEP>> steps = ParseStepList(v["sequence"], source);
        if (!steps) return std::nullopt;
        t.sequence = std::move(*steps);
    }
    return t;
}

std::optional<CutsceneTemplate> LoadCutsceneTemplate(ID id)
{
    const std::string name = std::string(IdName(id));
    const std::filesystem::path path = engine::Paths::DataPath() / kCutsceneFolder / (name + ".json");
    std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        engine::Log::Error("cutscene '" + name + "': " + path.generic_string() + " does not read; the cutscene is missing");
        return std::nullopt;
    }
    return ParseCutsceneTemplate(*text, id, name);
}

} // namespace CutsceneObject
