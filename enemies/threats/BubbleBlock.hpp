#pragma once
// A level object that emits bubbles on its own timer while the view is vertically near it, in
// bursts with pauses between. The blocks of one stretch of a level share a group: while none of
// them is near, the group's timers hover just before their spawn moments, so the first bubbles
// follow soon after the view comes close and the blocks stay in step.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "enemies/threats/BubbleSpawner.hpp"
#include "terrain/ObjectImporter.hpp"

class Level;
class BubbleBlock;

class BubbleBlockGroup {
public:
    explicit BubbleBlockGroup(Level& level);
    // Makes a group of the level and registers it there.
    static std::shared_ptr<BubbleBlockGroup> Create(Level& level);

    bool ShouldContainBlock(const BubbleBlock& block) const;
    void AddBlock(BubbleBlock& block);

    int m_LastFrameCheckedForMoveTimerBack = -1;
    std::vector<engine::Handle<BubbleBlock>> m_Blocks;
    engine::Handle<Level> m_Level;
    float m_MaxY = 0.0f;
    float m_MinY = 0.0f;
};

class BubbleBlock : public engine::Component {
public:
    using Group = BubbleBlockGroup;

    static constexpr std::string_view kTemplate = "BubbleBlock";
    static constexpr std::string_view kSpawnSound = "bubbleblock_spawn";
    static constexpr float kSpawnVolume = 0.5f;
    static constexpr int kSpawnSoundGap = 20;
    static constexpr float kOnScreenBox = 64.0f;
    static constexpr float kGroupReach = 32.0f;
    static constexpr int kTimerBack = 10;

    static void RegisterTemplate();

    void Init(const ObjectImporter::INIT_DATA& initData);
    void OnDeactivate();
    void OnReactivate();
    bool IsPlayerClose() const;
    void FindGroupAmIn(Level& level);
    void Step() { OnFixedUpdate(); }

    int m_SpawnDelay = 90;
    int m_BubblesBetweenDelays = 2;
    int m_Delay = 150;
    std::vector<WeightedItemsChance> m_ItemChances;
    float m_ActivationDisFromCam = 64.0f;
    bool m_AntiOffset = false;
    int _timer = 0;
    int _bubblesSpawned = 0;
    int _delayTimer = 0;
    engine::Handle<Level> _level;
    bool _deactivated = false;
    std::shared_ptr<Group> m_Group;

protected:
    void OnFixedUpdate() override;

private:
    void SpawnBubble();
    void MoveGroupTimersBack();
    // Off for good with a reason logged once: a spawn delay that is not positive, or no spawner.
    bool Broken();
    bool m_ReportedBroken = false;
};
