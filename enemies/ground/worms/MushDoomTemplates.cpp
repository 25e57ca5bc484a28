// The "Mushdoom" head, its body segment "Mushdoom_body" and its bones; values from
// data/templates/Mushdoom.json.
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/ground/worms/MushDoom.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"

namespace {
// Wires the head together. The enemy parts come first, then the container and drool point, then
// the worm component, which receives plain pointers to all of them. The event handlers below hold
// the worm by reference, so they must not run once that component is gone.
void BuildMushDoom(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, MushDoom::kTemplate, "MUSHDOOM",
                                             {{"mushdoom moving", "moving"},
                                              {"mushdoom stuck", "stuck"},
                                              {"mushdoom death", "death"}},
                                             true);
    // The check only logs, and the template is still built. OnStart hangs the step that turns the
    // dead head into scenery on the end of this clip.
    if (engine::AnimationClipPtr death = engine::AnimationLibrary::Find("mushdoom death"); death && death->loop) {
        engine::Log::Error("template \"Mushdoom\": animation \"mushdoom death\" loops; the dead head never joins the terrain");
    }
    enemy.m_DestroyOnDeath = false;   // the dead head stays as scenery
    enemy.m_KnockbackValue = 0.0f;
    enemy.m_KnockbackValueOnDeath = 0.0f;
    enemy.m_CanBePushedByWind = false;
    engine::SceneObject& container = root.CreateChild("head container");
    engine::SceneObject& drool = container.CreateChild("drool point");
    // The point lies ahead of the head along the container's own up axis, so turning the container
    // carries it round. At -90 degrees, facing right, the default (0, 22) lands at (22, 0) from
    // the head, and MoveStep digs there.
    drool.SetLocalPosition(engine::Vec3{0.0f, v["droolReach"].AsFloat(22.0f), 0.0f});
    MushDoom& worm = root.AddComponent<MushDoom>();
    worm.m_Enemy = &enemy;
    // The head's leading edges: the four cells just past the segment it lies on, on each side.
    const float edge = v["edgeReach"].AsFloat(20.0f);
    // The four values are the centres of the 8-unit cells across a 32-unit side. The default edge
    // of 20 is the 16 units to the segment's border plus 4, the centre of the next cell outward.
    for (float along : {-12.0f, -4.0f, 4.0f, 12.0f}) {
        worm.m_TopEdges.push_back({along, edge});
        worm.m_BottomEdges.push_back({along, -edge});
        worm.m_RightEdges.push_back({edge, along});
        worm.m_LeftEdges.push_back({-edge, along});
    }
    worm.m_HeadContainer = &container;
    worm.m_DroolPoint = &drool;
    const std::string facing = v["originalDirection"].AsString("UP");
    // Missing or unknown text ends up as UP. The value is for an unmirrored room, and OnStart
    // swaps left and right where needed.
    worm.m_OriginalDirection = facing == "DOWN"    ? MushDoom::DIRECTION::DOWN
                               : facing == "RIGHT" ? MushDoom::DIRECTION::RIGHT
                               : facing == "LEFT"  ? MushDoom::DIRECTION::LEFT
                                                   : MushDoom::DIRECTION::UP;
    // Until the path is finished the worm's own OnFixedUpdate calls PhysicsUpdate, so this handler
    // stays idle then. Without the test a building worm would be driven from both sides.
    enemy.m_PhysicsUpdate.Add([&worm] {
        if (worm.m_HasBuilt) worm.PhysicsUpdate();
    });
    enemy.m_TakeHitEvent.Add([&worm](Enemy::TakeHitData* d) { worm.TakeHit(d); });
    enemy.m_DieEvent.Add([&worm](Enemy::DeathData* d) { worm.Die(d); });
}

// A segment: four 2 x 2 dirt blocks, or three and, in the cut-off corner's quarter, an inner square
// piece and two triangles along the cut (the outermost cell stays open).
enum class BodyCut { NONE, TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT };

// Builds one of the five segment shapes around the segment's centre. LayDirtOf later recognises
// the children by their components: a block by DiggableBigTile, a piece by its mesh renderer.
// "body whole" has neither, so it is passed over there.
void BuildBody(engine::SceneObject& root, BodyCut cut)
{
    MushdoomBodyTile& segment = root.AddComponent<MushdoomBodyTile>();
    if (cut == BodyCut::NONE) {
        engine::SceneObject& whole = root.CreateChild("body whole");
        whole.SetTag("dirt");
        engine::BoxCollider& box = whole.AddComponent<engine::BoxCollider>();
        box.SetSize({32.0f, 32.0f});
        // Off at first, since the blocks bring their own colliders. UpdateWholeCollider turns it
        // on when it takes over from them.
        box.SetEnabled(false);
        segment.m_WholeCollider = &box;
    }
    struct Quarter {
        BodyCut cut;
        engine::Vec2 centre;
        float triangleAngle;   // the solid half faces the segment's middle
    };
    // The centres lie 8 units from the middle because each quarter of the 32-unit square is 16
    // wide.
    static const Quarter quarters[] = {{BodyCut::TOP_LEFT, {-8.0f, 8.0f}, 90.0f},
                                       {BodyCut::TOP_RIGHT, {8.0f, 8.0f}, 0.0f},
                                       {BodyCut::BOTTOM_RIGHT, {8.0f, -8.0f}, -90.0f},
                                       {BodyCut::BOTTOM_LEFT, {-8.0f, -8.0f}, 180.0f}};
    for (const Quarter& q : quarters) {
        // With NONE no entry matches, so all four quarters become blocks. With a cut, exactly one
        // quarter goes on to the pieces below.
        if (q.cut != cut) {
            engine::SceneObject& block = root.CreateChild("body block");
            block.SetLocalPosition(engine::Vec3{q.centre.x, q.centre.y, 0.0f});
            DiggableBigTile::BuildTemplateObject(block);
            continue;
        }
        // Cells of the quarter: outer corner open, inner one square, the two beside it triangles.
        const float sx = q.centre.x > 0.0f ? 1.0f : -1.0f;
        // Both signs point from the segment's middle to the outer corner, so one set of formulas
        // serves all four corners.
        const float sy = q.centre.y > 0.0f ? 1.0f : -1.0f;
        engine::SceneObject& square = root.CreateChild("body piece");
        // For TOP_LEFT, with centre (-8, 8), sx is -1 and sy is 1. The square goes to (-4, 4), the
        // triangles to (-4, 12) and (-12, 4), and the cell at (-12, 12) stays empty.
        square.SetLocalPosition(engine::Vec3{q.centre.x - 4.0f * sx, q.centre.y - 4.0f * sy, 0.0f});
        square.AddComponent<engine::MeshRenderer>(engine::Mesh::CreateQuad({-4.0f, -4.0f, 8.0f, 8.0f}))
            .SetSortingLayerName(TerrainLayers::kSolid);
        // This collider also marks the piece as the square one: LayDirtOf treats a piece without a
        // BoxCollider as a triangle.
        square.AddComponent<engine::BoxCollider>().SetSize({8.0f, 8.0f});
        square.SetTag("dirt");
        for (engine::Vec2 at : {engine::Vec2{q.centre.x - 4.0f * sx, q.centre.y + 4.0f * sy},
                                engine::Vec2{q.centre.x + 4.0f * sx, q.centre.y - 4.0f * sy}}) {
            engine::SceneObject& triangle = root.CreateChild("body piece");
            triangle.SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
            // The rotation only carries the angle to LayDirtOf, which reads it, shapes the mesh by
            // it and sets the rotation back to zero. The mesh made for angle 0 below is therefore
            // provisional.
            triangle.SetLocalRotation(q.triangleAngle);
            engine::MeshPtr mesh = engine::Mesh::Create();
            MushDoomRules::CreateTriangleMesh(*mesh, 0);
            triangle.AddComponent<engine::MeshRenderer>(mesh).SetSortingLayerName(TerrainLayers::kSolid);
            triangle.SetTag("dirt");
        }
    }
}

// The clip chooses only the resting picture. The names "crack" and "crack hole" are the ones
// MushdoomBodyTile::OnFixedUpdate plays, so they must stay in step with it.
void BuildBone(engine::SceneObject& root, std::string_view clip)
{
    Animated& anim = root.AddComponent<Animated>();
    anim.AddAnimationFromLibrary(std::string("mushdoom bone ") + std::string(clip)).name = "idle";
    anim.AddAnimationFromLibrary("mushdoom bone crack").name = "crack";
    anim.AddAnimationFromLibrary("mushdoom bone crack hole").name = "crack hole";
    root.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Solid");
}
} // namespace

void MushDoom::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), BuildMushDoom);
    const std::pair<std::string_view, BodyCut> bodies[] = {{kBodyTemplate, BodyCut::NONE},
                                                           {kBodyTopLeftTemplate, BodyCut::TOP_LEFT},
                                                           {kBodyTopRightTemplate, BodyCut::TOP_RIGHT},
                                                           {kBodyBottomLeftTemplate, BodyCut::BOTTOM_LEFT},
                                                           {kBodyBottomRightTemplate, BodyCut::BOTTOM_RIGHT}};
    for (auto [name, cut] : bodies) {
        // The cut is copied into the builder, because the builder outlives this loop and its
        // variables.
        engine::Templates::Register(std::string(name), [cut = cut](engine::SceneObject& root, const engine::Value&) { BuildBody(root, cut); });
    }
    // These names must match those BoneTemplateFor returns. CreateBodyTiles looks a name up first,
    // and an unregistered one simply gives a segment without a bone.
    const std::pair<const char*, const char*> bones[] = {
        {"Mushdoom_bone_vertical", "vertical"},
        {"Mushdoom_bone_horizontal", "horizontal"},
        {"Mushdoom_bone_diagonal_top_left", "diagonal top left"},
        {"Mushdoom_bone_diagonal_top_right", "diagonal top right"},
        {"Mushdoom_bone_diagonal_bottom_left", "diagonal bottom left"},
        {"Mushdoom_bone_diagonal_bottom_right", "diagonal bottom right"},
    };
    for (auto [name, clip] : bones) {
        engine::Templates::Register(name, [clip = std::string(clip)](engine::SceneObject& root, const engine::Value&) { BuildBone(root, clip); });
    }
}
