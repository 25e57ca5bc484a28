/*
 * Strings a bar from one cloud to another and walks it from warning to lit to gone. The template
 * callback builds the picture and two trigger boxes, hidden; Init then places and stretches them
 * between the clouds, and Step, run from the fixed step, reads both clouds' states to decide
 * whether to flicker, light up or remove the bar. The clouds are held through handles and looked
 * up again on each step, so Init has to come before the first Step: with no clouds set, that step
 * removes the bar.
 */
#include "bosses/genie_superskeleton/genie/arena/GenieBossElectricBar.hpp"

#include <cmath>

#include "bosses/framework/BossParts.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossArenaTemplates.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/motion/Shake.hpp"

namespace Enemies::Genie_Boss {

namespace {
constexpr float kBarRadToDeg = 57.29578f;
constexpr float kWarnAlpha = 0.5f;
constexpr float kLitShakeX = 1.0f;
constexpr float kLitShakeSpeed = 1.3f;
constexpr float kLitShakeDecrease = 0.87f;
// The bar's look comes from data/templates/genie_boss_electric_bar.json; without it, a thin white line.
constexpr float kBarWidth = 1.0f;
constexpr float kBarSpriteHeight = 1.0f;
constexpr std::string_view kBarSprite = "genie boss electric bar";
constexpr engine::Color kBarColour{1.0f, 1.0f, 1.0f, 1.0f};
} // namespace

// The bar starts at cloud a and runs to cloud b as they stand now; later movement of the clouds is
// not followed. If either is null the geometry is left alone and the next Step removes the bar,
// because a missing cloud counts as invalid.
void GenieBossElectricBar::Init(GenieBossCloudPlatform* a, GenieBossCloudPlatform* b, GenieBossCloudPlatform::STATE observed)
{
    if (a && b && a->GetLevel() != b->GetLevel()) {
        engine::Log::Error("genie electric bar: clouds '" + a->GetObject().Name() + "' and '" + b->GetObject().Name() +
                           "' are in different rooms; no bar");
        Remove();
        return;
    }
    m_PlatformA = engine::Handle<GenieBossCloudPlatform>(a);
    m_PlatformB = engine::Handle<GenieBossCloudPlatform>(b);
    m_ObservedTelegraphState = observed;
    if (a && b) {
        const engine::Vec3 from = a->GetObject().Position();
        const engine::Vec3 to = b->GetObject().Position();
        // Example: a second cloud 60 to the right and 80 up gives a length of 100 and an angle of
        // about 53.1 degrees, so the bar is turned by about -36.9. With both clouds on the same
        // spot the rotation stays as it was.
        const engine::Vec2 d{to.x - from.x, to.y - from.y};
        m_Length = d.Length();
        engine::SceneObject& self = GetObject();
        self.SetPosition(engine::Vec3{from.x, from.y, self.Position().z});
        // The bar's up axis points at the second cloud.
        if (m_Length > 0.0f) self.SetRotation(std::atan2(d.y, d.x) * kBarRadToDeg - 90.0f);
        if (spriteRenderer) {
            engine::SceneObject& picture = spriteRenderer->GetObject();
            // The root sits on the first cloud, so the picture is moved up by half the length to
            // make its centre the middle of the bar.
            picture.SetLocalPosition(engine::Vec3{0.0f, 0.5f * m_Length, picture.LocalPosition().z});
            // Stretched by the picture's own height, whatever its frames are drawn at.
            float drawn = spriteHeight;
            if (const engine::SpritePtr& frame = spriteRenderer->GetSprite(); frame && frame->Size().y > 0.0f) drawn = frame->Size().y;
            const engine::Vec3 s = picture.LocalScale();
            picture.SetLocalScale(engine::Vec3{s.x, m_Length / drawn, s.z});
        }
        for (engine::SceneObject* trigger : {attackTrigger, hittableTrigger}) {
            if (!trigger) continue;
            if (auto* box = trigger->GetComponent<engine::BoxCollider>()) {
                // The boxes take the length directly, while the picture reaches it by scaling; the
                // offset shifts them by half the length in the same way.
                box->SetSize({barWidth, m_Length});
                box->SetOffset({0.0f, 0.5f * m_Length});
            }
        }
    }
    SetVisible(false);
    m_HasAppeared = false;
}

void GenieBossElectricBar::SetVisible(bool visible)
{
    if (spriteRenderer) spriteRenderer->SetEnabled(visible);
    if (attackTrigger) attackTrigger->SetActive(visible);
    if (hittableTrigger) hittableTrigger->SetActive(visible);
}

bool GenieBossElectricBar::PictureShown() const { return spriteRenderer && spriteRenderer->IsEnabled(); }

bool GenieBossElectricBar::AttackOn() const { return attackTrigger && attackTrigger->ActiveSelf(); }

// A cloud is valid only while electrocuting or in the telegraph state this bar was made for. Any
// other state, another kind of telegraph included, ends the bar.
bool GenieBossElectricBar::IsPlatformInvalid(const GenieBossCloudPlatform* cloud) const
{
    if (!cloud || cloud->IsDestroyed()) return true;
    const GenieBossCloudPlatform::STATE s = cloud->State();
    return s != GenieBossCloudPlatform::STATE::ELECTROCUTE && s != m_ObservedTelegraphState;
}

void GenieBossElectricBar::Remove()
{
    // A second call must not destroy the object again; Step tests the same flag, so nothing runs
    // once removal has begun.
    if (m_Removed) return;
    m_Removed = true;
    SetVisible(false);
    engine::Destroy(&GetObject());
}

void GenieBossElectricBar::Step()
{
    if (m_Removed) return;
    ++m_TimerFrames;
    GenieBossCloudPlatform* a = m_PlatformA.Get();
    GenieBossCloudPlatform* b = m_PlatformB.Get();
    // Tested before anything else and also after the bar is lit, so a lit bar goes too when a
    // cloud leaves its states. Past this point both pointers are known to be non-null.
    if (IsPlatformInvalid(a) || IsPlatformInvalid(b)) {
        Remove();
        return;
    }
    // A lit bar needs no more than the validity check above; without this return the flicker code
    // below would switch it off again.
    if (m_HasAppeared) return;
    using S = GenieBossCloudPlatform::STATE;
    // Both clouds must be electrocuting; while only one is, the bar stays a warning.
    if (a->State() == S::ELECTROCUTE && b->State() == S::ELECTROCUTE) {
        // The warning left the picture at half alpha, so full strength is put back before it is
        // shown.
        if (spriteRenderer) spriteRenderer->SetColor(engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
        if (shake) shake->StartShake(kLitShakeX, 0.0f, true, kLitShakeSpeed, kLitShakeDecrease);
        m_HasAppeared = true;
        SetVisible(true);
        return;
    }
    // The warning: the picture flickers at half strength and hurts nobody yet.
    bool show = false;
    if (m_ObservedTelegraphState == S::TELEGRAPH_STORM) {
        // The picture shows on one step in three, at timer values 3, 6, 9 and so on, as long as
        // either cloud reports that the bar should show.
        show = (a->TelegraphStormShowsBar() || b->TelegraphStormShowsBar()) && m_TimerFrames % kStormFlickerEveryFrames == 0;
    } else {
        // One cloud still in its telegraph is enough, so the flicker goes on when the other has
        // already started to electrocute.
        const bool warned = a->State() == S::TELEGRAPH_ELECTROCUTE || b->State() == S::TELEGRAPH_ELECTROCUTE;
        show = warned && m_TimerFrames % kElectrocuteFlickerEveryFrames == 0;
    }
    if (spriteRenderer) {
        spriteRenderer->SetColor(engine::Color{1.0f, 1.0f, 1.0f, kWarnAlpha});
        spriteRenderer->SetEnabled(show);
    }
    // Both boxes are held off on each warning step, whatever the picture does.
    if (attackTrigger) attackTrigger->SetActive(false);
    if (hittableTrigger) hittableTrigger->SetActive(false);
}

void GenieBossElectricBar::OnHit(const Destructible::HitData& data)
{
    // Hits without a player are ignored, and so are hits before the bar is lit. The struck box is
    // passed on as the source, or the bar's own object if there is no box.
    if (m_HasAppeared && data.player) GenieBoss::ElectrocutePlayer(hittableTrigger ? hittableTrigger : &GetObject());
}

void GenieBossElectricBar::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        GenieBossElectricBar& bar = root.AddComponent<GenieBossElectricBar>();
        bar.barWidth = v["width"].AsFloat(kBarWidth);
        bar.spriteHeight = v["spriteHeight"].AsFloat(kBarSpriteHeight);
        engine::SceneObject& picture = root.CreateChild("picture");
        engine::SpriteRenderer& sprite = picture.AddComponent<engine::SpriteRenderer>();
        sprite.SetSortingLayerName(v["sortingLayer"].AsString("Default"));
        // A plain streak of the genie's green, stretched from cloud to cloud.
        engine::PlaceholderDesc look;
        look.width = static_cast<int>(bar.barWidth);
        look.height = static_cast<int>(bar.spriteHeight);
        look.hasColor = true;
        look.color = GenieBossArenaTemplates::ColourFrom(v["colour"], kBarColour);
        sprite.SetSprite(engine::SpriteLibrary::Get(v["sprite"].AsString(kBarSprite), look));
        bar.spriteRenderer = &sprite;
        bar.shake = &picture.AddComponent<Shake>();
        // Touching the lit bar is the genie's electric hit; strikes land on the hittable box.
        const engine::Vec2 size{bar.barWidth, bar.spriteHeight};
        bar.attackTrigger = &BossParts::KillerBox(root, "attack", size).GetObject();
        GenieBossArenaTemplates::MakeElectric(*bar.attackTrigger);
        engine::SceneObject& hittable = root.CreateChild("hittable");
        hittable.SetLayer(BossParts::LayerOr("Destructible", 0));
        engine::BoxCollider& box = hittable.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(true);
        // The callback holds a handle instead of a plain pointer, so a hit that arrives after the
        // bar is gone does nothing.
        engine::Handle<GenieBossElectricBar> self(&bar);
        hittable.AddComponent<Destructible>().m_OnHitEvent.Add([self](const Destructible::HitData& hit) {
            if (GenieBossElectricBar* b = self.Get()) b->OnHit(hit);
        });
        bar.hittableTrigger = &hittable;
        // The bar stays hidden and harmless until Init and Step have run.
        bar.SetVisible(false);
    });
}

} // namespace Enemies::Genie_Boss
