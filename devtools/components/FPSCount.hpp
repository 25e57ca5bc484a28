#pragma once
// The developers' frame counter: a magenta line at the top left of the in-game canvas with the
// smoothed frame rate and the vertical-sync count. The settings panel and the console switch it.
#include <string>

#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
}

class FPSCount : public engine::Component {
public:
    float m_VersionNumber = 0.0f;   // kept for the scene data; nothing reads it
    float deltaTime = 0.01666f;
    int timer = 0;
    std::string text;

    struct LabelPlace {
        int x = 0, y = 0, width = 0, height = 0, fontSize = 0;
    };
    // Where the line sits on a screen of W x H pixels (integer maths, as the layout always was).
    static LabelPlace PlaceFor(int screenWidth, int screenHeight);
    // "N fps (V)": N the ceiling of 1 / frame time.
    static std::string Format(float frameSeconds, int vSyncCount);

    // One frame: counts, smooths from the fifth frame on, and rebuilds the text on every fifth.
    void Tick(double unscaledFrameSeconds, int vSyncCount);

    // The counter on the canvas's object, added on first use; false when there is no canvas.
    static bool SetShown(bool shown);
    static FPSCount* OnCanvas();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Draw();
    engine::Handle<engine::TextLabel> m_Label;
};
