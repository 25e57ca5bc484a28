#pragma once
// The pipe in a side room through which the owl leaves: the entrance opens, a small picture of the
// owl travels the segments at constant speed, bumps into each bend with a pause, a camera jolt and a
// thud, and a callback runs when it leaves the last one.
#include <functional>
#include <vector>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "hub/owl/OwlPipeSegment.hpp"

class Animated;
class Level;
namespace engine {
class SpriteRenderer;
}

class OwlPipe : public engine::Component {
public:
    enum class OWL_ANIM_TYPE : int { NONE = 0, HORIZONTAL = 1, VERTICAL = 2, DIAGONAL = 3 };
    struct OwlInPipeAnim {
        ThemeId theme = ThemeId::MUSHROOM;
        OWL_ANIM_TYPE animType = OWL_ANIM_TYPE::HORIZONTAL;
        std::vector<engine::SpritePtr> sprites;
    };
    static constexpr std::string_view kTemplateName = "OwlPipe";
    static constexpr std::string_view kLoopAnim = "loop";
    static constexpr int kBendPauseFrames = 15;
    static constexpr float kSpeed = 6.0f;          // units per step
    static constexpr float kFromFarEdge = 112.0f;  // the pipe's distance from the room's far side
    static constexpr float kDepth = -160.0f;

    // Made under a side room from the catalogue's template, held by the stage; none (logged) when the
    // template is missing or has no segments.
    static OwlPipe* SpawnOwlPipe(Level& sideRoom);

    // Authored.
    std::vector<OwlInPipeAnim> owlInPipeAnims;
    engine::SceneObject* m_SegmentParent = nullptr;
    engine::SceneObject* m_OwlInPipe = nullptr;
    engine::SpriteRenderer* m_OwlInPipeRend = nullptr;
    Animated* m_OwlInPipeAnimated = nullptr;
    engine::SceneObject* m_OwlEnterPos = nullptr;

    void Init(bool flipped);
    void StartSequence(std::function<void()> callback);
    void OwlHitCornerSFX();

    const std::vector<OwlPipeSegment*>& Segments() const { return m_PipeSegments; }
    int CurSegmentIndex() const { return m_CurSegmentIndex; }
    int PauseTimer() const { return m_OwlInPipePauseTimer; }
    int NumCorners() const { return numCorners; }
    OWL_ANIM_TYPE ShownType() const { return m_ShownType; }
    bool Travelling() const;

protected:
    void OnFixedUpdate() override;

private:
    void MovementStep();
    void PictureStep();

    std::vector<OwlPipeSegment*> m_PipeSegments;
    OwlPipeSegment* m_CurSegment = nullptr;
    int m_CurSegmentIndex = 0;
    int m_OwlInPipePauseTimer = 0;
    ThemeId m_Theme = ThemeId::MUSHROOM;
    std::function<void()> sequenceCallback;
    int numCorners = 0;
    OWL_ANIM_TYPE m_ShownType = OWL_ANIM_TYPE::NONE;
};
