// The drill boss's drill passes in the shipped vault, played as the program plays it: the hero drops
// in, presses through the intro, and at 18 health the boss calls the conveyor dirt in. Then the boss
// is held in "RidurBodyAttack" as a drill along the belt's dirt under the hall, its digging area on
// and its cut effects firing. Timed: one fixed step of the boss (its state machine) with its digging
// areas' digs into the belt's dirt and its cut effects; the rest of the world steps untimed between.
// Budget: 0.2 ms a step (1 % of the 20 ms step).
#include <benchmark/benchmark.h>

#include "app/HeroRoom.hpp"
#include "ScriptedRun.hpp"
#include "bosses/ridur/ZoridOzavuv.hpp"
#include "bosses/ridur/states/ZoridOzavuvBodyAttack.hpp"
#include "enemies/air/cannon/DigConstantly.hpp"
#include "engine/core/Files.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "levelgen/Level.hpp"
#include "terrain/moving/ConveyorWallRoll.hpp"
#include "terrain/moving/DirtGenerator.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "stage/RoomBuild.hpp"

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

// The shipped vault at 18 health, the hero standing still after the intro.
ScriptedRun VaultRun()
{
    return ScriptedRun("vault_shipped_still.input", [](engine::World& world) {
        RoomBuildOptions room;
        room.file = engine::Paths::DataPath() / "levels" / "dk_castle" / "dk_castle_boss" / "dk_castle_boss_1.xml";
        room.theme = ThemeId::DK_CASTLE;
        room.stage = 3;
        room.special = SpecialRoomTypeFromName("VAULT");
        room.bossRoom = true;
        if (!ReadBossRoomBelow(room)) return std::string("the vault's room below cannot be read");
        SetHeroRoomBossHealth(18);
        RegisterHeroRoomScene(room);
        world.LoadScene(std::string(kHeroRoomSceneName));
        return std::string();
    });
}

void BM_DrillBossBodyAttackStepInTheVaultsBeltDirtInFreshProcess(benchmark::State& state)
{
    ScriptedRun run = VaultRun();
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
