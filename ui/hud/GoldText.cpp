/*
 * Spawns, merges, animates and recycles short floating texts in the world. A spawn either adds to
 * a young text in GoldTexts or takes an object from the pool, from the idle list or newly made.
 * OnEnable restores the defaults, so callers apply their own settings after TakeText. OnUpdate
 * ages the text, holds it, lifts it and finally switches it off; OnDisable then takes it off the
 * active list and makes an own object reusable.
 */
#include "ui/hud/GoldText.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/text/TextComponent_old.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/links/StageLink.hpp"
#include "ui/UICanvas.hpp"

namespace {
// Timers count in these units rather than frames: a life of 80 is 1.28 s and a hover of 18 is
// 0.288 s, whatever the frame rate.
constexpr float kTimerUnitSeconds = 0.016f;
constexpr float kHeightOverHero = 23.0f;
constexpr std::string_view kDigitsSortingLayer = "Default";
constexpr int kDigitsSortingOrder = 100;   // over the hero (20) and what he carries
} // namespace

void GoldText::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<GoldText>();
    });
}

engine::Vec3 GoldText::GetTargetPos()
{
    // Without a hero the origin stands in, giving (0, 23, 0).
    const engine::Vec2 hero = StageLink::HeroPosition().value_or(engine::Vec2{});
    return {hero.x, hero.y + kHeightOverHero, 0.0f};
}

GoldText* GoldText::SpawnGoldText(int amount)
{
    for (GoldText* t : GoldTexts) {
        // Letters are left out, since adding an amount would replace the letter with a number.
        if (t->m_FloatTimer < kMergeWindow && !t->m_IsLetter) {
            t->value += amount;
            t->m_ShouldUpdateText = true;
            // Restarting the age brings the text back over the hero, renews its life and reopens
            // the merge window. Amounts 5 and 3 within the window become one text showing 8, and a
            // steady run of pickups keeps feeding it.
            t->m_FloatTimer = 0.0f;
            return t;
        }
    }
    GoldText* text = TakeText(GetTargetPos());
    if (text) text->SetText(amount);
    return text;
}

GoldText* GoldText::SpawnGoldLetter(engine::Vec3 at, const std::string& letter, int lifeTime, int hoverTime, float speed)
{
    GoldText* text = TakeText(at);
    if (!text) return nullptr;
    // These settings must follow TakeText, because OnEnable would overwrite them with the defaults
    // for a plain amount.
    text->m_IsLetter = true;
    text->Reposition = false;
    text->m_LifeTime = lifeTime;
    text->m_BlinkBeforeDisappear = true;
    text->m_HoverTimer = hoverTime;
    text->m_Speed = speed;
    text->SetText(letter);
    return text;
}

GoldText* GoldText::TakeText(engine::Vec3 at)
{
    engine::SceneObject* object = nullptr;
    ObjectPool* pool = ObjectPool::Instance();
    if (pool && pool->objNames.count(std::string(kPoolName) + "0")) object = pool->Create(kPoolName, 0, at);
    if (!object) {
        // No pooled texts yet: reuse one of our own that has finished, else make one.
        while (!s_Idle.empty() && !object) {
            // A handle whose text has been destroyed yields null and is simply dropped, and the
            // search goes on to the next.
            if (GoldText* idle = s_Idle.back().Get()) object = &idle->GetObject();
            s_Idle.pop_back();
        }
        engine::World* w = engine::World::Current();
        if (!object && !w) return nullptr;
        if (!object) {
            object = &w->CreateObject(std::string(kPoolName));
            // Marks the object as made here, so OnDisable puts it on s_Idle; pooled objects stay
            // off that list.
            object->AddComponent<GoldText>().m_OwnObject = true;
        }
        object->SetPosition(at);
        object->SetActive(true);
    }
    GoldText* text = object->GetComponent<GoldText>();
    if (!text) text = &object->AddComponent<GoldText>();
    return text;
}

void GoldText::SetText(int txt)
{
    // Keeps the number beside its string, since a later merge adds to value. The string overload
    // leaves value alone.
    value = txt;
    SetText(std::to_string(txt));
}

void GoldText::SetText(std::string txt)
{
    m_Shown = std::move(txt);
    if (TextComponent_old* digits = EnsureDigits()) digits->setStringValue(m_Shown);
}

void GoldText::SetColor(engine::Color color)
{
    if (TextComponent_old* digits = EnsureDigits()) {
        digits->color = color;
        digits->setTint(color.r, color.g, color.b, color.a);
    }
    m_ShouldResetColour = true;
}

bool GoldText::IsShownNow() const
{
    if (!m_BlinkBeforeDisappear) return true;
    // With a life of 80, blinking starts at 60: hidden up to and including 63, shown until 66,
    // hidden again, and so on. A life under 20 makes this negative, so the text flickers from the
    // start.
    const float blinkFrom = static_cast<float>(m_LifeTime) - kBlinkUnits;
    if (m_FloatTimer < blinkFrom) return true;
    return std::fmod(m_FloatTimer - blinkFrom, kBlinkPeriod) > kBlinkShownAbove;
}

// The digits are world sprites on the text's own object, over the hero.
TextComponent_old* GoldText::EnsureDigits()
{
    if (TextComponent_old* digits = m_Text.Get()) return digits;
    engine::SceneObject& o = GetObject();
    if (!o.GetComponent<engine::SpriteRenderer>()) {
        auto& sorting = o.AddComponent<engine::SpriteRenderer>();   // no picture: it gives the digits their sorting
        sorting.SetSortingLayerName(kDigitsSortingLayer);
        sorting.SetSortingOrder(kDigitsSortingOrder);
    }
    TextComponent_old* digits = o.GetComponent<TextComponent_old>();
    if (!digits) digits = &o.AddComponent<TextComponent_old>();
    digits->align = TextComponent_old::ALIGN::CENTER;
    m_Text = digits;
    return digits;
}

// A reused object still carries the previous use's settings, so they are reset here. The colour
// flag is read before it is cleared.
void GoldText::OnEnable()
{
    // The digits of the previous use go; a tint of that use too.
    if (m_ShouldResetColour) {
        if (TextComponent_old* digits = EnsureDigits()) digits->color = engine::Color::White();
    }
    SetText(std::string());
    m_ShouldResetColour = false;
    m_BlinkBeforeDisappear = false;
    m_LifeTime = 80;
    m_Speed = 0.4f;
    m_HoverTimer = 18;
    Reposition = true;
    m_IsLetter = false;
    m_FloatTimer = 0.0f;
    value = 0;
    GetObject().SetLocalScale({1.0f, 1.0f, 1.0f});
    // The check keeps a text from being listed twice.
    if (std::find(GoldTexts.begin(), GoldTexts.end(), this) == GoldTexts.end()) GoldTexts.push_back(this);
}

void GoldText::OnDisable()
{
    m_FloatTimer = 0.0f;
    // SpawnGoldText follows the raw pointers in GoldTexts without a null check, so a text must
    // leave the list when it is switched off.
    std::erase(GoldTexts, this);
    if (m_OwnObject) s_Idle.emplace_back(this);
}

void GoldText::OnDestroy() {}

void GoldText::OnUpdate()
{
    IStageLink* stage = StageLink::Current();
    // Returning before the timer advances freezes age and movement during a pause.
    if (stage && stage->IsPaused()) return;
    const float units = static_cast<float>(engine::Time::DeltaTime()) / kTimerUnitSeconds;
    m_FloatTimer += units;
    if (m_FloatTimer < static_cast<float>(m_HoverTimer)) {
        if (Reposition) GetObject().SetPosition(GetTargetPos());
    } else {
        engine::Vec3 p = GetObject().Position();
        // Rises by speed times elapsed units: at the defaults about 0.4 * 62 = 24.8 between 18 and
        // 80.
        p.y += m_Speed * units;
        GetObject().SetPosition(p);
    }
    if (m_FloatTimer >= static_cast<float>(m_LifeTime)) GetObject().SetActive(false);
}

void GoldText::OnLateUpdate()
{
    // Merges only change value and set the flag, so several in one frame cost a single rebuild of
    // the digits.
    if (m_ShouldUpdateText) {
        SetText(std::to_string(value));
        m_ShouldUpdateText = false;
    }
    if (TextComponent_old* digits = m_Text.Get()) digits->setVisible(IsShownNow());
}
