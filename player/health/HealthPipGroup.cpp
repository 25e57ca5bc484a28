/*
 * Keeps one row of a bar's pips: it orders and places them, slides the row toward its target and
 * fades a grey copy over it. The lists hold plain pointers and own nothing, so a pip must be taken
 * out before it is destroyed. ToggleGreyOut just arms the fade; OnUpdate then moves the row and
 * the intensity by a fixed step per call and writes the alpha into the pips. Tacked pips sit in a
 * second list, placed after a full row.
 */
#include "player/health/HealthPipGroup.hpp"

#include <algorithm>
#include <cmath>

#include "player/health/HealthBar.hpp"
#include "player/health/HealthPipBase.hpp"

namespace {
constexpr float kGreyedDoneWithin = 0.01f;
} // namespace

void HealthPipGroup::SetCurGreyOutIntensity(float value)
{
    curGreyOutIntensity = value;
    SetGreyOut();
}

bool HealthPipGroup::AddPip(HealthPipBase& pip)
{
    // A full group refuses the pip and leaves it untouched; the caller has to place it elsewhere.
    if (GetNumPips() >= kMaxPips) return false;
    m_Pips.push_back(&pip);
    pip.Group = this;
    if (pip.IsVerava()) ++numVeravas;
    UpdateEffectParent();
    return true;
}

void HealthPipGroup::AddTackedPip(HealthPipBase& pip)
{
    m_TackedPips.push_back(&pip);
    pip.Group = this;
    UpdateEffectParent();
}

void HealthPipGroup::RemovePip(HealthPipBase& pip)
{
    auto it = std::find(m_Pips.begin(), m_Pips.end(), &pip);
    if (it == m_Pips.end()) return;
    if (pip.IsVerava()) --numVeravas;
    m_Pips.erase(it);
    // The pip may have joined another group by now; that newer link must stay.
    if (pip.Group == this) pip.Group = nullptr;
}

void HealthPipGroup::RemoveTackedPip(HealthPipBase& pip)
{
    auto it = std::find(m_TackedPips.begin(), m_TackedPips.end(), &pip);
    if (it == m_TackedPips.end()) return;
    m_TackedPips.erase(it);
    if (pip.Group == this) pip.Group = nullptr;
}

void HealthPipGroup::RemoveAllPips()
{
    for (HealthPipBase* pip : m_Pips) {
        if (pip->Group == this) pip->Group = nullptr;
    }
    m_Pips.clear();
    numVeravas = 0;
}

void HealthPipGroup::RemoveTackedPips()
{
    for (HealthPipBase* pip : m_TackedPips) {
        if (pip->Group == this) pip->Group = nullptr;
    }
    m_TackedPips.clear();
}

bool HealthPipGroup::IsActiveGroup() const
{
    return m_HealthBar && m_HealthBar->IsActiveGroup(*this);
}

void HealthPipGroup::UpdatePipOrder()
{
    if (!m_HealthBar) return;
    const HealthBar& bar = *m_HealthBar;
    // Sorting by the bar's grouped list makes position follow that order, not the order of adding;
    // equal indexes keep their places.
    std::stable_sort(m_Pips.begin(), m_Pips.end(), [&bar](const HealthPipBase* a, const HealthPipBase* b) {
        return bar.GetIndexOfPipInGroupedList(*a) < bar.GetIndexOfPipInGroupedList(*b);
    });
}

void HealthPipGroup::UpdatePipPositions()
{
    UpdatePipOrder();
    const float w = m_HealthBar ? m_HealthBar->GetPipWidth() : 12.0f;
    for (size_t s = 0; s < m_Pips.size(); ++s) {
        // At a width of 12 the third pip lands at x = 24 plus its own offset.
        PositionPip(*m_Pips[s], static_cast<int32_t>(s), w);
        m_Pips[s]->m_SiblingIndex = static_cast<int32_t>(s);
    }
    UpdateTackedPipPositions();
}

void HealthPipGroup::PositionPip(HealthPipBase& pip, int32_t step, float pipWidth)
{
    const engine::Vec2 offset = pip.GetOffset();
    pip.m_LocalPosition = {static_cast<float>(step) * pipWidth + offset.x, offset.y};
    pip.m_Scale = 1.0f;
}

void HealthPipGroup::UpdateTackedPipPositions()
{
    const float w = m_HealthBar ? m_HealthBar->GetPipWidth() : 12.0f;
    for (size_t t = 0; t < m_TackedPips.size(); ++t) {
        // Placed past a full row even when this row is shorter, while the draw index follows the
        // real count: after 3 pips it starts at 3.
        PositionPip(*m_TackedPips[t], kMaxPips + static_cast<int32_t>(t), w);
        m_TackedPips[t]->m_SiblingIndex = GetNumPips() + static_cast<int32_t>(t);
    }
    UpdateEffectParent();
}

void HealthPipGroup::UpdateEffectParent()
{
    m_EffectParentIndex = GetNumPips() + static_cast<int32_t>(m_TackedPips.size());
}

void HealthPipGroup::AddEffectOnTopOfGroup(engine::SceneObject& effect)
{
    if (engine::SceneObject* row = m_Object.Get()) effect.SetParent(row, false);
}

void HealthPipGroup::SetPipOrder(bool leftOnTop)
{
    UpdatePipOrder();
    const int32_t count = GetNumPips();
    // Three pips get 3, 2, 1 with the left one on top, else 0, 1, 2. The effects' index is
    // therefore one higher than in UpdateEffectParent.
    for (int32_t i = 0; i < count; ++i) m_Pips[static_cast<size_t>(i)]->m_SiblingIndex = leftOnTop ? count - i : i;
    m_EffectParentIndex = count + 1 + static_cast<int32_t>(m_TackedPips.size());
}

void HealthPipGroup::ToggleGreyOut(bool on)
{
    if (on == shouldBeGreyedOut) return;
    // The fade goes on from the current intensity, so a switch halfway turns round without a jump.
    SetGreyOutUpdateState(true);
    shouldBeGreyedOut = on;
}

void HealthPipGroup::SetGreyOutUpdateState(bool update)
{
    if (!update) SetCurGreyOutIntensity(0.0f);
    for (HealthPipBase* pip : m_Pips) pip->greyOut.m_Enabled = update;
    for (HealthPipBase* pip : m_TackedPips) pip->greyOut.m_Enabled = update;
    updateGreyOutIntensityTween = update;
}

void HealthPipGroup::SetGreyOut()
{
    for (HealthPipBase* pip : m_Pips) pip->greyOut.m_Alpha = curGreyOutIntensity;
    for (HealthPipBase* pip : m_TackedPips) pip->greyOut.m_Alpha = curGreyOutIntensity;
}

void HealthPipGroup::SnapGreyOut()
{
    SetCurGreyOutIntensity(shouldBeGreyedOut ? kGreyedIntensity : 0.0f);
}

void HealthPipGroup::OnUpdate()
{
    const engine::Vec2 target = RootPos + TargetOffset;
    const engine::Vec2 toTarget = target - m_AnchoredPosition;
    const float distance = toTarget.Length();
    // Within one step the row snaps to the target, which stops overshoot and keeps a distance of 0
    // out of the division below.
    if (distance <= kSlideStep) m_AnchoredPosition = target;
    else m_AnchoredPosition += toTarget * (kSlideStep / distance);

    if (!updateGreyOutIntensityTween) return;
    const float goal = shouldBeGreyedOut ? kGreyedIntensity : 0.0f;
    SetCurGreyOutIntensity(engine::math::MoveTowards(curGreyOutIntensity, goal, kGreyOutStep));
    if (shouldBeGreyedOut) {
        // At full grey just the fade stops and the copies stay enabled; back at 0,
        // SetGreyOutUpdateState also turns them off.
        if (std::fabs(curGreyOutIntensity - kGreyedIntensity) < kGreyedDoneWithin) updateGreyOutIntensityTween = false;
    } else if (curGreyOutIntensity == 0.0f) {
        SetGreyOutUpdateState(false);
    }
}
