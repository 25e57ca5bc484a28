/*
 * Places four nodes on a ring, hands each the book found on the matching editor tile, and turns
 * the ring on every unpaused fixed step once the level's front grid has finished its first
 * activation. Init must run first: it sets the radius, enters the circle in the level's list and
 * fills booksOnCircle, which the later calls walk. The nodes carry the motion, and books find
 * their place through TargetNode. A one-time search after start may link a portal, and from then
 * on UpdateCircle moves nodes behind its plane to the paired end.
 */
#include "enemies/air/books/MagicBookCircle.hpp"

#include <cmath>

#include "engine/core/Event.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/air/books/MagicBook.hpp"
#include "foundation/util/Extensions.hpp"
#include "levelgen/Level.hpp"
#include "stage/portals/PortalEnd.hpp"
#include "stage/portals/PortalMasker.hpp"
#include "stage/portals/Teleporter.hpp"
#include "terrain/TileGrid.hpp"

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// (0, r) turned anticlockwise by degrees.
engine::Vec3 Spoke(float degrees, float r)
{
    // Degrees grow anticlockwise, so a quarter turn back lands on the right: Spoke(-90, 96) gives
    // (96, 0).
    const float a = degrees * kDegToRad;
    return engine::Vec3{-r * std::sin(a), r * std::cos(a), 0.0f};
}
} // namespace

void MagicBookCircle::Init(const ObjectImporter::INIT_DATA& data)
{
    xT = data.xEditorTile;
    yT = data.yEditorTile;
    curLevel = data.level;
    radius = static_cast<float>(radiusT) * kTileSize;
    if (!curLevel) return;
    // curLevel is a raw pointer and can't tell whether the level still exists; this handle can, so
    // later steps ask it before they touch curLevel.
    m_LevelAlive = curLevel;
    curLevel->m_MagicBookCircles.emplace_back(this);
    const int r = radiusT;
    // The order matches the nodes: above, right, below, left. Editor rows grow downwards, so above
    // is yT - r. With the centre at (20, 20) and a radius of 6 the tiles are (20, 14), (26, 20),
    // (20, 26) and (14, 20).
    const Int2 spokes[4] = {{xT, yT - r}, {xT + r, yT}, {xT, yT + r}, {xT - r, yT}};
    for (const auto& handle : curLevel->m_MagicBooks) {
        auto* book = dynamic_cast<MagicBook*>(handle.Get());
        if (!book) continue;
        for (int i = 0; i < 4; ++i) {
            // A spoke keeps the first book found for it; a second book on the same tile is left to
            // hover by itself.
            if (booksOnCircle.contains(i) || book->xT != spokes[i].x || book->yT != spokes[i].y) continue;
            book->TargetNode = nodes[i];
            book->SetMovesOnCircle(true);
            book->IsMovingOnCircle = true;
            booksOnCircle[i] = book;
            // One book takes one node, even if several spokes fall on the same tile.
            break;
        }
    }
    if (booksOnCircle.empty()) {
        // The room lists a circle's books before it; one listed first is not taken.
        engine::Log::Warning("level '" + curLevel->m_LevelName + "': book circle at tile (" + std::to_string(xT) + ", " +
                             std::to_string(yT) + ") found no books placed before it; it turns empty");
    }
    UpdateCircle();
}

void MagicBookCircle::SetParameter(const std::string& name, const Level& level)
{
    if (name.find("clockwise") != std::string::npos) {
        clockwise = !level.m_FlippedX;
    } else if (name.find("anticlock") != std::string::npos) {
        clockwise = level.m_FlippedX;
    }
}

void MagicBookCircle::OnStart()
{
    StartRoutine(PortalSearch());
}

engine::Routine MagicBookCircle::PortalSearch()
{
    // The search waits for two frame ends and then runs once in this routine, so a portal end that
    // turns up later isn't picked up here.
    co_await engine::EndOfFrame{};
    co_await engine::EndOfFrame{};
    SearchForPortal();
}

void MagicBookCircle::OnFixedUpdate()
{
    if (isPaused) return;
    const TileGrid* grid = curLevel && m_LevelAlive.Get() ? curLevel->FrontGrid() : nullptr;
    if (!grid || !grid->m_FirstActivationIsComplete) return;
    // Angles grow anticlockwise, hence the minus for clockwise. After one second at 90 degrees
    // clockwise curZRot is -90, and node 0 stands where node 1 began.
    curZRot += static_cast<float>(engine::Time::FixedDeltaTime()) * rotateSpeed * (clockwise ? -1.0f : 1.0f);
    UpdateCircle();
}

void MagicBookCircle::UpdateCircle()
{
    for (int i = 0; i < 4; ++i) {
        // Each call places the nodes afresh from the angle, which also brings a node sent to the
        // paired end back to the ring before the portal test below.
        if (nodes[i]) nodes[i]->SetLocalPosition(Spoke(curZRot - 90.0f * static_cast<float>(i), radius));
    }
    if (!portalEnd || !portalEnd->DATA.pairedPrimaryEnd) return;
    const engine::Vec2 u = portalEnd->Up();
    const PortalEnd& paired = *portalEnd->DATA.pairedPrimaryEnd;
    const engine::Vec2 v = paired.Up();
    for (engine::SceneObject* node : nodes) {
        if (!node) continue;
        const engine::Vec3 l = node->LocalPosition();
        // A negative dot product means the node lies behind the plane through the circle's centre
        // that faces along the portal's up. It then keeps its offset l, unrotated, but measured
        // from a point 16 units behind the paired end's halfway point. With u = (0, 1), node 2 at
        // (0, -96) gives -96 and is moved.
        if (l.x * u.x + l.y * u.y < 0.0f) {
            node->SetPosition(paired.HalfwayWorld - engine::Vec3{16.0f * v.x, 16.0f * v.y, 0.0f} + l);
        }
    }
}

void MagicBookCircle::SearchForPortal()
{
    if (!curLevel || !m_LevelAlive.Get()) return;
    const TileGrid* grid = curLevel->FrontGrid();
    if (!grid) return;
    // The grid is asked in positions relative to the level, so the level's own place in the world
    // is taken off first.
    const engine::Vec3 local = GetObject().Position() - curLevel->GetObject().Position();
    const float x = local.x;
    const float y = local.y;
    for (int i = 1; i <= kPortalSearchSteps; ++i) {
        const float d = kTileSize * static_cast<float>(i);
        const engine::Vec2 points[4] = {{x - 16.0f, y + d}, {x + 16.0f, y + d}, {x + d, y - 16.0f}, {x + d, y + 16.0f}};
        for (const engine::Vec2 p : points) {
            const Int2 cell = Extensions::MakeEven(TileGrid::GridPositionFromPosition(p));
            const engine::SceneObject* tile = grid->GetGenericTile(cell.x, cell.y);
            if (PortalEnd* end = tile ? tile->GetComponent<PortalEnd>() : nullptr) {
                portalEnd = end;
                LinkToPortal(*end);
                return;
            }
        }
    }
}

void MagicBookCircle::LinkToPortal(PortalEnd& end)
{
    // The search may have hit either end of a portal, so the links are made through its primary
    // end. Without one nothing is linked.
    PortalEnd* primary = end.DATA.primaryEnd;
    if (!primary) return;
    for (Teleporter* teleporter : {primary->DATA.teleporter, primary->DATA.pairedTeleporter}) {
        if (!teleporter) continue;
        teleporter->MagicBookCircle = &GetObject();
        if (teleporter->m_PortalMasker) teleporter->m_PortalMasker->CreateBookMask();
    }
    for (PortalEnd* e : {primary, primary->DATA.pairedPrimaryEnd}) {
        if (!e) continue;
        // The borders of both ends are switched off, not destroyed.
        if (engine::SceneObject* border = e->BorderCollider.Get()) border->SetActive(false);
    }
    for (auto& [index, handle] : booksOnCircle) {
        if (MagicBook* book = handle.Get(); book && book->spriteRenderer) {
            // Books are hidden where a mask covers them, which works together with the book masks
            // made above.
            book->spriteRenderer->SetMaskInteraction(engine::MaskInteraction::VISIBLE_OUTSIDE_MASK);
        }
    }
}

void MagicBookCircle::Reset()
{
    curZRot = 0.0f;
    // The nodes must be back at angle zero before the books snap to them, or the books would land
    // where the ring last stood.
    UpdateCircle();
    for (auto& [index, handle] : booksOnCircle) {
        MagicBook* book = handle.Get();
        if (book && nodes[index]) book->ResetOnCircle(nodes[index]->Position());
    }
}

void MagicBookCircle::Deactivate()
{
    isPaused = true;
    for (auto& [index, handle] : booksOnCircle) {
        if (MagicBook* book = handle.Get()) book->DeactivateOnCircle();
    }
}

void MagicBookCircle::Reactivate()
{
    isPaused = false;
    for (auto& [index, handle] : booksOnCircle) {
        if (MagicBook* book = handle.Get()) book->ReactivateOnCircle();
    }
}

void MagicBookCircle::ListenForEditorParameters()
{
    // The event is static and shared by all levels, so a second handler would apply each marker
    // twice.
    static bool s_Listening = false;
    if (s_Listening) return;
    s_Listening = true;
    Level::OnEditorParameterEvent.Add([](Level& level, Int2 tile, const std::string& name) {
        for (const auto& handle : level.m_MagicBookCircles) {
            auto* circle = dynamic_cast<MagicBookCircle*>(handle.Get());
            if (circle && circle->xT == tile.x && circle->yT == tile.y) circle->SetParameter(name, level);
        }
    });
}

void MagicBookCircle::RegisterTemplate()
{
    engine::Templates::Register("MagicBookCircle", [](engine::SceneObject& root, const engine::Value& v) {
        root.AddComponent<ObjectImporter>();
        ::Reset& reset = root.AddComponent<::Reset>();
        // The circle's root doesn't move with the ring; its own Reset turns the angle back and
        // replaces the nodes and books.
        reset.m_ResetPosition = false;
        auto& circle = root.AddComponent<MagicBookCircle>();
        circle.rotateSpeed = v["rotateSpeed"].AsFloat(90.0f);
        circle.clockwise = v["clockwise"].AsBool(true);
        // Read while the object is built, because Init turns radiusT into the radius and the four
        // tiles to search.
        circle.radiusT = v["radiusT"].AsInt(6);
        for (int i = 0; i < 4; ++i) {
            engine::SceneObject& node = root.CreateChild("node " + std::to_string(i));
            auto& dot = node.AddComponent<Animated>();
            dot.AddAnimationFromLibrary("book circle node").name = "idle";
            node.AddComponent<engine::SpriteRenderer>();
            circle.nodes[i] = &node;
        }
        root.GetComponent<ObjectImporter>()->m_InitEvent.Add(
            [&circle](const ObjectImporter::INIT_DATA& data) { circle.Init(data); });
        reset.m_ResetEvent.Add([&circle] { circle.Reset(); });
        reset.m_DeactivateEvent.Add([&circle] { circle.Deactivate(); });
        reset.m_ReactivateEvent.Add([&circle] { circle.Reactivate(); });
    });
}
