#pragma once
// One piece of the owl's pipe (the entrance, a straight piece or a corner): its picture and its
// overlay's opening or suction animation come from tables by stage theme, so one pipe serves all themes.
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/assets/ThemeId.hpp"

class Animated;
namespace engine {
class SpriteRenderer;
}

class OwlPipeSegment : public engine::Component {
public:
    enum class TYPE : int { ENTRANCE = 0, HORIZONTAL = 1, VERTICAL = 2, CORNER_TR = 3, CORNER_BR = 4, CORNER_TL = 5 };
    struct SegmentSprite {
        engine::SpritePtr sprite;
        TYPE type = TYPE::HORIZONTAL;
        ThemeId theme = ThemeId::MUSHROOM;
    };
    struct SegmentAnim {
        TYPE type = TYPE::HORIZONTAL;
        ThemeId theme = ThemeId::MUSHROOM;
        std::vector<engine::SpritePtr> anim;
    };
    static constexpr std::string_view kOverlayAnim = "anim";

    // Authored.
    engine::SpriteRenderer* m_Renderer = nullptr;
    Animated* m_OverlayAnimated = nullptr;
    std::vector<SegmentSprite> m_SegmentSprites;
    std::vector<SegmentAnim> m_SegmentAnims;
    engine::Rect m_UpdateOwlAnimBounds{-8.0f, -8.0f, 16.0f, 16.0f};   // about the segment's position

    TYPE Type() const { return m_Type; }
    void SetType(TYPE type) { m_Type = type; }
    // The theme's picture and overlay; a table without the theme and type keeps the current ones (logged).
    void Init(ThemeId theme);
    void PlayAnim(std::function<void()> callback, int callbackFrame);
    bool Contains(engine::Vec3 pos) const;
    bool IsCorner() const { return m_Type == TYPE::CORNER_TR || m_Type == TYPE::CORNER_BR || m_Type == TYPE::CORNER_TL; }

    static void PipeOpenStartSFX();
    static void PipeOpenMidSFX();
    static void PipeOpenEndSFX();
    static void OwlPipeSuckSFXOne();
    static void OwlPipeSuckSFXTwo();
    static void PipeShutSFX();

private:
    TYPE m_Type = TYPE::HORIZONTAL;
};
