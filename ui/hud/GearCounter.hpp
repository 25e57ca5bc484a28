#pragma once
// The row of the stage's three gold gears on the heads-up display. A collected gear flies into its
// slot as a trail and lights up on arrival; the slots are emptied when a stage starts.
#include <array>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class GearCounter : public engine::Component {
public:
    static constexpr int kGearCount = 3;

    // Makes the row (three dim slots with a gold gear over each, all hidden) under parent; the
    // trails fly in the frame of canvasRoot.
    static GearCounter& Build(engine::SceneObject& parent, engine::SceneObject& canvasRoot);

    std::string m_TrailImage;   // the trail's particle; also lent to the relic slot's twinkles
    std::array<engine::Handle<engine::SceneObject>, kGearCount> goldGears;

    // Flies a gear from startPos (canvas units from the camera centre) into slot progressionIndex
    // and shows it there; an index outside 0 to 2 is ignored.
    void StartAddingSequence(engine::Vec3 startPos, int progressionIndex);
    void ShowGear(int index);
    void HideAllGoldGears();
    // Hides the highest shown gear.
    void HideLatestGear();
    // Empties the row when the stage counts no gears collected.
    void UpdateGoldGears();
    // Shows the first min(amount, 3) gears.
    void Debug_AddGoldGears(int amount);

    bool IsGearShown(int index) const;

private:
    engine::Handle<engine::SceneObject> m_CanvasRoot;
};
