#include "enemies/framework/DoDamage.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/hazards/Spike.hpp"

namespace {
constexpr float kSpikeCell = 16.0f;
constexpr int kSpikeDamageHalfPips = 2;
constexpr std::string_view kSpikeLayer = "Spike";
constexpr std::string_view kKillPlayerTag = "kill player";
} // namespace

void DoDamage::CallEnemyEvent(Enemy* enemy, Destructible* destructible)
{
    if (enemy) {
        m_EnemyEvent.Invoke(enemy);
    } else if (destructible && m_DestructiblesCallEnemyEvent) {
        m_EnemyEvent.Invoke(nullptr);
    }
}

bool DoDamage::IsBlackListed(std::string_view enemyObjectName) const
{
    for (const std::string& entry : m_EnemyBlackList) {
        if (enemyObjectName.find(entry) != std::string_view::npos) return true;
    }
    return false;
}

DoDamage* DoDamage::FindOnObjectOrParents(const engine::SceneObject& object)
{
    // Inactive parents still count: a source's hitbox child may sit under a switched-off holder.
    return object.GetComponentInParent<DoDamage>(true);
}

DoDamage* DoDamage::FindOnObject(const engine::SceneObject& object)
{
    return object.GetComponent<DoDamage>();
}

void DoDamage::RegisterSpikeTemplate()
{
    auto build = [](engine::SceneObject& root, std::string_view name, const engine::Value& values) {
        const int layer = engine::Layers::NameToLayer(kSpikeLayer);
        if (layer < 0) engine::Log::Error("template \"Spike\": physics layer \"Spike\" is unknown; using \"Default\"");
        root.SetLayer(layer < 0 ? 0 : layer);
        root.SetTag(std::string(kKillPlayerTag));
        auto& importer = root.AddComponent<ObjectImporter>();
        // The object's origin is the cell's centre, so a turned spike stays in its cell.
        importer.m_EditorToGamePositionOffset = {kSpikeCell * 0.5f, -kSpikeCell * 0.5f, 0.0f};
        importer.m_AllowRotation = true;
        auto& box = root.AddComponent<engine::BoxCollider>();
        box.SetSize({kSpikeCell, kSpikeCell});
        auto& damage = root.AddComponent<DoDamage>();
        damage.m_DamagePoints = kSpikeDamageHalfPips;
        damage.m_UseSpikeDetection = true;
        // Picture, neighbours and the flower that may replace it.
        Spike::Build(root, name, values);
    };
    // The rooms' "Spike" cell becomes the theme's (or the special room's) spike; all of them hurt alike.
    for (std::string_view name : kSpikeTemplates) {
        engine::Templates::Register(std::string(name), [build, name](engine::SceneObject& root, const engine::Value& values) {
            build(root, name, values);
        });
    }
}
