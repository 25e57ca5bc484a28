#pragma once
// The lever switch of small lasers: a strike toggles every laser end connected to it, at most once
// every 20 fixed steps.
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"

class Animated;
class SmallLaser;
struct GroundHit;

class SmallLaserSwitch : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Small_laser_switch";
    static constexpr int kHitGuardFrames = 19;   // strikes within this many steps of a toggle are ignored

    void Init(const ObjectImporter::INIT_DATA&) {}
    // A connection of the chunk file between the switch and a laser end.
    void ConnectObject(engine::SceneObject& laserObject);
    void SwitchLasers(const GroundHit& hit);
    bool IsOn() const { return m_IsOn; }

    Animated* m_Anim = nullptr;
    engine::SceneObject* m_LeverPivot = nullptr;
    Animated* m_LeverAnim = nullptr;
    std::vector<engine::Handle<SmallLaser>> m_LaserEnds;
    bool m_IsOn = false;
    int m_HitTimer = 0;
    bool m_HasInit = false;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    bool AnyEndOn() const;
};
