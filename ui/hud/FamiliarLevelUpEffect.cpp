/*
 * Shows a short lettering effect that tracks a familiar on screen and removes itself when its
 * images have gone dark. RegisterTemplate describes the object, Play instantiates it under the
 * familiar and starts the lettering, and OnLateUpdate keeps it in place until it ends. m_Played
 * separates an effect still being set up from one that has run.
 */
#include "ui/hud/FamiliarLevelUpEffect.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "ui/hud/MagicUpgradeEffect.hpp"

void FamiliarLevelUpEffect::RegisterTemplate()
{
    engine::Templates::Register(kTemplate, [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::Canvas>().SetSortingOrder(kSortingOrder);
        root.AddComponent<engine::CanvasScaler>();
        engine::RectOf(root);
        FamiliarLevelUpEffect& effect = root.AddComponent<FamiliarLevelUpEffect>();
        effect.m_Lettering = &MagicUpgradeEffect::Build(root);
        // Measured from the canvas's bottom-left corner, where screen points start.
        engine::RectOf(effect.m_Lettering->GetObject()).SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    });
}

FamiliarLevelUpEffect* FamiliarLevelUpEffect::Play(engine::SceneObject& familiar, const std::string& prefab, engine::Vec2 offset, int powerLevel)
{
    engine::SceneObject* o = engine::Templates::TryInstantiate(prefab, familiar.Position(), &familiar);
    if (!o) return nullptr;
    FamiliarLevelUpEffect* effect = o->GetComponent<FamiliarLevelUpEffect>();
    // A template can be instantiated and still lack this component or its lettering; the half-made
    // object is destroyed so that it doesn't stay under the familiar.
    if (!effect || !effect->m_Lettering) {
        engine::Log::Error("familiar level up: template \"" + prefab + "\" has no level-up lettering");
        engine::Destroy(o);
        return nullptr;
    }
    effect->m_Offset = offset;
    // Places the lettering before it starts, so it doesn't first appear at its default spot.
    effect->Follow();
    const auto [word, number] = MagicUpgradeEffect::GetLocalisedText(powerLevel);
    effect->m_Played = effect->m_Lettering->DoEffect(word, number, kSymbol);
    // Lettering that didn't start would leave nothing to wait for, so the object goes at once and
    // the caller gets nullptr, here without a log entry.
    if (!effect->m_Played) {
        engine::Destroy(o);
        return nullptr;
    }
    return effect;
}

// The offset is added in world space, before the projection to screen and then to canvas units. If
// a needed part is missing, the lettering stays where it was.
void FamiliarLevelUpEffect::Follow()
{
    engine::SceneObject* familiar = GetObject().Parent();
    engine::Camera* camera = engine::Camera::Main();
    engine::Canvas* canvas = GetObject().GetComponent<engine::Canvas>();
    if (!familiar || !camera || !canvas || !m_Lettering) return;
    const engine::Vec3 p = familiar->Position();
    const engine::Vec2 screen = camera->WorldToScreenPoint({p.x + m_Offset.x, p.y + m_Offset.y});
    engine::RectOf(m_Lettering->GetObject()).SetAnchoredPosition(canvas->ScreenToCanvas(screen));
}

void FamiliarLevelUpEffect::OnLateUpdate()
{
    Follow();
    // Without this test, images not yet enabled would look like a finished effect and the object
    // would be destroyed too early.
    if (!m_Played) return;
    // The lettering hides its pictures when its time is up; the effect goes then.
    for (engine::UiImage* image : GetObject().GetComponentsInChildren<engine::UiImage>(true)) {
        if (image->IsEnabled()) return;
    }
    engine::Destroy(&GetObject());
}
