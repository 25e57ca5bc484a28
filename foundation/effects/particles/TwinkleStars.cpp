#include "foundation/effects/particles/TwinkleStars.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/links/EffectsLinks.hpp"

void TwinkleStars::OnFixedUpdate()
{
    ++timer;
    if (timer <= MIN_TIME) return;
    if (timer > MAX_TIME || engine::Random::Range(0, kChanceOneIn) == 0) MakeStar();
}

void TwinkleStars::MakeStar()
{
    timer = 0;
    const int count = static_cast<int>(points.size());
    if (count == 0) {
        // Nowhere to put a star: the patch stays dark rather than guessing a place.
        if (!m_ReportedNoPoints) engine::Log::Error("'" + GetObject().Name() + "': twinkling stars without points; no star made");
        m_ReportedNoPoints = true;
        return;
    }
    // With one point it is used every time; with more, drawing again until it differs ends.
    int index = 0;
    if (count > 1) {
        do {
            index = engine::Random::Range(0, count);
        } while (index == m_Index_last);
    }
    m_Index_last = index;
    engine::SceneObject* point = points[static_cast<size_t>(index)];
    if (!point) return;
    engine::SceneObject* star = engine::Templates::TryInstantiate(m_StarPrefab, point->Position());
    if (!star) return;
    EffectsLinks::Services().placeTwinkleStar(*star, GetObject(), point->LocalPosition());
}
