/*
 * Shuts an ambush room when the hero crosses a trigger column. Init takes the level from the
 * importer and records this object in it; OnStart then needs that level to stretch the box over
 * the room's height. Entering colliders that belong to the hero lead to HeroEntered, which closes
 * the level's doors if an ambush enemy is present.
 */
#include "stage/doors/DoorTrigger.hpp"

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "stage/doors/Door.hpp"
#include "stage/session/GameSessionController.hpp"

void DoorTrigger::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        DoorTrigger& trigger = root.AddComponent<DoorTrigger>();
        engine::BoxCollider& box = root.AddComponent<engine::BoxCollider>();
        // A provisional square; the level's height is applied in OnStart.
        box.SetSize({kWidth, kWidth});
        box.SetTrigger(true);
        ObjectImporter& importer = root.AddComponent<ObjectImporter>();
        importer.m_InitEvent.Add([&trigger](const ObjectImporter::INIT_DATA& data) { trigger.Init(data); });
    });
}

void DoorTrigger::Init(const ObjectImporter::INIT_DATA& data)
{
    m_Level = data.level;
    if (m_Level) m_Level->m_DoorTrigger = &GetObject();
}

void DoorTrigger::OnStart()
{
    if (!m_Level) return;
    engine::BoxCollider* box = GetObject().GetComponent<engine::BoxCollider>();
    if (!box) return;
    // From the room's top edge down to its floor, at the trigger's x.
    const float height = static_cast<float>(m_Level->m_Height) * 16.0f;
    const float top = m_Level->GetObject().Position().y - GetObject().Position().y;
    box->SetSize({kWidth, height});
    // The offset is relative to the trigger. With the room's top at y 0, the trigger at -100 and
    // 20 tiles of height, top is 100 and the offset -60, so the box spans y 0 down to -320.
    box->SetOffset({0.0f, top - height * 0.5f});
}

void DoorTrigger::OnTriggerEnter(engine::Collider& other)
{
    // The hero's body colliders sit on children of its object, which carries the body.
    const engine::Rigidbody* body = other.AttachedRigidbody();
    const engine::SceneObject& owner = body ? body->GetObject() : other.GetObject();
    // Any one of the three matches is enough: a tag on the collider's object, a tag on the body's
    // object, or being player1.
    const bool hero = other.GetObject().Tag() == StageController::PLAYER || owner.Tag() == StageController::PLAYER ||
                      &owner == GameSessionController::player1.Get();
    if (!hero) return;
    HeroEntered();
}

void DoorTrigger::HeroEntered()
{
    if (!m_Level || !m_Level->m_IsAmbushRoom || m_Level->m_AmbushDoors.empty()) return;
    // Checked at each entry, so a crossing without ambush enemies changes nothing and a later one
    // can still shut the room. Doors already closing or shut ignore the repeat.
    if (Door::LevelHasAmbushEnemy(*m_Level)) Door::CloseAll(*m_Level);
}
