#pragma once
// A decorative mushroom on a stem that grows on wall surface patches. Init draws its stem length
// and stacks head and stem in sorting order; the swaying and cutting come later.
#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
}

class SpringyMushroom : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "springy mushroom";
    static constexpr std::string_view kHeadChild = "head";
    static constexpr std::string_view kStemChild = "stem";
    static constexpr int kDefaultSortingOrder = 44;

    // Two draws: whether the stem is a long one (one time in five), then its length.
    void Init(int sortingOrder);
    void OnStart() override;
    static void RegisterTemplate();

    engine::SceneObject* m_Head = nullptr;
    engine::SpriteRenderer* m_HeadSr = nullptr;
    engine::SceneObject* m_Stem = nullptr;
    engine::SpriteRenderer* m_StemSr = nullptr;
    float m_StemSpriteLength = 16.0f;
    float m_LengthScaling = 1.0f;
    float m_StemLength = 0.0f;
    bool m_HasInit = false;
};
