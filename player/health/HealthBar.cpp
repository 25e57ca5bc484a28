#include "player/health/HealthBar.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.hpp"
#include "stage/StageController.hpp"

namespace {
// Fill thresholds of the fill rule: how far below a whole pip still shows a half or a third.
constexpr float kHalfThreshold = -0.5f;
constexpr float kTwoThirdsThreshold = -0.34f;
constexpr float kOneThirdThreshold = -0.67f;

int32_t ClampPipCount(int32_t count, std::string_view what)
{
    if (count < 0 || count > HealthBar::kMaxPipCount) {
        int32_t clamped = std::clamp(count, 0, HealthBar::kMaxPipCount);
        engine::Log::Error("health bar: " + std::string(what) + " pip count " + std::to_string(count) +
                           " is outside 0-100; using " + std::to_string(clamped));
        return clamped;
    }
    return count;
}
} // namespace

HealthBar::HealthBar() = default;
HealthBar::~HealthBar() = default;

int32_t HealthBar::GetTotalPipsIncludingVeravas() const
{
    // No shields and no extra-pip foods yet.
    return TOTAL_PIPS();
}

float HealthBar::GetHealthInPips() const
{
    return static_cast<float>(StageController::Health()) / static_cast<float>(m_CurHealthPerPip);
}

int32_t HealthBar::GetIndexOfFirstEmptyPip() const
{
    return static_cast<int32_t>(std::ceil(GetHealthInPips()));
}

int32_t HealthBar::GetIndexOfLastHealthyPip() const
{
    return std::max(0, GetIndexOfFirstEmptyPip() - 1);
}

HealthPip* HealthBar::PipAt(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_Pips.size())) return nullptr;
    return m_Pips[static_cast<size_t>(index)].get();
}

void HealthBar::UpdateNumberOfPips(int32_t totalPerm, int32_t totalTemp, bool updatePipIndicesAndPositions,
                                   int32_t totalPermWithoutZirovemare)
{
    TOTAL_PERM_PIPS_WITHOUT_KNGHTMARE = totalPermWithoutZirovemare;
    TOTAL_PERM_PIPS = totalPerm < 0 ? TOTAL_PERM_PIPS : ClampPipCount(totalPerm, "permanent");
    TOTAL_TEMP_PIPS = totalTemp < 0 ? TOTAL_TEMP_PIPS : ClampPipCount(totalTemp, "temporary");
    const size_t wanted = static_cast<size_t>(TOTAL_PIPS());
    while (m_Pips.size() < wanted) {
        auto pip = std::make_unique<HealthPip>();
        pip->Index = static_cast<int32_t>(m_Pips.size());
        pip->m_HealthBar = this;
        m_Pips.push_back(std::move(pip));
    }
    while (m_Pips.size() > wanted) m_Pips.pop_back();
    for (auto& pip : m_Pips) pip->m_IsTemp = pip->Index >= TOTAL_PERM_PIPS;
}

void HealthBar::AddPermPips(int32_t number, bool empty, bool playSound)
{
    AddPips(true, number, empty, playSound);
}

void HealthBar::AddTempPips(int32_t number, bool empty, bool playSound)
{
    AddPips(false, number, empty, playSound);
}

void HealthBar::AddPips(bool perm, int32_t number, bool empty, bool playSound)
{
    // A removal never takes a count below 0.
    const int32_t perms = perm ? std::max(0, TOTAL_PERM_PIPS + number) : TOTAL_PERM_PIPS;
    const int32_t temps = perm ? TOTAL_TEMP_PIPS : std::max(0, TOTAL_TEMP_PIPS + number);
    // The player bar regroups in the sprite update below.
    UpdateNumberOfPips(perms, temps, !m_IsPlayer, 0);
    if (number < 0) {
        StageController::SetHealth(std::min(StageController::Health(), GetMaxHealth()));
    } else {
        if (playSound) PlaySound(kPipGainedSound);
        if (!empty) StageController::SetHealth(StageController::Health() + number * m_CurHealthPerPip);
    }
    UpdatePipSprites(-1);
}

void HealthBar::SetPermPips(int32_t total)
{
    UpdateNumberOfPips(ClampPipCount(total, "permanent"), -1, true, 0);
}

void HealthBar::SetTempPips(int32_t total)
{
    UpdateNumberOfPips(-1, ClampPipCount(total, "temporary"), true, 0);
}

void HealthBar::SetTotalPipValues(int32_t totalPerm, int32_t totalTemp)
{
    if (totalPerm >= 0) TOTAL_PERM_PIPS = ClampPipCount(totalPerm, "permanent");
    if (totalTemp >= 0) TOTAL_TEMP_PIPS = ClampPipCount(totalTemp, "temporary");
}

const std::string& HealthBar::SpriteFor(int32_t index, float f) const
{
    const bool temp = index >= TOTAL_PERM_PIPS;
    const HealthPipSprites& s = m_Sprites;
    if (f >= 0.0f) {
        switch (m_CurHealthPerPip) {
        case 1: return temp ? PipSpriteAt(s.m_TempSmallHealthSprites, 0, "m_TempSmallHealthSprites")
                            : PipSpriteAt(s.m_SmallHealthSprites, 0, "m_SmallHealthSprites");
        case 3: return temp ? PipSpriteAt(s.m_TempBigHealthSprites, 0, "m_TempBigHealthSprites")
                            : PipSpriteAt(s.m_BigHealthSprites, 0, "m_BigHealthSprites");
        default: return temp ? PipSpriteAt(s.m_TempHealthSprites, 0, "m_TempHealthSprites")
                             : PipSpriteAt(s.m_MediumHealthSprites, 0, "m_MediumHealthSprites");
        }
    }
    // An empty temporary pip shows the permanent empty sprite of its size.
    switch (m_CurHealthPerPip) {
    case 1: return PipSpriteAt(s.m_SmallHealthSprites, 1, "m_SmallHealthSprites");
    case 3:
        if (f >= kTwoThirdsThreshold)
            return temp ? PipSpriteAt(s.m_TempBigHealthSprites, 1, "m_TempBigHealthSprites")
                        : PipSpriteAt(s.m_BigHealthSprites, 1, "m_BigHealthSprites");
        if (f >= kOneThirdThreshold)
            return temp ? PipSpriteAt(s.m_TempBigHealthSprites, 2, "m_TempBigHealthSprites")
                        : PipSpriteAt(s.m_BigHealthSprites, 2, "m_BigHealthSprites");
        return PipSpriteAt(s.m_BigHealthSprites, 3, "m_BigHealthSprites");
    default:
        if (f >= kHalfThreshold)
            return temp ? PipSpriteAt(s.m_TempHealthSprites, 1, "m_TempHealthSprites")
                        : PipSpriteAt(s.m_MediumHealthSprites, 1, "m_MediumHealthSprites");
        return PipSpriteAt(s.m_MediumHealthSprites, 2, "m_MediumHealthSprites");
    }
}

void HealthBar::UpdatePipSprites(int32_t health)
{
    // A value above the maximum is drawn capped, whoever passes it.
    const int32_t h = std::min(health < 0 ? StageController::Health() : health, GetMaxHealth());
    const float inPips = static_cast<float>(h) / static_cast<float>(m_CurHealthPerPip);
    for (auto& pip : m_Pips) {
        const float f = inPips - static_cast<float>(pip->Index + 1);
        pip->m_IsTemp = pip->Index >= TOTAL_PERM_PIPS;
        pip->m_Sprite = SpriteFor(pip->Index, f);
    }
}

void HealthBar::IncreasePipsTo(int32_t amount, bool heal, int32_t delay, std::function<void()> callback, bool perm)
{
    IncreasePipData data;
    data.amount = amount;
    data.heal = heal;
    data.delay = std::max(1, delay);
    data.callback = std::move(callback);
    data.perm = perm;
    if (IsIncreasing()) {
        m_QueuedIncreases.push_back(std::move(data));
        return;
    }
    StartIncrease(std::move(data));
}

void HealthBar::ApplyTempHealthItem(const UpgradeItem& item)
{
    if (!item.m_AddsTempHealth) return;
    IncreasePipData data;
    data.heal = true;
    data.delay = kTempItemDelay;
    data.perm = false;
    data.tempIncrease = item.m_TempHealthIncrease;
    // Counted once at pickup, whether the pips come now or after the running sequence.
    ++m_Stats.tempHpCollected;
    m_Stats.totalHealthUpgrades += item.m_TempHealthIncrease;
    if (IsIncreasing()) {
        m_QueuedIncreases.push_back(std::move(data));
        return;
    }
    StartIncrease(std::move(data));
}

bool HealthBar::StartIncrease(IncreasePipData data)
{
    // An item's target counts from the pips there are when its turn comes.
    if (data.tempIncrease != 0) data.amount = TOTAL_TEMP_PIPS + data.tempIncrease;
    const int32_t current = data.perm ? TOTAL_PERM_PIPS : TOTAL_TEMP_PIPS;
    if (current >= data.amount) return false;
    curIncreasePipsData = std::move(data);
    m_IncreasePipsTimer = 0.0f;
    m_IncreasePipsCounter = 0;
    return true;
}

void HealthBar::StartNextQueuedIncrease()
{
    while (!m_QueuedIncreases.empty()) {
        IncreasePipData next = std::move(m_QueuedIncreases.front());
        m_QueuedIncreases.pop_front();
        if (StartIncrease(std::move(next))) return;
    }
}

void HealthBar::StepIncrease(float deltaTime)
{
    m_IncreasePipsTimer += deltaTime;
    // A hair of slack so that a whole number of 0.02 s steps makes whole ticks in float.
    const int32_t ticks = static_cast<int32_t>(std::floor(m_IncreasePipsTimer / kIncreaseTickSeconds + 1e-4f));
    while (m_IncreasePipsCounter >= 0 && m_IncreasePipsCounter < ticks) {
        const int32_t n = m_IncreasePipsCounter++;
        if (n % curIncreasePipsData.delay != 0) continue;
        const bool perm = curIncreasePipsData.perm;
        if ((perm ? TOTAL_PERM_PIPS : TOTAL_TEMP_PIPS) >= curIncreasePipsData.amount) {
            m_IncreasePipsCounter = -1;
            std::function<void()> callback = std::move(curIncreasePipsData.callback);
            curIncreasePipsData = IncreasePipData{};
            if (callback) callback();
            // The callback may have asked for another sequence; it goes behind the queued ones.
            if (!IsIncreasing()) StartNextQueuedIncrease();
            return;
        }
        AddPips(perm, 1, !curIncreasePipsData.heal, true);
        if (HealthPip* pip = PipAt(perm ? TOTAL_PERM_PIPS - 1 : TOTAL_PIPS() - 1)) pip->Pop(HealthPip::kWhite);
    }
}

void HealthBar::ChangeToSmallPips()
{
    if (m_CurHealthPerPip < 2) return;
    const int32_t old = m_CurHealthPerPip;
    const int32_t health = StageController::Health();
    m_CurHealthPerPip = 1;
    m_HadHalfPipBeforeSmallPips = health % 2 != 0;
    StageController::SetHealth((health + old - 1) / old);
}

void HealthBar::ResetHealthPerPip(int32_t forceValue)
{
    const int32_t target = forceValue >= 1 ? forceValue : 2;
    if (target == m_CurHealthPerPip) return;
    const int32_t old = m_CurHealthPerPip;
    m_CurHealthPerPip = target;
    int32_t health = (target * StageController::Health() + old - 1) / old;
    if (m_HadHalfPipBeforeSmallPips && health > 1) --health;
    m_HadHalfPipBeforeSmallPips = false;
    StageController::SetHealth(health);
}

void HealthBar::SetProperty(PROPERTY p)
{
    LastAddedProperty = p;
    m_Properties |= static_cast<int32_t>(p);
    LastAddedProperty = PROPERTY::NONE;
}

void HealthBar::RemoveProperty(PROPERTY p)
{
    LastRemovedProperty = p;
    m_Properties &= ~static_cast<int32_t>(p);
    LastRemovedProperty = PROPERTY::NONE;
}

bool HealthBar::HasProperty(PROPERTY p) const
{
    return (m_Properties & static_cast<int32_t>(p)) != 0;
}

bool HealthBar::TryBlockDeathWithTear()
{
    // Only the tears food blocks a death, and no food is active yet.
    if (!IsSpecialFoodActive("FOOD_SPECIAL_TEARS") || TOTAL_PIPS() < 2) return false;
    UpdatePipSprites(-1);
    SetProperty(PROPERTY::BLOCK_DEATH);
    return true;
}

void HealthBar::LosePipCallback()
{
    RemoveProperty(PROPERTY::BLOCK_DEATH);
    if (TOTAL_TEMP_PIPS >= 1) AddTempPips(-1, true, true);
    else AddPermPips(-1, true, true);
    PlaySound(kTearsActivateSound);
}

void HealthBar::OnFixedUpdate(float deltaTime)
{
    if (!m_IsPlayer) return;
    if (m_IncreasePipsCounter >= 0) StepIncrease(deltaTime);
}

void HealthBar::PlaySound(std::string_view key) const
{
    if (m_PlaySound) m_PlaySound(key);
}
