/*
 * Moves the skip control's rectangle to one of two anchored positions.
 */
#include "story/sequences/SkipButtonPositioning.hpp"

#include "engine/ui/RectTransform.hpp"
#include "foundation/camera/CameraController.hpp"

void SkipButtonPositioning::UpdatePosition(bool aboveDialogueBox)
{
    engine::RectTransform* r = rect.Get();
    if (!r) return;
    if (aboveDialogueBox) {
        const CameraController* camera = CameraController::Instance();
        // A WIDTH of 240 gives x = -240 - 188 = -428; without a camera x is -188.
        const float width = camera ? camera->WIDTH : 0.0f;
        r->SetAnchoredPosition({-width - kAboveBoxXFromEdge, kAboveBoxY});
    } else {
        r->SetAnchoredPosition({kCornerX, kCornerY});
    }
}
