#pragma once
// One marked editor tile of a hidden gem picture in the dirt. Marked tiles that touch side by side
// form a group; digging into one flashes hints on the rest of its group, and once every tile of the
// group is dug the group pays out: a secret gem where each tile was, then the gems fly to the hero.
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "foundation/links/Hook.hpp"
#include "terrain/ObjectImporter.hpp"

class DiggableTile;
class IGroundLevel;

class GemDirtShape : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Gem_dirt_shape";
    static constexpr std::string_view kSparklePool = "gold sparkle";
    static constexpr std::string_view kHintPool = "secret dirt hint";
    static constexpr float kGroupDistance = 17.0f;
    static constexpr int kSparklePeriod = 30;
    static constexpr int kHintGap = 2;   // steps: hints come more than this apart
    static constexpr float kGemGapSeconds = 0.01f;
    static constexpr float kMagnetDelaySeconds = 0.1f;
    static void RegisterTemplate();

    // The pickups folder's part of a pay-out: the gem template's index, the gem's set-up with the
    // tile's placement and its glimmer, and its magnet. Unset: gem 0, no set-up, no magnet.
    static inline Hook<int()> s_SecretGemIndex{"GemDirtShape.s_SecretGemIndex", LinkOwner::kItems};
    static inline Hook<void(engine::SceneObject& gem, const ObjectImporter::INIT_DATA& data)> s_InitGem{
        "GemDirtShape.s_InitGem", LinkOwner::kItems};
    static inline Hook<void(engine::SceneObject& gem)> s_EnableMagnet{"GemDirtShape.s_EnableMagnet", LinkOwner::kItems};

    void Init(const ObjectImporter::INIT_DATA& data);
    void InitInLevel(IGroundLevel* level, const ObjectImporter::INIT_DATA& data);
    void SetNeighboursID(int newID);
    bool AreNeighboursDugOut() const;
    void FlashNeighbours();
    void ShowDirtHint();
    engine::Routine CreateGemsCor();
    engine::SceneObject* CreateGem();

    ObjectImporter::INIT_DATA m_Data;
    IGroundLevel* m_Level = nullptr;
    bool m_Dug = false;
    int m_ID = -1;
    bool m_Checked = false;
    bool m_Sparkle = true;
    DiggableTile* m_SmallTiles[4] = {nullptr, nullptr, nullptr, nullptr};
    // This tile's dig asked for the hint flash (the flash shows on this tile's group).
    bool m_FlashRequested = false;
    bool m_HasPaidOut = false;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    std::vector<GemDirtShape*> Group() const;
    engine::Handle<engine::SceneObject> m_LevelObject;
};
