#pragma once
// Small pieces every boss template builds: layers looked up by name and the trigger boxes that hurt
// the hero by their tag alone.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Value.hpp"
#include "enemies/framework/Enemy.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/PhysicsMaterial.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "stage/StageController.hpp"

namespace BossParts {

// A boss body held still while its room is switched off: how it moved, given back on waking.
struct HeldBody {
    engine::Vec2 velocity{};
    bool kinematic = false;

    void Hold(engine::Rigidbody& body)
    {
        kinematic = body.IsKinematic();
        velocity = body.Velocity();
        body.SetKinematic(true);
        body.SetVelocity({});
    }
    void Release(engine::Rigidbody& body) const
    {
        body.SetVelocity(velocity);
        body.SetKinematic(kinematic);
    }
};

// A template's [x, y] pair, or the fallback when the entry is missing or not a pair.
inline engine::Vec2 ReadVec2(const engine::Value& v, engine::Vec2 fallback = {})
{
    if (!v.IsArray() || v.Size() != 2) return fallback;
    return {v[0].AsFloat(fallback.x), v[1].AsFloat(fallback.y)};
}

// The named layer, or the fallback when the project has no such layer.
inline int LayerOr(std::string_view name, int fallback)
{
    const int layer = engine::Layers::NameToLayer(name);
    return layer >= 0 ? layer : fallback;
}

// A child trigger on the "enemy" layer tagged to hurt the hero on contact.
inline engine::BoxCollider& KillerBox(engine::SceneObject& parent, std::string name, engine::Vec2 size, engine::Vec2 offset = {})
{
    engine::SceneObject& box = parent.CreateChild(std::move(name));
    box.SetTag(std::string(StageController::KILL_PLAYER));
    box.SetLayer(LayerOr("enemy", 0));
    engine::BoxCollider& collider = box.AddComponent<engine::BoxCollider>();
    collider.SetSize(size);
    collider.SetOffset(offset);
    collider.SetTrigger(true);
    return collider;
}

// A flat-coloured stand-in picture of the given size on the object, drawn on the named sorting layer.
inline engine::SpriteRenderer& Picture(engine::SceneObject& on, const char* sprite, engine::Vec2 size, engine::Color colour,
                                       const char* sortingLayer, int order)
{
    engine::PlaceholderDesc art;
    art.width = static_cast<int>(size.x);
    art.height = static_cast<int>(size.y);
    art.hasColor = true;
    art.color = colour;
    auto& picture = on.AddComponent<engine::SpriteRenderer>();
    picture.SetSprite(engine::SpriteLibrary::Get(sprite, art));
    picture.SetSortingLayerName(sortingLayer);
    picture.SetSortingOrder(order);
    return picture;
}

// An enemy made a boss: the defeat sequence takes it over once beaten, and its health before any
// zirovemare scaling is kept.
inline void MakeBoss(Enemy& enemy)
{
    enemy.m_IsBoss = true;
    enemy.m_DestroyOnDeath = false;
    enemy.HealthWithoutZirovemare = enemy.m_Health;
}

// Every collider on the given parts shares one frictionless material; missing parts are skipped.
inline void MakeSlippery(std::initializer_list<engine::SceneObject*> parts)
{
    const auto slippery = std::make_shared<engine::PhysicsMaterial>(engine::PhysicsMaterial{0.0f, 0.0f});
    for (engine::SceneObject* part : parts) {
        if (!part) continue;
        for (engine::Collider* c : part->GetComponents<engine::Collider>()) c->SetSharedMaterial(slippery);
    }
}

// The solid "body" child of a walking boss given a round, frictionless underside: a box sliding along
// the floor's row of tiles would catch on their seams.
inline void RoundSlipperyBody(engine::SceneObject& root, float width, float height)
{
    engine::SceneObject* body = root.FindChild("body");
    if (!body) return;
    if (auto* box = body->GetComponent<engine::BoxCollider>()) {
        box->SetSize({width, height - 6.0f});
        box->SetOffset({0.0f, 6.0f + (height - 6.0f) * 0.5f});
    }
    engine::CircleCollider& foot = body->AddComponent<engine::CircleCollider>();
    foot.SetRadius(7.0f);
    foot.SetOffset({0.0f, 7.0f});
    MakeSlippery({body});
}

// Library clips name their follow-on clip in full; the animator knows it by the name without the prefix.
inline void StripNextPrefix(Animated& anim, std::string_view prefix)
{
    for (const auto& record : anim.Animations()) {
        if (record->nextAnimation.starts_with(prefix)) record->nextAnimation = record->nextAnimation.substr(prefix.size());
    }
}

// An animator of library clips "<prefix> <name>", played by name; a missing clip is reported under owner.
inline Animated& PrefixedClips(engine::SceneObject& root, std::string_view prefix, std::initializer_list<std::string_view> names,
                               std::string_view owner)
{
    Animated& anim = root.AddComponent<Animated>();
    for (std::string_view n : names) {
        const std::string library = std::string(prefix) + " " + std::string(n);
        if (!engine::AnimationLibrary::Find(library)) engine::Log::Error(std::string(owner) + ": animation \"" + library + "\" is missing");
        anim.AddAnimationFromLibrary(library).name = std::string(n);
    }
    StripNextPrefix(anim, std::string(prefix) + " ");
    return anim;
}

} // namespace BossParts
