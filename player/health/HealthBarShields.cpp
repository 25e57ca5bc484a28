// The health bar's shields (verava pips) and the gilded mail's pip loss and give-back.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/RectTransform.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthPipWidget.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kVeravaSlideSeconds = 0.11f;
constexpr float kVeravaSlideApartSeconds = 0.15f;
constexpr float kVeravaSlideHeight = 5.0f;
constexpr engine::Vec2 kVeravaBreakOffset{-3.0f, 2.0f};
constexpr std::string_view kVeravaSlideSound = "player_buff_berserker";
constexpr std::string_view kVeravaBreakSound = "ui_food_verava_break";

constexpr float kGildedMailTickSeconds = 0.02f;
constexpr int32_t kGildedMailFreezeTick = 6;
constexpr int32_t kGildedMailTicksApart = 10;

// Counts an object marked destroyed as gone, even while the handle still yields it.
bool ObjectLives(const engine::Handle<engine::SceneObject>& object)
{
    const engine::SceneObject* o = object.Get();
    return o && !o->IsDestroyed();
}
} // namespace

// ---- shields ----

void HealthBar::AddVeravas(int32_t number, bool slideIn)
{
    if (number <= 0) return;
    std::vector<HealthPipVerava*> added;
    for (int32_t i = 0; i < number; ++i) {
        auto pip = std::make_unique<HealthPipVerava>();
        pip->m_HealthBar = this;
        HealthPipVerava& shield = *pip;
        // The reference stays valid after this move and as the list grows: the vector holds
        // pointers, and the shield itself stays put on the heap.
        m_Veravas.push_back(std::move(pip));
        CreatePipObject(shield, m_VeravaPip_prefab);
        AddGroupedPip(shield);
        if (slideIn) {
            shield.SetProperty(HealthPipBase::PIP_PROPERTY::VERAVA_SLIDE_IN);
        } else {
            // Shown at once: its arrival already played.
            shield.m_SpawnAtEnd = true;
            ++shield.m_SpawnPlays;
        }
        added.push_back(&shield);
    }
    if (m_IsPlayer) RedistributePipsInGroups();
    else UpdatePipPositions();
    if (!slideIn) return;
    // Hidden until its turn; the sequence's clock runs on unpaused real time.
    float startAt = m_VeravaSlides.empty() ? 0.0f : m_VeravaSlides.back().wait + kVeravaSlideApartSeconds;
    for (HealthPipVerava* shield : added) {
        shield->m_ImageShown = false;
        shield->m_SlideOffsetY = kVeravaSlideHeight;
        // Waits are spaced 0.15 s apart: three shields on an empty queue get 0, 0.15 and 0.30.
        // With a last entry that has 0.10 s left, the next one gets 0.25.
        m_VeravaSlides.push_back({shield, startAt, 0.0f, false});
        startAt += kVeravaSlideApartSeconds;
    }
    // The first shield starts at once.
    StepVeravaSlides(0.0f);
}

void HealthBar::StepVeravaSlides(float realSeconds)
{
    // Started slides count on below zero, so a shield queued 0.05 s after the last one started
    // waits 0.10 s more and the spacing holds.
    for (VeravaSlide& slide : m_VeravaSlides) slide.wait -= realSeconds;
    // The index moves on just where an entry stays; an erase shifts the next entry into the same
    // place.
    for (size_t i = 0; i < m_VeravaSlides.size();) {
        VeravaSlide& slide = m_VeravaSlides[i];
        HealthPipVerava& pip = *slide.pip;
        if (!slide.started) {
            if (slide.wait > 1e-5f) {
                ++i;
                continue;
            }
            slide.started = true;
            pip.m_ImageShown = true;
            pip.m_ImageAlpha = 0.0f;
            PlaySound(kVeravaSlideSound);
            // It moves from the next frame on.
        } else {
            slide.elapsed += realSeconds;
        }
        // At 0.055 s t is 0.5: the shield sits 2.5 from its place at half alpha. A slide started
        // in this call has elapsed 0, so it stays at the full offset, transparent.
        const float t = std::clamp(slide.elapsed / kVeravaSlideSeconds, 0.0f, 1.0f);
        pip.m_SlideOffsetY = kVeravaSlideHeight * (1.0f - t);
        pip.m_ImageAlpha = t;
        if (slide.elapsed + 1e-5f < kVeravaSlideSeconds) {
            ++i;
            continue;
        }
        pip.m_SlideOffsetY = 0.0f;
        pip.m_ImageAlpha = 1.0f;
        pip.m_SpawnAtEnd = false;
        ++pip.m_SpawnPlays;
        // The slide reference is invalid after the erase; pip is still good, as the bar's shield
        // list owns it.
        m_VeravaSlides.erase(m_VeravaSlides.begin() + static_cast<std::ptrdiff_t>(i));
        // Without an object to play "spawn" the arrival ends here.
        if (!pip.m_Widget || !ObjectLives(pip.m_Object)) OnVeravaSpawnEnd(pip);
    }
}

// Ends the arrival: with VERAVA_SLIDE_IN gone, the shield may join the bar's pulse. The test keeps
// a repeated end from redrawing the pip again.
void HealthBar::OnVeravaSpawnEnd(HealthPipVerava& pip)
{
    if (pip.HasProperty(HealthPipBase::PIP_PROPERTY::VERAVA_SLIDE_IN)) {
        pip.RemoveProperty(HealthPipBase::PIP_PROPERTY::VERAVA_SLIDE_IN);
    }
}

bool HealthBar::RemoveLastVerava()
{
    // With no live container the shields have no objects to go by, so the last one is taken
    // whatever its object.
    const bool objects = ObjectLives(m_Container);
    for (auto it = m_Veravas.rbegin(); it != m_Veravas.rend(); ++it) {
        HealthPipVerava& pip = **it;
        // A shield whose object went with its row is passed over.
        if (objects && !ObjectLives(pip.m_Object)) continue;
        // The break effect reads the shield's object, so it comes before the release; the slide
        // entry holds a plain pointer to the shield and goes before the erase frees it.
        DestroyVeravaEffect(pip);
        std::erase_if(m_VeravaSlides, [&pip](const VeravaSlide& s) { return s.pip == &pip; });
        RemovePlayerPip(pip);
        ReleaseObject(pip.m_Object);
        // A reverse iterator's base is one past its element: for the last of three shields
        // it.base() is at 3, so the next one's base, at 2, is the place to erase.
        m_Veravas.erase(std::next(it).base());
        if (m_IsPlayer) RedistributePipsInGroups();
        else UpdatePipPositions();
        return true;
    }
    return false;
}

void HealthBar::RemoveAllVeravas()
{
    while (RemoveLastVerava()) {
    }
    // Shields left without objects are dropped too.
    for (auto& pip : m_Veravas) RemovePlayerPip(*pip);
    m_Veravas.clear();
    m_VeravaSlides.clear();
}

void HealthBar::DestroyVeravaEffect(HealthPipVerava& pip)
{
    PlaySound(kVeravaBreakSound);
    engine::SceneObject* object = pip.m_Object.Get();
    if (!object || object->IsDestroyed() || !object->Parent() || !CanCreateObjects(m_LoseVeravaEffect)) return;
    engine::SceneObject* parent = object->Parent();
    engine::SceneObject& effect = engine::Templates::Instantiate(m_LoseVeravaEffect, {}, parent);
    // Placed while it still shares the shield's parent, so both anchored positions are measured in
    // the same space.
    engine::RectOf(effect).SetAnchoredPosition(engine::RectOf(*object).AnchoredPosition() + kVeravaBreakOffset);
    effect.SetLocalScale(engine::Vec2{1.0f, 1.0f});
    // Above every row: under the row's parent, last.
    if (engine::SceneObject* above = parent->Parent()) {
        effect.SetParent(above, true);
        effect.SetSiblingIndex(above->ChildCount() - 1);
    }
}

// ---- gilded mail ----

void HealthBar::GildedMailLosePips(std::function<void()> callback, bool forceSpriteVisible)
{
    m_GildedMailNumPermLost = 0;
    m_GildedMailNumTempLost = 0;
    // Half rounded down: 7 pips lose 3. Temporary pips go first, so with 2 of them the loss is 2
    // temporary and 1 permanent.
    const int32_t n = TOTAL_PIPS() / 2;
    if (TOTAL_PIPS() < 2 || n == 0) {
        // Nothing to take, but the hit still goes on (its invincibility comes from the callback).
        if (callback) callback();
        return;
    }
    m_GildedMailNumTempLost = std::min(TOTAL_TEMP_PIPS, n);
    m_GildedMailNumPermLost = std::max(n - TOTAL_TEMP_PIPS, 0);
    m_GildedMailNumPipsToLose = n;
    m_GildedMailCounter = 0;
    m_GildedMailTimer = 0.0f;
    m_GildedMailLosePipsCallback = std::move(callback);
    m_GildedMailLosePipsIsRunning = true;
    m_GildedMailForcePlayerSpriteVisible = forceSpriteVisible;
}

void HealthBar::UpdateGildedMailLosePermPips(float deltaTime)
{
    m_GildedMailTimer += deltaTime;
    // The small addition keeps a quotient such as 4.99999 from flooring to 4 when the time has
    // reached tick 5.
    const int32_t ticks = static_cast<int32_t>(std::floor(m_GildedMailTimer / kGildedMailTickSeconds + 1e-4f));
    while (m_GildedMailCounter >= 0 && m_GildedMailCounter < ticks) {
        ++m_GildedMailCounter;
        // The first five ticks go at most one a step.
        if (m_GildedMailCounter < kGildedMailFreezeTick) return;
        Player* hero = StageController::CurrentHero();
        engine::SpriteRenderer* sprite = hero ? hero->SpriteRenderer() : nullptr;
        if (m_GildedMailCounter == kGildedMailFreezeTick) {
            TimeScaleBypass::FreezeGame(kGildedMailFreeze, TimeScaleBypass::CATEGORY::UI_ONLY);
            if (m_GildedMailForcePlayerSpriteVisible && sprite) {
                m_GildedMailPlayerSpriteWasEnabled = sprite->IsEnabled();
                sprite->SetEnabled(true);
            }
        }
        // Ticks 6, 16, 26 and so on come through, 0.2 s apart. A loss of 3 pips takes one on each
        // of the first three and ends on tick 36, at 0.72 s.
        if ((m_GildedMailCounter - kGildedMailFreezeTick) % kGildedMailTicksApart != 0) continue;
        if (m_GildedMailNumPipsToLose <= 0) {
            if (m_GildedMailForcePlayerSpriteVisible && sprite) sprite->SetEnabled(m_GildedMailPlayerSpriteWasEnabled);
            TimeScaleBypass::UnfreezeGame(kGildedMailFreeze);
            m_GildedMailTimer = 0.0f;
            m_GildedMailCounter = -1;
            m_GildedMailLosePipsIsRunning = false;
            // The state is reset and the callback moved out before it runs, so it may start
            // another loss without this one wiping its callback.
            std::function<void()> callback = std::move(m_GildedMailLosePipsCallback);
            m_GildedMailLosePipsCallback = nullptr;
            if (callback) callback();
            return;
        }
        // Must match the temporary-first split made in GildedMailLosePips, or the counts kept for
        // giving back would be wrong.
        if (TOTAL_TEMP_PIPS >= 1) AddTempPips(-1, true, true);
        else AddPermPips(-1, true, true);
        PlaySound(kLoseMaxHealthSound);
        --m_GildedMailNumPipsToLose;
    }
}

void HealthBar::GildedMailGiveBackPips()
{
    if (m_GildedMailNumPermLost == 0 && m_GildedMailNumTempLost == 0) return;
    if (m_GildedMailNumPermLost > 0) AddPermPips(m_GildedMailNumPermLost, false, false);
    if (m_GildedMailNumTempLost > 0) AddTempPips(m_GildedMailNumTempLost, false, false);
    // Cleared so a second call gives nothing back.
    m_GildedMailNumPermLost = 0;
    m_GildedMailNumTempLost = 0;
    UpdatePipSprites(-1);
    FlashBarWhite();
    PlaySound(kPipGainedSound);
}
