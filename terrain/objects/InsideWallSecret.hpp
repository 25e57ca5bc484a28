#pragma once
// Hides a placed reward or surprise inside the breakable wall it was placed on and registers it with
// that wall tile (or every wall tile of an area). When the hero breaks the wall the secret comes
// out, subject to a chance that food-friendly run rules raise. It also decides, by the kind of side
// room, whether the secret is accessible (its cracks stay) or there at all.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/Int2.hpp"
#include "foundation/links/Hook.hpp"

class AutoTile;
class IGroundLevel;

class InsideWallSecret : public engine::Component {
public:
    // LevelGenerator::KEY_ELEMENT values read here.
    static constexpr int kNone = 0;
    static constexpr int kChest = 4;
    static constexpr int kCloche = 5;
    static constexpr int kGem = 6;
    static constexpr int kWarpDoor = 7;
    static constexpr int kHighReward = 14;
    static constexpr int kPipeRoomNoOwl = 20;
    static constexpr int kGenieGiantGem = 24;
    static constexpr int kMazeNormalRoom = 15;
    static constexpr float kSpawnDelay = 0.06f;
    static constexpr float kLayerResetDelay = 0.7f;

    struct SPRITE_INFO {
        std::string sortingLayer;
        float zPosition = 0.0f;
    };

    static bool IsAlwaysAccessibleInRoomtype(int sideRoomElement);
    // The cracked wall tiles of the wall region around tile.
    static std::vector<AutoTile*> FindCracksFromTile(AutoTile* tile);

    // Filled by later folders: a bomb carried by the object, the pickup made by the big-gem upgrade,
    // what a released secret does as it appears (a chest's facing, a burrow's spawn, a food's trail).
    static inline Hook<bool(engine::SceneObject& object)> s_CarriesBomb{
        "InsideWallSecret.s_CarriesBomb", LinkOwner::kItems};
    using InitUpgradedGem = void(engine::SceneObject& gem, IGroundLevel* level, int xEditorTile, int yEditorTile);
    static inline Hook<InitUpgradedGem> s_InitUpgradedGem{"InsideWallSecret.s_InitUpgradedGem", LinkOwner::kItems};
    static inline Hook<void(engine::SceneObject& object)> s_OnReleased{
        "InsideWallSecret.s_OnReleased", LinkOwner::kItems};
    // An enemy released from a wall appears at once (the enemies folder fills it).
    static inline Hook<void(engine::SceneObject& object)> s_EnemyAppears{
        "InsideWallSecret.s_EnemyAppears", LinkOwner::kEnemies};
    // The hero leaves a released hazard's collider alone for a few steps (the hero's side fills it).
    static inline Hook<void(engine::SceneObject& object)> s_HeroGrace{
        "InsideWallSecret.s_HeroGrace", LinkOwner::kPlayer};
    static constexpr std::string_view kKillAllTag = "kill all";
    static constexpr std::string_view kKillPlayerTag = "kill player";

    // x, y are editor tiles.
    void CheckForInsideWall(IGroundLevel* level, int x, int y);
    // The wall broke.
    void Spawn();
    void SpawnImmediate();
    void ResetOriginalLayers();

    IGroundLevel* m_Level = nullptr;
    bool m_InsideWall = false;
    int m_XTGrid = 0;
    int m_YTGrid = 0;
    int m_Reward = kNone;
    bool m_IsAccessible = true;
    float m_PercentageToAppearInWall = 100.0f;
    std::vector<engine::SceneObject*> m_SpriteObjectsForLayerChange;
    bool m_FillAreaOnGrid = false;
    std::vector<SPRITE_INFO> m_SaveSpriteInfo;
    bool m_RotatesWithTransform = false;
    engine::Vec2 m_CenterOffset{};
    Int2 m_SizeInTiles{2, 2};
    bool m_HasSpawned = false;
    bool DisableSpriteRendererInsteadOfDeactivate = false;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void Hide();
    void RegisterArea();
    void GiveHeroGrace(engine::SceneObject& object);
    bool IsMazeNormal() const;
    engine::Handle<engine::SceneObject> m_LevelObject;
};
