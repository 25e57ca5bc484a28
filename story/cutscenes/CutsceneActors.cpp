/*
 * Turns an actor's authored values into a live scene object in two stages. FromFileText and
 * ParseActor both end in ParseActorValue, which fills in defaults and refuses sizes or timings
 * that are not positive, so an actor that comes out of it has values Build can use as they are.
 * Build makes the object, gives it its still picture, places it and, when a clip is named, starts
 * the animation at once. A failed parse is logged with its source and travels up as nullopt or
 * nullptr.
 */
#include "story/cutscenes/CutsceneActors.hpp"

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"

namespace CutsceneActors {

std::optional<Actor> ParseActor(std::string_view text, std::string_view source)
{
    std::string error;
    const std::optional<engine::Value> doc = engine::Value::Parse(text, &error);
    if (!doc || !doc->IsObject()) {
        engine::Log::Error("cutscene actor " + std::string(source) + " does not parse" + (error.empty() ? "" : ": " + error));
        return std::nullopt;
    }
    return ParseActorValue(*doc, source);
}

std::optional<Actor> ParseActorValue(const engine::Value& v, std::string_view source)
{
    if (!v.IsObject()) {
        engine::Log::Error("cutscene actor " + std::string(source) + " is not an object");
        return std::nullopt;
    }
    Actor a;
    // The name is read first because the sprite's default is made from it. With neither field
    // given and the source "amulet", the actor is called "amulet" and shows "cutscene/amulet".
    a.name = v["name"].AsString(std::string(source));
    a.sprite = v["sprite"].AsString("cutscene/" + a.name);
    a.width = v["width"].AsInt(a.width);
    a.height = v["height"].AsInt(a.height);
    // A pivot that is not an array of exactly two entries is passed over and the default centre
    // (0.5, 0.5) stays.
    if (const engine::Value& pivot = v["pivot"]; pivot.IsArray() && pivot.Size() == 2) {
        a.pivot = {pivot[0].AsFloat(a.pivot.x), pivot[1].AsFloat(a.pivot.y)};
    }
    a.clip = v["clip"].AsString("");
    a.frames = v["frames"].AsInt(a.frames);
    a.fps = v["fps"].AsFloat(a.fps);
    a.loop = v["loop"].AsBool(false);
    a.layer = v["layer"].AsString(a.layer);
    a.order = v["order"].AsInt(0);
    // Checked after the defaults are in, so an absent field passes (16 by 16, 4 frames at 12 fps)
    // and a written 0 or negative value refuses the whole actor.
    if (a.width <= 0 || a.height <= 0 || a.frames <= 0 || a.fps <= 0.0f) {
        engine::Log::Error("cutscene actor " + std::string(source) + ": its size, frames and fps must be above 0");
        return std::nullopt;
    }
    return a;
}

std::shared_ptr<ActorAsset> ActorAsset::FromFileText(const std::optional<std::string>& text, const std::filesystem::path& path)
{
    const std::string source = path.generic_string();
    if (!text) {
        engine::Log::Error("cutscene actor " + source + " does not read; the actor is missing");
        return nullptr;
    }
    std::optional<Actor> actor = ParseActor(*text, source);
    if (!actor) return nullptr;
    auto asset = std::make_shared<ActorAsset>();
    asset->data = std::move(*actor);
    return asset;
}

engine::SceneObject& Build(const Actor& actor, engine::SceneObject* parent, engine::Vec3 localPosition, bool onCanvas)
{
    engine::SceneObject& object = parent ? parent->CreateChild(actor.name) : engine::World::Get().CreateObject(actor.name);
    engine::PlaceholderDesc desc;
    desc.width = actor.width;
    desc.height = actor.height;
    desc.pivot = actor.pivot;
    engine::SpritePtr still = engine::SpriteLibrary::Get(actor.sprite, desc);
    if (onCanvas) {
        engine::RectOf(object).SetSizeDelta({static_cast<float>(actor.width), static_cast<float>(actor.height)});
        auto& image = object.AddComponent<engine::UiImage>();
        // The picture is only for show, so it must not catch pointer hits.
        image.SetRaycastTarget(false);
        image.SetSprite(still);
    } else {
        auto& renderer = object.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(still);
        renderer.SetSortingLayerName(actor.layer);
        renderer.SetSortingOrder(actor.order);
    }
    // Without a parent the given position is taken as a world position.
    if (parent) {
        object.SetLocalPosition(localPosition);
    } else {
        object.SetPosition(localPosition);
    }
    if (!actor.clip.empty()) {
        Animated& anim = object.AddComponent<Animated>();
        const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(actor.clip, actor.frames, actor.fps);
        // Without a clip an empty record is still added under the actor's clip name, so the name
        // played below has an entry.
        Animated::ANIMATION record = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
        // The name and loop flag come from the actor and replace whatever the clip brought along.
        // PlayAnimation asks for the same name, so the record has to be added before it is played.
        record.name = actor.clip;
        record.loop = actor.loop;
        anim.AddAnimation(std::move(record));
        anim.Initialise();
        anim.PlayAnimation(actor.clip, true);
    }
    return object;
}

} // namespace CutsceneActors
