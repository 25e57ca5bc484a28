#pragma once
// What the conjurer's coat shows when a potion is spawned for the hero: a pink flash and the coat's
// effect animation.
#include <string_view>

#include "engine/core/Object.hpp"

class Animated;
class Player;

class ConjurersCoatEffects : public engine::Component {
public:
    static constexpr std::string_view kAnimation = "idle";
    static constexpr std::string_view kEffectChild = "conjurers coat effect";
    static constexpr std::string_view kClip = "conjurers coat idle";

    // The hero's component with the coat's effect animator (made once, when the hero is built);
    // the effect is hidden but while it plays.
    static ConjurersCoatEffects& Of(Player& hero);
    // Only while the coat is worn.
    void PlayEffect();
    void SetPlayerTint(float intensity);

    engine::Handle<Animated> animated;
    float tint = 0.0f;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    Player* Hero() const;
    void ShowEffect(bool shown);
    bool m_Wired = false;
};
