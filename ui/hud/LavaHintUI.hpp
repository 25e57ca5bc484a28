#pragma once
// The on-screen hint that lava lies below: it slides up from the bottom edge and fades in when the
// lava tide has waited long under a lingering hero, and slides back and fades out after.
#include "engine/core/Object.hpp"

class FadeAlpha;
class UICanvas;

class LavaHintUI : public engine::Component {
public:
    enum class PHASE : int { HIDDEN = 0, SHOW = 1, BOB = 2, HIDE = 3 };

    static constexpr float hiddenY = 5.0f;
    static constexpr float visibleOffset = 12.0f;
    static constexpr float kShowSpeed = 0.7f;
    static constexpr float kHideSpeed = 1.0f;
    static constexpr float kFadeSeconds = 0.2f;

    // The canvas's hint, made (switched off) on first use.
    static LavaHintUI& For(UICanvas& canvas);

    void Init();
    void Show();
    void Hide();
    void SetY(float y);
    void MoveTowards(float y, float speed);
    float Y() const;

    FadeAlpha* fadeAlpha = nullptr;
    engine::Handle<engine::SceneObject> movePivot;
    PHASE curPhase = PHASE::HIDDEN;
    bool hasInit = false;

protected:
    void OnFixedUpdate() override;
};
