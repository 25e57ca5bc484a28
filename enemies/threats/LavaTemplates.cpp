// The lava well's pieces: "lava_tile" (one 32-unit span of surface that throws the hero up) and
// "lava_solid" (the depth below it). Values from data/templates/lava_tile.json.
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/threats/Charflounder.hpp"
#include "enemies/threats/LavaTide.hpp"
#include "enemies/threats/LavaWaveBall.hpp"
#include "stage/StageController.hpp"

namespace {
void BuildLavaTile(engine::SceneObject& root, const engine::Value& v)
{
    // The hero knows lava by the name; the tag makes the contact count as a hurt.
    root.SetName(std::string(LavaTide::kLavaTileTemplate));
    root.SetTag(std::string(StageController::KILL_PLAYER));
    const float height = v["depth"].AsFloat(16.0f);
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.SetSize({LavaTide::kTileWidth, height});
    box.SetOffset({LavaTide::kTileWidth * 0.5f, -height * 0.5f});
    box.SetTrigger(true);
    engine::SceneObject& face = root.CreateChild("lava_tile face");
    face.SetLocalPosition(engine::Vec3{LavaTide::kTileWidth * 0.5f, -16.0f, 0.0f});
    auto& sprite = face.AddComponent<engine::SpriteRenderer>();
    engine::PlaceholderDesc art;
    art.width = static_cast<int>(LavaTide::kTileWidth);
    art.height = 32;
    art.hasColor = true;
    art.color = engine::Color{1.0f, 0.45f, 0.05f, 1.0f};
    sprite.SetSprite(engine::SpriteLibrary::Get("lava/lava_tile", art));
}

void BuildLavaSolid(engine::SceneObject& root, const engine::Value&)
{
    // One unit square, scaled over the depth by the tide; the tide tints it.
    engine::PlaceholderDesc art;
    art.width = 32;
    art.height = 32;
    art.pivot = {0.0f, 1.0f};
    art.pixelsPerUnit = 1.0f;
    art.hasColor = true;
    art.color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    root.AddComponent<engine::SpriteRenderer>().SetSprite(engine::SpriteLibrary::Get("lava/lava_solid", art));
}
} // namespace

namespace LavaTemplates {
void Register()
{
    engine::Templates::Register(std::string(LavaTide::kLavaTileTemplate), BuildLavaTile);
    engine::Templates::Register(std::string(LavaTide::kLavaSolidTemplate), BuildLavaSolid);
    Charflounder::RegisterTemplate();
    LavaWaveBall::RegisterTemplate();
    LavaTide::RegisterOnStage();
}
} // namespace LavaTemplates
