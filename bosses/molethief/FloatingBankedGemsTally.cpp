/*
 * Shows a floating chest with a number that counts up to a banked amount, then fades the number,
 * blinks the chest and destroys itself. Create instantiates the registered template and hands the
 * amount to Init. Step then drives a chain of states from TALLY to FLOAT_OFF, using a frame
 * counter that SetState clears on each change. Movement and fades scale with the fixed step's
 * length, while the later waits and the blink count steps.
 */
#include "bosses/molethief/FloatingBankedGemsTally.hpp"

#include <algorithm>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/text/TextComponent_old.hpp"
#include "ui/hud/GoldText.hpp"

namespace {
float TallyStepLength() { return static_cast<float>(engine::Time::FixedDeltaTime()); }
constexpr float kRaise = 8.0f;
} // namespace

FloatingBankedGemsTally* FloatingBankedGemsTally::Create(int value)
{
    std::string name(kTemplate);
    // The catalogue may map the template's name to another object; without an entry the built-in
    // name is used.
    if (const AssetCatalogue* catalogue = AssetCatalogue::Instance(); catalogue && catalogue->HasObject(name)) {
        name = catalogue->GetObject(name);
    }
    engine::SceneObject* object = engine::Templates::TryInstantiate(name);
    FloatingBankedGemsTally* tally = object ? object->GetComponent<FloatingBankedGemsTally>() : nullptr;
    if (!tally) {
        engine::Log::Error("banked gems tally: no \"" + name + "\" template; the banked gems show no tally");
        return nullptr;
    }
    tally->Init(value);
    return tally;
}

void FloatingBankedGemsTally::Init(int value) { Init(value, GoldText::GetTargetPos()); }

void FloatingBankedGemsTally::Init(int value, engine::Vec3 heroTextPosition)
{
    m_Anchor = heroTextPosition;
    GetObject().SetPosition(engine::Vec3{m_Anchor.x, m_Anchor.y + kRaise, m_Anchor.z});
    totalValue = value;
    // totalValue has to be set first, since SetCurrentValue clamps against it.
    SetCurrentValue(0);
    // Integer division gives 4 per tick for 100, which takes 25 ticks, and 45 for 1000, which
    // takes 23. Below 22 it would give 0 and the count would never move, hence the minimum of 1.
    valueIncreasePerTallyStep = std::max(1, value / 22);
    combinedAlpha = 0.0f;
    SetState(STATE::TALLY);
}

void FloatingBankedGemsTally::SetState(STATE state)
{
    if (state != m_State) stateTimerFrames = 0;
    m_State = state;
}

void FloatingBankedGemsTally::SetCurrentValue(int value)
{
    // The last tick can pass the total: 990 + 45 is shown as 1000.
    m_CurrentValue = std::min(value, totalValue);
    m_Label = "+" + std::to_string(m_CurrentValue);
    if (valueText) valueText->setStringValue(std::to_string(m_CurrentValue));
}

// Converts an amount per 0.016 seconds to the actual step: with a 0.02 second step, 0.4 becomes
// 0.5.
float FloatingBankedGemsTally::PerSixtieth(float r) const { return r * TallyStepLength() / 0.016f; }

// Without a chest sprite the chest counts as shown.
bool FloatingBankedGemsTally::ChestShown() const { return !chestSprite || chestSprite->IsEnabled(); }

void FloatingBankedGemsTally::Step()
{
    const float s = TallyStepLength();
    // Counting before the switch means a new state sees 1 on its first step.
    ++stateTimerFrames;
    if (combinedAlpha < 1.0f) combinedAlpha = std::min(1.0f, combinedAlpha + s / 0.3f);
    switch (m_State) {
    case STATE::TALLY:
        stepTallyValueTimerSeconds += s;
        // Left-over time carries into the next step, and a long step can make several ticks. The
        // state check ends the loop as soon as the total is reached.
        while (stepTallyValueTimerSeconds >= stepValueFreqSeconds && m_State == STATE::TALLY) {
            stepTallyValueTimerSeconds -= stepValueFreqSeconds;
            ++tallyTicks;
            SetCurrentValue(m_CurrentValue + valueIncreasePerTallyStep);
            if (m_CurrentValue >= totalValue) SetState(STATE::SHOW_TALLY_RESULT);
        }
        // The loop may just have ended the count, and from then on the tally stays where it is.
        if (m_State == STATE::TALLY) {
            // It follows the hero's text position while counting.
            const engine::Vec3 at = GoldText::GetTargetPos();
            GetObject().SetPosition(engine::Vec3{at.x, at.y + kRaise, at.z});
            // The pivot climbs on top of the followed position during the 0.3 second fade-in,
            // about 7.5 units at most.
            if (moveUpPivot && combinedAlpha < 1.0f) moveUpPivot->Translate({0.0f, PerSixtieth(0.4f), 0.0f});
        }
        break;
    case STATE::SHOW_TALLY_RESULT:
        if (stateTimerFrames >= 25) {
            textFading = true;
            SetState(STATE::SHUT);
        }
        break;
    case STATE::SHUT:
        if (textMovePivot) textMovePivot->Translate({0.0f, -PerSixtieth(1.2f), 0.0f});
        // The text fades out over 0.1 seconds while sliding down about 7.5 units; an alpha of 0 is
        // what ends this state.
        if (textFading) textAlpha = std::max(0.0f, textAlpha - s / 0.1f);
        if (valueText) valueText->setTint(1.0f, 1.0f, 1.0f, textAlpha);
        if (textAlpha <= 0.0f) SetState(STATE::HOLD_SHUT);
        break;
    case STATE::HOLD_SHUT:
        if (stateTimerFrames > 14) SetState(STATE::FLOAT_OFF);
        break;
    case STATE::FLOAT_OFF: {
        GetObject().Translate({0.0f, PerSixtieth(0.4f), 0.0f});
        const int blinkFrom = floatOffDurationFrames - blinkDurationFrames;
        // In each cycle of six steps the chest is hidden for four and shown for two, beginning
        // hidden.
        if (stateTimerFrames >= blinkFrom && chestSprite) chestSprite->SetEnabled((stateTimerFrames - blinkFrom) % 6 > 3);
        if (stateTimerFrames > floatOffDurationFrames - 1) engine::Destroy(&GetObject());
        break;
    }
    }
}

void FloatingBankedGemsTally::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value&) {
        FloatingBankedGemsTally& tally = root.AddComponent<FloatingBankedGemsTally>();
        // Chest and text both hang under this pivot, so raising it lifts them together, while the
        // text has its own pivot to slide down alone.
        engine::SceneObject& pivot = root.CreateChild("move up pivot");
        tally.moveUpPivot = &pivot;
        engine::SceneObject& chest = pivot.CreateChild("chest");
        engine::PlaceholderDesc art;
        art.width = 12;
        art.height = 10;
        engine::SpriteRenderer& sprite = chest.AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite(engine::SpriteLibrary::Get("banked gems chest", art));
        tally.chestSprite = &sprite;
        engine::SceneObject& text = pivot.CreateChild("text move pivot");
        text.SetLocalPosition(engine::Vec3{0.0f, 12.0f, 0.0f});
        tally.textMovePivot = &text;
        TextComponent_old& label = text.AddComponent<TextComponent_old>();
        label.align = TextComponent_old::ALIGN::CENTER;
        tally.valueText = &label;
    });
}
