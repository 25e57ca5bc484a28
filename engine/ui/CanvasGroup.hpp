#pragma once
// Fades and blocks a whole subtree of UI elements at once.
#include "engine/core/Object.hpp"

namespace engine {

class CanvasGroup : public Component {
public:
    float Alpha() const { return m_Alpha; }
    void SetAlpha(float a) { m_Alpha = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }
    bool IsInteractable() const { return m_Interactable; }
    void SetInteractable(bool on) { m_Interactable = on; }
    bool BlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool on) { m_BlocksRaycasts = on; }
    bool IgnoresParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool on) { m_IgnoreParentGroups = on; }

    // Product of the enabled groups on the object and its ancestors.
    static float EffectiveAlpha(const SceneObject& object);
    // False when an enabled group on the way up is not interactable.
    static bool IsInteractableAt(const SceneObject& object);

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

// Clips its children (and itself) to its rect.
class RectMask : public Component {};

} // namespace engine
