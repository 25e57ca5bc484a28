#pragma once
// Removes its object (through an authored event list) when a chosen stage event happens: the
// hero entering a decision room or boss connection, entering the tunnel, or losing relics,
// buffs or the snow globe.
#include <cstdint>
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

class DestroyMeEvents : public engine::Component {
public:
    enum class DESTROY_EVENT_TYPE : int32_t {
        ENTERING_VERAVA_ROOM = 0,
        ENTERING_TUNNEL = 1,
        PLAYER_RELIC = 2,
        PLAYER_BUFF = 3,
        SNOW_GLOBE = 4,
    };
    static constexpr std::string_view kRemoveEffect = "death puff";

    // The stage's destroy-element event (StageController::OnDestroyElementEvent).
    static engine::Event<DESTROY_EVENT_TYPE>& OnDestroyElementEvent();
    // Binds "DestroyMeEvents.GenericDestroy", ".GenericDisable" and ".GenericRemoveEffect" for data.
    static void RegisterOperations();

    void RedirectEvent(DESTROY_EVENT_TYPE type);
    // The pooled "death puff" at the object's position.
    void GenericRemoveEffect();
    void GenericDestroy();
    void GenericDisable();

    DESTROY_EVENT_TYPE m_Type = DESTROY_EVENT_TYPE::ENTERING_VERAVA_ROOM;
    engine::EventList m_DestroyEvent;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine TunnelRoutine();

    engine::EventToken m_Listener = 0;
};
