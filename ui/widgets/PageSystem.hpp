#pragma once
// A set of pages of which one shows, turned by the canvas's touch swipes on a phone.
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
} // namespace engine

class PageSystem : public engine::Component {
public:
    std::vector<engine::Handle<engine::SceneObject>> m_Pages;
    int m_Index = 0;
    engine::Handle<engine::TextLabel> m_PagesText;
    bool m_Swiping = false;

    void NextPage();
    void PreviousPage();
    void UpdatePagesText();
    void ShowOnlyCurrent();
    // One rendered frame with the canvas's swipes of the frame.
    void StepFrame(bool mobile, bool swipeLeft, bool swipeRight);

protected:
    void OnStart() override { ShowOnlyCurrent(); }
    void OnUpdate() override;

private:
    void Turn(int step);
};
