/*
 * Dresses one piece of the pipe for the room's theme, plays its overlay animation and tells
 * whether a point lies within it. Init has to run before PlayAnim, since it puts in the overlay's
 * theme pictures and, for the entrance, ties the sounds to its frames. The pipe adds its own
 * callback to that same animation to learn when to show the owl.
 */
#include "hub/owl/OwlPipeSegment.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace {
// The entrance's overlay: it opens (3, 4, 8), sucks the owl in (16, 24) and shuts (41).
constexpr int kOpenStartFrame = 3;
constexpr int kOpenMidFrame = 4;
constexpr int kOpenEndFrame = 8;
constexpr int kSuckOneFrame = 16;
constexpr int kSuckTwoFrame = 24;
constexpr int kShutFrame = 41;

void PipeSound(std::string_view key) { SoundManager::Play(key, 0.7f, false, 8, false, 1.0f, 128); }
} // namespace

void OwlPipeSegment::Init(ThemeId theme)
{
    const auto sprite = std::find_if(m_SegmentSprites.begin(), m_SegmentSprites.end(),
                                     [&](const SegmentSprite& s) { return s.theme == theme && s.type == m_Type; });
    // The picture and the overlay are looked up separately. A missing picture is logged, while a
    // missing overlay is passed over in silence.
    if (sprite == m_SegmentSprites.end()) {
        engine::Log::Error("owl pipe: segment " + std::to_string(static_cast<int>(m_Type)) + " has no picture for theme " +
                           std::string(ThemeIdName(theme)) + "; it keeps its picture");
    } else if (m_Renderer) {
        m_Renderer->SetSprite(sprite->sprite);
    }
    const auto anim = std::find_if(m_SegmentAnims.begin(), m_SegmentAnims.end(),
                                   [&](const SegmentAnim& a) { return a.theme == theme && a.type == m_Type; });
    if (anim != m_SegmentAnims.end() && m_OverlayAnimated) {
        if (Animated::ANIMATION* overlay = m_OverlayAnimated->GetAnimation(kOverlayAnim)) overlay->sprites = anim->anim;
    }
    // Only the entrance opens and shuts, so the other segments get no sounds.
    if (m_Type != TYPE::ENTRANCE || !m_OverlayAnimated) return;
    m_OverlayAnimated->Initialise();
    Animated& a = *m_OverlayAnimated;
    a.SetAnimFrameDelegate(kOverlayAnim, kOpenStartFrame, [] { PipeOpenStartSFX(); });
    a.SetAnimFrameDelegate(kOverlayAnim, kOpenMidFrame, [] { PipeOpenMidSFX(); });
    a.SetAnimFrameDelegate(kOverlayAnim, kOpenEndFrame, [] { PipeOpenEndSFX(); });
    a.SetAnimFrameDelegate(kOverlayAnim, kSuckOneFrame, [] { OwlPipeSuckSFXOne(); });
    a.SetAnimFrameDelegate(kOverlayAnim, kSuckTwoFrame, [] { OwlPipeSuckSFXTwo(); });
    a.SetAnimFrameDelegate(kOverlayAnim, kShutFrame, [] { PipeShutSFX(); });
}

// Runs the callback when the overlay reaches the given frame. The pipe asks for 27, which falls
// after the second suck at 24 and before the shutting at 41.
void OwlPipeSegment::PlayAnim(std::function<void()> callback, int callbackFrame)
{
    if (!m_OverlayAnimated) {
        // Without an overlay no frame would ever come, so the callback runs now.
        if (callback) callback();
        return;
    }
    // Set before the animation starts, so that even an early frame finds it in place.
    m_OverlayAnimated->SetAnimFrameDelegate(kOverlayAnim, callbackFrame, std::move(callback));
    m_OverlayAnimated->PlayAnimation(kOverlayAnim, true);
}

// The bounds are relative to the segment's position: at x 100, a b.x of -8 and a width of 16 cover
// 92 to 108. The edges count as inside, so a point on a shared edge lies in both neighbours.
bool OwlPipeSegment::Contains(engine::Vec3 pos) const
{
    const engine::Vec3 at = GetObject().Position();
    const float x = pos.x - at.x;
    const float y = pos.y - at.y;
    const engine::Rect& b = m_UpdateOwlAnimBounds;
    return x >= b.x && x <= b.x + b.width && y >= b.y && y <= b.y + b.height;
}

void OwlPipeSegment::PipeOpenStartSFX() { PipeSound("sign_squeek1"); }
void OwlPipeSegment::PipeOpenMidSFX() { PipeSound("chest open"); }
void OwlPipeSegment::PipeOpenEndSFX() { PipeSound("owl_pipe_open"); }
void OwlPipeSegment::OwlPipeSuckSFXOne()
{
    PipeSound("mk_pop_hat");
    PipeSound("mk_wave_attack");
}
void OwlPipeSegment::OwlPipeSuckSFXTwo()
{
    PipeSound("capsule_entrance");
    PipeSound("slam");
}
void OwlPipeSegment::PipeShutSFX() { PipeSound("grave_slot"); }
