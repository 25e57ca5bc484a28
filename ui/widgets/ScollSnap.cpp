/*
 * Turns page requests into a page index and glides the panel to that page's x. CollectPages must
 * fill items first, as StepFrame does nothing without pages. NextPage, PreviousPage and SetPage
 * change only the index and the label; the next StepFrame outside a drag moves the panel. During a
 * drag the flow reverses: the panel is left alone here, and the page nearest the reference centre
 * sets the index.
 */
#include "ui/widgets/ScollSnap.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/World.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollView.hpp"
#include "engine/ui/TextLabel.hpp"
#include "player/input/PlayerInput.hpp"
#include "ui/widgets/SimpleButton.hpp"

bool ScollSnap::IsPageActive(int i) const
{
    if (i < 0 || i >= PageCount()) return false;
    const engine::SceneObject* page = items[static_cast<size_t>(i)].Get();
    return page && page->ActiveSelf();
}

// The empty case is split off because std::clamp with an upper bound of -1, below its lower bound
// 0, is undefined.
int ScollSnap::ClampPage(int i) const { return PageCount() == 0 ? 0 : std::clamp(i, 0, PageCount() - 1); }

void ScollSnap::CollectPages()
{
    items.clear();
    if (engine::SceneObject* p = panel.Get()) {
        for (const auto& child : p->Children()) items.emplace_back(child.get());
    }
    // Kept the same length as items, because StepFrame indexes both with one counter.
    distance.assign(items.size(), 0.0f);
    UpdatePageText();
}

void ScollSnap::OnStart() { CollectPages(); }

void ScollSnap::UpdatePageText()
{
    engine::TextLabel* text = m_PagesText.Get();
    if (!text) return;
    int active = 0;
    for (int i = 0; i < PageCount(); ++i) active += IsPageActive(i) ? 1 : 0;
    if (hidePagesWhenSinglePage) text->GetObject().SetActive(active > 1);
    // itemIndex counts from zero: index 1 with three active pages shows "2/3".
    text->SetText(std::to_string(itemIndex + 1) + "/" + std::to_string(active));
}

void ScollSnap::NextPage()
{
    if (itemIndex < PageCount() - 1 && IsPageActive(itemIndex + 1)) ++itemIndex;
    UpdatePageText();
}

void ScollSnap::PreviousPage()
{
    if (itemIndex > 0 && IsPageActive(itemIndex - 1)) --itemIndex;
    UpdatePageText();
}

void ScollSnap::SetPageInstant(int i)
{
    itemIndex = ClampPage(i);
    if (engine::SceneObject* p = panel.Get()) {
        engine::RectTransform& rect = engine::RectOf(*p);
        // With the default offset 32 and distance 440, page 2 puts the panel at 32 - 880 = -848.
        // The y is kept.
        newPos = {static_cast<float>(itemOffset - itemDistance * itemIndex), rect.AnchoredPosition().y};
        rect.SetAnchoredPosition(newPos);
    }
    UpdatePageText();
}

void ScollSnap::SetPage(int i)
{
    itemIndex = ClampPage(i);
    UpdatePageText();
}

void ScollSnap::LerpToItem(int pos, float unscaledDeltaSeconds)
{
    engine::SceneObject* p = panel.Get();
    if (!p) return;
    engine::RectTransform& rect = engine::RectOf(*p);
    // At the default speed 40 a 10 ms frame covers 0.4 of the remaining way. From 25 ms on the
    // factor is held at 1, so a slow frame lands on the target instead of overshooting it.
    const float t = std::clamp(unscaledDeltaSeconds * lerpSpeed, 0.0f, 1.0f);
    const engine::Vec2 at = rect.AnchoredPosition();
    newPos = {at.x + (static_cast<float>(pos) - at.x) * t, at.y};
    rect.SetAnchoredPosition(newPos);
}

void ScollSnap::EndDrag()
{
    // Clearing the flag lets the next StepFrame glide to the page picked during the drag; the
    // scroll view is stopped so that its own motion does not compete with the glide.
    dragging = false;
    if (engine::ScrollView* view = GetObject().GetComponent<engine::ScrollView>()) view->StopMovement();
}

void ScollSnap::StepFrame(bool rightPressed, bool leftPressed, bool nextButton, bool previousButton,
                          float unscaledDeltaSeconds)
{
    if (items.empty()) return;
    float smallest = std::numeric_limits<float>::infinity();
    const engine::SceneObject* centre = m_ReferenceCenter.Get();
    const float centreX = centre ? engine::RectOf(const_cast<engine::SceneObject&>(*centre)).CanvasPosition().x : 0.0f;
    for (size_t i = 0; i < items.size(); ++i) {
        engine::SceneObject* page = items[i].Get();
        // An empty page handle counts as infinitely far, so it never lowers the minimum.
        distance[i] = page ? std::abs(engine::RectOf(*page).CanvasPosition().x - centreX) : std::numeric_limits<float>::infinity();
        smallest = std::min(smallest, distance[i]);
    }
    if (keyboardInput) {
        if (rightPressed) NextPage();
        else if (leftPressed) PreviousPage();
    }
    // The buttons are tested separately, unlike the keys, where right wins over left. Next and
    // previous in one frame are both applied, in this order.
    if (nextButton) NextPage();
    if (previousButton) PreviousPage();
    if (!dragging) {
        LerpToItem(itemOffset - itemIndex * itemDistance, unscaledDeltaSeconds);
        return;
    }
    // The exact comparison works because smallest is a copy of one of these distances. Going from
    // the last page down, a tie goes to the higher index. If only inactive pages are nearest,
    // nothing matches and the index stays.
    for (int i = PageCount() - 1; i >= 0; --i) {
        if (IsPageActive(i) && distance[static_cast<size_t>(i)] == smallest) {
            itemIndex = i;
            break;
        }
    }
    UpdatePageText();
}

void ScollSnap::OnUpdate()
{
    bool right = false;
    bool left = false;
    if (const PlayerInput* in = PlayerInput::instance) {
        if (engine::InputPlayer* player = in->InputPlayer()) {
            right = player->GetButtonDown("right");
            left = player->GetButtonDown("left");
        }
    }
    SimpleButton* next = m_NextPageButton.Get();
    SimpleButton* previous = m_PrevPageButton.Get();
    // isDown() consumes the button's latch, so one press turns one page. Both buttons are polled
    // before the call, so a press is used up even when there are no pages.
    StepFrame(right, left, next && next->isDown(), previous && previous->isDown(),
              static_cast<float>(engine::Time::UnscaledDeltaTime()));
}
