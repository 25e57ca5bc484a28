// The drill boss's drill passes in the shipped vault, played as the program plays it: the hero drops
// in, presses through the intro, and at 18 health the boss calls the conveyor dirt in. Then the boss
// is held in "RidurBodyAttack" as a drill along the belt's dirt under the hall, its digging area on
// and its cut effects firing. Timed: one fixed step of the boss (its state machine) with its digging
// areas' digs into the belt's dirt and its cut effects; the rest of the world steps untimed between.
// Budget: 0.2 ms a step (1 % of the 20 ms step).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/GameWiring.hpp"
#include "app/HeroRoom.hpp"
#include "bosses/ridur/ZoridOzavuv.hpp"
#include "bosses/ridur/states/ZoridOzavuvBodyAttack.hpp"
#include "enemies/air/cannon/DigConstantly.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/InputBridge.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "items/Inventory.hpp"
#include "levelgen/Level.hpp"
#include "terrain/moving/ConveyorWallRoll.hpp"
#include "terrain/moving/DirtGenerator.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "stage/RoomBuild.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {

using Enemies::ZoridOzavuv::ZoridOzavuv;
using Enemies::ZoridOzavuv::States::DK_RidurBodyAttack;

// The belt's dirt lies in the row under the hall's floor (y -272 to -288), between the walls.
constexpr float kBeltY = -280.0f;
constexpr float kBeltLeft = 80.0f;
constexpr float kBeltRight = 432.0f;
constexpr uint64_t kDirtCalledBy = 900;   // frames: the intro pressed through, the dirt slid in
constexpr int kMaxWaitFrames = 200;

// A block of the belt's dirt still standing, or nullptr.
engine::SceneObject* BeltBlock(Level& level)
{
    for (ConveyorWallRoll* roll : level.ConveyorWallRolls()) {
        for (DirtGenerator* generator : roll ? roll->m_Generators : std::vector<DirtGenerator*>{}) {
            MovingDiggableTileGroup* group = generator ? generator->Group() : nullptr;
            if (!group) continue;
            for (const auto& handle : group->m_TilesObjectsToMove) {
                engine::SceneObject* block = handle.Get();
                if (block && block->ActiveInHierarchy()) return block;
            }
        }
    }
    return nullptr;
}

class VaultRun {
public:
    VaultRun()
    {
        engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
        m_User = std::filesystem::temp_directory_path() /
                 ("bm_bench_vault_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        engine::Paths::SetPersistentDataPath(m_User.string());
        engine::Files::EnsureDirectory(engine::Paths::PersistentDataPath());
        m_World = std::make_unique<engine::World>();
        engine::World& world = *m_World;
        m_Input = &world.AddSystem<engine::InputSystem>();
        engine::ConnectInput(engine::EventSystem::For(world), *m_Input);
        engine::AudioConfig audio;
        audio.useDevice = false;
        world.AddSystem<engine::AudioSystem>(audio);
        GameSessionController::BootMode boot;
        boot.headless = true;
        boot.inputScript = true;
        GameSessionController::SeedGeneratorAtBoot(boot, std::chrono::system_clock::now());
        RegisterGame();
        engine::Templates::TryInstantiate(Inventory::kTemplateName);
        m_Script = std::make_unique<engine::InputScript>(*m_Input, m_BeforeFrame);
        const std::filesystem::path root = engine::Paths::DataPath().parent_path();
        const std::optional<std::string> text = engine::Files::ReadText(root / "tests" / "runs" / "vault_shipped_still.input");
        std::string error;
        const auto lines = text ? engine::ParseInputScript(*text, engine::DefaultInputActions(), error) : std::nullopt;
        if (!lines) {
            m_Error = "tests/runs/vault_shipped_still.input cannot be read: " + error;
            return;
        }
        engine::ScheduleInputScript(*m_Script, *m_Input, *lines);
        engine::Assets::SetLoadInline(true);
        RoomBuildOptions room;
        room.file = engine::Paths::DataPath() / "levels" / "dk_castle" / "dk_castle_boss" / "dk_castle_boss_1.xml";
        room.theme = ThemeId::DK_CASTLE;
        room.stage = 3;
        room.special = SpecialRoomTypeFromName("VAULT");
        room.bossRoom = true;
        if (!ReadBossRoomBelow(room)) {
            m_Error = "the vault's room below cannot be read";
            return;
        }
        SetHeroRoomBossHealth(18);
        RegisterHeroRoomScene(room);
        world.LoadScene(std::string(kHeroRoomSceneName));
        engine::RenderSystem::For(world).SetDrawEachFrame(false);   // as a headless run
    }
    ~VaultRun()
    {
        m_Script.reset();
        m_World.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_User, ec);
    }

    const std::string& Error() const { return m_Error; }
    void Frame()
    {
        ++m_Frame;
        m_BeforeFrame.Invoke(m_Frame);
        m_World->RunFrame(m_World->Config().fixedDeltaSeconds);
    }
    uint64_t FrameNumber() const { return m_Frame; }

private:
    std::filesystem::path m_User;
    std::unique_ptr<engine::World> m_World;
    engine::InputSystem* m_Input = nullptr;
    engine::Event<uint64_t> m_BeforeFrame;
    std::unique_ptr<engine::InputScript> m_Script;
    uint64_t m_Frame = 0;
    std::string m_Error;
};

void BM_DrillBossBodyAttackStepInTheVaultsBeltDirtInFreshProcess(benchmark::State& state)
{
    VaultRun run;
    if (!run.Error().empty()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    while (run.FrameNumber() < kDirtCalledBy) run.Frame();
    ZoridOzavuv* boss = ZoridOzavuv::Instance;
    Level* level = boss && boss->GetEnemy() ? boss->GetEnemy()->m_Level : nullptr;
    if (!boss || !boss->Machine() || boss->CurrentAttackPhase != 2 || !level || level->ConveyorWallRolls().empty()) {
        state.SkipWithError("the vault's fight did not reach the dirt call with its belt");
        return;
    }
    boss->m_WatchdogOn = false;   // held in the passes for as long as the benchmark runs
    DigConstantly* const digs[] = {
        boss->_digConstantlyRidurForm ? boss->_digConstantlyRidurForm->GetComponent<DigConstantly>() : nullptr,
        boss->_digConstantlyMain ? boss->_digConstantlyMain->GetComponent<DigConstantly>() : nullptr};
    int counter = 0;
    int steps = 0;
    int cuts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The next block of belt dirt not yet cut; the belt brings new ones in at its rollers.
        engine::SceneObject* block = nullptr;
        for (int frame = 0; frame < kMaxWaitFrames && !(block = BeltBlock(*level)); ++frame) run.Frame();
        run.Frame();
        if (!boss->Machine()->IsInState(DK_RidurBodyAttack::Key)) boss->Machine()->ChangeState(DK_RidurBodyAttack::Key);
        boss->ToggleDigConstantlyRidurForm(true);
        const engine::Vec3 at = block && block->ActiveInHierarchy() ? block->Position() : engine::Vec3{kBeltLeft, kBeltY, 0.0f};
        // The digging areas sit at the middle of the boss's height.
        boss->GetObject().SetPosition(engine::Vec3{at.x, at.y - boss->m_Size.y * 0.5f, 0.0f});
        state.ResumeTiming();
        boss->PhysicsUpdate();
        for (DigConstantly* dig : digs) {
            if (dig && dig->GetObject().ActiveInHierarchy() && dig->DigNow()) ++cuts;
        }
        boss->PlayRidurEffects(++counter, {at.x, at.y}, {1.0f, 0.0f}, true);
        ++steps;
    }
    // The share of the timed steps whose digs removed belt dirt.
    state.counters["cut_share"] = steps ? static_cast<double>(cuts) / steps : 0.0;
}
BENCHMARK(BM_DrillBossBodyAttackStepInTheVaultsBeltDirtInFreshProcess)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace
