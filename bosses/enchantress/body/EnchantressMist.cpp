/*
 * Fades the mist in and out between 0 and kMistAlpha. FadeOut raises shouldDestroy, and from then
 * on the fixed step watches the alpha and destroys the object.
 */
#include "bosses/enchantress/body/EnchantressMist.hpp"

#include "engine/core/World.hpp"
#include "engine/render/SortingGroup.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"

namespace {
constexpr float kMistAlpha = 0.7f;
constexpr float kFadeSeconds = 1.0f;
constexpr int kLeftBehindOrder = 2;
constexpr float kGoneAlpha = 0.01f;
}

void EnchantressMist::FadeIn()
{
    if (FadeAlpha* f = fadeAlpha.Get()) f->StartFade(0.0f, kMistAlpha, kFadeSeconds, 0.0f);
}

void EnchantressMist::FadeOut()
{
    if (engine::SortingGroup* g = sortingGroup.Get()) g->SetSortingOrder(kLeftBehindOrder);
    if (FadeAlpha* f = fadeAlpha.Get()) f->StartFade(kMistAlpha, 0.0f, kFadeSeconds, 0.0f);
    shouldDestroy = true;
}

void EnchantressMist::OnFixedUpdate()
{
    if (!shouldDestroy) return;
    const FadeAlpha* f = fadeAlpha.Get();
    // Without a fade component there is nothing to wait for, so the object goes at once.
    if (!f || f->CurAlpha() < kGoneAlpha) engine::Destroy(&GetObject());
}
