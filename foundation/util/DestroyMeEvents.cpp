/*
 * Matches a shared event against the component's chosen type and runs its authored list. OnEnable
 * adds the listener; RedirectEvent checks the type and, for the room and tunnel events, the level
 * the object stands in. What then happens is up to m_DestroyEvent, for which RegisterOperations
 * offers the Generic methods by name.
 */
#include "foundation/util/DestroyMeEvents.hpp"

#include <cmath>

#include "foundation/assets/ObjectPool.hpp"
#include "foundation/links/StageLink.hpp"

namespace {
// Special room types that count as "the decision room".
constexpr int kDecisionRoom = 1;
constexpr int kBossConnection = 2;
// The tunnel removal waits until the object is below the hero's height at the event plus this,
// and the hero is within the reach horizontally.
constexpr float kTunnelHeightMargin = 30.0f;
constexpr float kTunnelReach = 80.0f;

bool IsDecisionRoom(const ILevelLink& level)
{
    const int type = level.SpecialRoomType();
    return type == kDecisionRoom || type == kBossConnection;
}
} // namespace

// One event shared by all components, built on the first call, so it exists whichever of them
// registers first.
engine::Event<DestroyMeEvents::DESTROY_EVENT_TYPE>& DestroyMeEvents::OnDestroyElementEvent()
{
    static engine::Event<DESTROY_EVENT_TYPE> e;
    return e;
}

void DestroyMeEvents::RegisterOperations()
{
    engine::Operations::Register("DestroyMeEvents", "GenericDestroy", [](engine::Component& c, const engine::EventArg&) {
        static_cast<DestroyMeEvents&>(c).GenericDestroy();
    });
    engine::Operations::Register("DestroyMeEvents", "GenericDisable", [](engine::Component& c, const engine::EventArg&) {
        static_cast<DestroyMeEvents&>(c).GenericDisable();
    });
    engine::Operations::Register("DestroyMeEvents", "GenericRemoveEffect",
                                 [](engine::Component& c, const engine::EventArg&) {
                                     static_cast<DestroyMeEvents&>(c).GenericRemoveEffect();
                                 });
}

void DestroyMeEvents::OnEnable()
{
    // Token 0 means not listening, and the check keeps a component from being added twice. The
    // callback holds a handle, so it does nothing once the component is gone.
    if (m_Listener) return;
    engine::Handle<DestroyMeEvents> self(this);
    m_Listener = OnDestroyElementEvent().Add([self](DESTROY_EVENT_TYPE type) {
        if (DestroyMeEvents* me = self.Get()) me->RedirectEvent(type);
    });
}

void DestroyMeEvents::OnDisable()
{
    if (m_Listener) OnDestroyElementEvent().Remove(m_Listener);
    m_Listener = 0;
}

void DestroyMeEvents::RedirectEvent(DESTROY_EVENT_TYPE type)
{
    if (type != m_Type) return;
    switch (type) {
    case DESTROY_EVENT_TYPE::ENTERING_VERAVA_ROOM: {
        ILevelLink* level = StageLink::LevelAtPosition(GetObject().Position2D());
        if (!level) return;
        // An object in the level directly above a decision room counts as well: an ordinary room
        // here with type 2 below still fires.
        if (IsDecisionRoom(*level)) {
            m_DestroyEvent.Invoke();
        } else if (ILevelLink* below = level->LevelBelow(); below && IsDecisionRoom(*below)) {
            m_DestroyEvent.Invoke();
        }
        return;
    }
    case DESTROY_EVENT_TYPE::ENTERING_TUNNEL: {
        ILevelLink* level = StageLink::LevelAtPosition(GetObject().Position2D());
        if (level && IsDecisionRoom(*level)) StartRoutine(TunnelRoutine());
        return;
    }
    case DESTROY_EVENT_TYPE::PLAYER_RELIC:
    case DESTROY_EVENT_TYPE::PLAYER_BUFF:
    case DESTROY_EVENT_TYPE::SNOW_GLOBE:
        m_DestroyEvent.Invoke();
        return;
    }
}

// The height limit is fixed when the routine starts, while the hero's horizontal distance is read
// anew at each fixed step. With the hero at y 100 the limit is 130: an object at y 120 fires at a
// distance of 70 but not at 80. No hero at the start ends the routine; one missing later only
// delays it.
engine::Routine DestroyMeEvents::TunnelRoutine()
{
    std::optional<engine::Vec2> hero = StageLink::HeroPosition();
    if (!hero) co_return;
    const float limit = hero->y + kTunnelHeightMargin;
    while (true) {
        hero = StageLink::HeroPosition();
        const engine::Vec2 me = GetObject().Position2D();
        if (hero && me.y < limit && std::fabs(hero->x - me.x) < kTunnelReach) {
            m_DestroyEvent.Invoke();
            co_return;
        }
        co_await engine::NextFixedStep();
    }
}

void DestroyMeEvents::GenericRemoveEffect()
{
    if (ObjectPool* pool = ObjectPool::GetSharedInstance()) pool->Create(kRemoveEffect, 0, GetObject().Position(), nullptr, false);
}

void DestroyMeEvents::GenericDestroy()
{
    // The puff takes the object's position, so it is created before the object is destroyed.
    GenericRemoveEffect();
    engine::Destroy(&GetObject());
}

void DestroyMeEvents::GenericDisable()
{
    GenericRemoveEffect();
    GetObject().SetActive(false);
}
