#pragma once
// The hoop's afterimage trail (a fixed set of fading sprites moved onto the last samples of its
// position) and the flash of a fake ring at its launch.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
}
class Animated;

class VolleyballHoopVFX : public engine::Component {
public:
    static constexpr float kSwitchDelay = 0.1f;
    static constexpr float kFlashHold = 0.1f;
    static constexpr float kFlashFadeRate = 32.0f;
    static constexpr float kFlashGone = 0.1f;

    std::vector<engine::Handle<engine::SceneObject>> hoopTrail;
    std::vector<engine::Vec3> hoopTrailPositions;
    static constexpr std::string_view kTrailTemplate = "volleyball hoop trail";
    std::string hoopTrailPrefab{kTrailTemplate};
    float hoopTrailTimeDist = 0.03f;
    int hoopTrailCount = 6;
    engine::Handle<engine::SpriteRenderer> flashSprite;
    bool flashDisappear = false;
    float hoopTrailTimer = 0.0f;
    engine::Handle<Animated> fireParticles;

    void Flash();
    void EnableTrail();
    void DisableTrail();
    void AddPosition(engine::Vec3 position);
    void UpdatePositions();
    void ResetPositions();
    bool TrailShown() const { return m_Shown; }
    // One rendered frame of the hoop: the trail's sampling at the hoop's position, the switches and the flash.
    void Tick(float dt, engine::Vec3 hoopPosition);

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void ShowTrail(bool shown);
    bool m_Made = false;
    bool m_Shown = false;
    float m_EnableDelay = -1.0f;
    float m_DisableDelay = -1.0f;
    float m_FlashHold = -1.0f;
};
