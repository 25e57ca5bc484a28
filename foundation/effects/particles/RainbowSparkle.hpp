#pragma once
// A sparkle of a random size and colour: its intro, a short random wait, then its exit.
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

class Animated;
namespace engine {
class SpriteRenderer;
}

class RainbowSparkle : public engine::Component {
public:
    Animated* m_Anim = nullptr;
    std::vector<engine::Color> m_Colors;
    engine::SpriteRenderer* m_Rend = nullptr;
    engine::RoutineHandle m_RandomSparkleCor;

protected:
    void OnEnable() override;

private:
    engine::Routine RandomSparkle();
};
