/*
 * Turns a cutscene's JSON into a CutsceneTemplate and converts cutscene ids and rooms to and from
 * the names the data uses. LoadCutsceneTemplate goes from an id to a file name, FromFileText goes
 * from a file's stem back to an id, and both hand the text to ParseCutsceneTemplate. An unknown
 * room or an actor, timeline or step list that does not read costs the whole cutscene, while a
 * nameless point or an unknown component costs only itself. Failures come back as nullopt or a
 * null pointer, so a caller never receives a half-read template.
 */
#include "story/cutscenes/CutsceneTemplate.hpp"

#include <array>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "story/cutscenes/CutsceneComponents.hpp"

namespace CutsceneObject {
namespace {

constexpr std::string_view kCutsceneFolder = "cutscenes";

// The position in this list is the ID's value, so the order must follow the enum: NONE sits at 15,
// before RIDUR_FLYBY_SMELT_AMBUSH at 16. The names double as file stems, so a renamed entry needs
// its JSON file renamed too.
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

// RoomName uses the ROOM value as the index and RoomFromName casts the index back, so the order
// must match the enum. The size is written by hand and grows with a new room.
constexpr std::array<std::string_view, 9> kRoomNames{
    "NONE", "RIDUR_CAPSULE_ROOM", "BOSS_ROOM", "COOLDOWN_ROOM", "DECISION_ROOM",
    "TREASURE_VAULT_ENTRANCE", "TREASURE_VAULT", "OVERWORLD", "ENCHANTRESS_TOMB",
};

// An entry that names no component this game knows is logged and left out; the rest still play.
std::vector<ComponentEntry> ParseComponents(const engine::Value& list, std::string_view source, std::string_view owner)
{
    std::vector<ComponentEntry> entries;
    for (const engine::Value& entry : list.Items()) {
        // Keys are looked up only on an object; any other entry gets an empty type and goes
        // through the same check as a named one.
        const std::string type = entry.IsObject() ? entry["type"].AsString() : std::string();
        if (!CutsceneComponents::IsKnownComponent(type)) {
            engine::Log::Error("cutscene '" + std::string(source) + "': " + std::string(owner) + " names an unknown component '" +
                               type + "'; it is left out");
            continue;
        }
        // The whole entry is kept, its "type" key included, because the fields are only read when
        // the object is made.
        entries.push_back({type, entry});
    }
    return entries;
}

} // namespace

std::string_view RoomName(ROOM room)
{
    // A negative value would turn into a huge size_t, so the single upper bound check covers both
    // ends.
    const auto index = static_cast<size_t>(room);
    return index < kRoomNames.size() ? kRoomNames[index] : "NONE";
}

std::optional<ROOM> RoomFromName(std::string_view name)
{
    // The match is exact, case included, and the index found is the room's value: "BOSS_ROOM" at
    // index 2 gives the ROOM whose value is 2.
    for (size_t i = 0; i < kRoomNames.size(); ++i)
        if (kRoomNames[i] == name) return static_cast<ROOM>(i);
    return std::nullopt;
}

std::string_view IdName(ID id)
{
    const int index = static_cast<int>(id);
    // An id out of range reads as "NONE", just like the real ID::NONE, so the name alone does not
    // tell the two apart.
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
    // The first of several targets with the same name wins. The pointer leads into delvarTargets,
    // so it holds only while the template lives and that vector is left unchanged.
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
    // Each field's current value is passed as the fallback, which keeps the defaults in the header
    // alone: without a "startDelay" the delay stays 1.0 second.
    t.isSkippable = v["isSkippable"].AsBool(t.isSkippable);
    // Any text but "NEW_SCENE", a misspelling included, means BACK_TO_SCENE, and nothing is
    // logged.
    t.skipBehaviour = v["skipBehaviour"].AsString() == "NEW_SCENE" ? SKIP_BEHAVIOUR::NEW_SCENE : SKIP_BEHAVIOUR::BACK_TO_SCENE;
    t.musicName = v["musicName"].AsString();
    t.skippedPrefab = v["skippedPrefab"].AsString();
    t.noMusic = v["noMusic"].AsBool(t.noMusic);
    t.fadeOutGameMusicOnSkip = v["fadeOutGameMusicOnSkip"].AsBool(t.fadeOutGameMusicOnSkip);
    t.startDelay = v["startDelay"].AsFloat(t.startDelay);
    t.slideHUD = v["slideHUD"].AsBool(t.slideHUD);
    t.waitForHudSlide = v["waitForHudSlide"].AsBool(t.waitForHudSlide);
    t.slideHUDBackOnEnd = v["slideHUDBackOnEnd"].AsBool(t.slideHUDBackOnEnd);
    t.reenablePlayerOnEnd = v["reenablePlayerOnEnd"].AsBool(t.reenablePlayerOnEnd);
    t.clearScreenEffectsOnEnd = v["clearScreenEffectsOnEnd"].AsBool(t.clearScreenEffectsOnEnd);
    t.dontDestroyOnEnd = v["dontDestroyOnEnd"].AsBool(t.dontDestroyOnEnd);
    // A file without a room keeps ROOM::NONE; only a name that is present but unknown fails the
    // cutscene.
    if (v.Has("room")) {
        const std::optional<ROOM> room = RoomFromName(v["room"].AsString());
        if (!room) {
            engine::Log::Error("cutscene '" + std::string(source) + "': unknown room '" + v["room"].AsString() +
                               "'; the cutscene is missing");
            return std::nullopt;
        }
        t.room = *room;
    }
    if (const engine::Value& at = v["prefab_position_local"]; at.IsObject()) {
        t.prefabPositionLocal = {at["x"].AsFloat(), at["y"].AsFloat(), at["z"].AsFloat()};
    }
    // Without an object here the anchor stays empty, which is not the same as an anchor at 0, 0.
    if (const engine::Value& a = v["skippedDelvarAnchor"]; a.IsObject()) {
        t.skippedDelvarAnchor = SkipAnchor{a["x"].AsFloat(), a["y"].AsFloat(), a["facingRight"].AsBool(true)};
    }
    // Entries that are not strings are dropped and the later ones close up: ["a", 3, "b"] puts "b"
    // at index 1.
    for (const engine::Value& d : v["dialogues"].Items())
        if (d.IsString()) t.dialogues.push_back(d.AsString());
    for (const engine::Value& target : v["delvarTargets"].Items()) {
        if (!target.IsObject()) continue;
        t.delvarTargets.push_back({target["targetName"].AsString(), target["x"].AsFloat(), target["y"].AsFloat()});
    }
    for (const engine::Value& entry : v["actors"].Items()) {
        std::optional<CutsceneActors::Actor> actor = CutsceneActors::ParseActorValue(entry, std::string(source) + " actor");
        if (!actor) {
            engine::Log::Error("cutscene '" + std::string(source) + "': an actor does not read; the cutscene is missing");
            return std::nullopt;
        }
        // The label is built first because the next statement moves the actor, and its name with
        // it, into the list.
        const std::string owner = "actor '" + actor->name + "'";
        t.actors.push_back({std::move(*actor), {entry["x"].AsFloat(), entry["y"].AsFloat()}, entry["active"].AsBool(true),
                            ParseComponents(entry["components"], source, owner)});
    }
    for (const engine::Value& entry : v["points"].Items()) {
        const std::string name = entry.IsObject() ? entry["name"].AsString() : std::string();
        if (name.empty()) {
            engine::Log::Error("cutscene '" + std::string(source) + "': a point has no name; it is left out");
            continue;
        }
        t.points.push_back({name, {entry["x"].AsFloat(), entry["y"].AsFloat()}, entry["active"].AsBool(true),
                            ParseComponents(entry["components"], source, "point '" + name + "'")});
    }
    t.components = ParseComponents(v["components"], source, "the cutscene's object");
    // A missing timeline is fine and leaves an empty clip; one that is present but does not read
    // fails the cutscene.
    if (v.Has("timeline")) {
        std::optional<TimelineClip> clip = ParseTimeline(v["timeline"], source);
        if (!clip) {
            engine::Log::Error("cutscene '" + std::string(source) + "': its timeline does not read; the cutscene is missing");
            return std::nullopt;
        }
        t.timeline = std::move(*clip);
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
    // The id's name is the file name, so ID 3 reads VAULT_ENTRANCE.json. An id out of range ends
    // up asking for NONE.json.
    const std::string name = std::string(IdName(id));
    const std::filesystem::path path = engine::Paths::DataPath() / kCutsceneFolder / (name + ".json");
    std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        engine::Log::Error("cutscene '" + name + "': " + path.generic_string() + " does not read; the cutscene is missing");
        return std::nullopt;
    }
    return ParseCutsceneTemplate(*text, id, name);
}

std::shared_ptr<CutsceneTemplateAsset> CutsceneTemplateAsset::FromFileText(const std::optional<std::string>& text,
                                                                         const std::filesystem::path& path)
{
    const std::string stem = path.stem().string();
    // The stem is checked before the text, so a file with an unknown name is reported for its name
    // even when it could not be read either.
    const std::optional<ID> id = IdFromName(stem);
    if (!id) {
        engine::Log::Error("cutscene file " + path.generic_string() + " names no cutscene; it is missing");
        return nullptr;
    }
    if (!text) {
        engine::Log::Error("cutscene '" + stem + "': " + path.generic_string() + " does not read; the cutscene is missing");
        return nullptr;
    }
    std::optional<CutsceneTemplate> parsed = ParseCutsceneTemplate(*text, *id, stem);
    // ParseCutsceneTemplate has the source name and does the reporting, so no second message is
    // added here.
    if (!parsed) return nullptr;
    auto asset = std::make_shared<CutsceneTemplateAsset>();
    asset->data = std::move(*parsed);
    return asset;
}

} // namespace CutsceneObject
