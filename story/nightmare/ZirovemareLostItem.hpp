#pragma once
// The item the nightmare takes at a world's start: it floats up over the hero, hovers, shakes twice
// and burns away in its effect, dropping embers all the while ("Zirovemare_lost_item").
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Animated;
class Player;
class Shake;

class ZirovemareLostItem : public engine::Component {
public:
    enum class STAGE : int { WAITING = 0, FLY = 1, HOVER = 2, BURN = 3, DONE = 4 };

    static constexpr std::string_view kTemplate = "Zirovemare_lost_item";
    static constexpr std::string_view kEmberPool = "zirovemare ember";
    static constexpr float kFlySpeed = 0.5f;        // units per step
    static constexpr float kFlyEndsBelow = 0.1f;     // a step moving less ends the flight
    static constexpr engine::Vec2 kTargetAboveHero{0.0f, 36.0f};
    static constexpr int kHoverSteps = 15;
    static constexpr int kEmberEverySteps = 6;
    static constexpr int kFirstShakeFrame = 11, kSecondShakeFrame = 44;
    static constexpr int kShrinkLittleFrame = 65, kShrinkMoreFrame = 75, kGoneFrame = 85;

    // Authored.
    Shake* m_Shake = nullptr;
    engine::Handle<engine::SceneObject> m_Effect;   // the first child, with its burn animation

    // The item's small picture on the renderer, and the loss begins over that hero.
    void Init(Player& hero, std::string_view itemId);
    // The same without a hero object: the target is given (tests and the developer's preview).
    void InitAt(engine::Vec2 heroPosition, std::string_view itemId);
    STAGE Stage() const { return m_Stage; }
    int Shakes() const { return m_Shakes; }
    int Embers() const { return m_Embers; }
    // One fixed step of the routine.
    void Step();

protected:
    void OnFixedUpdate() override { Step(); }

private:
    void SpawnEmber();
    void ShakeOnce();
    void EmberIfDue();

    STAGE m_Stage = STAGE::WAITING;
    engine::Vec3 m_Target{};
    int t = 0;
    int i = 0;
    bool m_FirstShake = false;
    bool m_SecondShake = false;
    int m_Shakes = 0;
    int m_Embers = 0;
};

namespace ZirovemareLostItemTemplates {
void RegisterTemplates();
} // namespace ZirovemareLostItemTemplates
