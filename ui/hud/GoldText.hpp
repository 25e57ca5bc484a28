#pragma once
// The floating amount over the hero when gems are collected. Pooled ("gold text"); a young text
// absorbs a new amount instead of a second text appearing.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class TextComponent_old;

// The digits are pixel glyphs in the world, on the text's own object.
class GoldText : public engine::Component {
public:
    static constexpr std::string_view kPoolName = "gold text";
    static constexpr std::string_view kTemplateName = "gold text";
    // The last units of life in which a blinking text flickers, and its flicker period.
    static constexpr float kBlinkUnits = 20.0f;
    static constexpr float kBlinkPeriod = 6.0f;
    static constexpr float kBlinkShownAbove = 3.0f;
    // A text younger than this (in 0.016 s units) takes the next amount.
    static constexpr float kMergeWindow = 34.0f;

    // Tuning callers may change right after a spawn.
    int m_HoverTimer = 18;
    bool m_BlinkBeforeDisappear = false;
    int m_LifeTime = 80;
    float m_Speed = 0.4f;
    bool Reposition = true;
    bool m_IsLetter = false;

    // State.
    float m_FloatTimer = 0.0f;
    int value = 0;
    bool m_ShouldUpdateText = false;
    std::string m_Shown;   // what the digits show

    bool m_ShouldResetColour = false;   // a tinted text goes back to white when next used

    static inline std::vector<GoldText*> GoldTexts;
    bool m_OwnObject = false;   // made here, not by the pool
    engine::Handle<TextComponent_old> m_Text;

    // The pooled object's template: a GoldText; its digits are made when first shown.
    static void RegisterTemplate();
    static GoldText* SpawnGoldText(int value);
    // A text that keeps its place and is never merged into (the blitzsharpener's level letter).
    static GoldText* SpawnGoldLetter(engine::Vec3 at, const std::string& letter, int lifeTime, int hoverTime, float speed);
    static engine::Vec3 GetTargetPos();
    void SetText(int txt);
    void SetText(std::string txt);
    // Tints the digits for this use only.
    void SetColor(engine::Color color);
    // Whether the digits show now: always, but flickering in the last units of a blinking text.
    bool IsShownNow() const;

protected:
    // A pooled text (or one of its own) at a point, switched on.
    static GoldText* TakeText(engine::Vec3 at);
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    TextComponent_old* EnsureDigits();

private:
    static inline std::vector<engine::Handle<GoldText>> s_Idle;
};
