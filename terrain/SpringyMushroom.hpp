#pragma once
// A decorative mushroom on a stem that grows on wall surface patches. Init draws its stem length
// and stacks head and stem in sorting order; the head sways like a spring when the hero passes and
// a strike cuts it off (or nudges it).
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"

struct GroundHit;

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
    void OnFixedUpdate() override;
    void Hit(const GroundHit& hit);
    bool IsCut() const { return m_IsCut; }
    engine::Vec3 RestPosition() const { return m_headRefPosition; }
    static void RegisterTemplate();

    engine::SceneObject* m_Head = nullptr;
    engine::SpriteRenderer* m_HeadSr = nullptr;
    engine::SceneObject* m_Stem = nullptr;
    engine::SpriteRenderer* m_StemSr = nullptr;
    float m_StemSpriteLength = 16.0f;
    float m_LengthScaling = 1.0f;
    float m_StemLength = 0.0f;
    float m_StemExtendFactor = 1.5f;
    bool m_RotateHead = false;
    float m_BounceValue = 20.0f;
    float m_Damping = 1.0f;
    bool m_CanBeCut = true;
    engine::SpritePtr m_StemCutSprite;
    bool m_autoWobble = true;
    bool m_HasInit = false;
    engine::Vec3 vel;
    int timer = 0;

private:
    void Cut();
    engine::Vec3 m_headRefPosition;
    bool m_IsCut = false;
};
