#pragma once
// A hole in a wall that comes alive when the hero is near: it opens, telegraphs and throws out a
// pattern of things (bombs, gems, food, spike balls, a cog or a big gem, fish), pattern after
// pattern while the hero stays near when its flow is continuous, up to a limit; then it closes and
// rests. Everything it makes belongs to its level.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "terrain/ObjectImporter.hpp"
#include "foundation/links/Hook.hpp"

class Animated;
class IGroundLevel;

class FountainHole : public engine::Component {
public:
    enum class DispenseType : int32_t { Bomb = 0, Gem = 1, Food = 2, SpikeBall = 3, CogOrBigGem = 4, Fish = 5 };
    static constexpr std::string_view kTemplateName = "Fountain_hole";
    static constexpr std::string_view kSpawnEffectPool = "fountain hole spawn effect";
    static constexpr float TelegraphDuration = 0.5f;
    static void RegisterTemplate();
    // A pattern element by name ("Bomb", "Gem", ...); an unknown name is logged and skipped.
    static std::vector<DispenseType> ParsePattern(const std::vector<std::string>& names, std::string_view owner);

    // Filled by later folders: food of a kind at a position; a fish's set-up for the level; a spike
    // ball's removal when its level resets (the spike ball is the boss framework's).
    static inline Hook<void(int foodType, engine::Vec3 position, float horSpeed)> s_SpawnFood{
        "FountainHole.s_SpawnFood", LinkOwner::kItems};
    static inline Hook<void(engine::SceneObject& fish, IGroundLevel* level)> s_InitFish{
        "FountainHole.s_InitFish", LinkOwner::kEnemies};
    static inline Hook<void(engine::SceneObject& object)> s_DestroyOnReset{
        "FountainHole.s_DestroyOnReset", LinkOwner::kBosses};

    void Init(const ObjectImporter::INIT_DATA& data);
    void SetLevel(IGroundLevel* level);
    bool PlayerInRange() const;
    bool LimitReached() const { return m_MaxPatternAmount >= 1 && m_TotalPatternsEmitted >= m_MaxPatternAmount; }
    bool IsLastPattern() const { return m_MaxPatternAmount >= 1 && m_TotalPatternsEmitted + 1 >= m_MaxPatternAmount; }
    float GetModifiedEmitDelay() const { return m_EmitDelay - 0.5f < 0.1f ? 0.1f : m_EmitDelay - 0.5f; }
    // Throws one thing; answers the object made (none for gems and food).
    engine::SceneObject* SpawnObject(DispenseType type);
    engine::Routine DispenseCor();
    engine::Routine TelegraphCor();
    engine::Routine Wiggle();

    // Editor data.
    std::vector<DispenseType> m_Pattern;
    float m_PauseBetweenPatterns = 1.0f;
    float m_EmitDelay = 1.0f;
    engine::Vec2 m_ActivationDistance{96.0f, 64.0f};
    bool m_ContinuousFlow = false;
    bool m_DontInterruptWhenOutOfRange = false;
    int m_MaxPatternAmount = -1;
    bool m_UsePatternAsRandomSelection = false;
    int m_GemValueRange[2] = {1, 5};
    int m_FoodType = 0;
    float m_HorSpeed = 40.0f;
    bool m_TriggerBelow = false;
    int m_MaxEntitiesSpawnedAtOnce = -1;
    bool m_AllowedToSpawnCog = false;
    Animated* m_Anim = nullptr;
    std::string m_BombPrefab = "Bomb";
    std::string m_CogPrefab = "Gear_collectible";
    std::string m_FishPrefab = "Fish";
    std::string m_SpikeBall = "Spike_ball";
    engine::SceneObject* m_Squisher = nullptr;

    // Run-time.
    bool m_Activated = false;
    int m_TotalPatternsEmitted = 0;
    IGroundLevel* m_Level = nullptr;
    std::vector<engine::Handle<engine::SceneObject>> m_SpawnedObjectsList;
    int m_MaximumGemSpawnedInSideRoom = 9;
    int m_GemSpawns = 0;
    engine::RoutineHandle m_DispenseCor;
    // Throws so far (each element thrown, for the record).
    std::vector<DispenseType> m_Thrown;

protected:
    void OnFixedUpdate() override;
    void OnDisable() override;

private:
    engine::SceneObject* LevelObject() const;
    void Play(std::string_view animation, bool restart);
    engine::Handle<engine::SceneObject> m_LevelObject;
};
