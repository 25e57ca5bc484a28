#pragma once
// A horizontal row of pages that glides to the current page (the gear menu's pages). Keys, the
// page buttons and drags turn pages; an inactive neighbour page is never skipped over.
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
} // namespace engine
class SimpleButton;

class ScollSnap : public engine::Component {
public:
    engine::Handle<engine::SceneObject> panel;   // its children are the pages
    engine::Handle<engine::SceneObject> m_ReferenceCenter;
    int itemDistance = 440;
    int itemOffset = 32;
    float lerpSpeed = 40.0f;
    engine::Handle<engine::TextLabel> m_PagesText;
    engine::Handle<SimpleButton> m_NextPageButton;
    engine::Handle<SimpleButton> m_PrevPageButton;
    bool keyboardInput = true;
    bool hidePagesWhenSinglePage = false;
    std::vector<engine::Handle<engine::SceneObject>> items;
    std::vector<float> distance;
    int itemIndex = 0;
    bool dragging = false;
    engine::Vec2 newPos;

    int PageCount() const { return static_cast<int>(items.size()); }
    void NextPage();
    void PreviousPage();
    // Both go to page i, clamped to the pages there are.
    void SetPageInstant(int i);
    void SetPage(int i);
    void LerpToItem(int pos, float unscaledDeltaSeconds);
    void BeginDrag() { dragging = true; }
    void EndDrag();
    void UpdatePageText();
    // Collects the pages (start does it once).
    void CollectPages();
    // One rendered frame: the keys and buttons of the frame, then the glide.
    void StepFrame(bool rightPressed, bool leftPressed, bool nextButton, bool previousButton, float unscaledDeltaSeconds);

protected:
    void OnStart() override;
    void OnEnable() override { UpdatePageText(); }
    void OnUpdate() override;

private:
    bool IsPageActive(int i) const;
    int ClampPage(int i) const;
};
