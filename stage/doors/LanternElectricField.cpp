/*
 * Builds the shocking field and takes it away again. Once started, the field checks the hero on
 * fixed steps while its level is the stage's current one, and both a landed shock and the hero
 * passing it switch it from the loop clip to the disappear clip. The end of that clip destroys the
 * object, so the delegate set in OnStart must be in place before either happens.
 */
#include "stage/doors/LanternElectricField.hpp"

#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/Level.hpp"
#include "stage/doors/TemplateAnimations.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/IPortalHero.hpp"

void LanternElectricField::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& v) {
        ReportMissingAnimations(kTemplateName, "lantern field ", {kLoop, kDisappear});
        LanternElectricField& field = root.AddComponent<LanternElectricField>();
        field.m_HitTimer = v["hitTimer"].AsInt(0);
        root.AddComponent<engine::SpriteRenderer>();
        Animated& anim = root.AddComponent<Animated>();
        Animated::ANIMATION& loop = anim.AddAnimationFromLibrary("lantern field loop");
        loop.name = std::string(kLoop);
        Animated::ANIMATION& gone = anim.AddAnimationFromLibrary("lantern field disappear");
        gone.name = std::string(kDisappear);
        gone.loop = false;
        field.m_Anim = &anim;
        if (const LanternFieldLinks::Hooks& links = LanternFieldLinks::Get(); links.addShock) links.addShock(field);
    });
}

void LanternElectricField::OnStart()
{
    if (Animated* anim = m_Anim.Get()) {
        engine::Handle<LanternElectricField> self(this);
        anim->SetEndOfAnimDelegate(kDisappear, [self] {
            if (LanternElectricField* f = self.Get()) engine::Destroy(&f->GetObject());
        });
    }
    m_Level = GetObject().GetComponentInParent<Level>(true);
}

void LanternElectricField::OnFixedUpdate()
{
    const StageController* stage = StageController::Instance();
    if (!stage || !m_Level || stage->m_CurrentLevel != m_Level) return;
    Step(IPortalHero::OfStageHero());
}

void LanternElectricField::Step(const IPortalHero* hero)
{
    Animated* anim = m_Anim.Get();
    // Acting only during the loop keeps disappear from restarting on each step, which would put
    // off its end and with it the destruction.
    if (!hero || !anim || !m_Level || anim->GetCurrentAnimation() != kLoop) return;
    // The room's width counts in 16-unit steps, so a width of 20 puts the middle at 160. A field
    // at local x 300 then goes once the hero is to its right, one at 40 once the hero is to its
    // left; a field exactly at the middle goes only through a shock.
    const float middle = static_cast<float>(m_Level->m_Width) * 16.0f * 0.5f;
    const float localX = GetObject().Position().x - m_Level->GetObject().Position().x;
    const float heroX = hero->HeroPosition().x;
    const float fieldX = GetObject().Position().x;
    // Past the field toward its exit: it has taken its toll or been walked round.
    if ((localX > middle && heroX > fieldX) || (localX < middle && heroX < fieldX)) anim->PlayAnimation(kDisappear, true);
}

void LanternElectricField::OnElectrocutePlayer()
{
    Animated* anim = m_Anim.Get();
    if (anim && anim->GetCurrentAnimation() == kLoop) anim->PlayAnimation(kDisappear, true);
}

namespace LanternFieldLinks {

Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}

void Reset() { Get() = Hooks{}; }
// The link ledger knows these hooks from program start.
[[maybe_unused]] const bool kInLedger = (Get(), true);

}   // namespace LanternFieldLinks
