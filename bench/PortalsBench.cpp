// One fixed step of a magic landfill room with two portal pairs: 60 teleportables track their
// motion, 20 of them stand in teleporter triggers, masks switch on and off, and one behind queue
// is processed (budget: bench/budgets.json).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/PortalBehind.hpp"
#include "stage/portals/PortalEnd.hpp"
#include "stage/portals/PortalMasker.hpp"
#include "stage/portals/PortalsInstall.hpp"
#include "stage/portals/Teleportable.hpp"
#include "stage/portals/Teleporter.hpp"

namespace {

// Builds a small level with four floor portals, joins them into two pairs and surrounds them with
// movers, then times whole world frames together with the mask and queue calls made before them.
// End places a single portal end; PortalStep joins and builds the portals, then takes their
// teleporters to position movers and toggle masks. Templates and the level context have to be set
// up before the first end is made.
constexpr int kTeleportables = 60;
constexpr int kInTrigger = 20;

PortalEnd& End(Level& level, int x, int y, int rotation)
{
    engine::SceneObject* object = engine::Templates::TryInstantiate(std::string(PortalEnd::kTemplateName), {}, &level.GetObject());
    // Centre of the tile, with rows going down: x = 2, y = 8 gives (40, -136). Place and rotation
    // are set before Init runs.
    object->SetLocalPosition(engine::Vec3{16.0f * x + 8.0f, -16.0f * y - 8.0f, 0.0f});
    object->SetLocalRotation(static_cast<float>(rotation));
    PortalEnd& end = *object->GetComponent<PortalEnd>();
    end.Init(level);
    return end;
}

void PortalStep(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    DefaultLevelContext context;
    Level::SetContext(&context);
    StageController::Theme = ThemeId::MAGIC_LANDFILL;
    PortalsInstall::RegisterTemplates();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& level = world.CreateObject("Level portals(0)").AddComponent<Level>();
    level.CreateGrid(40, 16);
    stage.levels.push_back(&level);
    stage.m_CurrentLevel = &level;
    // Two pairs of floor portals.
    PortalEnd* firsts[4];
    for (int i = 0; i < 4; ++i) {
        // Entrances land in columns 2, 11, 20 and 29, each with its second end four columns to the
        // right.
        firsts[i] = &End(level, 2 + 9 * i, 8, 0);
        End(level, 6 + 9 * i, 8, 0);
    }
    firsts[0]->ConnectToOtherPortal(firsts[1]->GetObject());
    firsts[2]->ConnectToOtherPortal(firsts[3]->GetObject());
    level.BuildPortals();
    std::vector<Teleporter*> teleporters;
    // Read after the ends are joined and BuildPortals has run, not while they are being placed.
    for (PortalEnd* e : firsts) teleporters.push_back(e->DATA.teleporter);

    std::vector<Teleportable*> movers;
    for (int i = 0; i < kTeleportables; ++i) {
        engine::SceneObject& object = world.CreateObject("mover " + std::to_string(i));
        const bool inTrigger = i < kInTrigger;
        // The first 20 movers are shared out five to a teleporter. Mover 17 goes to teleporter 1
        // at x offset -8 + 17 % 16 = -7.
        const engine::Vec3 tp = teleporters[static_cast<size_t>(i % 4)]->GetObject().Position();
        // Standing still in a trigger (no pass), or falling about elsewhere in the room.
        object.SetPosition(inTrigger ? engine::Vec3{tp.x - 8.0f + static_cast<float>(i % 16), tp.y + 6.0f, 0.0f}
                                     : engine::Vec3{20.0f + 9.0f * static_cast<float>(i), -20.0f, 0.0f});
        engine::Rigidbody& body = object.AddComponent<engine::Rigidbody>();
        // Without gravity the movers placed in triggers do not fall out of them during the run.
        body.SetGravityScale(0.0f);
        object.AddComponent<engine::BoxCollider>().SetSize({6.0f, 6.0f});
        engine::SpriteRenderer& sprite = object.AddComponent<engine::SpriteRenderer>();
        Teleportable& t = object.AddComponent<Teleportable>();
        t.body = &body;
        t.mainMaskedSprite = &sprite;
        t.isDynamicallyMasked = true;
        t.hasDynamicMask = i % 3 == 0;
        t.renderersToChangeBehindPortal.emplace_back(&sprite, "Background", 2);
        movers.push_back(&t);
    }
    env.RunFrame(0.02);
    PortalBehind* behind =
        firsts[0]->GetObject().FindChild(PortalEnd::kBehindEntranceName)->GetComponent<PortalBehind>();
    int steps = 0;
    for (auto _ : state) {
        ++steps;
        // Masks go on at one portal and off at another, as during passes.
        for (int i = 0; i < 8; ++i) {
            // A window of eight movers slides on by one per step. At step 1 it covers movers 1 to
            // 8: mover 2 is switched on at teleporter 1 and mover 3 off at teleporter 2.
            Teleportable& t = *movers[static_cast<size_t>((steps + i) % kTeleportables)];
            teleporters[static_cast<size_t>(i % 4)]->m_PortalMasker->ToggleMask(t, (steps + i) % 2 == 0);
        }
        // Movers 20 to 23, the first four outside the triggers, are queued before the frame runs,
        // with the flag alternating from true.
        for (int i = 0; i < 4; ++i) behind->Queue(*movers[static_cast<size_t>(kInTrigger + i)]->GetObject().GetComponent<engine::Collider>(), i % 2 == 0);
        ++stage.m_Timer;
        env.RunFrame(0.02);
    }
    // The context is a local declared after env, so it is destroyed before the world; clearing the
    // pointer first keeps the level's teardown from reaching a dead object.
    Level::SetContext(nullptr);
}
BENCHMARK(PortalStep)->Unit(benchmark::kMicrosecond);

}   // namespace
