#pragma once
// A stage with one level and enemies built in code, with fake difficulty rules and a drop counter.
#include <deque>
#include <map>
#include <vector>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"

// An enemy with an animator, a renderer and one "deadly" hurtbox 16 x 16, not yet set up.
inline Enemy& BuildTestEnemy(engine::World& world, const std::string& name, float health, engine::Vec3 at)
{
    engine::SceneObject& object = world.CreateObject(name);
    object.SetPosition(at);
    Animated& anim = object.AddComponent<Animated>();
    engine::SpriteRenderer& sprite = object.AddComponent<engine::SpriteRenderer>();
    sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    object.SetLayer(engine::Layers::NameToLayer("enemy"));
    Enemy& enemy = object.AddComponent<Enemy>();
    enemy.m_Anim = &anim;
    enemy.m_SpriteRenderer = &sprite;
    enemy.m_Health = health;
    engine::SceneObject& hurtbox = object.CreateChild("hurtbox");
    hurtbox.SetTag(std::string(StageController::DEADLY));
    auto& box = hurtbox.AddComponent<engine::BoxCollider>();
    box.SetSize({16.0f, 16.0f});
    box.SetTrigger(true);
    return enemy;
}

class FakeDifficulty : public IEnemyDifficulty {
public:
    std::map<DifficultySettings::ID, float> on;
    bool IsOn(DifficultySettings::ID id) const override { return on.contains(id); }
    float GetValue(DifficultySettings::ID id) const override
    {
        auto it = on.find(id);
        return it == on.end() ? 1.0f : it->second;
    }
};

class CountingDrops : public IEnemyDropLink {
public:
    struct Drop {
        int gems;
        PlayerInput::HOR_DIRECTION direction;
    };
    std::vector<Drop> drops;
    void SpawnGems(int gems, engine::Vec3, PlayerInput::HOR_DIRECTION direction, int, bool) override
    {
        drops.push_back({gems, direction});
    }
};

class EnemyTest : public engine::test::WorldTest {
protected:
    FakeDifficulty rules;
    CountingDrops dropLink;
    engine::SceneObject& stageObject = world.CreateObject("Stage Controller");
    StageController& stage = stageObject.AddComponent<StageController>();
    engine::SceneObject& levelObject = world.CreateObject("Level test(0)");
    Level& level = levelObject.AddComponent<Level>();

    void SetUp() override
    {
        EnemyLinks::SetDifficulty(&rules);
        EnemyLinks::SetDrops(&dropLink);
        StageController::Stage = 1;
        level.m_Width = 20;
        level.m_Height = 20;
        levelObject.SetPosition(engine::Vec3{0.0f, 320.0f, 0.0f});
    }
    void TearDown() override
    {
        EnemyLinks::SetDifficulty(nullptr);
        EnemyLinks::SetDrops(nullptr);
        EnemyLinks::SetHero(nullptr);
        StageController::Stage = 0;
    }

    // An enemy with an animator, a renderer and one "deadly" hurtbox 16 x 16, not yet set up.
    Enemy& MakeEnemy(const std::string& name = "Test enemy", float health = 1.0f, engine::Vec3 at = {160.0f, 160.0f, 0.0f})
    {
        return BuildTestEnemy(world, name, health, at);
    }

    Enemy& MakeStartedEnemy(const std::string& name = "Test enemy", float health = 1.0f,
                            engine::Vec3 at = {160.0f, 160.0f, 0.0f})
    {
        Enemy& enemy = MakeEnemy(name, health, at);
        enemy.Init(&level, false);
        StepFixed();
        return enemy;
    }

    // A damage source with a trigger box at a point.
    DoDamage& MakeSource(const std::string& name, engine::Vec3 at, std::string_view tag = StageController::KILL_ENEMIES)
    {
        engine::SceneObject& object = world.CreateObject(name);
        object.SetPosition(at);
        object.SetTag(std::string(tag));
        auto& box = object.AddComponent<engine::BoxCollider>();
        box.SetSize({8.0f, 8.0f});
        box.SetTrigger(true);
        return object.AddComponent<DoDamage>();
    }

    bool Hit(Enemy& enemy, float damage, DoDamage* source = nullptr, bool bopped = false)
    {
        return enemy.TakeHit(bopped, damage, nullptr, nullptr, false, false, false, source, nullptr);
    }
};

// Drops that also keep the auto gems a kill inside dirt pays.
class AutoGemDrops : public CountingDrops {
public:
    std::vector<int> autoGems;
    void SpawnAutoGem(int value, engine::Vec3) override { autoGems.push_back(value); }
};

// A level at the origin with a tile grid for the enemies that dig and crawl through it; the test
// lays its dirt and walls (kept here) and reads the auto gems from gemDrops.
class GridLevelTest : public EnemyTest {
protected:
    AutoGemDrops gemDrops;
    TileGrid& grid = levelObject.AddComponent<TileGrid>();
    std::deque<DiggableTile> dirt;
    std::deque<AutoTile> walls;

    void SetUpGridLevel(int widthCells, int heightCells)
    {
        levelObject.SetPosition(engine::Vec3{});
        EnemyLinks::SetDrops(nullptr);
        EnemyLinks::SetDrops(&gemDrops);
        grid.CreateGrid(widthCells, heightCells);
        level.m_TileGrid = &grid;
    }
};
