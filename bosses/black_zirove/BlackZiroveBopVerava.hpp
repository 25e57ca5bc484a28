#pragma once
// The ravada vuzazi's shield, thrown from the drill during the wall dig: it flies out, hangs in the
// air as something the hero can bounce on, flashes to warn before it goes home, and flies back to
// be caught.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/EventList.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/anim/MovementCurve.hpp"
#include "foundation/anim/MovementCurveRunner.hpp"

class Shake;
class Animated;
namespace engine {
class SpriteRenderer;
}

class BlackZiroveBopVerava : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "black_zirove_bop_verava";
    static constexpr std::string_view kAfterImageTemplate = "black_zirove_bop_verava_after_image";
    enum class STATE { THROW = 0, IDLE = 1, TELEGRAPH_RETURN = 2, RETURN = 3 };
    static engine::EventList OnCatchEvent;

    // None when the template is missing (logged by the instantiation).
    static BlackZiroveBopVerava* ThrowVerava(engine::SceneObject* startAnchor, engine::Vec3 endPos, std::string returnSortingLayerName,
                                             int returnSortingOrder);
    // The shields in flight now.
    static int LiveCount() { return s_LiveCount; }

    void TelegraphReturn();
    void Return();
    void Catch();
    void OnHit(bool byPlayer);
    void Step();
    STATE State() const { return state; }
    // The tint the shield shows now (1 white, 0 its own colours).
    float Tint() const { return tint; }

    // Editor-set.
    engine::SpriteRenderer* spriteRenderer = nullptr;
    MovementCurve throwMovement;
    engine::Handle<Shake> bopShake;
    engine::Handle<Shake> telegraphShake;
    engine::Handle<engine::SceneObject> spinEffect;

    // Run time.
    engine::Handle<engine::SceneObject> startAnchor;
    int telegraphReturnTimerFrames = 0;
    int throwTimerFrames = 0;
    std::unique_ptr<MovementCurveRunner> throwCurveRunner;
    bool goingRight = false;
    float idleSpeedY = 3.0f;
    engine::Vec2 idleMoveDir;
    engine::Vec2 returnDir;
    engine::Vec3 endPos;
    float speed = 0.0f;
    int returnTimerFrames = 0;
    float returnTimerSeconds = 0.0f;
    std::string returnSortingLayerName;
    int returnSortingOrder = 0;
    int nextTelegraphReturnFlashTime = 0;
    bool telegraphReturnFlashToggle = false;
    int afterImagesMade = 0;

protected:
    void OnFixedUpdate() override { Step(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetTint(float a);
    void AfterImage();
    void ShowSpin(bool on);
    engine::Vec3 AnchorPos() const;
    STATE state = STATE::THROW;
    float tint = 0.0f;
    uint64_t defeatFlashToken = 0;
    static inline int s_LiveCount = 0;
};

// A fading copy of the shield on its way out and home.
class BlackZiroveBopVeravaAfterImage : public engine::Component {
public:
    engine::SpriteRenderer* spriteRenderer = nullptr;

protected:
    void OnFixedUpdate() override;
};
