#pragma once
// A pair of floating background crystals that bob in opposite phase and now and then flash with
// lightning, the second crystal one step after the first.
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"

class Animated;
namespace engine {
class SpriteRenderer;
}

class FloatingCrystalBackground : public engine::Component {
public:
    static constexpr int kStrikeOneIn = 200;

    Animated* m_LightningAnim = nullptr;
    engine::Handle<engine::SceneObject> m_Crystal1;
    engine::Handle<engine::SceneObject> m_Crystal2;
    engine::SpriteRenderer* m_Cristal1_Overlay_SR = nullptr;
    engine::SpriteRenderer* m_Cristal2_Overlay_SR = nullptr;
    float m_Y_Range = 6.0f;
    bool m_IsBig = false;
    float m_StartY1 = 0.0f;
    float m_StartY2 = 0.0f;
    float m_TimeValue = 0.0f;
    std::vector<float> overlay_B_Alpha{0.1f, 0.0f, 0.5f, 0.4f, 0.2f, 0.1f, 0.0f};
    std::vector<float> overlay_S_Alpha{0.1f, 0.0f, 0.4f, 0.3f, 0.2f, 0.0f};

    // Cosmetic draws (clock start, strikes) from a generator of its own.
    void SetRandomSeed(int seed) { m_Random = engine::SystemRandom(seed); }
    void LightningStrike();
    int Strikes() const { return m_Strikes; }

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    engine::Routine Flash(engine::SpriteRenderer* overlay, std::vector<float> curve, bool waitFirst);

    engine::SystemRandom m_Random;
    int m_Strikes = 0;
};
