#pragma once
// The drill boss's castle sinks past the view: its background layers rise steadily, faster while
// the camera goes down, jolt with the castle's tremors and jump back once they have travelled a
// set distance. The castle's cutscene stops them for good.
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Value.hpp"

class Shake;

class DKCastleBackgroundRise : public engine::Component {
public:
    // The element part key under which a castle background element carries its layer.
    static constexpr std::string_view kPartKey = "rise";
    // Builds the layer under an element: root -> "castle shake" (its Shake) -> "castle rise".
    static void BuildOnElement(engine::SceneObject& root, const engine::Value& v);
    static void RegisterElementPart();

    // The tremor handler: the Shake above the layer starts (x 0, y value).
    void Shake(float value);
    void Step();

    // Authored. Units are world units per fixed step.
    engine::Vec2 size;      // y: the travel after which the layer jumps back to its start
    engine::Vec2 vel;
    bool m_SpeedAdjustment = false;
    bool m_Shake = false;
    float m_ShakeVaue = 3.0f;

    engine::Vec3 startPos;
    bool m_Started = false;

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override { Step(); }

private:
    ::Shake* ParentShake();

    engine::EventToken m_StopToken = 0;
    engine::EventToken m_ShakeToken = 0;
    bool m_Subscribed = false;
    bool m_NoShakeLogged = false;
};
