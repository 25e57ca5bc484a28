#include "enemies/framework/DoDamage.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "terrain/ObjectImporter.hpp"

namespace {
constexpr float kSpikeCell = 16.0f;
constexpr int kSpikeDamageHalfPips = 2;
constexpr std::string_view kSpikeLayer = "Spike";
constexpr std::string_view kKillPlayerTag = "kill player";
} // namespace

void DoDamage::RegisterSpikeTemplate()
{
    engine::Templates::Register(std::string(kSpikeTemplate), [](engine::SceneObject& root, const engine::Value&) {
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
    });
}
