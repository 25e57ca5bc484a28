/*
 * A template builds the rock with its renderer, body and hit receiver, and the receiver forwards
 * hits to OnHitEvent. Each accepted hit restarts the flash and throws gems and debris, and the
 * last one also destroys the object. OnFixedUpdate drives two counters: timer, the rock's age that
 * ends its immunity, and m_FlashTimer, which is 0 while no flash runs.
 */
#include "terrain/objects/DirtGemRock.hpp"

#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/Utilities.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"

namespace {

constexpr float kGemRise = 20.0f;
constexpr int kFlashPeriod = 6;
constexpr int kExtraGemValue = 50;
constexpr int kChanceSuitSteps = 25;

} // namespace

void DirtGemRock::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        DirtGemRock& rock = root.AddComponent<DirtGemRock>();
        rock.m_Renderer = &root.AddComponent<engine::SpriteRenderer>();
        rock.m_Renderer->SetSortingLayerName(TerrainLayers::kSolid);
        root.AddComponent<engine::Rigidbody>();
        root.AddComponent<engine::CircleCollider>();
        root.SetTag("destructible");
        // The receiver holds a handle instead of a pointer, so a hit that arrives after the rock
        // is gone finds nothing and is ignored.
        engine::Handle<DirtGemRock> handle(&rock);
        if (auto& attach = GroundObjectLinks::Services().attachHitReceiver) {
            attach(root, [handle](const GroundHit& hit) {
                if (DirtGemRock* r = handle.Get()) r->OnHitEvent(hit);
            });
        }
    });
}

void DirtGemRock::OnStart() { SetIntensity(0.0f, false); }

// The value is stored before the renderer and material are checked, so Intensity() reports it even
// when there is nothing to draw. The colour is written only for red; switching the flash off
// leaves it in place and sets just the intensity to 0.
void DirtGemRock::SetIntensity(float intensity, bool red)
{
    m_Intensity = intensity;
    if (!m_Renderer) return;
    const engine::MaterialPtr& material = m_Renderer->GetMaterial();
    if (!material) return;
    material->SetFloat("_Intensity", intensity);
    if (red) material->SetColor("_Color", engine::Color{0.55f, 0.0f, 0.0f, 1.0f});
}

void DirtGemRock::OnFixedUpdate()
{
    ++timer;
    if (m_FlashTimer < 1) return;
    // A hit sets the counter to 1 and it is raised before use, so the first step seen is 2. With a
    // period of 6 the rock is lit on steps 2, 6, 7 and 8, dark on 3 to 5 and 9, and step 10 ends
    // the flash dark.
    const int t = ++m_FlashTimer;
    if (t % kFlashPeriod > 2) {
        SetIntensity(0.0f, false);
    } else {
        SetIntensity(1.0f, true);
    }
    if (t == kFlashSteps) {
        m_FlashTimer = 0;
        SetIntensity(0.0f, false);
    }
}

void DirtGemRock::OnHitEvent(const GroundHit& hit)
{
    // Hits during immunity leave no trace: no flash, no count and no combo.
    if (timer < kImmuneSteps) return;
    m_FlashTimer = 1;
    ++m_NumHits;
    if (hit.bopped) GroundObjects::PlaySound("enemy_bopped", 0.7f, 8);
    if (m_NumHits < kHitsToBreak) {
        SpawnDebris(3);
        SpawnGems(engine::Random::Range(4, 12));
    } else {
        SpawnGems(engine::Random::Range(12, 18));
        // Extra gems come only with the breaking hit and not in stage 0, however the roll falls.
        if (Utilities::GetRandomPercent(GroundObjectLinks::Services().dirtGemRockExtraGemChance()) &&
            GroundObjects::StageNumber() != 0) {
            SpawnExtraGems();
        }
        SpawnDebris(5);
        engine::Destroy(&GetObject());
    }
    if (hit.byHero) GroundObjectLinks::Services().increaseDirtDigCombo();
}

void DirtGemRock::SpawnGems(int gemValue)
{
    // Either sign of the guild room is enough. There the fixed factor of 4 replaces the tier
    // modifier: a value of 10 gives 40, while elsewhere a modifier of 1.5 would give 15.
    const bool guild = m_InGuildRoom || (s_IsSpecialGuildLevel && s_IsSpecialGuildLevel());
    const int value = guild ? gemValue * 4
                            : Extensions::RoundToNearestInt(GroundObjectLinks::Services().simpleGemModFromTier() *
                                                            static_cast<float>(gemValue));
    const engine::Vec3 p = GetObject().Position();
    GroundGemSpawn spawn;
    spawn.allowWithRegimentedArmour = true;
    spawn.value = value;
    spawn.position = engine::Vec3{p.x, p.y + kGemRise, p.z};
    spawn.minHeight = 180.0f;
    spawn.maxHeight = 280.0f;
    spawn.collectDelay = 5;
    spawn.potions = GroundObjects::StageNumber() != 0;
    spawn.horSpeed = 70.0f;
    GroundObjectLinks::SpawnGems(spawn);
}

// The value stays at kExtraGemValue, untouched by the guild factor and the tier modifier. These
// gems are given lower heights than those of SpawnGems and a collect delay of 25 instead of 5.
void DirtGemRock::SpawnExtraGems()
{
    GroundObjectServices& services = GroundObjectLinks::Services();
    services.startChanceSuitEffects(kChanceSuitSteps);
    const engine::Vec3 p = GetObject().Position();
    GroundGemSpawn spawn;
    spawn.allowWithRegimentedArmour = true;
    spawn.value = kExtraGemValue;
    spawn.position = engine::Vec3{p.x, p.y + kGemRise, p.z};
    spawn.minHeight = 130.0f;
    spawn.maxHeight = 220.0f;
    spawn.collectDelay = 25;
    spawn.horSpeed = 70.0f;
    spawn.lucky = services.moreGems();
    GroundObjectLinks::SpawnGems(spawn);
}

void DirtGemRock::SpawnDebris(int num)
{
    const engine::Vec3 p = GetObject().Position();
    for (int i = 0; i < num; ++i) {
        const int variant = engine::Random::Range(0, kDebrisVariants);
        const float dx = engine::Random::Range(-10.0f, 10.0f);
        const float dy = engine::Random::Range(-10.0f, 10.0f);
        engine::SceneObject* piece = GroundObjects::FromPool(kDebrisPool, variant, engine::Vec3{p.x + dx, p.y + dy, p.z});
        // When the pool hands out no piece, that one is skipped and the rest are still tried.
        if (!piece) continue;
        const float vx = engine::Random::Range(-50.0f, 50.0f);
        const float vy = engine::Random::Range(90.0f, 250.0f);
        GroundObjects::SetVelocity(*piece, {vx, vy});
    }
}
