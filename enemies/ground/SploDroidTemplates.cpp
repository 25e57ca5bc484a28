// The splodroid's templates: "SploDroid", "SploDroidBlue", their blast "splodroid explosion", its
// pooled pieces and the two warning shapes. Values from data/templates/<name>.json.
#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/ground/SploDroidExplosion.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "stage/StageController.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
constexpr int kPieceLifeSteps = 20;

// Builds the common parts of a blast piece on root. name picks both the values and the sprite
// under effects/, so the three pieces differ here just in name and size. size is the placeholder
// picture's size and also feeds the default hurt box.
void BuildPiece(engine::SceneObject& root, const engine::Value& values, std::string_view name, engine::Vec2 size)
{
    const HazardValues v(name, values);
    root.SetTag(std::string(StageController::KILL_ALL));
    engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
    engine::PlaceholderDesc art;
    art.width = static_cast<int>(size.x);
    art.height = static_cast<int>(size.y);
    sprite.SetSprite(engine::SpriteLibrary::Get("effects/" + std::string(name), art));
    sprite.SetSortingLayerName("Effects");
    engine::BoxCollider& box = root.AddComponent<engine::BoxCollider>();
    // Without values of its own the hurt box is as wide as the picture and 8 units shorter: 32 by
    // 24 gives 32 by 16, and the 32 by 32 centre piece gives 32 by 24.
    box.SetSize({v.Float("hurtWidth", size.x, 0.0f), v.Float("hurtHeight", size.y - 8.0f, 0.0f)});
    box.SetTrigger(true);
    // Off at the start: the piece shows its picture, but its trigger touches nothing until other
    // code enables the box.
    box.SetEnabled(false);
    DoDamage& damage = root.AddComponent<DoDamage>();
    damage.m_DamagePoints = 2;
    damage.m_IsExplosion = true;
    PlaceholderEffect& fade = root.AddComponent<PlaceholderEffect>();
    fade.m_LifeSteps = v.Int("lifeSteps", kPieceLifeSteps, 10);   // outlives the blast's nine steps
    // Keeps the address of the renderer added before the box, the damage and the fade itself, so
    // it relies on AddComponent leaving earlier components in place.
    fade.m_Renderer = &sprite;
}
} // namespace

void SploDroidExplosion::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value&) {
        SploDroidExplosion& blast = root.AddComponent<SploDroidExplosion>();
        // A flat picture under the centre for the blast's first steps.
        engine::SceneObject& cheat = root.CreateChild("bop cheat");
        engine::PlaceholderDesc art;
        art.width = 16;
        art.height = 4;
        engine::SpriteRenderer& sprite = cheat.AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite(engine::SpriteLibrary::Get("effects/splodexpl bop cheat", art));
        sprite.SetSortingLayerName("Effects");
        // Built hidden; the blast is handed the pointer next, as it needs a way to show the child.
        cheat.SetActive(false);
        blast.m_BopCheat = &cheat;
    });
    engine::Templates::Register(std::string(kMiddlePiece), [](engine::SceneObject& root, const engine::Value& v) {
        BuildPiece(root, v, kMiddlePiece, {32.0f, 24.0f});
    });
    engine::Templates::Register(std::string(kEndPiece), [](engine::SceneObject& root, const engine::Value& v) {
        BuildPiece(root, v, kEndPiece, {32.0f, 24.0f});
    });
    engine::Templates::Register(std::string(kCentrePiece), [](engine::SceneObject& root, const engine::Value& v) {
        BuildPiece(root, v, kCentrePiece, {32.0f, 32.0f});
    });
}
