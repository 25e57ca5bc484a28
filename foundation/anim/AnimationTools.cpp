/*
 * Each command passes a small function to one shared recursive walk, which applies it to a node
 * and then to its descendants. Nodes lacking the component a command looks for are passed over,
 * but their children are still visited.
 */
#include "foundation/anim/AnimationTools.hpp"

#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/UiAnimation.hpp"

namespace {
template <class Fn>
void WalkSubtree(engine::SceneObject& node, Fn&& fn)
{
    fn(node);
    for (const auto& child : node.Children()) {
        // fn is handed down as an lvalue, so the whole walk shares one callable and whatever it
        // captures.
        if (child) WalkSubtree(*child, fn);
    }
}
} // namespace

void AnimationTools::DepthSortChildren(engine::SceneObject& t, int& index) const
{
    WalkSubtree(t, [&index](engine::SceneObject& node) {
        // Only nodes with a renderer use up a number: starting at 5, three renderers get 5, 6 and
        // 7, and index is left at 8.
        if (auto* sr = node.GetComponent<engine::SpriteRenderer>()) sr->SetSortingOrder(index++);
    });
}

void AnimationTools::SetSortingLayers(engine::SceneObject& t) const
{
    WalkSubtree(t, [this](engine::SceneObject& node) {
        if (auto* sr = node.GetComponent<engine::SpriteRenderer>()) sr->SetSortingLayerName(sortingLayer);
    });
}

void AnimationTools::SetColors(engine::SceneObject& t) const
{
    WalkSubtree(t, [this](engine::SceneObject& node) {
        if (auto* sr = node.GetComponent<engine::SpriteRenderer>()) sr->SetColor(setColor);
    });
}

void AnimationTools::RestartAnims(engine::SceneObject& t) const
{
    WalkSubtree(t, [](engine::SceneObject& node) {
        auto* animator = node.GetComponent<engine::UiAnimator>();
        if (!animator || animator->CurrentStateName().empty()) return;
        // The local copy keeps the name independent of what Play changes in the animator.
        const std::string state = animator->CurrentStateName();
        animator->Play(state, 0.0f);
    });
}

std::vector<engine::SceneObject*> AnimationTools::GetTransformList(engine::SceneObject& root,
                                                                   std::vector<engine::SceneObject*> list)
{
    // list is the function's own copy, so callers must use the returned vector.
    for (const auto& child : root.Children()) {
        if (!child) continue;
        WalkSubtree(*child, [&list](engine::SceneObject& node) { list.push_back(&node); });
    }
    return list;
}
