// The "LullWyrm" template; values from data/templates/LullWyrm.json. Points are authored for a drake
// facing right; the behaviour mirrors them by its facing.
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/ground/worms/LullWyrm.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "terrain/objects/AddTileProperty.hpp"

// An absent or non-array "spoutingValue" gives the full default of three tens, while an array is
// taken as it stands, even when empty. A list of {5, 20} stays two long and logs "has 2 of 3"; it
// isn't padded, so code that indexes it by gush must check the size. Entries beyond the third are
// kept without a warning.
std::vector<int> LullWyrm::SpoutingValues(const engine::Value& values)
{
    std::vector<int> out;
    const engine::Value& list = values["spoutingValue"];
    if (list.IsArray()) {
        for (size_t i = 0; i < list.Size(); ++i) out.push_back(list[i].AsInt(0));
    } else {
        out = {10, 10, 10};
    }
    if (out.size() < static_cast<size_t>(LullWyrm::kGushes)) {
        engine::Log::Warning(std::string("template \"") + std::string(LullWyrm::kTemplate) + "\": \"spoutingValue\" has " +
                             std::to_string(out.size()) + " of " + std::to_string(LullWyrm::kGushes) +
                             " gem values; the missing gushes give no gems");
    }
    return out;
}

namespace {
// Build comes first because the later steps use what it leaves on the enemy and the root: the
// animator, the body, the main collider object and the Reset component. The LullWyrm is added last
// so that it can be handed the finished parts.
void BuildLullWyrm(engine::SceneObject& root, const engine::Value& values)
{
    const HazardValues v(LullWyrm::kTemplate, values);
    Enemy& enemy = EnemyTemplateParts::Build(root, values, LullWyrm::kTemplate, "LULLWYRM",
                                             {{"lull wyrm idle", "idle"},
                                              {"lull wyrm step", "step"},
                                              {"lull wyrm stepback", "stepback"},
                                              {"lull wyrm bubbles", "bubbles"},
                                              {"lull wyrm bubblesreverse", "bubblesreverse"},
                                              {"lull wyrm electrocute", "electrocute"}},
                                             true);
    // The animator's state of each clip: a step (1) lasts until the animator is back at rest (0).
    for (auto [clip, state] : {std::pair<std::string_view, int>{"idle", 0}, {"step", 1}, {"stepback", 1}, {"bubbles", 2},
                               {"bubblesreverse", 2}, {"electrocute", 3}}) {
        // An enemy without an animator, or an animator lacking one of these clips, is passed over
        // and keeps whatever state it had.
        if (Animated::ANIMATION* a = enemy.m_Anim ? enemy.m_Anim->GetAnimation(clip) : nullptr) a->stateID = state;
    }
    enemy.m_Flippable = true;
    enemy.m_KnockbackValue = 0.0f;   // it steps instead of being pushed
    enemy.m_CanBePushedByWind = false;
    enemy.m_KnockbackValueOnDeath = 0.0f;
    if (enemy.m_Body) enemy.m_Body->SetGravityScale(v.Float("gravity", 40.0f));
    // Width and height size more than the solid body: the ground points, the stamp's centre, both
    // default wall probes and the default mouth point are derived from them, so changing a size in
    // the template moves them all together.
    const float width = v.Float("width", 80.0f, 1.0f);
    const float height = v.Float("height", 40.0f, 1.0f);
    EnemyTemplateParts::AddSolidBody(root, width, height);
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // At the default width of 80 the feet are tested at x -32, 0 and 32, one unit below the
    // origin, which keeps the outer points inside the body's edges.
    ground.m_GroundPoints = {{-width * 0.4f, -1.0f}, {0.0f, -1.0f}, {width * 0.4f, -1.0f}};
    ground.m_GroundLayer = v.Layers("groundLayer", engine::Layers::GetMask({"Default", "Diggable ground", "Solid"}));

    AddTileProperty& stamp = root.AddComponent<AddTileProperty>();
    stamp.m_SizeInTiles = {v.Int("stampWidth", 10, 1), v.Int("stampHeight", 5, 1)};
    stamp.m_CenterOffset = {0.0f, height * 0.5f};
    stamp.m_Properties = v.Flags("tileProperties", TileGrid::BLOCKS_WATER | TileGrid::NO_DECORATION,
                                 {{"BLOCKS_WATER", TileGrid::BLOCKS_WATER},
                                  {"DESTROYS_WATER", TileGrid::DESTROYS_WATER},
                                  {"NO_DECORATION", TileGrid::NO_DECORATION},
                                  {"BLOCKS_MOLE_THIEF", TileGrid::BLOCKS_MOLE_THIEF}});

    LullWyrm& w = root.AddComponent<LullWyrm>();
    w.m_Enemy = &enemy;
    w.m_GroundDetection = &ground;
    // The pointer is copied once, so a collider object given to the enemy after this line would
    // not reach m_Cols.
    w.m_Cols = enemy.m_MainColliderObject;
    w.m_WallLayer = v.Layers("wallLayer", engine::Layers::GetMask({"Default", "Diggable ground", "Solid", "Bombable wall"}));
    // From here each tuning field passes its own initialiser as the fallback, so those defaults
    // live in the header. The probe and mouth points below take theirs from the body size instead.
    w.m_WalkSpeed = v.Int("walkSpeed", w.m_WalkSpeed, 0);
    w.m_MaxDistanceStepped = v.Float("maxDistanceStepped", w.m_MaxDistanceStepped, 0.0f);
    w.m_InitialBubbleDelay = v.Int("initialBubbleDelay", w.m_InitialBubbleDelay, 1);
    w.m_BubbleDelayAfterStep = v.Int("bubbleDelayAfterStep", w.m_BubbleDelayAfterStep, 1);
    w.m_BubbleDelayAfterBubbles = v.Int("bubbleDelayAfterBubbles", w.m_BubbleDelayAfterBubbles, 1);
    w.m_PreferredBubbleDistance = v.Float("preferredBubbleDistance", w.m_PreferredBubbleDistance, 0.0f);
    // The probes stand clear of the floor under the drake.
    w.m_DetectWallHead = v.Vec2("detectWallHead", {width * 0.5f + 2.0f, 28.0f});
    // Width 80 puts the tail probe at (-42, 28), two units outside the body, mirroring the head
    // probe at (42, 28).
    w.m_DetectWallTail = v.Vec2("detectWallTail", {-width * 0.5f - 2.0f, 28.0f});
    w.m_BubbleSpawn = v.Vec2("bubbleSpawn", {width * 0.5f + 4.0f, height * 0.5f});
    w.m_SpoutingValue = LullWyrm::SpoutingValues(values);

    engine::Handle<LullWyrm> self(&w);
    // Wraps a handler so that it goes through the handle at call time: once the component is gone,
    // an event that still holds the callback does nothing. The handle and the handler are captured
    // by value because the events outlive this function's locals.
    auto with = [self](auto fn) {
        return [self, fn](auto&&... args) {
            if (LullWyrm* r = self.Get()) fn(*r, args...);
        };
    };
    enemy.m_InitEvent.Add(with([](LullWyrm& r, Level*) { r.Setup(); }));
    enemy.m_PhysicsUpdate.Add(with([](LullWyrm& r) { r.PhysicsUpdate(); }));
    enemy.m_TakeHitEvent.Add(with([](LullWyrm& r, Enemy::TakeHitData* d) { r.TakeHit(d); }));
    // The death data is dropped here, so OnDeath has to rely on what the component itself has
    // recorded.
    enemy.m_DieEvent.Add(with([](LullWyrm& r, Enemy::DeathData*) { r.OnDeath(); }));
    enemy.m_ElectrocuteEvent.Add(with([](LullWyrm& r) { r.Electrocute(); }));
    enemy.m_EndElectrocuteEvent.Add(with([](LullWyrm& r) { r.EndElectrocute(); }));
    enemy.m_HasFreezeEvent = true;
    enemy.m_FreezeEvent.Add(with([](LullWyrm& r) { r.OnFreeze(); }));
    enemy.m_EndFreezeEvent.Add(with([](LullWyrm& r) { r.OnEndfreeze(); }));
    // The pointer is dereferenced at once, so a Reset must already be on the root by this point.
    Reset& reset = *root.GetComponent<Reset>();
    reset.m_ResetEvent.Add(with([](LullWyrm& r) { r.OnReset(); }));
    reset.m_DeactivateEvent.Add(with([](LullWyrm& r) { r.Deactivate(); }));
    reset.m_ReactivateEvent.Add(with([](LullWyrm& r) { r.Reactivate(); }));
}
} // namespace

void LullWyrm::RegisterTemplate() { engine::Templates::Register(std::string(LullWyrm::kTemplate), BuildLullWyrm); }
