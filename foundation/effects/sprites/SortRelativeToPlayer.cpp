/*
 * Re-sorts a list of renderers around the hero whenever the shared layer-change event is raised,
 * and on enable if asked. A component listens only while enabled. UpdateLayers computes from the
 * authored entries, not from the renderers' current values, so repeated calls do not add up.
 */
#include "foundation/effects/sprites/SortRelativeToPlayer.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/SortingLayers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/links/HeroLink.hpp"

namespace {
constexpr int kLayerSpread = 1000;   // orders per layer step when a renderer joins the hero's layer
}

engine::Event<>& SortRelativeToPlayer::OnPlayerChangeLayerEvent()
{
    static engine::Event<> e;
    return e;
}

void SortRelativeToPlayer::OnEnable()
{
    if (!m_Subscribed) {
        m_Token = OnPlayerChangeLayerEvent().Add([this] { UpdateLayers(); });
        m_Subscribed = true;
    }
    if (updateLayerOnEnable) UpdateLayers();
}

void SortRelativeToPlayer::OnDisable()
{
    // The handler captures this, so it must not stay subscribed after the component is gone.
    if (m_Subscribed) OnPlayerChangeLayerEvent().Remove(m_Token);
    m_Subscribed = false;
}

void SortRelativeToPlayer::UpdateLayers()
{
    IStageLink* stage = StageLink::Current();
    IHeroLink* hero = stage ? stage->Hero(0) : nullptr;
    engine::SpriteRenderer* heroRenderer = hero ? hero->SpriteRenderer() : nullptr;
    if (!heroRenderer) {
        if (!m_LoggedNoHero) {
            engine::Log::Warning("'" + GetObject().Name() + "': no hero to sort against; sorting left as it is");
            m_LoggedNoHero = true;
        }
        return;
    }
    const std::string& heroLayer = heroRenderer->SortingLayerName();
    const int heroOrder = heroRenderer->SortingOrder();
    const bool heroNormal = heroLayer == kNormalLayer && heroOrder == kNormalOrder;
    const int D = engine::SortingLayers::Order(kNormalLayer);
    const int H = engine::SortingLayers::Order(heroLayer);
    for (SortingData& entry : sortingData) {
        engine::SpriteRenderer* r = entry.renderer.Get();
        if (!r) continue;
        if (heroNormal) {
            r->SetSortingLayerName(entry.sortingLayerName);
            r->SetSortingOrder(entry.sortingOrder);
        } else if (entry.sortingLayerName == kNormalLayer) {
            r->SetSortingLayerName(heroLayer);
            // Keeps the distance to the hero: entry order 22 with the hero at 5 gives 22 + 5 - 20
            // = 7, still two in front.
            r->SetSortingOrder(entry.sortingOrder + heroOrder - kNormalOrder);
        } else {
            const int E = engine::SortingLayers::Order(entry.sortingLayerName);
            // Strictly between Default and the hero's layer, on either side; entries beyond that
            // range are not touched.
            const bool between = (E - D > 0 && E - H < 0) || (E - D < 0 && E - H > 0);
            if (E == H || between) {
                r->SetSortingLayerName(heroLayer);
                // The sign of E - D keeps the side: with D 3, hero order 5 and entry order 2, E 4
                // gives 1007 and E 2 gives -993. This holds while orders stay small against the
                // spread.
                r->SetSortingOrder((E - D) * kLayerSpread + heroOrder + entry.sortingOrder);
            }
        }
    }
}
