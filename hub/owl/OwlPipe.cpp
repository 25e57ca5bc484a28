/*
 * Puts the pipe into a side room and carries the owl's picture through it, one fixed step at a
 * time. Spawning initialises the pipe, which gathers its segments in order. StartSequence then
 * plays the entrance's animation, and a frame of it switches the picture on. That active picture
 * is itself the sign that a journey is under way: the fixed step moves it from segment to segment
 * and, at the last one, runs the callback and hides it again.
 */
#include "hub/owl/OwlPipe.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {
// The owl's picture shows up as the entrance has opened.
constexpr int kOwlShowsFrame = 27;
// Entering late lets the picture run visibly past a bend's centre before it is set back.
constexpr float kPassBeyond = 4.0f;   // past the next segment's centre by this much, it is entered
// Directions at right angles or turning back count as a bend; those that roughly agree do not.
constexpr float kBendDot = 0.001f;
constexpr float kJolt = 2.0f;

engine::Vec3 PipeUnit(engine::Vec3 v)
{
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len < 0.00001f ? engine::Vec3{} : v * (1.0f / len);
}
float PipeDot(engine::Vec3 a, engine::Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
} // namespace

// On failure the object is destroyed again and the stage is never given it, so null means the room
// is left without a pipe.
OwlPipe* OwlPipe::SpawnOwlPipe(Level& sideRoom)
{
    engine::SceneObject* object = engine::Templates::TryInstantiate(kTemplateName, {}, &sideRoom.GetObject());
    OwlPipe* pipe = object ? object->GetComponent<OwlPipe>() : nullptr;
    if (!pipe) {
        engine::Log::Error("owl pipe: no \"OwlPipe\" template for '" + sideRoom.LevelName() + "'; the room has no pipe");
        if (object) engine::Destroy(object);
        return nullptr;
    }
    // Init collects the segments, so they can be counted only after it. Two are needed, because
    // travelling means going from one to a next.
    pipe->Init(sideRoom.m_FlippedX);
    if (pipe->m_PipeSegments.size() < 2) {
        engine::Log::Error("owl pipe: the \"OwlPipe\" template has no segments to travel; '" + sideRoom.LevelName() +
                           "' has no pipe");
        engine::Destroy(object);
        return nullptr;
    }
    // A m_Width of 20 puts the pipe at 20 * 16 - 112 = 208, or at 112 in a mirrored room.
    const float x = sideRoom.m_FlippedX ? kFromFarEdge : static_cast<float>(sideRoom.m_Width) * 16.0f - kFromFarEdge;
    object->SetLocalPosition(engine::Vec3{x, kDepth, 0.0f});
    if (StageController* stage = StageController::Instance()) stage->m_OwlPipeInstance = object;
    engine::Log::Info("owl pipe: in '" + sideRoom.LevelName() + "' at x " + std::to_string(static_cast<int>(x)) +
                      (sideRoom.m_FlippedX ? " (mirrored)" : ""));
    return pipe;
}

// The order of the children under m_SegmentParent is the order of travel, and the first of them
// has to be the entrance. Children without a segment component are passed over. The picture is
// hidden here so that Travelling() starts out false.
void OwlPipe::Init(bool flipped)
{
    GetObject().SetLocalScale(engine::Vec3{flipped ? -1.0f : 1.0f, 1.0f, 1.0f});
    if (m_OwlInPipe) m_OwlInPipe->SetActive(false);
    m_PipeSegments.clear();
    m_Theme = StageController::Theme;
    if (!m_SegmentParent) return;
    for (const auto& child : m_SegmentParent->Children()) {
        if (auto* segment = child->GetComponent<OwlPipeSegment>()) {
            m_PipeSegments.push_back(segment);
            segment->Init(m_Theme);
        }
    }
}

bool OwlPipe::Travelling() const { return m_OwlInPipe && m_OwlInPipe->ActiveSelf(); }

void OwlPipe::StartSequence(std::function<void()> callback)
{
    sequenceCallback = std::move(callback);
    m_CurSegmentIndex = 0;
    // The callback still runs, so whoever waits for the owl to leave is not left hanging.
    if (m_PipeSegments.empty()) {
        engine::Log::Error("owl pipe: a sequence with no segments ends at once");
        if (sequenceCallback) sequenceCallback();
        return;
    }
    m_CurSegment = m_PipeSegments.front();
    // The picture is placed while it is still hidden, so that it appears at the entrance and not
    // where it was last.
    if (m_OwlInPipe) m_OwlInPipe->SetPosition(m_CurSegment->GetObject().Position());
    const engine::Handle<OwlPipe> self(this);
    // If the entrance has no overlay, PlayAnim runs this at once and the journey starts without
    // the opening.
    m_CurSegment->PlayAnim([self] {
        OwlPipe* pipe = self.Get();
        if (pipe && pipe->m_OwlInPipe) pipe->m_OwlInPipe->SetActive(true);
    }, kOwlShowsFrame);
}

void OwlPipe::OnFixedUpdate()
{
    if (!Travelling()) return;
    if (m_CurSegmentIndex < static_cast<int>(m_PipeSegments.size()) - 1) {
        // The picture is chosen after the move, so a pause begun in this step already stops its
        // animation.
        MovementStep();
        PictureStep();
        return;
    }
    // The callback is taken out first, so it runs once per sequence. The picture is still active
    // while it runs, and hiding it afterwards is what ends the stepping.
    std::function<void()> done = std::move(sequenceCallback);
    sequenceCallback = nullptr;
    if (done) done();
    m_OwlInPipe->SetActive(false);
}

void OwlPipe::MovementStep()
{
    // A bend sets 15, so the picture stands still for 15 steps and moves again on the sixteenth.
    if (m_OwlInPipePauseTimer >= 1) {
        --m_OwlInPipePauseTimer;
        return;
    }
    OwlPipeSegment* next = m_PipeSegments[static_cast<size_t>(m_CurSegmentIndex) + 1];
    const engine::Vec3 from = m_CurSegment->GetObject().Position();
    const engine::Vec3 to = next->GetObject().Position();
    const engine::Vec3 d = PipeUnit(to - from);
    // The way is measured from centre to centre and the picture moves parallel to it, so it keeps
    // to the pipe's line.
    engine::Vec3 at = m_OwlInPipe->Position() + d * kSpeed;
    m_OwlInPipe->SetPosition(at);
    // Measured along the direction of travel. With steps of 6, a picture 2 units short of the
    // centre gets to 4 past it, which is not yet enough, and enters on the next step at 10.
    if (PipeDot(at - to - d * kPassBeyond, d) <= 0.0f) return;
    m_CurSegment = next;
    ++m_CurSegmentIndex;
    // The last segment has no next one, so there is no bend to look for.
    if (m_CurSegmentIndex + 1 >= static_cast<int>(m_PipeSegments.size())) return;
    const engine::Vec3 after = m_PipeSegments[static_cast<size_t>(m_CurSegmentIndex) + 1]->GetObject().Position();
    const engine::Vec3 e = PipeUnit(after - to);
    if (PipeDot(d, e) >= kBendDot) return;
    // A bend: the picture is stopped on the bend's line, waits and jolts the view along its way in.
    ++numCorners;
    // Keeps only the part of the overshoot that lies along the new direction. Coming in from the
    // left 10 units too far, with the next segment straight below, that part is 0 and the picture
    // lands on the bend's centre.
    at = to + e * PipeDot(at - to, e);
    m_OwlInPipe->SetPosition(at);
    m_OwlInPipePauseTimer = kBendPauseFrames;
    if (CameraController* camera = CameraController::Instance()) {
        camera->ScreenShake(std::abs(d.x) > 0.0f ? kJolt : 0.0f, std::abs(d.y) > 0.0f ? kJolt : 0.0f, 1.3f, 0.82f, 1.0f, false, true);
    }
    OwlHitCornerSFX();
}

// Picks the owl's picture by the segment it is seen in, which may already be the next one while
// MovementStep still counts the current.
void OwlPipe::PictureStep()
{
    using TYPE = OwlPipeSegment::TYPE;
    const engine::Vec3 at = m_OwlInPipe->Position();
    OwlPipeSegment* shown = m_CurSegment;
    if (m_CurSegmentIndex < static_cast<int>(m_PipeSegments.size()) - 1) {
        OwlPipeSegment* cur = m_CurSegment;
        OwlPipeSegment* next = m_PipeSegments[static_cast<size_t>(m_CurSegmentIndex) + 1];
        const TYPE t = cur->Type();
        const bool straight = t == TYPE::HORIZONTAL || t == TYPE::VERTICAL;
        // The entrance has no picture of its own, so the next segment decides at once. A straight
        // piece holds until the next one contains the owl; a corner also gives way as soon as the
        // owl has left it.
        if (t == TYPE::ENTRANCE || (straight && next->Contains(at)) ||
            (cur->IsCorner() && (!cur->Contains(at) || next->Contains(at))))
            shown = next;
    }
    OWL_ANIM_TYPE type = OWL_ANIM_TYPE::NONE;
    float turn = 0.0f;
    switch (shown->Type()) {
    case TYPE::HORIZONTAL: type = OWL_ANIM_TYPE::HORIZONTAL; break;
    case TYPE::VERTICAL: type = OWL_ANIM_TYPE::VERTICAL; break;
    // The corners share one diagonal picture, turned to fit.
    case TYPE::CORNER_TR: type = OWL_ANIM_TYPE::DIAGONAL; break;
    case TYPE::CORNER_BR: type = OWL_ANIM_TYPE::DIAGONAL; turn = -90.0f; break;
    case TYPE::CORNER_TL: type = OWL_ANIM_TYPE::DIAGONAL; turn = -270.0f; break;
    case TYPE::ENTRANCE: break;
    }
    if (type != m_ShownType) {
        // Noted before the search, so a missing picture is logged once per change and not on every
        // step.
        m_ShownType = type;
        const auto anim = std::find_if(owlInPipeAnims.begin(), owlInPipeAnims.end(),
                                       [&](const OwlInPipeAnim& a) { return a.theme == m_Theme && a.animType == type; });
        if (m_OwlInPipeAnimated && anim != owlInPipeAnims.end()) {
            // Straight pieces have a turn of 0, which also undoes the turn of a corner before
            // them.
            m_OwlInPipeAnimated->GetObject().SetLocalRotation(turn);
            if (Animated::ANIMATION* loop = m_OwlInPipeAnimated->GetAnimation(kLoopAnim)) loop->sprites = anim->sprites;
        } else if (type != OWL_ANIM_TYPE::NONE) {
            engine::Log::Error("owl pipe: no owl picture for theme " + std::string(ThemeIdName(m_Theme)) + " and direction " +
                               std::to_string(static_cast<int>(type)) + "; it keeps the one it shows");
        }
    }
    if (!m_OwlInPipeAnimated) return;
    if (m_OwlInPipePauseTimer > 0) m_OwlInPipeAnimated->StopCurrentAnimation();
    else m_OwlInPipeAnimated->ContinueCurrentAnimation();
}

void OwlPipe::OwlHitCornerSFX()
{
    SoundManager::Play("owl_pipe_thud", 0.7f, false, 8, false, 1.0f, 128);
    SoundManager::Play("block_impact", 0.6f, false, 8, false, 1.0f, 128);
}
