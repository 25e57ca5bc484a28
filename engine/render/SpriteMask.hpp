#pragma once
// A sprite that draws nothing itself but marks where masked renderers show (stencil).
// It affects renderers whose sorting falls inside [back, front] when custom range is on, else all.
#include "engine/core/Object.hpp"
#include "engine/render/Registered.hpp"
#include "engine/render/SortingLayers.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {

class SpriteMask : public Component, public Registered<SpriteMask> {
public:
    SpriteMask() = default;
    explicit SpriteMask(SpritePtr sprite) : m_Sprite(std::move(sprite)) {}

    const SpritePtr& GetSprite() const { return m_Sprite; }
    void SetSprite(SpritePtr sprite) { m_Sprite = std::move(sprite); }
    // Texels with alpha at or below the cutoff are outside the mask.
    float AlphaCutoff() const { return m_AlphaCutoff; }
    void SetAlphaCutoff(float cutoff) { m_AlphaCutoff = cutoff; }

    bool IsCustomRange() const { return m_CustomRange; }
    void SetCustomRange(SortingKey back, SortingKey front);
    void ClearCustomRange() { m_CustomRange = false; }
    const SortingKey& BackRange() const { return m_Back; }
    const SortingKey& FrontRange() const { return m_Front; }

    Rect Bounds() const;

private:
    SpritePtr m_Sprite;
    float m_AlphaCutoff = 0.2f;
    bool m_CustomRange = false;
    SortingKey m_Back;
    SortingKey m_Front;
};

} // namespace engine
