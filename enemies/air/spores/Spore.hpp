#pragma once
// An ambient spore of a first-theme level: it circles slowly round a home in its level and, while the
// spore generator runs, drifts with it.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/assets/MemoryManagement.hpp"

class Level;
class SporeEnemyGenerator;
namespace engine {
class SpriteRenderer;
}

class Spore : public engine::Component, public MemoryManagement::IRemovesReferences {
public:
    static constexpr int kVariants = 4;

    engine::Vec3 m_HomePosition;
    engine::SpriteRenderer* m_Sr = nullptr;
    float timer = 0.0f;
    float opacity = 1.0f;
    Level* m_Level = nullptr;
    SporeEnemyGenerator* m_SporeEnemyGenerator = nullptr;

    // A new home anywhere in the level (in its local frame).
    void GeneratePosition(Level* level);
    void RemoveReferences() override;
    // "spore 1" to "spore 4".
    static void RegisterTemplates();

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    bool m_HasRun = false;
    // Pooled spores can outlive the room they drifted in.
    engine::Handle<Level> m_LevelAlive;
};
