/*
 * Turns a JSON list of effects into object templates, and runs the fading of the objects built
 * from them. RegisterMissing reads and limits each entry, then Register stores a builder under its
 * name. That builder makes a root with a sprite child and gives the root a PlaceholderEffect,
 * which counts physics steps, fades the child's renderer and finally deactivates the root.
 */
#include "foundation/effects/PlaceholderEffects.hpp"

#include <algorithm>
#include <optional>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace {
struct EffectDesc {
    std::string name;
    int width = 8;
    int height = 8;
    int lifeSteps = 15;
    float rise = 0.0f;
    std::string layer = "Effects";
    std::optional<float> gravity;   // set: a falling body, for pieces their callers throw
};

void Register(const EffectDesc& d)
{
    // The descriptor is captured by copy because the builder runs after the loop's own descriptor
    // is gone.
    engine::Templates::Register(d.name, [d](engine::SceneObject& root, const engine::Value&) {
        engine::PlaceholderDesc art;
        art.width = d.width;
        art.height = d.height;
        engine::SceneObject& sprite = root.CreateChild("sprite");
        auto& renderer = sprite.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(engine::SpriteLibrary::Get("effects/" + d.name, art));
        renderer.SetSortingLayerName(d.layer);
        auto& effect = root.AddComponent<PlaceholderEffect>();
        effect.m_LifeSteps = d.lifeSteps;
        effect.m_RisePerStep = d.rise;
        effect.m_Renderer = &renderer;
        if (d.gravity) {
            auto& body = root.AddComponent<engine::Rigidbody>();
            body.SetType(engine::BodyType::DYNAMIC);
            body.SetGravityScale(*d.gravity);
            // With a rise left in, OnFixedUpdate would also set the position each step and disturb
            // the body's motion.
            effect.m_RisePerStep = 0.0f;   // the body moves it
        }
    });
}
} // namespace

std::vector<std::string> PlaceholderEffects::RegisterMissing(const std::filesystem::path& file)
{
    std::vector<std::string> registered;
    const std::optional<std::string> text = engine::Files::ReadText(file);
    if (!text) {
        engine::Log::Error("placeholder effects: cannot read '" + file.string() + "'; none registered");
        return registered;
    }
    std::string error;
    const std::optional<engine::Value> doc = engine::Value::Parse(*text, &error);
    // Parsing can succeed without an "effects" array; the error text is then empty and the log
    // message supplies its own reason.
    if (!doc || !(*doc)["effects"].IsArray()) {
        engine::Log::Error("placeholder effects: '" + file.string() + "' is not a list of effects (" +
                           (error.empty() ? std::string("no \"effects\" array") : error) + "); none registered");
        return registered;
    }
    for (const engine::Value& e : (*doc)["effects"].Items()) {
        EffectDesc d;
        d.name = e["name"].AsString();
        if (d.name.empty()) {
            engine::Log::Error("placeholder effects: an entry of '" + file.string() + "' has no name; skipped");
            continue;
        }
        // Tested before the other fields are read, so a name already taken is neither replaced nor
        // listed in the result.
        if (engine::Templates::Has(d.name)) continue;
        // Missing sizes fall back to 8 and the rest is held to 1..256: 0 becomes 1 and 300 becomes
        // 256.
        d.width = std::clamp(e["size"][0].AsInt(d.width), 1, 256);
        d.height = std::clamp(e["size"][1].AsInt(d.height), 1, 256);
        // A negative count becomes 0, which means the effect never fades or ends.
        d.lifeSteps = std::max(0, e["steps"].AsInt(d.lifeSteps));
        d.rise = e["rise"].AsFloat(0.0f);
        d.layer = e["layer"].AsString(d.layer);
        // Only a number creates a body. A gravity of 0 still does, giving a dynamic body that does
        // not fall.
        if (e["gravity"].IsNumber()) d.gravity = e["gravity"].AsFloat(1.0f);
        Register(d);
        registered.push_back(d.name);
    }
    return registered;
}

std::vector<std::string> PlaceholderEffects::RegisterMissing()
{
    return RegisterMissing(engine::Paths::DataPath() / "effects" / "placeholder_effects.json");
}

// The count restarts on each enable, so an object switched off at the end of its life gets a full
// one when reused.
void PlaceholderEffect::OnEnable() { m_Steps = 0; }

void PlaceholderEffect::OnFixedUpdate()
{
    // Leaving here also keeps the alpha division below from dividing by zero.
    if (m_LifeSteps == 0) return;
    ++m_Steps;
    if (m_RisePerStep != 0.0f) {
        engine::Vec3 p = GetObject().Position();
        p.y += m_RisePerStep;
        GetObject().SetPosition(p);
    }
    if (m_Renderer) {
        engine::Color c = m_Renderer->GetColor();
        // With 15 steps the first gives 14/15, about 0.93, and the fifteenth gives 0, the same
        // step that deactivates the object.
        c.a = 1.0f - static_cast<float>(m_Steps) / static_cast<float>(m_LifeSteps);
        m_Renderer->SetColor(c);
    }
    if (m_Steps >= m_LifeSteps) GetObject().SetActive(false);
}
