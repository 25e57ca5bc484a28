/*
 * Works out fade and interactability for one object by climbing its parents on every call, with no
 * cached state.
 */
#include "engine/ui/CanvasGroup.hpp"

namespace engine {

float CanvasGroup::EffectiveAlpha(const SceneObject& object)
{
    float alpha = 1.0f;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        const CanvasGroup* g = o->GetComponent<CanvasGroup>();
        if (!g || !g->IsEnabled()) continue;
        alpha *= g->m_Alpha;
        // Breaks after multiplying, so this group's own alpha still counts: 0.5 below a parent of
        // 0.4 gives 0.5, not 0.2.
        if (g->m_IgnoreParentGroups) break;
    }
    return alpha;
}

bool CanvasGroup::IsInteractableAt(const SceneObject& object)
{
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        const CanvasGroup* g = o->GetComponent<CanvasGroup>();
        if (!g || !g->IsEnabled()) continue;
        if (!g->m_Interactable) return false;
        if (g->m_IgnoreParentGroups) break;
    }
    return true;
}

} // namespace engine
