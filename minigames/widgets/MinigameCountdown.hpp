#pragma once
// The countdown before play: three, two, one (numbers), then the shovels' "go". Play may begin
// once the shovels reach their go frame; the piece removes itself when their animation ends.
#include "engine/core/Object.hpp"

class Animated;
namespace engine {
class UiImage;
}

class MinigameCountdown : public engine::Component {
public:
    static constexpr const char* kThree = "minigame_countdown_three";
    static constexpr const char* kTwo = "minigame_countdown_two";
    static constexpr const char* kOne = "minigame_countdown_one";
    static constexpr const char* kGo = "minigame_countdown_vazovi_go";
    static constexpr int kShowNumbersFrame = 6;
    static constexpr int kGoFrame = 10;

    engine::Handle<Animated> shovelsAnimated;
    engine::Handle<Animated> numbersAnimated;
    engine::Handle<engine::UiImage> numbersImage;

    // False (logged, naming what is missing) when the template lacks its animators.
    bool Init();
    bool IsFinished() const { return m_HasFinishedCountingDown; }
    // The shovels reached their go frame (the animators call it; a missing animator never does).
    void MarkFinished() { m_HasFinishedCountingDown = true; }

protected:
    void OnFixedUpdate() override;

private:
    bool m_HasFinishedCountingDown = false;
};
