#pragma once
// Named freezes of the game world, and the component that keeps an object moving on real time
// while the world is frozen. A freeze is held under a string id by the current stage; the world
// runs again only once every id has been released (each FreezeGame pairs with an UnfreezeGame).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"

class TimeScaleBypass : public engine::Component {
public:
    enum class CATEGORY : int32_t {
        ALL = 0,       // every bypass object keeps running
        UI_ONLY = 1,   // only bypass objects tagged "UI" keep running
    };
    struct FreezeData {
        std::string id;
        CATEGORY category = CATEGORY::ALL;
    };
    using FreezeList = std::map<std::string, FreezeData, std::less<>>;
    static constexpr std::string_view kUiTag = "UI";

    // Sets the time scale to 0 and holds id; a held id keeps its first category. Without a
    // stage to hold it the freeze is refused (logged) so the world cannot stay frozen for good.
    static void FreezeGame(std::string_view id, CATEGORY category);
    // Releases id (nothing when not held). The stage restores the time scale in its next frame.
    static void UnfreezeGame(std::string_view id);
    static bool IsHeld(std::string_view id);

    // Real seconds since the previous rendered frame, as last measured.
    float DeltaTime() const { return m_DeltaTime; }

    engine::EventList m_FreezeEvent;
    engine::EventListOf<float> m_FreezeEventWithDeltaTime;
    bool m_BypassPaused = false;               // also run while the pause menu is open
    bool m_IgnoreAccessibilitySpeed = false;   // pass real time, not real time x game speed

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    float m_DeltaTime = 0.0f;
    float m_LastFrameTime = 0.0f;
};
