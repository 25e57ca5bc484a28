/*
 * Init lays a chain of links from the start to the end and builds the ribbon meshes. After that
 * each fixed step moves the links one by one with StepLink, measures the string anew, and either
 * snaps it or updates the meshes. sections_go and sections run in parallel, link and velocity
 * under the same index, so they must be filled and cleared together. An empty sections_go marks a
 * string that is inert or already snapped.
 */
#include "foundation/effects/scenery/GloopString.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/effects/sprites/Shape.hpp"

namespace {
constexpr float kDamping = 0.9f;
constexpr float kGravityShare = 0.1f;
constexpr float kAnchorDepth = -1.0f;
constexpr float kRadToDeg = 57.29578f;
} // namespace

void GloopString::Init(engine::Vec3 startPos, engine::SceneObject* end)
{
    CreateLinks(startPos, end);
    if (sections_go.empty()) return;
    if (m_MainShape) m_MainShape->BuildMesh();
    if (m_OutlineShape) m_OutlineShape->BuildMesh();
}

void GloopString::CreateLinks(engine::Vec3 startPos, engine::SceneObject* end)
{
    if (!end || m_Link_prefabs.empty()) {
        if (!m_ReportedInert) {
            engine::Log::Error("'" + GetObject().Name() + "': gloop string without " +
                               (end ? "link templates" : "an end") + "; it stays inert");
        }
        m_ReportedInert = true;
        return;
    }
    m_End = end;
    // Any length below 5 becomes 4.
    if (m_Length < kMinLinks + 1) m_Length = kMinLinks;
    engine::SceneObject* parent = GetObject().Parent();
    for (int32_t k = 0; k < m_Length; ++k) {
        const std::string& name =
            m_Link_prefabs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_Link_prefabs.size())))];
        engine::SceneObject* link = engine::Templates::TryInstantiate(name, {}, parent);
        if (!link) {
            // The missing template is logged by name; a bare link keeps the chain whole.
            engine::World& world = engine::World::Get();
            link = &world.CreateObject("gloop link", parent);
        }
        sections_go.emplace_back(link);
    }
    const engine::Vec3 endPos = end->Position();
    const float n = static_cast<float>(sections_go.size());
    SECTION_LENGTH = (endPos - startPos).Length() / n;
    for (size_t k = 0; k < sections_go.size(); ++k) {
        sections.push_back({});
        engine::SceneObject& link = *sections_go[k];
        // Counting from k + 1 puts no link on the anchor and the last one on the end: 4 links over
        // 20 units sit at 5, 10, 15 and 20.
        const float f = static_cast<float>(k + 1) / n;
        link.SetPosition(engine::Vec3{startPos.x + (endPos.x - startPos.x) * f, startPos.y + (endPos.y - startPos.y) * f,
                                      link.Position().z});
    }
    GetObject().SetPosition(engine::Vec3{startPos.x, startPos.y, kAnchorDepth});
}

void GloopString::StepLink(size_t i)
{
    engine::SceneObject* link = sections_go[i].Get();
    if (!link) return;
    const size_t n = sections_go.size();
    const engine::Vec2 v = sections[i].velocity;
    const engine::Vec2 p = link->Position2D();
    const engine::SceneObject* prevObject = i == 0 ? &GetObject() : sections_go[i - 1].Get();
    // A neighbour that is gone is replaced by the link's own position, so the chain goes on
    // without it.
    const engine::Vec2 prev = prevObject ? prevObject->Position2D() : p;
    const engine::Vec2 toPrev = (p + v) - prev;
    const engine::SceneObject* nextObject = i + 1 < n ? sections_go[i + 1].Get() : (m_End ? m_End : &GetObject());
    const engine::Vec2 next = nextObject ? nextObject->Position2D() : p;

    // With GRAVITY at 0.25 a free link gains 0.025 downward per step, and the damping levels its
    // fall off at 0.25.
    engine::Vec2 vNew = v * kDamping - engine::Vec2{0.0f, GRAVITY * kGravityShare};
    // Pulls only when stretched, like a rope: 7 apart with a section of 5 and SLACK 1 takes 2 off
    // towards the neighbour. A larger SLACK softens the pull, and it must not be zero.
    if (toPrev.Length() > SECTION_LENGTH) vNew -= toPrev.Normalized() * ((toPrev.Length() - SECTION_LENGTH) / SLACK);
    const engine::Vec2 toNext = p - next;
    // The last link belongs right on the end, so any distance there pulls it.
    const float limit = i + 1 < n ? SECTION_LENGTH : 0.0f;
    if (toNext.Length() > limit) vNew -= toNext.Normalized() * ((toNext.Length() - limit) / SLACK);

    link->SetPosition(p + vNew);
    const float angle = toPrev.SqrLength() > 0.0f ? std::atan2(toPrev.y, toPrev.x) * kRadToDeg : 0.0f;
    // The quarter turn makes a link hanging straight below its neighbour come out at 0 degrees,
    // from -90 + 90.
    link->SetRotation(angle + 90.0f);
    sections[i].velocity = vNew;
}

void GloopString::OnFixedUpdate()
{
    if (sections_go.empty()) return;
    const engine::Vec2 anchor = GetObject().Position2D();
    m_TotalLength = m_End ? engine::Vec2::Distance(anchor, m_End->Position2D()) : 0.0f;
    // Order matters: a link sees the one before it already moved in this step and the one after it
    // not yet.
    for (size_t i = 0; i < sections_go.size(); ++i) StepLink(i);
    // Renewed after the links have moved, so they follow a change in the string's span one step
    // later.
    SECTION_LENGTH = m_TotalLength / static_cast<float>(sections_go.size());
    if (m_TotalLength > kSnapLength) {
        // The links hang under the anchor's parent, not the anchor: they go with the string.
        DestroyLinks();
        engine::Destroy(&GetObject());
        return;
    }
    if (m_MainShape) m_MainShape->UpdateMesh();
    if (m_OutlineShape) m_OutlineShape->UpdateMesh();
}

// Runs on a snap and again from OnDestroy. The cleared lists make the second call do nothing.
void GloopString::DestroyLinks()
{
    for (const engine::Handle<engine::SceneObject>& link : sections_go) {
        if (engine::SceneObject* o = link.Get()) engine::Destroy(o);
    }
    sections_go.clear();
    sections.clear();
}
