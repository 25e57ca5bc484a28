/*
 * Emits bubbles from a fixed block on a step counter. The template builder reads the tuning and
 * wires the importer and reset events; Init lists the block in its level, and the first fixed step
 * after that level's activation puts it in a group by height. From then on a step counts down a
 * pause or advances the timer, and a due moment makes a bubble or, with the view away, may hold
 * the group's timers back. BubbleSpawner picks the contents, so one must be on the stage.
 */
#include "enemies/threats/BubbleBlock.hpp"

#include <cmath>
#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Reset.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kEditorTile = 16.0f;

void BuildBubbleBlock(engine::SceneObject& root, const engine::Value& v)
{
    auto& sprite = root.AddComponent<engine::SpriteRenderer>();
    engine::PlaceholderDesc art;
    art.width = art.height = 16;
    art.hasColor = true;
    art.color = engine::Color{0.35f, 0.6f, 0.85f, 1.0f};
    sprite.SetSprite(engine::SpriteLibrary::Get("bubbles/bubble block", art));
    BubbleBlock& block = root.AddComponent<BubbleBlock>();
    block.m_SpawnDelay = v["spawnDelay"].AsInt(block.m_SpawnDelay);
    block.m_BubblesBetweenDelays = v["bubblesBetweenDelays"].AsInt(block.m_BubblesBetweenDelays);
    block.m_Delay = v["delay"].AsInt(block.m_Delay);
    block.m_ActivationDisFromCam = v["activationDistanceFromCamera"].AsFloat(block.m_ActivationDisFromCam);
    block.m_AntiOffset = v["antiOffset"].AsBool(block.m_AntiOffset);
    block.m_ItemChances = BubbleSpawner::ReadItemChances(v["itemChances"], BubbleBlock::kTemplate);
    // The events hold a handle, so a call that comes after the block is gone does nothing.
    engine::Handle<BubbleBlock> self(&block);
    ObjectImporter& importer = root.AddComponent<ObjectImporter>();
    importer.m_EditorToGamePositionOffset = {kEditorTile * 0.5f, -kEditorTile * 0.5f, 0.0f};
    importer.m_InitEvent.Add([self](const ObjectImporter::INIT_DATA& data) {
        if (BubbleBlock* b = self.Get()) b->Init(data);
    });
    Reset& reset = root.AddComponent<Reset>();
    reset.m_ResetPosition = false;
    reset.m_DeactivateEvent.Add([self] {
        if (BubbleBlock* b = self.Get()) b->OnDeactivate();
    });
    reset.m_ReactivateEvent.Add([self] {
        if (BubbleBlock* b = self.Get()) b->OnReactivate();
    });
}
} // namespace

BubbleBlockGroup::BubbleBlockGroup(Level& level) : m_Level(&level) {}

std::shared_ptr<BubbleBlockGroup> BubbleBlockGroup::Create(Level& level)
{
    auto group = std::make_shared<BubbleBlockGroup>(level);
    level.m_BubbleBlockGroups.push_back(group);
    return group;
}

// In a side room or a level without a top entrance the first group takes every block. Elsewhere a
// block must lie within kGroupReach of the group's span: a span of 0 to 0 takes heights -32 to 32,
// and once a block at 32 has joined, up to 64, so a chain of close blocks can grow into one long
// group.
bool BubbleBlockGroup::ShouldContainBlock(const BubbleBlock& block) const
{
    const Level* level = m_Level.Get();
    if (level && (level->m_IsSideRoom || !level->HasTopEntrance())) return true;
    const float y = block.GetObject().Position().y;
    return y >= m_MinY - BubbleBlock::kGroupReach && y <= m_MaxY + BubbleBlock::kGroupReach;
}

void BubbleBlockGroup::AddBlock(BubbleBlock& block)
{
    const float y = block.GetObject().Position().y;
    // Dead handles go first, so a group whose blocks are all gone starts a new span here instead
    // of stretching the old one.
    std::erase_if(m_Blocks, [](const engine::Handle<BubbleBlock>& b) { return !b; });
    if (m_Blocks.empty()) {
        m_MinY = m_MaxY = y;
    } else {
        m_MinY = std::min(m_MinY, y);
        m_MaxY = std::max(m_MaxY, y);
    }
    m_Blocks.emplace_back(&block);
}

void BubbleBlock::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildBubbleBlock); }

void BubbleBlock::Init(const ObjectImporter::INIT_DATA& initData)
{
    _level = initData.level;
    if (Level* level = _level.Get()) {
        std::erase_if(level->m_BubbleBlocks, [](const engine::Handle<BubbleBlock>& b) { return !b; });
        level->m_BubbleBlocks.emplace_back(this);
    }
}

// Flags the whole group, so one block's event halts its neighbours too and their timers stay in
// step.
void BubbleBlock::OnDeactivate()
{
    if (!m_Group) return;
    for (const engine::Handle<BubbleBlock>& b : m_Group->m_Blocks) {
        if (BubbleBlock* block = b.Get()) block->_deactivated = true;
    }
}

void BubbleBlock::OnReactivate()
{
    if (!m_Group) return;
    for (const engine::Handle<BubbleBlock>& b : m_Group->m_Blocks) {
        if (BubbleBlock* block = b.Get()) block->_deactivated = false;
    }
}

// Measures from the camera; a player only has to exist. With the default 64 the block is near
// while less than HEIGHT + 64 above or below the camera's position.
bool BubbleBlock::IsPlayerClose() const
{
    const StageController* stage = StageController::Instance();
    if (!stage || (!stage->m_Player && !stage->m_Player2)) return false;
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    return std::fabs(camera->GetObject().Position().y - GetObject().Position().y) < camera->HEIGHT + m_ActivationDisFromCam;
}

void BubbleBlock::FindGroupAmIn(Level& level)
{
    // The first group that fits wins: a block in reach of two joins the earlier one and leaves
    // them separate.
    for (const std::shared_ptr<Group>& group : level.m_BubbleBlockGroups) {
        if (group && group->ShouldContainBlock(*this)) {
            m_Group = group;
            group->AddBlock(*this);
            return;
        }
    }
    m_Group = Group::Create(level);
    m_Group->AddBlock(*this);
}

// The conditions are tested again on each call; only the log entry is limited to one. The delay
// must be positive because OnFixedUpdate divides by it, and SpawnBubble uses the spawner without a
// check of its own.
bool BubbleBlock::Broken()
{
    const char* why = m_SpawnDelay <= 0 ? "its spawn delay is not positive" : !BubbleSpawner::Instance ? "no bubble spawner is on the stage" : nullptr;
    if (!why) return false;
    if (!m_ReportedBroken) {
        m_ReportedBroken = true;
        engine::Log::Error("bubble block '" + GetObject().Name() + "' stays off: " + why);
    }
    return true;
}

void BubbleBlock::OnFixedUpdate()
{
    if (_deactivated || Broken()) return;
    if (!m_Group) {
        Level* level = _level.Get();
        if (level && level->HasBeenActivated) FindGroupAmIn(*level);
        return;
    }
    if (_delayTimer >= 1) {
        --_delayTimer;
        return;
    }
    // The count has to exceed the setting, so the default 2 pauses after the third bubble. _timer
    // stands still meanwhile, which adds the pause to the normal spacing: with 90 and 150 the next
    // bubble is due 240 steps after the last.
    if (m_BubblesBetweenDelays > 0 && _bubblesSpawned > m_BubblesBetweenDelays) {
        _bubblesSpawned = 0;
        _delayTimer = m_Delay;
    }
    // Shifts the phase by half a period: with a delay of 90 such a block is due at _timer 45 and
    // 135, between a plain block's 0, 90 and 180.
    const int t = _timer + (m_AntiOffset ? m_SpawnDelay / 2 : 0);
    if (t % m_SpawnDelay == 0) {
        if (IsPlayerClose()) {
            ++_bubblesSpawned;
            SpawnBubble();
        } else {
            MoveGroupTimersBack();
        }
    }
    ++_timer;
}

void BubbleBlock::SpawnBubble()
{
    engine::SceneObject& object = GetObject();
    engine::SceneObject* made = engine::Templates::TryInstantiate(Bubble::kTemplate, object.Position(), object.Parent());
    Bubble* bubble = made ? made->GetComponent<Bubble>() : nullptr;
    if (!bubble) return;
    // Gems drawn here come out of the same money budget as those of the waves. Without item
    // chances the bubble holds Nothing.
    bubble->Init(BubbleSpawner::Instance->GetRandomItem(false, m_ItemChances));
    engine::Log::Debug("bubble block '" + object.Name() + "': bubble holding " + std::to_string(static_cast<int>(bubble->m_ItemInside)));
    const engine::Vec3 p = object.Position();
    if (CameraController::IsOnScreen(p, engine::Vec3{kOnScreenBox, kOnScreenBox, 0.0f}) != CameraController::OnScreenState::OffScreen) {
        SoundManager::Play(kSpawnSound, kSpawnVolume, false, kSpawnSoundGap);
    }
}

// With no block of the group near, a timer due at 90 drops to 80, ends the step at 81 and is due
// again ten steps later, so the group waits close to a spawn.
void BubbleBlock::MoveGroupTimersBack()
{
    const StageController* stage = StageController::Instance();
    if (!stage || !m_Group) return;
    const int now = stage->Timer();
    // Several blocks can fall due on the same step. The first one acts for the group; a second
    // shift would set the timers back by 20.
    if (m_Group->m_LastFrameCheckedForMoveTimerBack == now) return;
    m_Group->m_LastFrameCheckedForMoveTimerBack = now;
    // One near block is enough to leave the timers running; a far block then just misses its turn.
    for (const engine::Handle<BubbleBlock>& b : m_Group->m_Blocks) {
        if (const BubbleBlock* block = b.Get(); block && block->IsPlayerClose()) return;
    }
    for (const engine::Handle<BubbleBlock>& b : m_Group->m_Blocks) {
        if (BubbleBlock* block = b.Get()) block->_timer -= kTimerBack;
    }
}
