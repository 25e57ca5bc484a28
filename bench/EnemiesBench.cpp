// A busy first-theme view: 50 enemies of the theme and 150 ambient spores, one fixed step.
#include <benchmark/benchmark.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "BenchStage.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "enemies/air/smelt/CursedLanternSign.hpp"
#include "enemies/air/smelt/SineDagger.hpp"
#include "enemies/air/smelt/TeleportingWizard.hpp"
#include "enemies/air/smelt/TeleportingWizardFireBall.hpp"
#include "enemies/air/smelt/TeleportingWizardManager.hpp"
#include "enemies/hive/QueenBee.hpp"
#include "enemies/hive/QueenBeeManager.hpp"
#include "enemies/air/FlyingRat.hpp"
#include "enemies/air/Pecklet.hpp"
#include "enemies/air/FuzzFly.hpp"
#include "enemies/air/books/MagicBookPage.hpp"
#include "enemies/air/spores/Spore.hpp"
#include "enemies/air/books/MagicBookCircle.hpp"
#include "enemies/air/books/MagicBookSnaptrap.hpp"
#include "terrain/TileGrid.hpp"
#include "enemies/air/cannon/RidurCannon.hpp"
#include "enemies/air/cauldron/MagicCauldron.hpp"
#include "enemies/air/cauldron/MagicCauldronManager.hpp"
#include "enemies/air/crossbows/Crossbow.hpp"
#include "enemies/air/crossbows/CrossbowManager.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/Player.hpp"
#include "enemies/air/spores/SporeEnemy.hpp"
#include "enemies/air/spores/SporeEnemyGenerator.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/SpitProjectile.hpp"
#include "enemies/hive/BugSpitter.hpp"
#include "enemies/hive/BugSpitterManager.hpp"
#include "enemies/hive/BugSwarm.hpp"
#include "enemies/hive/SwarmEnemy.hpp"
#include "enemies/ground/guards/BrassGuard.hpp"
#include "enemies/ground/guards/EliteGuard.hpp"
#include "enemies/ground/walkers/MushroomSpitter.hpp"
#include "enemies/ground/walkers/ShroomGoon.hpp"
#include "enemies/ground/walkers/Skeleton.hpp"
#include "enemies/ground/walkers/SpitterBullet.hpp"
#include "enemies/ground/droids/SmallRidur.hpp"
#include "enemies/ground/droids/SploDroid.hpp"
#include "enemies/ground/droids/SploDroidExplosion.hpp"
#include "enemies/ground/droids/Torpeeto.hpp"
#include "enemies/ground/droids/RidurSoldier.hpp"
#include "enemies/ground/worms/LullWyrm.hpp"
#include "enemies/ground/walkers/DungBeetle.hpp"
#include "enemies/ground/water/GiantCrab.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/RoomBuild.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {
// Everything before the loop is untimed set-up: the stage, the templates, then the enemies, which
// can only be instantiated once their templates are registered. The loop body is a single
// StepFixed(1), so the reported time is the cost of one step of the whole view.
void BM_StepFiftyEnemiesAndSpores(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    auto [stage, camera, level] = MakeBenchStage(world, {160.0f, -160.0f, -10.0f}, 20, 20);
    SporeEnemy::RegisterTemplate();
    FlyingRat::RegisterTemplate();
    FuzzFly::RegisterTemplate();
    ShroomGoon::RegisterTemplate();
    Skeleton::RegisterTemplate();
    MushroomSpitter::RegisterTemplate();

    // 20 spore enemies, then 6 each of rats, flies, goons, skeletons and spitters.
    for (int i = 0; i < 20; ++i) {
        // Steps 6 units right for each enemy and cycles through seven heights. The x runs from 10
        // to 124 and the y from -200 to -140; i = 9 gives (64, -180).
        const engine::Vec3 at{10.0f + 6.0f * static_cast<float>(i), -200.0f + static_cast<float>(i % 7) * 10.0f, 0.0f};
        engine::SceneObject& object = engine::Templates::Instantiate(SporeEnemyGenerator::kSporeEnemyTemplate, at);
        SporeEnemy& spore = *object.GetComponent<SporeEnemy>();
        spore.m_Lifetime = INT_MAX;   // stay for every iteration
        // The sign of the velocity and the direction flag below must agree. Odd i gets +3 and
        // going right, even i gets -3 and going left, so ten drift each way.
        spore.SidewayVelocity = (i % 2) ? 3.0f : -3.0f;
        spore.m_GoingRight = i % 2 == 1;
        object.GetComponent<Enemy>()->Init(&level, false);
    }
    const std::string_view kinds[] = {FlyingRat::kTemplate, FuzzFly::kTemplate, ShroomGoon::kTemplate,
                                      Skeleton::kTemplate, MushroomSpitter::kTemplate};
    // Taking i % 5 deals the five kinds out in turn, six of each, spaced 10 units apart from x =
    // 20 to x = 310.
    for (int i = 0; i < 30; ++i) {
        const engine::Vec3 at{20.0f + 10.0f * static_cast<float>(i), -240.0f, 0.0f};
        engine::SceneObject& object = engine::Templates::Instantiate(kinds[i % 5], at);
        object.GetComponent<Enemy>()->Init(&level, false);
    }
    // The ambient spores are put together by hand as children of the level's object, not from a
    // template. The sprite renderer goes on before the Spore component.
    for (int i = 0; i < 150; ++i) {
        engine::SceneObject& object = level.GetObject().CreateChild("spore");
        object.AddComponent<engine::SpriteRenderer>();
        Spore& spore = object.AddComponent<Spore>();
        spore.GeneratePosition(&level);
        // Written after GeneratePosition, so this height stands whatever was generated. Heights
        // run from -100 down to -199 for the first hundred spores, and the last fifty repeat -100
        // to -149.
        spore.m_HomePosition.y = -100.0f - static_cast<float>(i % 100);   // all in view
    }
    // Two steps outside the loop take the work objects do on their first steps out of the
    // measurement.
    env.StepFixed(2);
    for (auto _ : state) env.StepFixed(1);
    // 20 spore enemies + 30 others + 150 spores = 200 objects a step, so the items rate reads as
    // object updates per second.
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_StepFiftyEnemiesAndSpores)->Unit(benchmark::kMicrosecond);

// A magic landfill view: 30 hovering books, two circles turning four books each and 40 torn
// pages falling, one fixed step.
void BM_StepThirtyBooksTwoCirclesAndFortyPages(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    auto [stage, camera, level] = MakeBenchStage(world, {160.0f, -160.0f, -10.0f}, 20, 20);
    // The next line dereferences FrontGrid, so a grid has to exist by then; one is created only if
    // the stage came without it.
    if (!level.FrontGrid()) level.CreateGrid(20, 20);
    level.FrontGrid()->m_FirstActivationIsComplete = true;
    MagicBookSnaptrap::RegisterTemplates();
    MagicBookCircle::RegisterTemplate();
    MagicBookPage::RegisterTemplates();
    // Takes editor tiles and turns them into world units at 16 a tile, with y growing downwards:
    // tile (6, 12) lands at (96, -192). The same tile is then handed to the object's importer with
    // the level, so position and init data cannot disagree. The template must carry an
    // ObjectImporter, as the pointer is used unchecked.
    auto place = [&](std::string_view name, int xT, int yT) -> engine::SceneObject& {
        engine::SceneObject& object =
            engine::Templates::Instantiate(name, engine::Vec3{16.0f * xT, -16.0f * yT, 0.0f}, &level.GetObject());
        ObjectImporter::INIT_DATA data;
        data.level = &level;
        data.xEditorTile = xT;
        data.yEditorTile = yT;
        object.GetComponent<ObjectImporter>()->ApplyInitData(data);
        return object;
    };
    // Three rows of ten books, with one empty column between neighbours. i = 13 gives tile (6, 2),
    // since % and * bind left to right: 13 % 10 * 2 = 6.
    for (int i = 0; i < 30; ++i) place("MagicBook", i % 10 * 2, 1 + i / 10);
    for (const Int2 centre : {Int2{6, 12}, Int2{14, 12}}) {
        // Each spoke is six tiles from the centre. Around (6, 12) the books stand at (6, 6), (12,
        // 12), (6, 18) and (0, 12). No list of books is passed to the circle: only the level and
        // the tile positions relate them.
        for (const Int2 spoke : {Int2{0, -6}, Int2{6, 0}, Int2{0, 6}, Int2{-6, 0}}) {
            place("MagicBook", centre.x + spoke.x, centre.y + spoke.y);
        }
        place("MagicBookCircle", centre.x, centre.y);
    }
    // Keeps the same forty pages at hand, so that they can be thrown up again during the run
    // without creating new objects.
    std::vector<MagicBookPage*> pages;
    for (int i = 0; i < 40; ++i) {
        engine::SceneObject& object = engine::Templates::Instantiate(MagicBookPage::kBookPage, {});
        pages.push_back(object.GetComponent<MagicBookPage>());
    }
    // Puts every page back in a row at y = -120, from x = 20 to x = 293, and rips it again; the
    // first argument of Rip alternates between neighbours. It is used for the first launch and for
    // each later relaunch.
    auto rip = [&] {
        for (size_t i = 0; i < pages.size(); ++i) {
            pages[i]->GetObject().SetPosition(engine::Vec3{20.0f + 7.0f * static_cast<float>(i), -120.0f, 0.0f});
            pages[i]->Rip(i % 2 == 0, false, 1.0f);
        }
    };
    rip();
    env.StepFixed(3);
    int n = 0;
    for (auto _ : state) {
        // Pages fall out of the air after a while, which would make later steps cheaper than early
        // ones. The relaunch happens on iterations 50, 100 and so on, inside the timing, so its
        // cost is spread over fifty steps.
        if (++n % 50 == 0) rip();   // keep them in the air
        env.StepFixed(1);
    }
    // 30 loose books + 8 books on the circles + 2 circles + 40 pages = 80.
    state.SetItemsProcessed(state.iterations() * 80);
}
BENCHMARK(BM_StepThirtyBooksTwoCirclesAndFortyPages)->Unit(benchmark::kMicrosecond);
} // namespace

// ---------------------------------------------------------------- drills, blasts, droids, torpeetoes

namespace {
// At 16 units a tile the room is 512 wide and 640 high; the drill, blast and camera positions
// further down are chosen to fit inside that.
constexpr int kDrillRoomWidth = 32;   // editor tiles
constexpr int kDrillRoomHeight = 40;

// Walls around, dirt everywhere inside.
std::filesystem::path DrillRoomFile()
{
    // A function-local static runs its initialiser once, so the file is written on the first call
    // in the process and every later room reads the same one.
    static const std::filesystem::path path = [] {
        std::string cells;
        for (int y = 0; y < kDrillRoomHeight; ++y) {
            for (int x = 0; x < kDrillRoomWidth; ++x) {
                const bool wall = y == 0 || y == kDrillRoomHeight - 1 || x == 0 || x == kDrillRoomWidth - 1;
                cells += wall ? "Tile_16," : "Tile_dig,";
            }
        }
        // The loop puts a comma after each of the 32 x 40 = 1280 cells, listed row by row from the
        // top; this removes the one after the last.
        cells.pop_back();
        const std::filesystem::path p = std::filesystem::temp_directory_path() / "bench_drill_room.xml";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anyone is given the path.
        std::ofstream(p) << "<level w=\"" << kDrillRoomWidth << "\" h=\"" << kDrillRoomHeight << "\"><t>" << cells << "</t></level>";
        return p;
    }();
    return path;
}

// The dirt room with the shared pool holding the blast's pieces.
struct DrillRoom {
    // Owned through a pointer so that the destructor can end the world at a chosen moment, ahead
    // of the shared state it clears afterwards.
    std::unique_ptr<engine::World> world;
    // Borrowed from BuildRoom and null until that has returned; the destructor does not delete it.
    Level* level = nullptr;

    // Builds the room in dependency order: an active scene, the templates, the asset loader and
    // catalogue, the pools, and last the level from its file. The catalogue and the pool are
    // reached through static accessors, which is why only one room should be alive at a time.
    DrillRoom()
    {
        world = std::make_unique<engine::World>();
        engine::Scene& scene = world->CreateScene("bench");
        world->SetActiveScene(scene);
        Vazovi::RegisterTemplate();
        ObjectPool::RegisterTemplate();
        SmallRidur::RegisterTemplates();
        SploDroidExplosion::RegisterTemplates();
        RidurCannon::RegisterTemplates();
        world->CreateObject("Temporary Asset Loader").AddComponent<TemporaryAssetLoader>();
        // Drops a catalogue left by an earlier user before a new one is set up. The shared_ptr
        // made on the next line ends with its statement, so the catalogue lives on only through a
        // reference taken during Initialise.
        AssetCatalogue::ClearInstance();
        std::make_shared<AssetCatalogue>()->Initialise();
        // Without a shared pool the room is still built, only without these entries; code that
        // later creates pooled objects has to check for null again.
        if (ObjectPool* pool = ObjectPool::GetSharedInstance()) {
            for (std::string_view piece : {SploDroidExplosion::kMiddlePiece, SploDroidExplosion::kEndPiece, SploDroidExplosion::kCentrePiece}) {
                // The piece's name serves twice, as the name of the pool entry and as the single
                // item in its list. The string_view is copied into std::string for both.
                pool->EnsurePrefInPool({std::string(piece), 24, true, -1, {std::string(piece)}});
            }
            const std::string drill(RidurProjectile::kPoolName);
            pool->EnsurePrefInPool({drill, 6, true, -1, {drill}});
        }
        RoomBuildOptions options;
        options.file = DrillRoomFile();
        level = BuildRoom(scene, options);
        // Four frames of 0.02 s let the new room start up before a benchmark begins to time it.
        for (int i = 0; i < 4; ++i) world->RunFrame(0.02);
    }
    // The world goes first, while the catalogue and the level context still exist for objects
    // being torn down. Both are then cleared, and they are process-wide. A room destroyed after
    // its successor was built would therefore wipe the successor's state, so callers reset the old
    // room before making the next.
    ~DrillRoom()
    {
        world.reset();
        AssetCatalogue::ClearInstance();
        Level::SetContext(nullptr);
    }
    void Drills()
    {
        // Twenty drills 24 units apart, from x = 24 to x = 480, which keeps them between the side
        // walls of the 512-unit room.
        for (int i = 0; i < 20; ++i) {
            const engine::Vec3 at = level->GetObject().Position() + engine::Vec3{24.0f + 24.0f * static_cast<float>(i), -24.0f, 0.0f};
            // Spawn may return null, in which case that drill is simply left out. The two switches
            // below are turned off so that neither the lack of a living hero nor a solid wall ends
            // a drill before the room is replaced.
            if (SmallRidur* drill = SmallRidur::Spawn(SmallRidur::kTemplate, at, level, true)) {
                drill->m_StopWhenPlayerDead = false;
                drill->m_DestroyOnSolidWall = false;
            }
        }
    }
    // The number n picks the place by modular steps, so the blasts are scattered but identical on
    // every run. n = 0 gives (40, -300), n = 1 gives (128, -356), and n = 5 wraps both to (80,
    // -300). The x stays within 40 to 432 and the y within -300 to -524, inside the room.
    void PlusBlast(int n)
    {
        const float x = 40.0f + static_cast<float>((n * 88) % 400);
        const float y = -300.0f - static_cast<float>((n * 56) % 280);
        engine::SceneObject& obj = engine::Templates::Instantiate(SploDroidExplosion::kTemplate, level->GetObject().Position() + engine::Vec3{x, y, 0.0f});
        obj.GetComponent<SploDroidExplosion>()->Create(level, SploDroid::BOMB_TYPE::PLUS, 0);
    }
};

// One fixed step with 20 drills digging down and a plus blast alive (a new one as the last goes,
// its layout inside the timing). Budget: bench/budgets.json.
void BM_StepTwentyDiggingDrillsAndAPlusBlast(benchmark::State& state)
{
    // Raises the threshold for stderr, so that writing out lesser messages does not end up in the
    // measured time.
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    auto room = std::make_unique<DrillRoom>();
    room->Drills();
    int steps = 0;
    // Counts across rooms and is not reset with steps, so a fresh room carries on the sequence of
    // blast places instead of repeating its beginning.
    int blasts = 0;
    for (auto _ : state) {
        // Fires on steps 0, 9, 18 up to 297, which makes 34 blasts in a room's 300 steps. Since
        // steps starts again at 0, a fresh room gets its first blast at once.
        if (steps % 9 == 0) room->PlusBlast(blasts++);
        room->world->RunFrame(0.02);
        if (++steps == 300) {   // the drills are deep in: a fresh room
            // Tearing down and rebuilding a room costs far more than a step, so the clock is
            // stopped around it.
            state.PauseTiming();
            // The explicit reset matters: a plain assignment would construct the new room first
            // and then run the old destructor, which clears the catalogue and level context the
            // new room had just set.
            room.reset();
            room = std::make_unique<DrillRoom>();
            room->Drills();
            steps = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_StepTwentyDiggingDrillsAndAPlusBlast)->Unit(benchmark::kMicrosecond);

// One fixed step with 6 cannon drills tunnelling down through the dirt, a fresh volley when they
// are deep in. Part of the castle's budget for its traps (bench/budgets.json).
void BM_StepSixCannonDrillsDigging(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    auto room = std::make_unique<DrillRoom>();
    // Captures the unique_ptr by reference, so after a rebuild it works on the current room. The
    // pool is also looked up on each call, because the one from the previous room has gone with
    // its world.
    auto volley = [&room] {
        ObjectPool* pool = ObjectPool::GetSharedInstance();
        // Six drills 80 units apart, from x = 48 to x = 448. With no pool the loop does not run at
        // all, and the benchmark would time the bare room.
        for (int i = 0; pool && i < 6; ++i) {
            const engine::Vec3 at = room->level->GetObject().Position() + engine::Vec3{48.0f + 80.0f * static_cast<float>(i), -24.0f, 0.0f};
            // Create can come back empty-handed, and then this drill is skipped. Otherwise it is
            // shot straight down.
            if (engine::SceneObject* o = pool->Create(RidurProjectile::kPoolName, 0, at)) {
                o->GetComponent<RidurProjectile>()->Shoot({0.0f, -1.0f, 0.0f}, 180.0f);
            }
        }
    };
    volley();
    int steps = 0;
    for (auto _ : state) {
        room->world->RunFrame(0.02);
        if (++steps == 200) {   // about 400 units down: a fresh room
            state.PauseTiming();
            room.reset();
            room = std::make_unique<DrillRoom>();
            volley();
            steps = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_StepSixCannonDrillsDigging)->Unit(benchmark::kMicrosecond);

// Four crossbows on their 50 chain tiles cycling through volleys every 300 steps beside six
// cannon drills digging; with the cauldron, a magic cauldron floats after the hero as well.
void BuildCastleTrapsBenchRoom(std::unique_ptr<DrillRoom>& room, bool withCauldron)
{
    // The caller must pass an empty pointer. If it still held a room, that room would be destroyed
    // after the new one was built and would clear the state they share.
    room = std::make_unique<DrillRoom>();
    engine::World& world = *room->world;
    Crossbow::RegisterTemplates();
    if (ObjectPool* pool = ObjectPool::GetSharedInstance()) {
        // The drill room already filled the pool with blast pieces and drills; this adds the bolts
        // and the top and bottom chain pieces, each under its own name.
        for (std::string_view name : {Crossbow::kBoltPool, Crossbow::kBoltCollidePool, Crossbow::kBoltDebrisPool,
                                      CrossbowManager::kChainTopPool, CrossbowManager::kChainBottomPool}) {
            pool->EnsurePrefInPool({std::string(name), 4, true, -1, {std::string(name)}});
        }
    }
    // The builder does nothing, so an object made under this name gets no components from it.
    engine::Templates::Register(std::string(Crossbow::kBoltCollidePool), [](engine::SceneObject&, const engine::Value&) {});
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& heroObject = world.CreateObject("Player");
    heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    stage.m_Player = &hero;
    const engine::Vec3 top = room->level->GetObject().Position();
    CameraController* camera = CameraController::Instance();
    // Reuses the camera if the room brought one, otherwise makes it; either way the settings below
    // replace its view.
    if (!camera) camera = &world.CreateObject("Main Camera").AddComponent<CameraController>();
    // With the controller disabled it does not move the view itself, so the same part of the room
    // stays in view for every step.
    camera->SetEnabled(false);
    camera->WIDTH = 200.0f;
    camera->HEIGHT = 120.0f;
    // Centred across the 512-unit room and 400 units below its top.
    const engine::Vec3 view{top.x + 256.0f, top.y - 400.0f, -10.0f};
    camera->GetObject().SetPosition(view);
    // The controller keeps its own position beside the object's, so both are set to the same
    // point.
    camera->m_FloatPosition = view;
    heroObject.SetPosition(engine::Vec3{view.x, view.y + 20.0f, 0.0f});
    CrossbowManager& manager = stage.GetObject().AddComponent<CrossbowManager>();
    // The cycle is switched on before the crossbows are created, and the manager is attached to
    // the stage's object, where the cauldron manager goes too.
    manager.cycle.Enable(true);
    manager.CreateCrossbows(*room->level);
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    // The same six drills as the volley of the previous benchmark, repeated here because every
    // rebuild has to start them anew.
    for (int i = 0; pool && i < 6; ++i) {
        const engine::Vec3 at = top + engine::Vec3{48.0f + 80.0f * static_cast<float>(i), -24.0f, 0.0f};
        if (engine::SceneObject* o = pool->Create(RidurProjectile::kPoolName, 0, at)) {
            o->GetComponent<RidurProjectile>()->Shoot({0.0f, -1.0f, 0.0f}, 180.0f);
        }
    }
    if (withCauldron) {
        MagicCauldron::RegisterTemplates();
        MagicCauldronManager& cauldrons = stage.GetObject().AddComponent<MagicCauldronManager>();
        // The manager is disabled because the one cauldron is made by hand below; it is needed
        // only as the argument to Init.
        cauldrons.SetEnabled(false);
        engine::SceneObject& object = engine::Templates::Instantiate(MagicCauldron::kTemplate, {}, nullptr);
        if (MagicCauldron* cauldron = object.GetComponent<MagicCauldron>()) {
            cauldron->Init(cauldrons);
            // Set after Init, so this place stands whatever Init did: 60 units left of the view's
            // centre and 20 below the hero.
            object.SetPosition(engine::Vec3{view.x - 60.0f, view.y, 0.0f});
        }
    }
    // The drills are already shot at this point, so they dig through these 16 frames as well. By
    // the time a room is replaced they have dug for 216 steps, 200 of them timed.
    for (int i = 0; i < 16; ++i) world.RunFrame(0.02);   // the chains are laid
}

// One fixed step of the castle's traps, with or without a magic cauldron floating after the hero
// among them; a fresh room every 200 steps, once the drills are deep in.
void StepCastleTraps(benchmark::State& state, bool withCauldron)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    std::unique_ptr<DrillRoom> room;
    // The first build runs before the loop and later ones with the timer paused, so building is
    // not measured. The lambda holds the pointer by reference and fills it again after each reset.
    auto build = [&room, withCauldron] { BuildCastleTrapsBenchRoom(room, withCauldron); };
    build();
    int steps = 0;
    for (auto _ : state) {
        room->world->RunFrame(0.02);
        if (++steps == 200) {
            state.PauseTiming();
            room.reset();
            build();
            steps = 0;
            state.ResumeTiming();
        }
    }
}

// Four crossbows on their 50 chain tiles cycling through volleys of four bolts every 300 steps,
// beside six cannon drills digging. Budget: bench/budgets.json.
void BM_StepCrossbowsVolleysAndSixCannonDrills(benchmark::State& state) { StepCastleTraps(state, false); }
BENCHMARK(BM_StepCrossbowsVolleysAndSixCannonDrills)->Unit(benchmark::kMicrosecond);

// The same step with the cauldron. Budget: bench/budgets.json.
void BM_StepCauldronCrossbowsVolleysAndSixCannonDrills(benchmark::State& state) { StepCastleTraps(state, true); }
BENCHMARK(BM_StepCauldronCrossbowsVolleysAndSixCannonDrills)->Unit(benchmark::kMicrosecond);

// The hive and smelt-works flyers in one view: 8 swarm bugs, 2 spitter holes with their bugs out
// and spitting, 8 pecklets in flight and 2 lantern signs, one fixed step.
void BM_StepSwarmSpittersPeckletsAndLanterns(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    auto [stage, camera, level] = MakeBenchStage(world, {160.0f, -160.0f, -10.0f}, 20, 20);
    // Theme is static and outlives this benchmark's world, so its value is kept here and put back
    // at the end; otherwise benchmarks run later in the process would inherit the hive theme.
    const StageController::THEME_ID theme = StageController::Theme;
    StageController::Theme = StageController::THEME_ID::HIVE;
    BugSwarm& swarm = stage.GetObject().AddComponent<BugSwarm>();
    BugSpitterManager& spitters = stage.GetObject().AddComponent<BugSpitterManager>();
    spitters.HARDER = true;   // both bug slots out
    spitters.m_Frequency = 60;
    SwarmEnemy::RegisterTemplate();
    BugSpitter::RegisterTemplates();
    SpitProjectile::RegisterTemplates();
    Pecklet::RegisterTemplate();
    CursedLanternSign::RegisterTemplates();
    swarm.m_InitialBugs = 8;
    // The longest wait an int can hold keeps an attack from starting mid-run, so the steps stay
    // comparable.
    swarm.m_WaitBeforeAttackTime = INT_MAX;
    for (int i = 0; i < 8; ++i) {
        // SpawnBug may return null, and then there is one bug fewer. The rest are lined up after
        // spawning, from x = 40 to x = 250.
        if (SwarmEnemy* bug = swarm.SpawnBug()) bug->GetObject().SetPosition(engine::Vec3{40.0f + 30.0f * i, -150.0f, 0.0f});
    }
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject& hole = engine::Templates::Instantiate(BugSpitter::kTemplate, {80.0f + 160.0f * i, -120.0f, 0.0f});
        hole.GetComponent<BugSpitter>()->Init(&level);
    }
    for (int i = 0; i < 8; ++i) {
        engine::SceneObject& object = engine::Templates::Instantiate(Pecklet::kTemplate, {30.0f + 35.0f * i, -200.0f, 0.0f});
        Pecklet& pecklet = *object.GetComponent<Pecklet>();
        pecklet.m_Enemy->Init(&level, false);
        // Activation is called by hand, after the enemy part has been given its level, so the
        // pecklets do not depend on being activated by the stage.
        pecklet.FirstActivate();
    }
    for (int i = 0; i < 2; ++i) engine::Templates::Instantiate(CursedLanternSign::kTemplate, {100.0f + 120.0f * i, -220.0f, 0.0f});
    // Thirty untimed steps give the spitters' bugs time to come out, so the loop measures the view
    // in full swing.
    env.StepFixed(30);
    for (auto _ : state) env.StepFixed(1);
    // 8 swarm bugs + 2 holes + 8 pecklets + 2 signs = 20. The bugs from the holes and their spit
    // are not counted.
    state.SetItemsProcessed(state.iterations() * 20);
    StageController::Theme = theme;
}
BENCHMARK(BM_StepSwarmSpittersPeckletsAndLanterns)->Unit(benchmark::kMicrosecond);

// The hive's and smelt works' flyers of one view: 8 swarm bugs, 2 spitter holes with their bugs out,
// the queen bee, 2 wizards with a fireball each, 6 sine daggers and 8 pecklets, one fixed step.
// Budget: bench/budgets.json.
void BM_StepHiveAndSmeltThreats(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    auto [stage, camera, level] = MakeBenchStage(world, {160.0f, -160.0f, -10.0f}, 20, 20);
    const StageController::THEME_ID theme = StageController::Theme;
    StageController::Theme = StageController::THEME_ID::HIVE;
    BugSwarm& swarm = stage.GetObject().AddComponent<BugSwarm>();
    BugSpitterManager& spitters = stage.GetObject().AddComponent<BugSpitterManager>();
    spitters.HARDER = true;
    spitters.m_Frequency = 60;
    SwarmEnemy::RegisterTemplate();
    BugSpitter::RegisterTemplates();
    SpitProjectile::RegisterTemplates();
    Pecklet::RegisterTemplate();
    QueenBeeManager::RegisterTemplates();
    TeleportingWizardManager::RegisterTemplates();
    SineDagger::RegisterTemplate();
    swarm.m_InitialBugs = 8;
    swarm.m_WaitBeforeAttackTime = INT_MAX;
    for (int i = 0; i < 8; ++i) {
        if (SwarmEnemy* bug = swarm.SpawnBug()) bug->GetObject().SetPosition(engine::Vec3{40.0f + 30.0f * i, -150.0f, 0.0f});
    }
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject& hole = engine::Templates::Instantiate(BugSpitter::kTemplate, {80.0f + 160.0f * i, -120.0f, 0.0f});
        hole.GetComponent<BugSpitter>()->Init(&level);
    }
    engine::SceneObject& queen = engine::Templates::Instantiate(QueenBee::kTemplate, {160.0f, -160.0f, 0.0f});
    // The queen is initialised with no level, unlike the wizards and pecklets of this view.
    queen.GetComponent<Enemy>()->Init(nullptr, false);
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject& object = engine::Templates::Instantiate(TeleportingWizard::kTemplate, {60.0f + 200.0f * i, -180.0f, 0.0f});
        object.GetComponent<Enemy>()->Init(&level, false);
        TeleportingWizard& wizard = *object.GetComponent<TeleportingWizard>();
        // Set before the call to Appear, which therefore finds the flag already true.
        wizard.m_HasFirstAppeared = true;
        wizard.Appear();
        // Instantiated directly under the pool's name instead of being taken from a pool, and
        // placed where its wizard stands.
        engine::SceneObject& ball = engine::Templates::Instantiate(TeleportingWizardFireBall::kPool, object.Position());
        TeleportingWizardFireBall& fire = *ball.GetComponent<TeleportingWizardFireBall>();
        fire.Init(engine::Vec3{160.0f, -200.0f, 0.0f}, &wizard, false);
        // Both counters are written after Init, so Init cannot overwrite them.
        fire.m_CountDown = fire.m_ExplodeTelegraphTime = INT_MAX;   // in flight for every iteration
    }
    for (int i = 0; i < 6; ++i) {
        engine::SceneObject& object = engine::Templates::Instantiate(SineDagger::kTemplate, {10.0f, -100.0f - 15.0f * i, 0.0f});
        SineDagger& dagger = *object.GetComponent<SineDagger>();
        dagger.Init(true);
        // Lowered after Init for the same reason as the fireball's counters. The six daggers start
        // together at x = 10, at heights from -100 to -175.
        dagger.speed = 0.01f;   // still crossing at the last iteration
    }
    for (int i = 0; i < 8; ++i) {
        engine::SceneObject& object = engine::Templates::Instantiate(Pecklet::kTemplate, {30.0f + 35.0f * i, -200.0f, 0.0f});
        Pecklet& pecklet = *object.GetComponent<Pecklet>();
        pecklet.m_Enemy->Init(&level, false);
        pecklet.FirstActivate();
    }
    env.StepFixed(30);
    for (auto _ : state) env.StepFixed(1);
    // 8 swarm bugs + 2 holes + 1 queen + 2 wizards + 6 daggers + 8 pecklets = 27; the two
    // fireballs are left out of the count.
    state.SetItemsProcessed(state.iterations() * 27);
    StageController::Theme = theme;
}
BENCHMARK(BM_StepHiveAndSmeltThreats)->Unit(benchmark::kMicrosecond);

// The walkers' floor: 960 wide with its top at y -200, and with walls, a wall at each end.
void AddBenchFloor(engine::World& world, bool walls)
{
    engine::SceneObject& floor = world.CreateObject("floor");
    // The box is centred on this point: 8 high around -204 puts its top at -200, and 960 wide
    // around 480 makes it run from x = 0 to x = 960. Walkers are placed at y = -200 to stand on
    // it, so the two numbers have to change together.
    floor.SetPosition(engine::Vec3{480.0f, -204.0f, 0.0f});
    floor.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
    floor.AddComponent<engine::BoxCollider>().SetSize({960.0f, 8.0f});
    if (!walls) return;
    for (float x : {0.0f, 960.0f}) {
        engine::SceneObject& wall = world.CreateObject("wall");
        // An 80-high wall centred at -160 reaches from the floor's top at -200 up to -120. Being
        // 16 wide, the walls leave the stretch from x = 8 to x = 952 free.
        wall.SetPosition(engine::Vec3{x, -160.0f, 0.0f});
        wall.AddComponent<engine::BoxCollider>().SetSize({16.0f, 80.0f});
    }
}

// One fixed step with 15 splodroids and 15 torpeetoes wandering a long floor. Budget: bench/budgets.json.
void BM_StepThirtyWanderingDroidsAndTorpeetoes(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    auto [stage, camera, level] = MakeBenchStage(world, {400.0f, -160.0f, -10.0f}, 60, 20);
    SploDroid::RegisterTemplates();
    Torpeeto::RegisterTemplate();
    AddBenchFloor(world, false);
    for (int i = 0; i < 30; ++i) {
        const engine::Vec3 at{20.0f + 30.0f * static_cast<float>(i), -200.0f, 0.0f};
        // Even i makes a splodroid and odd i a torpeeto, so the kinds alternate along the floor
        // from x = 20 to x = 890.
        engine::SceneObject& object = engine::Templates::Instantiate(i % 2 ? Torpeeto::kTemplate : SploDroid::kTemplate, at);
        object.GetComponent<Enemy>()->Init(&level, false);
        // A torpeeto has no SploDroid component, so the lookup gives null and these settings touch
        // the splodroids alone.
        if (SploDroid* droid = object.GetComponent<SploDroid>()) {
            droid->m_InitialActivation = true;   // awake, with nobody to see
            droid->m_X_range = 0.0f;
        }
    }
    env.StepFixed(2);
    for (auto _ : state) env.StepFixed(1);
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_StepThirtyWanderingDroidsAndTorpeetoes)->Unit(benchmark::kMicrosecond);

// One fixed step with 6 dung balls rolling between walls (every size, riders and lone balls) and 4
// giant crabs walking a floor in view. Part of the budget the shielded walkers, crabs, beetles and
// wyrms may take together.
void BM_StepSixDungBallsAndFourCrabs(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    auto [stage, camera, level] = MakeBenchStage(world, {400.0f, -160.0f, -10.0f}, 60, 20);
    DungBeetle::RegisterTemplates();
    GiantCrab::RegisterTemplate();
    AddBenchFloor(world, true);
    const std::string_view kinds[] = {DungBeetle::kTemplate, DungBeetle::kMediumTemplate, DungBeetle::kBigTemplate};
    for (int i = 0; i < 6; ++i) {
        // The floor's top is offset by the ball's own rest constant, since its pivot is not at
        // floor level as the crabs' is.
        const engine::Vec3 at{80.0f + 140.0f * static_cast<float>(i), -200.0f - DungBeetle::kPivotRest, 0.0f};
        engine::SceneObject& object = engine::Templates::Instantiate(kinds[i % 3], at);
        DungBeetle& ball = *object.GetComponent<DungBeetle>();
        ball.Init({std::string(kinds[i % 3]), &level, 0, 0, 0, false});
        // With i % 3 choosing the size, balls 0 to 2 keep their riders and 3 to 5 lose them, so
        // each size appears once with a rider and once alone. It has to follow Init.
        if (i >= 3) ball.m_Beetle = nullptr;   // lone balls
    }
    for (int i = 0; i < 4; ++i) {
        const engine::Vec3 at{150.0f + 200.0f * static_cast<float>(i), -200.0f, 0.0f};
        engine::Templates::Instantiate(GiantCrab::kTemplate, at).GetComponent<Enemy>()->Init(&level, false);
    }
    env.StepFixed(2);
    for (auto _ : state) env.StepFixed(1);
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_StepSixDungBallsAndFourCrabs)->Unit(benchmark::kMicrosecond);

// One fixed step with 4 stacks of 3 drill soldiers walking a floor between walls and 2 lull wyrms
// lying on it, all in view. Part of the budget the shielded walkers, crabs, beetles and wyrms may
// take together.
void BM_StepFourSoldierStacksAndTwoWyrms(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    auto [stage, camera, level] = MakeBenchStage(world, {400.0f, -160.0f, -10.0f}, 60, 20);
    TileGrid& grid = world.CreateObject("grid").AddComponent<TileGrid>();
    grid.CreateGrid(130, 40);
    // The level is pointed at this grid before any soldier or wyrm is initialised with the level.
    // With the 8-unit cells described for the ground room, 130 x 40 spans 1040 by 320 units,
    // enough for the whole floor.
    level.m_TileGrid = &grid;
    RidurSoldier::RegisterTemplate();
    LullWyrm::RegisterTemplate();
    AddBenchFloor(world, true);
    for (int stack = 0; stack < 4; ++stack) {
        // Each stack is made from the top down: y = -168, then -184, then -200 on the floor. The
        // stacks stand 120 units apart, from x = 60 to x = 420, and the wyrms lie beyond them at
        // 600 and 800.
        for (int i = 2; i >= 0; --i) {
            const engine::Vec3 at{60.0f + 120.0f * static_cast<float>(stack), -200.0f + 16.0f * static_cast<float>(i), 0.0f};
            engine::Templates::Instantiate(RidurSoldier::kTemplate, at).GetComponent<Enemy>()->Init(&level, false);
        }
    }
    for (int i = 0; i < 2; ++i) {
        const engine::Vec3 at{600.0f + 200.0f * static_cast<float>(i), -200.0f, 0.0f};
        engine::Templates::Instantiate(LullWyrm::kTemplate, at).GetComponent<Enemy>()->Init(&level, false);
    }
    env.StepFixed(2);
    for (auto _ : state) env.StepFixed(1);
    // 4 stacks of 3 soldiers and 2 wyrms make 14.
    state.SetItemsProcessed(state.iterations() * 14);
}
BENCHMARK(BM_StepFourSoldierStacksAndTwoWyrms)->Unit(benchmark::kMicrosecond);

// One fixed step with 6 brass guards of the three kinds walking a floor at the hero and 4 elite
// guards hovering near him, all in view. Part of the budget the shielded walkers, crabs, beetles
// and wyrms may take together.
void BM_StepSixBrassGuardsAndFourEliteGuards(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    auto [stage, camera, level] = MakeBenchStage(world, {400.0f, -160.0f, -10.0f}, 60, 20);
    BrassGuard::RegisterTemplates();
    EliteGuard::RegisterTemplates();
    AddBenchFloor(world, false);
    const std::string_view kinds[] = {BrassGuard::kTemplate, BrassGuard::kHammerTemplate, BrassGuard::kAnchorsTemplate};
    for (int i = 0; i < 6; ++i) {
        // Two guards of each kind, 130 units apart from x = 100 to x = 750.
        const engine::Vec3 at{100.0f + 130.0f * static_cast<float>(i), -200.0f, 0.0f};
        engine::Templates::Instantiate(kinds[i % 3], at).GetComponent<Enemy>()->Init(&level, false);
    }
    for (int i = 0; i < 4; ++i) {
        const engine::Vec3 at{250.0f + 100.0f * static_cast<float>(i), -140.0f, 0.0f};
        EliteGuard& guard = *engine::Templates::Instantiate(EliteGuard::kTemplate, at).GetComponent<EliteGuard>();
        guard.enemy->Init(&level, false);
        // Set after Init, so the guards are already roused when the first step runs and the loop
        // does not time them idling.
        guard.isAggroed = true;
    }
    env.StepFixed(2);
    for (auto _ : state) env.StepFixed(1);
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_StepSixBrassGuardsAndFourEliteGuards)->Unit(benchmark::kMicrosecond);
} // namespace

// ---------------------------------------------------------------- grubs, nests, worms, glubbs, millbugs

#include <deque>

#include "enemies/ground/walkers/Glubb.hpp"
#include "enemies/ground/diggers/GrubEnemy.hpp"
#include "enemies/ground/diggers/GrubNest.hpp"
#include "enemies/ground/diggers/MillBug.hpp"
#include "enemies/ground/worms/MushDoom.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/Player.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"

namespace {
// A 60 x 40 tile room at the origin: dirt below row 40 of its 8-unit grid, open air above, a floor
// under the air; the hero stands in the middle of the view.
struct GroundBenchRoom {
    // Members are initialised in the order they are declared, and each of these needs an earlier
    // one: the stage needs the world, the grid needs the stage's level, and the hero's components
    // need his object. Reordering them would use members that do not exist yet.
    engine::test::HeadlessWorld env;
    BenchStage bench = MakeBenchStage(env.GetWorld(), {240.0f, -300.0f, -10.0f}, 60, 40);
    TileGrid& grid = bench.level.GetObject().AddComponent<TileGrid>();
    // The grid is given pointers to these tiles. A deque leaves its elements in place when
    // emplace_back adds more, whereas a growing vector would move them and leave the grid with
    // dangling pointers.
    std::deque<DiggableTile> dirt;
    // One tile set shared by the worms: Worm stores its address in each of them.
    DiggableTileSet wormDirt;
    engine::SceneObject& heroObject = env.GetWorld().CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();

    GroundBenchRoom()
    {
        engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
        TerrainTemplates::RegisterAll();
        Vazovi::RegisterTemplate();   // the grubs dig through it
        GrubEnemy::RegisterTemplate();
        GrubNestEnemy::RegisterTemplate();
        GrubBurrow::RegisterTemplate();
        MushDoom::RegisterTemplates();
        Glubb::RegisterTemplates();
        MillBug::RegisterTemplate();
        // Two cells to an editor tile each way, so the 60 x 40 tile room needs 120 x 80 cells of 8
        // units, which is 960 by 640.
        grid.CreateGrid(120, 80);
        bench.level.m_TileGrid = &grid;
        bench.stage.m_Player = &hero;
        bench.stage.m_HeroLinks[0] = &hero;
        heroObject.SetPosition(engine::Vec3{240.0f, -300.0f, 0.0f});
        // Fills rows 40 to 79, or 40 x 120 = 4800 tiles. Row 40 begins at y = -320, 40 cells of 8
        // units down.
        for (int y = 40; y < 80; ++y) {
            for (int x = 0; x < 120; ++x) grid.AddDiggableTile(&dirt.emplace_back(), x, y, false);
        }
        wormDirt.m_Name = "bench worm dirt";
        wormDirt.m_Id = DiggableTileSet::MUSHDOOM;
        engine::SceneObject& floor = env.GetWorld().CreateObject("floor");
        // Centred at -324 and 8 high, so its top at -320 is level with the top of the dirt.
        floor.SetPosition(engine::Vec3{480.0f, -324.0f, 0.0f});
        floor.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        floor.AddComponent<engine::BoxCollider>().SetSize({960.0f, 8.0f});
    }
    Level& GetLevel() { return bench.level; }
    // Parents the object to the level's object and initialises its enemy part, so callers get it
    // ready for use. The name must be that of a template with an Enemy component, as the pointer
    // is used unchecked.
    engine::SceneObject& Make(std::string_view name, engine::Vec3 at)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(name, at, &GetLevel().GetObject());
        object.GetComponent<Enemy>()->Init(&GetLevel(), false);
        return object;
    }
    // A worm on tile (x, y) laying its body along the points.
    MushDoom& Worm(int x, int y, const std::vector<Int2>& points)
    {
        // Tiles become world units at 16 each with y downwards, so tile (4, 30) is (64, -480).
        // InitWorm below takes the same coordinates again.
        engine::SceneObject& object = Make(MushDoom::kTemplate, engine::Vec3{16.0f * x, -16.0f * y, 0.0f});
        MushDoom& worm = *object.GetComponent<MushDoom>();
        // Assigned before InitWorm, while the path points are added after it, in tiles and not in
        // world units.
        worm.m_TileSet = &wormDirt;
        worm.InitWorm(16.0f * x, -16.0f * y, MushDoom::kTemplate);
        GetLevel().m_Mushdooms.push_back(&worm);
        for (Int2 p : points) worm.AddPathPoint(p);
        return worm;
    }
};

// Out of line, so an instruction count can take the timed steps alone, without the room's set-up.
[[gnu::noinline]] void StepSettledGroundRoom(GroundBenchRoom& room) { room.env.StepFixed(1); }

// One fixed step with 30 grubs tunnelling, 3 nests, 2 hunting worms, 10 glubbs and 4 millbugs. Budget:
// bench/budgets.json.
void BM_StepGrubsNestsWormsGlubbsAndMillbugs(benchmark::State& state)
{
    GroundBenchRoom room;
    for (int i = 0; i < 30; ++i) {
        // Starts the grubs inside the dirt, in five staggered rows from y = -336 to y = -400, all
        // below its top at -320.
        const engine::Vec3 at{16.0f + 16.0f * static_cast<float>(i), -336.0f - 16.0f * static_cast<float>(i % 5), 0.0f};
        room.Make(GrubEnemy::kTemplate, at).GetComponent<GrubEnemy>()->Spawned = true;
    }
    for (int i = 0; i < 3; ++i) room.Make(GrubNestEnemy::kTemplate, engine::Vec3{100.0f + 120.0f * static_cast<float>(i), -312.0f, 0.0f});
    // The path leads one tile diagonally up and then six straight up. Tile row 23 is y = -368, so
    // the worm's path ends while still in the dirt; the second worm mirrors it 22 tiles to the
    // right.
    room.Worm(4, 30, {{3, 29}, {3, 23}});
    room.Worm(26, 30, {{25, 29}, {25, 23}});
    for (int i = 0; i < 10; ++i) room.Make(Glubb::kTemplate, engine::Vec3{60.0f + 36.0f * static_cast<float>(i), -314.0f, 0.0f});
    for (int i = 0; i < 4; ++i) {
        MillBug& bug = *room.Make(MillBug::kTemplate, engine::Vec3{80.0f + 100.0f * static_cast<float>(i), -250.0f, 0.0f}).GetComponent<MillBug>();
        // Marks the bug as activated and clears its chase timer after Init, so the millbugs are at
        // work without a wait. They start at y = -250, in the open air 70 units above the dirt.
        bug.m_InitialActivated = true;
        bug.m_ChaseTimer = 0;
    }
    room.env.StepFixed(40);   // the worms have built and hunt
    for (auto _ : state) StepSettledGroundRoom(room);
    // 30 grubs + 3 nests + 2 worms + 10 glubbs + 4 millbugs = 49.
    state.SetItemsProcessed(state.iterations() * 49);
}
BENCHMARK(BM_StepGrubsNestsWormsGlubbsAndMillbugs)->Unit(benchmark::kMicrosecond);
// The same 300 settled steps every run, for counting instructions (wall time on a shared machine is
// too noisy):  valgrind --tool=callgrind --toggle-collect='*StepSettledGroundRoom*'
//   bench_enemies --benchmark_filter='BM_StepGrubsNestsWormsGlubbsAndMillbugs/iterations:300'
BENCHMARK(BM_StepGrubsNestsWormsGlubbsAndMillbugs)->Unit(benchmark::kMicrosecond)->Iterations(300);

// One fixed step in which a worm lays one segment of its body along a long path. Budget: bench/budgets.json.
void BM_WormLaysOneSegment(benchmark::State& state)
{
    auto room = std::make_unique<GroundBenchRoom>();
    // The second leg runs from tile row 29 up to row 3, 26 tiles, so there is body left to lay on
    // each timed step. The unique_ptr is captured by reference, so the same lambda serves the
    // later rooms.
    auto worm = [&room] { room->Worm(4, 30, {{3, 29}, {3, 3}}); };
    worm();
    // Runs the start-up calls still waiting in the world, so they do not fall into the first timed
    // step. The rebuild below repeats this for the same reason.
    room->env.GetWorld().RunPendingStarts();
    int steps = 0;
    for (auto _ : state) {
        room->env.StepFixed(1);
        // Counted after the step, so each room gives twelve timed steps; the rebuild itself is
        // kept off the clock.
        if (++steps == 12) {   // the path is nearly used up: a fresh room
            state.PauseTiming();
            room = std::make_unique<GroundBenchRoom>();
            worm();
            room->env.GetWorld().RunPendingStarts();
            steps = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_WormLaysOneSegment)->Unit(benchmark::kMicrosecond);
} // namespace
