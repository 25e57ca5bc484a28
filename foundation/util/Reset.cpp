/*
 * Ties an object to the nearest level above it, or else to the current stage, and relays reset,
 * deactivate and reactivate calls to its event list first and its IResetTarget second.
 */
#include "foundation/util/Reset.hpp"

#include "foundation/links/StageLink.hpp"

void Reset::OnStart()
{
    engine::SceneObject& self = GetObject();
    m_level = nullptr;
    // The walk starts at the object itself, so a level on the same object wins over one on a
    // parent.
    for (engine::SceneObject* o = &self; o; o = o->Parent()) {
        if (ILevelLink* level = o->GetComponent<ILevelLink>()) {
            m_level = level;
            m_LevelComponent = dynamic_cast<engine::Component*>(level);
            break;
        }
    }
    if (m_level) {
        m_level->AddResetObject(self);
    } else if (IStageLink* stage = StageLink::Current()) {
        stage->AddContinuousResetObject(self);
    }
    m_StartPosition = self.Position();
    m_HasCalledStart = true;
}

ILevelLink* Reset::GetLevel() const { return m_LevelComponent ? m_level : nullptr; }

void Reset::DoReset()
{
    // Before OnStart, m_StartPosition holds no recorded place to return to.
    if (!m_HasCalledStart) return;
    // Moved first, so listeners and the target see the object already back in place.
    if (m_ResetPosition) GetObject().SetPosition(m_StartPosition);
    m_ResetEvent.Invoke();
    if (auto* target = GetObject().GetComponent<IResetTarget>()) target->ResetFromLevel();
}

void Reset::OnDeactivate()
{
    m_DeactivateEvent.Invoke();
    if (auto* target = GetObject().GetComponent<IResetTarget>()) target->DeactivateFromLevel();
}

void Reset::OnReactivate(int enemyLogicDelay)
{
    m_ReactivateEvent.Invoke();
    if (auto* target = GetObject().GetComponent<IResetTarget>()) target->ReactivateFromLevel(enemyLogicDelay);
}

void Reset::OnDestroy()
{
    // The stage is asked even if a level took the registration.
    if (IStageLink* stage = StageLink::Current()) stage->RemoveContinuousResetObject(GetObject());
    if (ILevelLink* level = GetLevel()) level->RemoveResetObject(GetObject());
}
