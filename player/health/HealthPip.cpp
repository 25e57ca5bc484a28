/*
 * Works out what one pip shows from its own flags, the bar's flags and the stage's health. Setting
 * or clearing a pip flag runs the virtual UpdateGraphics: the base part settles the pulse, then a
 * health pip adds its fill, fades, tears, shell wobble and low-health outline. The fades and the
 * tears shake start from the bar's last added or removed property, while the steady look is worked
 * out afresh on each redraw. Without a bar both parts leave the look as it is.
 */
#include "player/health/HealthPip.hpp"

#include "engine/ui/UiImage.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthPipWidget.hpp"
#include "player/health/SpecialFoods.hpp"
#include "stage/StageController.hpp"

// LastAddedProperty holds the flag just for the redraw, so UpdateGraphics can tell a fresh change
// from a standing one. The bits change first, so the redraw sees the new state.
void HealthPipBase::SetProperty(PIP_PROPERTY p)
{
    LastAddedProperty = p;
    m_Properties |= static_cast<int32_t>(p);
    UpdateGraphics();
    LastAddedProperty = PIP_PROPERTY::NONE;
}

void HealthPipBase::RemoveProperty(PIP_PROPERTY p)
{
    LastRemovedProperty = p;
    m_Properties &= ~static_cast<int32_t>(p);
    UpdateGraphics();
    LastRemovedProperty = PIP_PROPERTY::NONE;
}

void HealthPipBase::UpdateGraphics()
{
    UpdatePulseState();
    if (pulse && pulse->m_Active && m_HealthBar) pulse->UpdatePulse(m_HealthBar->Counter().Count());
}

void HealthPipBase::UpdatePulseState()
{
    if (!pulse || !m_HealthBar) return;
    using BP = HealthBar::PROPERTY;
    const HealthBar& bar = *m_HealthBar;
    const int32_t counter = bar.Counter().Count();
    const bool run = bar.HasProperty(BP::POISON | BP::TRIFLE_PULSE) && !HasProperty(PIP_PROPERTY::NO_GRAPHICS) &&
                     !HasProperty(PIP_PROPERTY::VERAVA_SLIDE_IN) && !bar.HasProperty(BP::BLOCK_DEATH);
    pulse->SetShouldBeActive(run, counter);
    // A pulse no longer wanted but still active goes on being updated until it turns inactive.
    if (!run && !pulse->m_Active) return;
    const HealthBar::TortileTrifle* trifle = bar.ActiveFood<HealthBar::TortileTrifle>();
    // Set on the class, not on this pip's pulse, so the pips share it. Poison outranks the trifle.
    HealthPipPulse::UpdateState(HasProperty(PIP_PROPERTY::NO_GRAPHICS) ? HealthPipPulse::PULSE_STATE::OUT
                                : bar.HasProperty(BP::POISON)          ? HealthPipPulse::PULSE_STATE::PULSE
                                : trifle                               ? trifle->PulseState
                                                                       : HealthPipPulse::PULSE_STATE::NONE,
                                counter);
    pulse->SetPulseShape(HasProperty(PIP_PROPERTY::CAN_BE_SHELL) && bar.HasProperty(BP::SHELL)
                             ? HealthPipPulse::PULSE_SHAPE::SHELL : HealthPipPulse::PULSE_SHAPE::PIP);
    if (bar.HasProperty(BP::POISON)) pulse->SetPulseType(HealthPipPulse::PULSE_TYPE::POISON);
    else if (trifle) pulse->SetPulseType(HealthPipPulse::PULSE_TYPE::TRIFLE);
    const bool shells = bar.ActiveFood<HealthBar::RoastedBeetleShells>() != nullptr;
    // Small needs three things at once: a pip that can be small, 1 health per pip and no beetle
    // shells food.
    pulse->SetPulseSize(HasProperty(PIP_PROPERTY::CAN_BE_SMALL) && bar.m_CurHealthPerPip == 1 && !shells
                            ? HealthPipPulse::PULSE_SIZE::SMALL : HealthPipPulse::PULSE_SIZE::NORMAL);
}

namespace {
constexpr float kInvisibleFadeSeconds = 0.15f;
constexpr float kShellWobbleSeconds = 0.1f;
} // namespace

HealthPip::HealthPip()
{
    m_Pulse = std::make_unique<HealthPipPulse>();
    // The base class reaches the pulse through this plain pointer; m_Pulse owns it, so replacing
    // m_Pulse means setting pulse again.
    pulse = m_Pulse.get();
}

void HealthPip::OnInstantiate(bool onBossBar)
{
    if (onBossBar) lowHealth.SetIsBoss(true);
    // Copies the height the pip has now, so the pip must be placed first.
    m_AnchoredY = m_LocalPosition.y;
}

void HealthPip::UpdateGraphics()
{
    HealthPipBase::UpdateGraphics();
    if (!m_HealthBar) return;
    using BP = HealthBar::PROPERTY;
    using OT = HealthPipLowHealthFlash::OVERLAY_TYPE;
    const HealthBar& bar = *m_HealthBar;
    // Food overlays come with the foods; the fill shows unless hidden, invisible or in the tears shake.
    const bool hidden = HasProperty(PIP_PROPERTY::NO_GRAPHICS);
    m_FillShown = !hidden && !bar.HasProperty(BP::INVISIBLE | BP::BLOCK_DEATH | BP::SHELL | BP::BLUE);
    // Turning invisible and back cross-fades the fill and the invisible overlay with a wobble.
    HealthBar& owner = *m_HealthBar;
    engine::UiImage* fill = m_Widget ? m_Widget->m_Pip : nullptr;
    engine::UiImage* overlay = m_Widget ? m_Widget->m_InvisibleOverlay : nullptr;
    // Both fades take the same 0.15 s in opposite directions, so the overlay goes as the fill
    // comes back.
    if (bar.LastRemovedProperty == BP::INVISIBLE) {
        owner.FadeAlpha(overlay, 1.0f, 0.0f, kInvisibleFadeSeconds);
        owner.FadeAlpha(fill, 0.0f, 1.0f, kInvisibleFadeSeconds);
        owner.WobblePip(*this, kInvisibleFadeSeconds);
    } else if (!hidden && bar.LastAddedProperty == BP::INVISIBLE && !bar.HasProperty(BP::BLOCK_DEATH)) {
        owner.CreateSteam(*this);
        owner.FadeAlpha(overlay, 0.0f, 1.0f, kInvisibleFadeSeconds);
        owner.FadeAlpha(fill, 1.0f, 0.0f, kInvisibleFadeSeconds);
        owner.WobblePip(*this, kInvisibleFadeSeconds);
    }
    // Tears shake: only when the block has just begun; it ends with the bar's lost pip.
    if (m_Widget) {
        const bool blocking = bar.HasProperty(BP::BLOCK_DEATH) && !hidden;
        if (!blocking) m_Widget->HideTears();
        else if (bar.LastAddedProperty == BP::BLOCK_DEATH) {
            const bool shell = bar.HasProperty(BP::SHELL);
            const bool full = Index == 0;
            // The shell outranks borscht, and borscht needs the pip with Index 0.
            const std::string_view animation = shell                           ? "shake shell"
                                               : full && bar.HasProperty(BP::BLUE) ? "shake borscht"
                                                                                   : "shake";
            m_Widget->PlayTearsShake(full, animation);
        }
    }
    const int32_t health = StageController::Health();
    // A shell turning empty (or full again) wobbles.
    const bool shellShown = !hidden && bar.HasProperty(BP::SHELL) && !bar.HasProperty(BP::INVISIBLE | BP::BLOCK_DEATH);
    // Index counts from 0, so at 3 health the pip with Index 2 is full and the one with Index 3,
    // needing 4, is empty.
    const bool shellEmpty = shellShown && health < Index + 1;
    if (shellShown && shellEmpty != m_ShellEmptyShown) owner.WobblePip(*this, kShellWobbleSeconds);
    // Kept as false while no shell shows, so a shell that appears already empty wobbles too.
    m_ShellEmptyShown = shellEmpty;
    OT type = OT::NORMAL;
    if (bar.HasProperty(BP::SHELL)) type = health < Index + 1 ? OT::BEETLE_VERAVA_EMPTY : OT::BEETLE_VERAVA;
    else if (bar.m_CurHealthPerPip == 1) type = OT::SMALL;
    else if (bar.m_CurHealthPerPip == 3) type = OT::BIG;
    // Comes last so that the hidden, invisible and death-blocking states override the size and
    // shell choices.
    if (hidden || bar.HasProperty(BP::INVISIBLE | BP::BLOCK_DEATH)) type = OT::NONE;
    lowHealth.SetOverlayType(type);
    lowHealth.UpdateOverlay();
}
