#pragma once
// The guild's background glow: it pulses softly while the guild's tale is before its trouble (up to
// stage 30) or past it (from stage 70), and stays dark in between.
#include "engine/core/Math.hpp"
#include "story/quests/SubcribesToOverworldAndQuestEvents.hpp"

namespace engine {
class SpriteRenderer;
}

class GuildBackgroundGlow : public SubcribesToOverworldAndQuestEvents {
public:
    static constexpr int kLastCalmStage = 30;
    static constexpr int kFirstMendedStage = 70;

    GuildBackgroundGlow() { updateBehaviour = ON_ENABLE | ON_ANY_QUEST_STATE_CHANGED | ON_GUILD_POPULATE; }

    engine::Color glowColor{1.0f, 0.85f, 0.55f, 1.0f};
    float glowSpeed = 1.0f;
    float glowMin = 0.1f;
    float glowMax = 0.4f;
    engine::Handle<engine::SpriteRenderer> glowRenderer;

    float CurrentAlpha() const { return currentAlpha; }
    void SetCurrentAlpha(float alpha);
    bool IsGlowing() const { return isGlowing; }

    void OnEventInvoked() override;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    engine::SpriteRenderer* Renderer();

    float glowTimerSeconds = 0.0f;
    bool isGlowing = false;
    float currentAlpha = 0.0f;
};
