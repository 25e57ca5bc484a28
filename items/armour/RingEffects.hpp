#pragma once
// One elemental ring shield on the hero: it takes one hit of its element, breaks with an effect and
// recharges for 200 steps (not while an in-game cutscene plays), then shows itself ready.
#include <cstdint>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Animated;
class Player;

class RingEffects : public engine::Component {
public:
    enum class TYPE : int32_t { NONE = 0, WIND = 1, FIRE = 2, ICE = 3, LIT = 4, BOMB = 5 };
    static constexpr int32_t kRechargeSteps = 200;
    static constexpr std::string_view kBreakAnimation = "break";
    static constexpr std::string_view kReadyAnimation = "verava ready";

    struct Tint {
        engine::Color colour;
        float intensity = 0.0f;
    };
    // "wind ring", "fire ring", "ice ring", "lit ring", "bomb ring"; empty for NONE.
    static std::string_view GetAnimName(TYPE type);
    // The hero's tint on a frame of the ready effect (frames 5 to 8; white at 0 otherwise).
    static Tint GetQZTintColor(TYPE type, int frame);

    bool IsReady() const { return readyTimer == 0; }
    void OnHit();

    // The hero's ring of a type, or nullptr.
    static RingEffects* Of(const Player& hero, TYPE type);
    // Gives the hero his five rings (once).
    static void EquipHero(Player& hero);

    engine::Handle<Player> player;
    TYPE type = TYPE::NONE;
    engine::Handle<engine::SceneObject> hitEffectAnchor;
    engine::Handle<engine::SceneObject> symbolAnchor;
    engine::Handle<Animated> readyEffect;
    engine::Handle<Animated> breakBack;
    engine::Handle<Animated> breakFront;
    int32_t readyTimer = 0;
    engine::Vec3 readyEffectStartPos{};

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void BecomeReady();
    void ApplyTint(int frame);
    bool m_Wired = false;
};
