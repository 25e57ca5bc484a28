/*
 * Bands of one type share a list on the generator, sorted from highest to lowest; they join it on
 * start and leave it on destroy. Position in the list decides who acts: in a step only the front
 * band may move, and it goes to the back once the hero is below the top of the last. Without a
 * current generator, none of this happens.
 */
#include "levelgen/background/BackgroundElementRecycle.hpp"

#include <algorithm>

#include "foundation/camera/CameraController.hpp"
#include "levelgen/background/BackgroundElement.hpp"
#include "levelgen/background/BackgroundElementGenerator.hpp"

float BackgroundElementRecycle::TopY() const { return GetObject().Position().y + m_DistToTop; }

float BackgroundElementRecycle::BottomY() const { return GetObject().Position().y - m_DistToBottom; }

BackgroundElementGenerator* BackgroundElementRecycle::Generator() { return BackgroundElementGenerator::Current(); }

void BackgroundElementRecycle::OnStart()
{
    if (!m_Element) m_Element = GetObject().GetComponent<BackgroundElement>();
    BackgroundElementGenerator* generator = Generator();
    if (!generator) return;
    auto& list = generator->RecycleList(static_cast<int>(m_Type));
    list.push_back(this);
    // Step takes the front as highest and the back as lowest, so a late arrival must be sorted in.
    std::stable_sort(list.begin(), list.end(), [](const BackgroundElementRecycle* a, const BackgroundElementRecycle* b) {
        return a->GetObject().Position().y > b->GetObject().Position().y;
    });
}

void BackgroundElementRecycle::OnDestroy()
{
    if (BackgroundElementGenerator* generator = Generator()) {
        auto& list = generator->RecycleList(static_cast<int>(m_Type));
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void BackgroundElementRecycle::Step()
{
    BackgroundElementGenerator* generator = Generator();
    if (!generator) return;
    auto& list = generator->RecycleList(static_cast<int>(m_Type));
    if (list.size() < 2 || list.front() != this) return;
    const BackgroundElementRecycle* lowest = list.back();
    if (!lowest) return;
    float heroY = 0.0f;
    if (generator->m_HeroY) {
        heroY = generator->m_HeroY();
    } else if (const CameraController* camera = CameraController::Instance()) {
        heroY = camera->GetObject().Position().y;
    }
    if (heroY >= lowest->TopY()) return;
    engine::Vec3 p = GetObject().Position();
    // Joins top to bottom: with the lowest at y -100 reaching 50 down and this one reaching 60 up,
    // y becomes -150 - 60 = -210.
    p.y = lowest->BottomY() - m_DistToTop;
    GetObject().SetPosition(p);
    if (m_Element && lowest->m_Element) {
        // The reference point takes the same offset from the lowest's, -110 in that example.
        m_Element->m_RefPosition =
            lowest->m_Element->m_RefPosition + engine::Vec3{0.0f, -(lowest->m_DistToBottom + m_DistToTop), 0.0f};
    }
    // Moving the front to the back keeps the order without another sort.
    list.erase(list.begin());
    list.push_back(this);
}
