/*
 * Moves a scrollbar while a key is held, at a rate derived from the distance between the first and
 * last content rows. OnEnable puts the bar at 1, OnUpdate reads the keys, and StepFrame turns the
 * frame time into a change of value.
 */
#include "ui/widgets/Scrollview.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Scrollbar.hpp"
#include "player/input/PlayerInput.hpp"

namespace {
constexpr float kSpeedUnits = 500.0f;   // units of content per second
constexpr float kHandleSize = 0.01f;
} // namespace

void Scrollview::OnEnable()
{
    if (engine::Scrollbar* bar = m_Scrollbar.Get()) bar->SetValue(1.0f);
}

void Scrollview::StepFrame(bool upHeld, bool downHeld, float unscaledDeltaSeconds)
{
    engine::Scrollbar* bar = m_Scrollbar.Get();
    if (!bar) return;
    // Set before the key check, so the handle size is reapplied on idle frames too.
    bar->SetSize(kHandleSize);
    if (!upHeld && !downHeld) return;
    // The spread of the rows: with fewer than two rows, or rows on one spot, there is nothing to scroll.
    const engine::SceneObject* content = m_Content.Get();
    if (!content || content->ChildCount() < 2) return;
    const auto& rows = content->Children();
    const engine::Vec2 first = engine::RectOf(*rows.front()).CanvasPosition();
    const engine::Vec2 last = engine::RectOf(*rows.back()).CanvasPosition();
    const float spread = std::hypot(last.x - first.x, last.y - first.y);
    // Written as a negation so that a NaN spread is turned away along with zero, before the
    // division below.
    if (!(spread > 0.0f)) return;
    // With rows spread over 1000 units, a 0.02 s frame gives 500 / 1000 * 0.02 = 0.01 of the bar,
    // which is 10 units.
    const float step = kSpeedUnits / spread * unscaledDeltaSeconds;
    // Up wins when both keys are held.
    bar->SetValue(std::clamp(bar->Value() + (upHeld ? step : -step), 0.0f, 1.0f));
}

void Scrollview::OnUpdate()
{
    bool up = false;
    bool down = false;
    if (const PlayerInput* in = PlayerInput::instance) {
        if (engine::InputPlayer* player = in->InputPlayer()) {
            up = player->GetButton("up");
            down = player->GetButton("down");
        }
    }
    StepFrame(up, down, static_cast<float>(engine::Time::UnscaledDeltaTime()));
}
