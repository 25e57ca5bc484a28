#pragma once
// Puts an object back when its level is reset, and passes deactivation and reactivation on.
// The object registers with the level that contains it, or with the stage as a continuous
// object when it lies under no level.
#include "engine/core/EventList.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class ILevelLink;

// Implemented by the enemy component, which the reset requests reach after the event lists.
class IResetTarget {
public:
    virtual ~IResetTarget() = default;
    virtual void ResetFromLevel() = 0;
    virtual void DeactivateFromLevel() = 0;
    virtual void ReactivateFromLevel(int enemyLogicDelay) = 0;
};

class Reset : public engine::Component {
public:
    // Nothing before the start position was taken.
    void DoReset();
    void OnDeactivate();
    void OnReactivate(int enemyLogicDelay);

    engine::Vec3 StartPosition() const { return m_StartPosition; }
    bool HasCalledStart() const { return m_HasCalledStart; }
    ILevelLink* GetLevel() const;

    engine::EventList m_ResetEvent;
    engine::EventList m_DeactivateEvent;
    engine::EventList m_ReactivateEvent;
    bool m_ResetPosition = true;   // a reset moves the object back to where it started

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::Vec3 m_StartPosition;
    bool m_HasCalledStart = false;
    ILevelLink* m_level = nullptr;
    engine::Handle<engine::Component> m_LevelComponent;   // tells whether m_level is still alive
};
