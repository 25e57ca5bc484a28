/*
 * Counts fixed-step time while the hole is active and releases a beetle each time the delay is
 * reached. The template sets up the hole, its spawn point and its trigger, and ties the importer's
 * and Reset's events to the component. Init must have stored the placement data before a release,
 * since SpawnBeetle hands that data to the beetle and takes the parent level from it.
 */
#include "enemies/ground/diggers/OutHoleScript.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "enemies/ground/walkers/DungBeetle.hpp"
#include "foundation/util/Reset.hpp"
#include "levelgen/Level.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/TerrainLayers.hpp"

void OutHoleScript::OnFixedUpdate()
{
    if (!m_SpawnsBeetle || !m_Activated) return;
    m_ElapsedTime += static_cast<float>(engine::Time::FixedDeltaTime());
    // The small allowance keeps rounding in the summed steps from delaying a release by one more
    // step.
    if (m_ElapsedTime + 1e-5f < m_SpawnDelay) return;
    SpawnBeetle();
    // The clock restarts even when no beetle could be made, so a failed release is tried again
    // after a full delay, not on the next step.
    m_ElapsedTime = 0.0f;
}

engine::SceneObject* OutHoleScript::SpawnBeetle()
{
    if (!engine::Templates::Has(m_DungBeetlePrefab)) {
        if (!m_ReportedMissing) {
            engine::Log::Warning(GetObject().Name() + ": no \"" + m_DungBeetlePrefab + "\" template; the hole releases no beetles");
        }
        m_ReportedMissing = true;
        return nullptr;
    }
    const engine::Vec3 at = m_SpawnPosition ? m_SpawnPosition->Position() : GetObject().Position();
    engine::SceneObject* beetle = engine::Templates::TryInstantiate(m_DungBeetlePrefab, at);
    if (!beetle) return nullptr;
    beetle->SetPosition(at);
    if (DungBeetle* ball = beetle->GetComponent<DungBeetle>()) ball->Init(m_Data, true);
    // Without a level in the data the beetle is left without this parent.
    if (m_Data.level) beetle->SetParent(&m_Data.level->GetObject(), true);
    // Set after parenting, so it is the scale relative to the level. Only the hole's x is taken: a
    // hole mirrored with x = -1 gives a beetle of (-1, 1, 1).
    beetle->SetLocalScale(engine::Vec3{GetObject().LocalScale().x, 1.0f, 1.0f});
    ++m_Released;
    return beetle;
}

void OutHoleScript::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value& values) {
        const HazardValues v(kTemplate, values);
        OutHoleScript& hole = root.AddComponent<OutHoleScript>();
        hole.m_IsInHole = v.Bool("isInHole", true);
        hole.m_SpawnsBeetle = v.Bool("spawnsBeetle", true);
        hole.m_SpawnDelay = v.Float("spawnDelay", 5.0f, 0.02f);
        engine::SceneObject& spawn = root.CreateChild("spawn position");
        spawn.SetLocalPosition(engine::Vec3{v.Float("spawnX", 8.0f), v.Float("spawnY", 0.0f), 0.0f});
        hole.m_SpawnPosition = &spawn;
        engine::SpriteRenderer& picture = root.AddComponent<engine::SpriteRenderer>();
        picture.SetSortingLayerName(TerrainLayers::kBackground);
        picture.SetSprite(engine::SpriteLibrary::Get("beetle hole"));
        // The mouth rolling balls enter and leave.
        engine::BoxCollider& mouth = root.AddComponent<engine::BoxCollider>();
        mouth.SetSize(v.Vec2("mouthSize", {32.0f, 32.0f}));
        mouth.SetOffset(v.Vec2("mouthOffset", {0.0f, 16.0f}));
        mouth.SetTrigger(true);
        // The events share this handle, so one that fires after the hole is gone does nothing.
        engine::Handle<OutHoleScript> self(&hole);
        ObjectImporter& importer = root.AddComponent<ObjectImporter>();
        importer.m_InitEvent.Add([self](const ObjectImporter::INIT_DATA& data) {
            if (OutHoleScript* h = self.Get()) h->Init(data);
        });
        Reset& reset = root.AddComponent<Reset>();
        reset.m_DeactivateEvent.Add([self] {
            if (OutHoleScript* h = self.Get()) h->OnDeactivate();
        });
        reset.m_ReactivateEvent.Add([self] {
            if (OutHoleScript* h = self.Get()) h->OnReactivate();
        });
    });
}
