/*
 * Drives the alpha of a light from the tale's stage and a running clock. Events reset it to dark
 * and decide whether it glows; while it does, each fixed step writes a fresh sine value over the
 * last one.
 */
#include "hub/guild/GuildBackgroundGlow.hpp"

#include <cmath>

#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

engine::SpriteRenderer* GuildBackgroundGlow::Renderer()
{
    if (!glowRenderer.Get()) glowRenderer = engine::Handle<engine::SpriteRenderer>(GetObject().GetComponentInChildren<engine::SpriteRenderer>(true));
    return glowRenderer.Get();
}

void GuildBackgroundGlow::SetCurrentAlpha(float alpha)
{
    currentAlpha = alpha;
    if (engine::SpriteRenderer* r = Renderer()) r->SetColor(engine::Color{glowColor.r, glowColor.g, glowColor.b, alpha});
}

void GuildBackgroundGlow::OnStart() { SetCurrentAlpha(0.0f); }

void GuildBackgroundGlow::OnEventInvoked()
{
    SetCurrentAlpha(0.0f);
    const Quests::Quest* tale = Quests::QuestCatalogue::Find(Quests::QuestId::THE_TALE_OF_VEDUZEV);
    // Without the tale's data the guild is calm.
    isGlowing = !tale || tale->IsAtMostStage(kLastCalmStage) || tale->IsAtLeastStage(kFirstMendedStage);
}

void GuildBackgroundGlow::OnFixedUpdate()
{
    if (!isGlowing) return;
    glowTimerSeconds += static_cast<float>(engine::Time::FixedDeltaTime());
    // The sine swings between the two bounds: with 0.1 and 0.4 it is 0.25 plus or minus 0.15.
    // SetCurrentAlpha ignores glowColor's own alpha.
    SetCurrentAlpha((glowMin + glowMax) * 0.5f + (glowMax - glowMin) * std::sin(glowTimerSeconds * glowSpeed) * 0.5f);
}
