#pragma once
// Stand-in pictures for the pooled effects (puffs, sparkles, fires, debris) the catalogues name before
// their art exists: each is a small generated sprite that fades and puts itself away, so the levels
// that ask for them show something and the log stays quiet. Read from data/effects/placeholder_effects.json;
// a name some system has already registered keeps its real template.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
}

namespace PlaceholderEffects {
// Registers every listed effect not registered yet and answers the names it registered. A missing or
// malformed file is logged by name and registers nothing.
std::vector<std::string> RegisterMissing(const std::filesystem::path& file);
std::vector<std::string> RegisterMissing();   // the shipped list
} // namespace PlaceholderEffects

// Fades the object's sprite over its life and then switches the object off (back into its pool).
class PlaceholderEffect : public engine::Component {
public:
    int m_LifeSteps = 15;    // 0: stays, like a mark left on a block
    float m_RisePerStep = 0.0f;
    engine::SpriteRenderer* m_Renderer = nullptr;

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    int m_Steps = 0;
};
