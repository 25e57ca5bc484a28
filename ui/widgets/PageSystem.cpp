/*
 * Keeps one page of a set active and moves to its neighbour on a swipe. Each frame the canvas's
 * swipe flags pass through StepFrame to Turn, which swaps the active page, changes the index and
 * rewrites the counter text.
 */
#include "ui/widgets/PageSystem.hpp"

#include <algorithm>
#include <string>

#include "engine/ui/TextLabel.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"

void PageSystem::ShowOnlyCurrent()
{
    for (size_t i = 0; i < m_Pages.size(); ++i) {
        if (engine::SceneObject* page = m_Pages[i].Get()) page->SetActive(static_cast<int>(i) == m_Index);
    }
}

void PageSystem::UpdatePagesText()
{
    if (engine::TextLabel* text = m_PagesText.Get())
        text->SetText(std::to_string(m_Index + 1) + "/" + std::to_string(m_Pages.size()));
}

void PageSystem::Turn(int step)
{
    if (m_Pages.empty()) return;
    const int last = static_cast<int>(m_Pages.size()) - 1;
    // The index is a public field, so it is clamped before it is used to look up a page.
    if (engine::SceneObject* page = m_Pages[static_cast<size_t>(std::clamp(m_Index, 0, last))].Get()) page->SetActive(false);
    // The ends stop rather than wrap: with 3 pages, index 2 and step 1 stay at 2, and the same
    // page is switched back on.
    m_Index = std::clamp(m_Index + step, 0, last);
    if (engine::SceneObject* page = m_Pages[static_cast<size_t>(m_Index)].Get()) page->SetActive(true);
    UpdatePagesText();
}

void PageSystem::NextPage() { Turn(1); }
void PageSystem::PreviousPage() { Turn(-1); }

void PageSystem::StepFrame(bool mobile, bool swipeLeft, bool swipeRight)
{
    if (!mobile || !m_Swiping) return;
    if (swipeLeft) NextPage();
    else if (swipeRight) PreviousPage();
}

void PageSystem::OnUpdate()
{
    const UICanvas* canvas = UICanvas::UI();
    StepFrame(GameSessionController::MobilePlatform, canvas && canvas->m_SwipeLeft, canvas && canvas->m_SwipeRight);
}
