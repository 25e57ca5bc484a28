#pragma once
// One giant drill lance of the castle's lance row: it hangs under the "lance parent" above the
// view, and while unparented (slam, rise) it moves in world space. Heights are compared exactly,
// since every move lands on its target.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {
class SpriteRenderer;
}
class Animated;
class Shake;
class LanceReticle;
class LanceManager;

class Lance : public engine::Component {
public:
    enum class TARGET { SHOW = 0, TELEGRAPH = 1, SLAM = 2, HIDE = 3 };

    static constexpr std::string_view kTemplateName = "ridur_lance";
    static constexpr std::string_view kParticlePool = "ridur lance particle";
    static inline float Width = 48.0f;
    static inline float TipWidth = 4.0f;
    static inline float Spacing = 0.0f;

    engine::SceneObject* doDamageObj = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    Animated* fallOutlineAnimated = nullptr;
    Animated* impactSparksAnimated = nullptr;
    Animated* animated = nullptr;
    Shake* shake = nullptr;
    std::vector<engine::SpriteRenderer*> tiles;
    std::vector<engine::SpritePtr> tileSprites;

    bool wasParented = false;
    int32_t nextParticleTime = 20;
    engine::Vec3 RestingLocalPosition;
    engine::SceneObject* Obj = nullptr;
    LanceReticle* Reticle = nullptr;
    bool SpawnParticles = false;

    float GetHeight(TARGET target) const;
    static float GetSpeed(TARGET target);
    void MoveTowards(float height, float speed);
    void LerpTowards(float height, float speed, float snapThreshold);
    bool IsAtHeight(float height) const;
    bool IsAtTarget(TARGET target) const { return IsAtHeight(GetHeight(target)); }

    // Reset hooks of the lance object's Reset component (the lances lie outside every level).
    void OnReset();
    void OnDeactivate();
    void OnReactivate();

    // The stage's lance manager (on the stage controller's object), if any.
    static LanceManager* Manager();

protected:
    void OnAwake() override;
    void OnFixedUpdate() override;
};
