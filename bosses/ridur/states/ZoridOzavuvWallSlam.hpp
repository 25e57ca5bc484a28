#pragma once
// The drill boss's charging punch: it winds up facing the hero, skates across the room with
// after-images until its drill arm sticks in the wall, pulls itself free (sooner and faster when hit
// while stuck), is knocked back, and punches or turns to its next attack.
#include "bosses/ridur/states/ZoridOzavuvStates.hpp"

namespace engine {
class SpriteRenderer;
}

namespace Enemies::ZoridOzavuv::States {

class DK_WallSlam : public ZoridState {
public:
    static constexpr std::string_view Key = "WallSlam";
    static constexpr float SlamSpeed = 425.0f;
    explicit DK_WallSlam(ZoridOzavuv& boss);
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;

    void OnWindUpComplete();
    void OnHoldPoseComplete();
    void ToggleSlamEffectsOn();
    void ToggleBlueAfterImage(bool active);
    void TogglePurpleAfterImage(bool active);
    void ToggleSkateEffects(bool active);
    void OnPull();
    void OnFree();
    void OnTurnComplete();
    void OnTakeDamage();

    bool IsGoingRight() const { return _isGoingRight; }
    bool IsMoving() const { return _isMoving; }
    int PullTimes() const { return _pullTimes; }
    bool HurtWhileStuck() const { return _hurtWhileStuck; }
    float RecoilSpeed() const { return m_recoilSpeed; }

private:
    bool InThis() const;
    float D() const { return _isGoingRight ? 1.0f : -1.0f; }
    engine::SceneObject* MakeBehind(const std::string& templateName);
    void StepAfterImage(engine::SpriteRenderer* image, float movingTarget, bool waitForBlue);
    void Stick();
    void StartRecoil();
    void UnstuckEffect();

    bool _isGoingRight = false;
    bool _isMoving = false;
    int _pullTimes = 0;
    engine::SpriteRenderer* _afterImagePurpleInstance = nullptr;
    engine::SpriteRenderer* _afterImageBlueInstance = nullptr;
    engine::SceneObject* _skateFrontInstance = nullptr;
    engine::SceneObject* _skateBackInstance = nullptr;
    float m_recoilSpeed = -1.0f;
    bool _hurtWhileStuck = false;
    static constexpr float kNoSkateX = -1.0e9f;
    float _lastSkateX = kNoSkateX;
    int _skateHeldSteps = 0;
};

} // namespace Enemies::ZoridOzavuv::States
