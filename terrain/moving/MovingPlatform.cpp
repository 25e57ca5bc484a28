/*
 * Builds the platform templates and steers each platform through its PathObject: this code
 * switches the path on and off, rewinds it and picks the animation from its state, but does not
 * advance the platform itself. Init enters the platform in the level's list at import and
 * OnDestroy takes it out; AttachPlatforms walks that list, so it finds only platforms already
 * imported. Partners found there share activation and its reset.
 */
#include "terrain/moving/MovingPlatform.hpp"

#include <algorithm>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/moving/IMovingLevel.hpp"
#include "terrain/moving/MovingProperty.hpp"
#include "terrain/moving/PathObject.hpp"

namespace {
constexpr engine::Vec2 kPlatformSize{32.0f, 8.0f};
constexpr engine::Vec3 kPlatformPivot{8.0f, -8.0f, 0.0f};
constexpr std::string_view kClipPrefix = "moving platform ";

void BuildPlatform(engine::SceneObject& root)
{
    ObjectImporter& importer = root.AddComponent<ObjectImporter>();
    importer.m_EditorToGamePositionOffset = kPlatformPivot;
    root.AddComponent<engine::BoxCollider>().SetSize(kPlatformSize);
    MovingProperty& moving = root.AddComponent<MovingProperty>();
    PathObject& path = root.AddComponent<PathObject>();
    path.m_MovingProperty = &moving;
    path.m_ObjectImporter = &importer;
    MovingPlatform& platform = root.AddComponent<MovingPlatform>();
    platform.m_PathObject = &path;
    engine::SpriteRenderer& look = root.AddComponent<engine::SpriteRenderer>();
    look.SetSortingLayerName(TerrainLayers::kSolid);
    Animated& anim = root.AddComponent<Animated>();
    for (std::string_view clip : {MovingPlatform::kForwardAnimation, MovingPlatform::kBackwardAnimation}) {
        Animated::ANIMATION& a = anim.AddAnimationFromLibrary(std::string(kClipPrefix) + std::string(clip));
        // The library clip gets the short name that OnFixedUpdate looks up: "moving platform
        // forward" becomes "forward".
        a.name = std::string(clip);
        // A platform that never moves still shows its first frame.
        if (!look.GetSprite() && !a.sprites.empty()) look.SetSprite(a.sprites.front());
    }
    root.SetTag("platform");
}
} // namespace

void MovingPlatform::RegisterTemplates()
{
    for (std::string_view name : {kTemplateName, kTriggeredTemplateName}) {
        engine::Templates::Register(std::string(name), [](engine::SceneObject& root, const engine::Value&) {
            BuildPlatform(root);
            MovingPlatform* platform = root.GetComponent<MovingPlatform>();
            root.GetComponent<ObjectImporter>()->m_InitEvent.Add(
                [platform](const ObjectImporter::INIT_DATA& data) { platform->Init(data); });
        });
    }
}

void MovingPlatform::Init(const ObjectImporter::INIT_DATA& data)
{
    m_Level = IMovingLevel::Of(GetObject());
    if (m_Level) m_Level->MovingPlatforms().push_back(this);
    // The placement's name decides the start: "M_platform_triggered" contains the mark, so its
    // path waits for Activate, while "M_platform" runs from the start.
    if (m_PathObject) m_PathObject->m_ActivateOnStart = data.name.find(kTriggeredMark) == std::string::npos;
}

void MovingPlatform::OnStart()
{
    m_Anim = GetObject().GetComponent<Animated>();
    m_StartPosition = GetObject().Position();
    m_HasCalledStart = true;
    // The global qualifier picks the Reset component; inside this class the plain name means the
    // method.
    if (::Reset* reset = GetObject().GetComponent<::Reset>()) reset->m_ResetEvent.Add([this] { Reset(); });
}

void MovingPlatform::OnDestroy()
{
    if (!m_Level) return;
    std::erase(m_Level->MovingPlatforms(), this);
}

// Reaches the direct partners only: their flags are set without calling their own Activate, so two
// platforms attached to each other cannot recurse.
void MovingPlatform::Activate()
{
    if (m_PathObject) m_PathObject->m_IsActivated = true;
    for (MovingPlatform* other : m_AttachedPlatforms) {
        if (other && other->m_PathObject) other->m_PathObject->m_IsActivated = true;
    }
}

// Does nothing before OnStart, because m_StartPosition is not recorded until then. Partners get
// back just their activation flag here; their position and path state are left to their own Reset.
void MovingPlatform::Reset()
{
    if (!m_HasCalledStart || !m_PathObject) return;
    GetObject().SetPosition(m_StartPosition);
    m_PathObject->m_CurrentTargetPoint = 1;
    m_PathObject->m_Inbound = true;
    m_PathObject->ResetDirectionForMovingPlatform();
    m_PathObject->m_IsActivated = m_PathObject->m_ActivateOnStart;
    for (MovingPlatform* other : m_AttachedPlatforms) {
        if (other && other->m_PathObject) other->m_PathObject->m_IsActivated = other->m_PathObject->m_ActivateOnStart;
    }
}

void MovingPlatform::AttachPlatforms(IMovingLevel& level)
{
    std::vector<MovingPlatform*>& platforms = level.MovingPlatforms();
    for (MovingPlatform* a : platforms) {
        for (MovingPlatform* b : platforms) {
            if (a == b || !a->m_PathObject || !b->m_PathObject) continue;
            if (a->m_PathObject->m_PathPoints.empty()) continue;
            // Both must be waiting for a trigger; a platform that runs from the start is never
            // joined.
            if (a->m_PathObject->m_ActivateOnStart || b->m_PathObject->m_ActivateOnStart) continue;
            // The heights are compared exactly: platforms at 40 and 40.5 stay separate.
            if (a->GetObject().Position().y != b->GetObject().Position().y) continue;
            a->m_AttachedPlatforms.push_back(b);
            b->m_AttachedPlatforms.push_back(a);
        }
    }
}

void MovingPlatform::OnFixedUpdate()
{
    if (!m_Anim || !m_PathObject) return;
    // An active path with zero speed counts as standing still, so the animation stops then too.
    if (m_PathObject->m_IsActivated && m_PathObject->m_CurrentSpeed > 0.0f) {
        const std::string_view name = m_PathObject->m_Inbound ? kBackwardAnimation : kForwardAnimation;
        // Play is called only when the clip changes, so a running clip is not started again in
        // each step.
        if (m_Anim->HasAnimation(name) && m_Anim->GetCurrentAnimation() != name) m_Anim->PlayAnimation(name);
    } else {
        m_Anim->StopCurrentAnimation();
    }
}
