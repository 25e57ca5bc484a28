/*
 * Runs a doorway whose collision and picture are switched separately. BuildDoor makes both
 * switched off, and Init adapts the door to its side. ToggleCollision then blocks the way unseen,
 * and OnFixedUpdate reveals the picture through ShowClosed once the hero comes near. The cage
 * room's event can call ShowClosed directly as well. Each reveal starts a short tint flash, which
 * OnFixedUpdate carries on by counting flashTimer.
 */
#include "bosses/genie_superskeleton/genie/arena/GenieBossDoor.hpp"

#include <string>

#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/util/Utilities.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace Enemies::Genie_Boss {

namespace {
constexpr std::string_view kDoorSparkCircle = "genie spark circle";
constexpr std::string_view kDoorSortingLayer = "Doors";
const engine::Color kDoorFlashWhite{1.0f, 1.0f, 1.0f, 1.0f};
} // namespace

void GenieBossDoor::Init(Level*, TYPE doorType)
{
    type = doorType;
    if (toggleObject) toggleObject->SetActive(false);
    // Both adjustments build on the present values, so Init must run once per door: a second call
    // would lower the bottom collider again and turn a right door back.
    if (doorType == TYPE::BOTTOM && boxCollider2D) {
        const engine::Vec2 o = boxCollider2D->Offset();
        boxCollider2D->SetOffset(engine::Vec2{o.x, o.y - kBottomColliderDrop});
    }
    if (doorType == TYPE::RIGHT) {
        // A right door is the same art mirrored by a negative x scale.
        const engine::Vec3 s = GetObject().LocalScale();
        GetObject().SetLocalScale(engine::Vec3{-s.x, s.y, s.z});
    }
}

void GenieBossDoor::OnEnable()
{
    // A zero token means not subscribed, which prevents a double subscription. The callback
    // captures this, so OnDisable must remove it.
    if (m_DoorsAppearToken == 0) m_DoorsAppearToken = GenieBoss::OnCageRoomDoorsAppear.Add([this] { ShowClosed(); });
}

void GenieBossDoor::OnDisable()
{
    if (m_DoorsAppearToken != 0) GenieBoss::OnCageRoomDoorsAppear.Remove(m_DoorsAppearToken);
    m_DoorsAppearToken = 0;
}

bool GenieBossDoor::IsBlocking() const { return toggleObject && toggleObject->ActiveSelf(); }

bool GenieBossDoor::IsPictureShown() const { return spriteRenderer && spriteRenderer->IsEnabled(); }

// Hiding the picture matters as much as blocking: OnFixedUpdate looks for the hero only while the
// door blocks unseen.
void GenieBossDoor::ToggleCollision()
{
    if (toggleObject) toggleObject->SetActive(true);
    if (spriteRenderer) spriteRenderer->SetEnabled(false);
}

void GenieBossDoor::OnFixedUpdate()
{
    if (IsBlocking() && !IsPictureShown()) {
        const Player* hero = StageController::CurrentHero();
        const engine::Vec3 c = centrePos ? centrePos->Position() : GetObject().Position();
        if (hero) {
            const engine::Vec3 d = hero->GetObject().Position() - c;
            // Compares squared distances to avoid a square root and ignores z, so depth
            // differences do not count.
            if (d.x * d.x + d.y * d.y < autoShutDist * autoShutDist) ShowClosed();
        }
    }
    // Zero means no flash is running. ShowClosed sets 1 and a green tint; the count then reaches
    // the white frame, and the end frame takes the tint off and returns to zero. A reveal made
    // just above gets its first count in this same step.
    if (flashTimer >= 1) {
        if (flashTimer == kWhiteFlashFrame) SetTint(kDoorFlashWhite, 1.0f);
        if (flashTimer == kFlashEndFrame) {
            SetTint(kDoorFlashWhite, 0.0f);
            flashTimer = 0;
        } else {
            ++flashTimer;
        }
    }
}

void GenieBossDoor::ShowClosed()
{
    // A picture already shown is left alone, so the event and the hero's approach cannot both set
    // off the flash and the sparks. Collision is not touched here.
    if (!spriteRenderer || IsPictureShown()) return;
    spriteRenderer->SetEnabled(true);
    SetTint(GenieBoss::GetGenieGreen(), 1.0f);
    flashTimer = 1;
    AppearPuff();
}

void GenieBossDoor::SetTint(const engine::Color& colour, float intensity)
{
    if (!spriteRenderer) return;
    if (const engine::MaterialPtr& m = spriteRenderer->GetMaterial()) {
        m->SetColor("_Color", colour);
        m->SetFloat("_Intensity", intensity);
    }
}

void GenieBossDoor::AppearPuff()
{
    const engine::Vec3 c = centrePos ? centrePos->Position() : GetObject().Position();
    // Spreads the sparks over the door's whole area, using the same size the collider was built
    // with.
    for (const engine::Vec3& p : Utilities::GetEvenlySpreadPointsInRect(c, size, kPuffPoints)) {
        ObjectPool::CreateIfPooled(kDoorSparkCircle, 0, p);
    }
}

namespace {

void BuildDoor(engine::SceneObject& root, const engine::Value& v, engine::Vec2 fallbackSize, std::string_view art)
{
    GenieBossDoor& door = root.AddComponent<GenieBossDoor>();
    // Each side falls back on its own, so data giving only a width keeps the template's default
    // height.
    door.size = engine::Vec2{v["size"][0].AsFloat(fallbackSize.x), v["size"][1].AsFloat(fallbackSize.y)};
    engine::SceneObject& centre = root.CreateChild("centre");
    door.centrePos = &centre;
    engine::PlaceholderDesc look;
    look.width = static_cast<int>(door.size.x);
    look.height = static_cast<int>(door.size.y);
    look.hasColor = true;
    look.color = engine::Color{0.36f, 0.30f, 0.22f, 1.0f};
    engine::SceneObject& picture = root.CreateChild("picture");
    engine::SpriteRenderer& sprite = picture.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(engine::SpriteLibrary::Get(v["sprite"].AsString(std::string(art)), look));
    // SetTint writes _Color and _Intensity into this material, so the flash depends on the picture
    // having the tint shader.
    sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    sprite.SetSortingLayerName(v["sortingLayer"].AsString(std::string(kDoorSortingLayer)));
    // Unseen as built: the doorway stands open until the cage has been opened.
    sprite.SetEnabled(false);
    door.spriteRenderer = &sprite;
    // The collider sits on its own child so that it can be switched without affecting the picture
    // or the door's own steps.
    engine::SceneObject& blocking = root.CreateChild("blocking");
    engine::BoxCollider& box = blocking.AddComponent<engine::BoxCollider>();
    box.SetSize(door.size);
    door.boxCollider2D = &box;
    door.toggleObject = &blocking;
    blocking.SetActive(false);
}

} // namespace

void GenieBossDoor::RegisterTemplates()
{
    // Both templates share BuildDoor and differ only in default size and art: 16 by 96 upright, 96
    // by 16 lying flat.
    engine::Templates::Register(std::string(GenieBoss::GenieBossLevelData::kDoorVertical),
                                [](engine::SceneObject& root, const engine::Value& v) {
                                    BuildDoor(root, v, {16.0f, 96.0f}, "genie boss door ver");
                                });
    engine::Templates::Register(std::string(GenieBoss::GenieBossLevelData::kDoorHorizontal),
                                [](engine::SceneObject& root, const engine::Value& v) {
                                    BuildDoor(root, v, {96.0f, 16.0f}, "genie boss door hor");
                                });
}

} // namespace Enemies::Genie_Boss
