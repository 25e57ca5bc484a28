#pragma once
// A drop of the water buff: a landing throws two, one from each outer ground point of the hero,
// flying under physics; each sheds a sparkle every third stage step and is removed once it falls
// out of the view below.
#include <string_view>

#include "engine/core/Object.hpp"

class Player;

class WaterProjectileBuff : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "water projectile";
    static constexpr std::string_view kSparkle = "pixie_sparkle";
    static constexpr float kSpeedX = 85.0f;
    static constexpr float kSpeedY = 220.0f;
    static constexpr float kBelowViewMargin = 10.0f;
    static void RegisterTemplate();

    // One drop from the hero's right (ground point 2) or left (ground point 0) foot.
    static engine::SceneObject* Spawn(Player& player, bool isRight);
    void DestroyMe();

protected:
    void OnFixedUpdate() override;
};
