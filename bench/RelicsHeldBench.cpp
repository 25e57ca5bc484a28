// One fixed step of the relic objects the hero holds or sends out, in a built room:
// - a fishing rod with 6 pickups on its line, 3 trowels, a ghost cast and a dark magic hoop among
//   30 skeletons (two heroes: the rod's cast and the ghost's cast cannot share one). The heroes
//   cannot be hurt, so every run, with relics or without, steps the same two standing heroes among
//   the skeletons' attacks. The main case keeps all 30 standing in every measured step: they take
//   every hit and never die. A second case lets them die and reports what a kill adds to its step;
//   a killed skeleton is made again outside the timing, so that case too starts every step with 30. The game's shared pool is built, so the
//   hit puffs, sparks, trails, skulls and bones come from it as in a run;
// - a mobile gear drilling through the dirt hall and a bouncing coffer digging beside it.
// Whatever ends (a cast, a trowel, the hoop, the gear, a bounce) is made again outside the timing;
// a room whose dirt is dug away is built again, also outside the timing.
// The relics' own budget is what they add to the room's step: runs with relics also time the same
// room without them, just before, and report both figures and the difference.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/Projectile.hpp"
#include "enemies/ground/walkers/Skeleton.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "gear/GearInstall.hpp"
#include "gear/relics/held/CofferRelic.hpp"
#include "gear/relics/held/FishingRod.hpp"
#include "gear/relics/held/GhostCast.hpp"
#include "gear/relics/thrown/DarkMagicHoop.hpp"
#include "gear/relics/thrown/MobileGear.hpp"
#include "gear/relics/thrown/Trowel.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "items/pickups/Collectible.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/RoomBuild.hpp"
#include "stage/StageController.hpp"

namespace {

bool Alive(const engine::Handle<engine::SceneObject>& h)
{
    const engine::SceneObject* o = h.Get();
    return o && !o->IsDestroyed() && o->ActiveSelf();
}

// A built room with the input service and the heroes standing in it.
struct HeldRoom {
    std::unique_ptr<engine::World> world;
    Level* level = nullptr;
    std::vector<Player*> heroes;

    ~HeldRoom()
    {
        world.reset();
        AssetCatalogue::ClearInstance();
    }
    HeldRoom(const HeldRoom&) = delete;
    HeldRoom& operator=(const HeldRoom&) = delete;
    HeldRoom(const char* file, std::vector<engine::Vec2> at)
    {
        world = std::make_unique<engine::World>();
        engine::InputConfig config;
        config.listenToSdl = false;
        world->AddSystem<engine::InputSystem>(config);
        engine::Scene& scene = world->CreateScene("game");
        world->SetActiveScene(scene);
        Vazovi::RegisterTemplate();
        // The game's shared pool: a kill's puffs, skull and bones and the relics' sparks come from it.
        ObjectPool::RegisterTemplate();
        PlaceholderEffects::RegisterMissing();
        world->CreateObject("Temporary Asset Loader").AddComponent<TemporaryAssetLoader>();
        AssetCatalogue::ClearInstance();
        std::make_shared<AssetCatalogue>()->Initialise();
        RoomBuildOptions options;
        options.file = engine::Paths::DataPath() / "levels" / "test_rooms" / file;
        level = BuildRoom(scene, options);
        for (int i = 0; i < 8; ++i) world->RunFrame(0.02);
        StageController* stage = StageController::Instance();
        if (stage && level) {
            stage->m_CurrentLevel = level;
            stage->levels = {level};
        }
        Player::RegisterTemplate();
        GearInstall::RegisterTemplates();
        GearInstall::InstallLinks();
        PlayerInput* service = engine::Templates::Instantiate(PlayerInput::kTemplateName).GetComponent<PlayerInput>();
        service->m_InGame = true;
        for (engine::Vec2 p : at) {
            Player* hero = engine::Templates::Instantiate(Player::kTemplateName, {p.x, p.y, 0.0f}).GetComponent<Player>();
            hero->m_WillPlayDropLandAnim = false;
            heroes.push_back(hero);
        }
        service->SetPlayerRef(heroes.front());
        if (stage) stage->m_Player = heroes.back();
        // The game camera: what is on screen steps as in the game (culling, off-screen ends).
        CameraController::RegisterTemplate();
        if (engine::Templates::TryInstantiate(CameraController::kTemplateName)) {
            if (CameraController* camera = CameraController::Instance()) camera->ResetCamera();
        }
        for (int i = 0; i < 10; ++i) world->RunFrame(0.02);
    }
};

// Processor time rather than the wall clock: the split below compares two stretches of the run,
// and a shared machine's load would tell them apart more than the relics do.
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// relic_room.xml with two heroes, 30 skeletons and the fishing rod relic in the slot; the argument
// picks the relics out (1 the rod, 2 the ghost, 4 the trowels, 8 the hoop; 0 none) and 16 makes the
// skeletons durable.
constexpr int64_t kDurable = 16;
constexpr int64_t kAllRelics = 15;
struct RelicsPen {
    // relic_room.xml: floor top at y = -112; the pen walls stand at x 112..128 and 160..176.
    HeldRoom room{"relic_room.xml", {{40.0f, -110.0f}, {72.0f, -110.0f}}};
    Player& angler = *room.heroes[0];
    Player& caster = *room.heroes[1];
    const int64_t relics;
    std::vector<engine::Handle<engine::SceneObject>> enemies = std::vector<engine::Handle<engine::SceneObject>>(30);
    double stoodUp = -30.0;   // the first 30 are no kills
    FishingRod* rod = nullptr;
    RelicCollectible* rodRelic = nullptr;
    std::vector<engine::Handle<engine::SceneObject>> trowels = std::vector<engine::Handle<engine::SceneObject>>(3);
    engine::Handle<engine::SceneObject> hoop;
    std::vector<engine::Handle<engine::SceneObject>> catches;
    double casts = 0.0;
    // Enemy hits the trowels and the hoop land (their damage sources' enemy events).
    std::shared_ptr<double> trowelHits = std::make_shared<double>(0.0);
    std::shared_ptr<double> hoopHits = std::make_shared<double>(0.0);
    const bool wasImmortal = Player::CHEAT_INMORTALMODE;

    ~RelicsPen() { Player::CHEAT_INMORTALMODE = wasImmortal; }
    RelicsPen(const RelicsPen&) = delete;
    RelicsPen& operator=(const RelicsPen&) = delete;
    explicit RelicsPen(int64_t which) : relics(which)
    {
        // Unhurt heroes: a hurt or killed hero would step differently from run to run, and which
        // one is hit depends on where the relics have thrown the skeletons, so the figures would
        // partly measure the heroes' fate rather than the relics.
        Player::CHEAT_INMORTALMODE = true;
        Skeleton::RegisterTemplate();
        Collectible::RegisterTemplates();
        Projectile::RegisterTemplates();   // the skeletons' skulls
        ObjectPool::GetSharedInstance();
        StandUp();
        // The heroes hold the fishing rod relic: a rod without a relic in the slot is put away at once.
        engine::SceneObject& inventoryObject = room.world->ActiveScene().CreateObject("Inventory Player 1");
        inventoryObject.SetActive(false);
        Inventory& inventory = inventoryObject.AddComponent<Inventory>();
        inventory.SetCatalogue(ItemTable::LoadShipped());
        inventoryObject.SetActive(true);
        RelicCollectible& relic = room.world->ActiveScene().CreateObject("FISHING_ROD").AddComponent<RelicCollectible>();
        relic.SetItem(inventory.GetItemByID("FISHING_ROD"), -1);
        relic.SetMagicPoints(5);
        inventory.PickupRelicCollectible(relic, false, false);
        rodRelic = &relic;
        rod = &FishingRod::Ensure(angler);
        Refill();
        for (int i = 0; i < 5; ++i) room.world->RunFrame(0.02);
    }

    void StandUp()
    {
        bool killed = false;
        for (size_t i = 0; i < enemies.size(); ++i) {
            if (Alive(enemies[i])) continue;
            ++stoodUp;
            killed = true;
            if (engine::SceneObject* gone = enemies[i].Get(); gone && !gone->IsDestroyed()) engine::Destroy(gone);
            const float n = static_cast<float>(i);
            const engine::Vec3 at{16.0f + 7.5f * n, -100.0f, 0.0f};
            engine::SceneObject& enemy = engine::Templates::Instantiate(Skeleton::kTemplate, at);
            if (Enemy* e = enemy.GetComponent<Enemy>()) {
                e->Init(room.level, false);
                // Durable skeletons take every hit and never die: the step then holds the relics'
                // own work among a standing crowd, without the deaths and stand-ups they cause.
                if (relics & kDurable) e->m_Health = 1.0e6f;
            }
            enemies[i] = engine::MakeHandle(&enemy);
        }
        // A kill leaves its skull lying in the pen as a throwable; the thousands of kills of a run
        // here would pile them up far beyond any room's, so they go back to the pool with the stand-up.
        if (ObjectPool* pool = killed ? ObjectPool::Instance() : nullptr) pool->ReturnParticlesToPoolByName({"skeleton head"});
    }

    // Whatever has ended is made again (outside the timing).
    void Refill()
    {
        StandUp();
        if ((relics & 1) && (!rod->IsOut() || rod->Hooked().size() < 6)) {
            if (rod->IsOut()) rod->DestroyFishingRodAndObjectsImmediate();
            // Catches thrown to the hero by an ended cast go, so they do not pile up.
            for (auto& g : catches) {
                if (engine::SceneObject* o = g.Get(); o && !o->IsDestroyed()) engine::Destroy(o);
            }
            catches.clear();
            ++casts;
            // Cast as the hero casts it (his relic state and fishing animation keep the line out).
            rodRelic->SetMagicPoints(5);
            if (angler.UseRelic() && rod->IsOut()) {
                rod->SetLineLength(60.0f);
                rod->SetState(FishingRod::STATE::OFFSCREEN);
                rod->m_CatchTimer = 1 << 20;   // no bite: the line stays out
                for (int slot = 0; slot < 6; ++slot) {
                    engine::SceneObject& gem = engine::Templates::Instantiate("gem 1", angler.GetObject().Position());
                    catches.push_back(engine::MakeHandle(&gem));
                    const Collectible* c = gem.GetComponent<Collectible>();
                    rod->HookObject(gem, false, false, slot, c ? c->Sprite() : gem.GetComponent<engine::SpriteRenderer>());
                }
            }
        }
        GhostCast& ghost = GhostCast::Of(caster);
        if ((relics & 2) && !ghost.IsCast()) ghost.StartGhostCast();
        for (auto& t : trowels) {
            if ((relics & 4) && !Alive(t)) {
                if (Trowel* trowel = Trowel::SpawnFromPlayer(caster, true)) {
                    t = engine::MakeHandle(&trowel->GetObject());
                    CountHits(trowel->GetObject(), trowelHits);
                }
            }
        }
        if ((relics & 8) && !Alive(hoop)) {
            if (engine::SceneObject* h = DarkMagicHoop::Create(caster)) {
                hoop = engine::MakeHandle(h);
                CountHits(*h, hoopHits);
            }
        }
    }

    static void CountHits(engine::SceneObject& relic, const std::shared_ptr<double>& hits)
    {
        if (DoDamage* source = relic.GetComponentInChildren<DoDamage>(true)) source->m_EnemyEvent.Add([hits](Enemy* enemy) { *hits += enemy ? 1.0 : 0.0; });
    }

    // Heroes hurt, invincible after a hurt or dead at the start of a step: none when they cannot be hurt.
    double HeroesStruck() const
    {
        double struck = 0.0;
        for (const Player* hero : room.heroes) struck += hero->IsHurt() || hero->IsInvincible() || hero->GetCurrentAnimation() == "death" ? 1.0 : 0.0;
        return struck;
    }
    // Health the skeletons have lost to hits (durable skeletons only: they start at a million).
    double SkeletonDamage() const
    {
        double lost = 0.0;
        for (const auto& h : enemies) {
            const engine::SceneObject* o = h.Get();
            const Enemy* e = o && !o->IsDestroyed() ? o->GetComponent<Enemy>() : nullptr;
            if (e) lost += 1.0e6 - static_cast<double>(e->m_Health);
        }
        return lost;
    }

    double RelicObjectsOut() const
    {
        double live = static_cast<double>(rod->Hooked().size()) + (GhostCast::Of(caster).IsCast() ? 1.0 : 0.0) + (Alive(hoop) ? 1.0 : 0.0);
        for (const auto& t : trowels) live += Alive(t) ? 1.0 : 0.0;
        return live;
    }
    double EnemiesStanding() const
    {
        double standing = 0.0;
        for (const auto& e : enemies) standing += Alive(e) ? 1.0 : 0.0;
        return standing;
    }
    // One timed world step, in seconds of this thread's processor time.
    double TimedStep()
    {
        engine::Time::SetTimeScale(1.0);
        const double t0 = ThreadCpuSeconds();
        room.world->RunFrame(0.02);
        return ThreadCpuSeconds() - t0;
    }
};

// Out of line, so an instruction count can take the measured steps alone, without the room's set-up,
// the refills between steps or the room-only steps run before them.
[[gnu::noinline]] void StepRelicsPen(RelicsPen& pen) { pen.room.world->RunFrame(0.02); }

// Steps of the room without relics that give its own cost, measured in the same run just before,
// once the skeletons have settled (a new room's first steps cost more than its steady state).
constexpr int kRoomSettleSteps = 300;
constexpr int kRoomOnlySteps = 600;

// One timed step after another of a pen with the given relics; with dying skeletons the steps in
// which a kill happens are also timed apart, so a kill's own cost shows.
void RunRelicsPen(benchmark::State& state, int64_t relics)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    const bool durable = (relics & kDurable) != 0;
    // The room's own step (heroes and skeletons, no relics), so the relics' added cost shows.
    double roomOnlySeconds = 0.0;
    if ((relics & kAllRelics) != 0) {
        RelicsPen bare(relics & kDurable);
        for (int i = 0; i < kRoomSettleSteps; ++i) bare.TimedStep();
        for (int i = 0; i < kRoomOnlySteps; ++i) {
            bare.Refill();
            roomOnlySeconds += bare.TimedStep();
        }
        roomOnlySeconds /= kRoomOnlySteps;
    }
    RelicsPen pen(relics);
    double live = 0.0;
    double standing = 0.0;
    double struck = 0.0;
    double stepSeconds = 0.0;
    double killStepSeconds = 0.0;
    double killSteps = 0.0;
    const uint64_t firstStep = engine::Time::FixedStepCount();
    // Hits and damage of the set-up steps are not the measured steps'.
    *pen.trowelHits = 0.0;
    *pen.hoopHits = 0.0;
    const double damageBefore = durable ? pen.SkeletonDamage() : 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        pen.Refill();
        live += pen.RelicObjectsOut();
        standing += pen.EnemiesStanding();
        struck += pen.HeroesStruck();
        engine::Time::SetTimeScale(1.0);
        state.ResumeTiming();
        const double t0 = ThreadCpuSeconds();
        StepRelicsPen(pen);
        const double step = ThreadCpuSeconds() - t0;
        stepSeconds += step;
        if (!durable) {
            state.PauseTiming();
            if (pen.EnemiesStanding() < static_cast<double>(pen.enemies.size())) {
                killStepSeconds += step;
                killSteps += 1.0;
            }
            state.ResumeTiming();
        }
    }
    // Relic objects out per step (11 when everything is out: 6 catches, the ghost, the hoop, 3 trowels).
    state.counters["objects"] = benchmark::Counter(live, benchmark::Counter::kAvgIterations);
    // Skeletons standing at the start of each step (those killed stand up again outside the timing).
    state.counters["enemies"] = benchmark::Counter(standing, benchmark::Counter::kAvgIterations);
    // Heroes struck (hurt, invincible from a hurt, or dead) per step: 0, the heroes cannot be hurt.
    state.counters["struck"] = benchmark::Counter(struck, benchmark::Counter::kAvgIterations);
    // Enemy hits of the trowels and the hoop over the whole run (300 steps in the fixed-length case),
    // and the skeletons' health lost to all the relics' hits: the relics are doing their work.
    state.counters["trowel_hits"] = *pen.trowelHits;
    state.counters["hoop_hits"] = *pen.hoopHits;
    if (durable) state.counters["damage"] = pen.SkeletonDamage() - damageBefore;
    state.counters["casts"] = benchmark::Counter(pen.casts, benchmark::Counter::kAvgIterations);
    // Skeletons killed (and made again) per step.
    state.counters["kills"] = benchmark::Counter(pen.stoodUp, benchmark::Counter::kAvgIterations);
    // Fixed steps per timed frame: 1 (a kill's freeze would stop time; it is lifted outside the timing).
    state.counters["steps"] = benchmark::Counter(static_cast<double>(engine::Time::FixedStepCount() - firstStep), benchmark::Counter::kAvgIterations);
    // Objects at the scene's root at the end: pieces thrown off (skulls, broken trowels) must not pile up.
    state.counters["roots"] = static_cast<double>(pen.room.world->ActiveScene().RootObjects().size());
    if (state.iterations() == 0) return;
    // Microseconds of processor time per step.
    const double stepMicros = 1e6 * stepSeconds / static_cast<double>(state.iterations());
    if ((relics & kAllRelics) != 0) {
        // The whole step, the room's own step without relics, and what the relics add: the figure
        // the relics' budget is about.
        state.counters["step_us"] = stepMicros;
        state.counters["room_us"] = 1e6 * roomOnlySeconds;
        state.counters["relics_us"] = stepMicros - 1e6 * roomOnlySeconds;
    }
    const double quietSteps = static_cast<double>(state.iterations()) - killSteps;
    if (killSteps > 0.0 && quietSteps > 0.0) {
        // A step with a kill against one without: what dying (effects, drops, leaving the scene and
        // the stage's list) adds to the step it happens in.
        const double killMicros = 1e6 * killStepSeconds / killSteps;
        const double quietMicros = 1e6 * (stepSeconds - killStepSeconds) / quietSteps;
        state.counters["kill_step_us"] = killMicros;
        state.counters["quiet_step_us"] = quietMicros;
        state.counters["death_us"] = killMicros - quietMicros;
    }
}

// The relics' budget: all 30 skeletons stand in every measured step and take every hit. The argument
// picks the relics (1 the rod, 2 the ghost, 4 the trowels, 8 the hoop): 0 is the same room, heroes and
// skeletons without them, 15 all of them. Each run with relics first steps the room without them, and
// reports the whole step, the room's own step and the difference.
void BM_RelicsRodGhostTrowelsHoopStep(benchmark::State& state) { RunRelicsPen(state, state.range(0) | kDurable); }
BENCHMARK(BM_RelicsRodGhostTrowelsHoopStep)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(15)->Unit(benchmark::kMicrosecond);
// The same 300 steps every run, for counting instructions (wall time on a shared machine is too
// noisy). What a relic adds is its count less the count without relics (0); callgrind still counts
// calls made outside the toggle, so take the instruction totals, not the call counts:
//   valgrind --tool=callgrind --toggle-collect='*StepRelicsPen*'
//     bench_relics --benchmark_filter='BM_RelicsRodGhostTrowelsHoopStep/(0|15)/iterations:300'
BENCHMARK(BM_RelicsRodGhostTrowelsHoopStep)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(15)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The same relics among skeletons that die: about one kill in five steps. Besides the step it reports
// the step with a kill, the step without and their difference (death_us).
void BM_RelicsRodGhostTrowelsHoopKillsStep(benchmark::State& state) { RunRelicsPen(state, kAllRelics); }
BENCHMARK(BM_RelicsRodGhostTrowelsHoopKillsStep)->Unit(benchmark::kMicrosecond);

// The dirt hall (dirt_hall.xml): 10 by 6 tiles of dirt under two rows of air.
struct DrillingRound {
    std::unique_ptr<HeldRoom> room;
    engine::Handle<engine::SceneObject> gear;
    engine::Handle<engine::SceneObject> hazard;
    int steps = 0;
};

void StartDrillingRound(DrillingRound& round)
{
    round.room.reset();
    round.room = std::make_unique<HeldRoom>("dirt_hall.xml", std::vector<engine::Vec2>{{40.0f, -46.0f}, {150.0f, -46.0f}});
    round.steps = 0;
    Player& striker = *round.room->heroes[0];
    engine::SceneObject& gear = engine::Templates::Instantiate(MobileGear::kTemplateName, {72.0f, -47.5f, 0.0f});
    gear.GetComponent<MobileGear>()->Init(true, &striker);
    round.gear = engine::MakeHandle(&gear);
    round.room->heroes[1]->SpawnCoffer();
    engine::SceneObject& hazard = round.room->world->ActiveScene().CreateObject("bench hazard");
    hazard.SetPosition(engine::Vec3{100.0f, -40.0f, 0.0f});
    round.hazard = engine::MakeHandle(&hazard);
    for (int i = 0; i < 3; ++i) round.room->world->RunFrame(0.02);
    gear.GetComponent<MobileGear>()->OnHit(&striker, false, false);
}

void BM_RelicsMobileGearAndCofferDiggingStep(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    DrillingRound round;
    StartDrillingRound(round);
    double drilling = 0.0;
    double bouncing = 0.0;
    uint64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The gear reaches the bottom within about 80 steps; a fresh room keeps it in dirt.
        if (!Alive(round.gear) || ++round.steps > 60) StartDrillingRound(round);
        Player& rider = *round.room->heroes[1];
        engine::SceneObject* cofferObject = rider.m_Coffer.Get();
        if (!cofferObject || cofferObject->IsDestroyed()) {
            if (!rider.IsState(Player::INSIDE_COFFER)) rider.SpawnCoffer();
        } else if (CofferRelic* coffer = cofferObject->GetComponent<CofferRelic>(); coffer && !coffer->IsBouncing()) {
            coffer->StartBounce(round.hazard.Get(), false);
        }
        const MobileGear* gear = round.gear.Get() ? round.gear.Get()->GetComponent<MobileGear>() : nullptr;
        drilling += gear && gear->MovingDown() ? 1.0 : 0.0;
        const CofferRelic* coffer = rider.m_Coffer.Get() ? rider.m_Coffer.Get()->GetComponent<CofferRelic>() : nullptr;
        bouncing += coffer && coffer->IsBouncing() ? 1.0 : 0.0;
        engine::Time::SetTimeScale(1.0);
        state.ResumeTiming();
        const uint64_t before = engine::Time::FixedStepCount();
        round.room->world->RunFrame(0.02);
        steps += engine::Time::FixedStepCount() - before;
    }
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
    // Share of the timed steps with the gear drilling down and the coffer bouncing.
    state.counters["drilling"] = benchmark::Counter(drilling, benchmark::Counter::kAvgIterations);
    state.counters["bouncing"] = benchmark::Counter(bouncing, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RelicsMobileGearAndCofferDiggingStep)->Unit(benchmark::kMicrosecond);

} // namespace
