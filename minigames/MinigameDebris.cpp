/*
 * Builds small square sprite pieces that fall under gravity and throws one picked at random.
 * RegisterTemplate stores a recipe under a name, and Throw later instantiates one of the names it
 * is given, so a name must be registered before it can be thrown.
 */
#include "minigames/MinigameDebris.hpp"

#include <set>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/particles/Debris.hpp"
#include "foundation/util/Utilities.hpp"

namespace MinigameDebris {
namespace {
constexpr float kGravityScale = 30.0f;
constexpr int kLifeSteps = 60;
} // namespace

void RegisterTemplate(std::string name, std::string sprite, engine::Color colour, int size)
{
    // The recipe runs after this function has returned, so it captures sprite, colour and size by
    // value; references would dangle.
    engine::Templates::Register(std::move(name), [sprite, colour, size](engine::SceneObject& root, const engine::Value&) {
        auto& renderer = root.AddComponent<engine::SpriteRenderer>();
        engine::PlaceholderDesc art;
        art.width = size;
        art.height = size;
        art.hasColor = true;
        art.color = colour;
        renderer.SetSprite(engine::SpriteLibrary::Get(sprite, art));
        renderer.SetSortingLayerName("Gems");
        auto& body = root.AddComponent<engine::Rigidbody>();
        body.SetGravityScale(kGravityScale);
        // Added last because it takes the addresses of the body and renderer made above.
        Debris& piece = root.AddComponent<Debris>();
        piece.m_Body = &body;
        piece.m_Renderer = &renderer;
        piece.m_LifeTime = kLifeSteps;
        piece.m_ActivateCollider = false;
        piece.m_DestroyOnCol = false;
        piece.m_PoolObject = false;
        piece.m_RandomFlipX = true;
    });
}

// Returns null when the list is empty or the picked name has no template, so callers must check
// the result.
engine::SceneObject* Throw(const std::vector<std::string>& templates, engine::SceneObject* parent, engine::Vec2 at, engine::Vec2 velocity)
{
    // Must precede the draw: an empty list has no valid index.
    if (templates.empty()) return nullptr;
    const std::string& name = templates[static_cast<size_t>(Utilities::SystemRandom().Next(static_cast<int>(templates.size())))];
    engine::SceneObject* piece = engine::Templates::TryInstantiate(name, {at.x, at.y, 0.0f}, parent);
    if (!piece) {
        // Static, so each missing name is logged once per run, however often it is thrown.
        static std::set<std::string> logged;
        if (logged.insert(name).second) engine::Log::Error("minigame debris: no template \"" + name + "\"; nothing is thrown");
        return nullptr;
    }
    piece->SetPosition(engine::Vec3{at.x, at.y, 0.0f});
    if (auto* body = piece->GetComponent<engine::Rigidbody>()) body->SetVelocity(velocity);
    return piece;
}
} // namespace MinigameDebris
