#pragma once
// Level designers' batch commands over a subtree: renumber sorting orders, set sorting layers and
// colours, restart the state-machine animators, list the transforms. The running game never calls
// them. Every walk is depth first, the node itself before its children in order.
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class AnimationTools : public engine::Component {
public:
    static constexpr const char* kDefaultSortingLayer = "Default";

    // index is an in-out counter: each sprite renderer met takes it as its order, then it grows by 1.
    // (The engine draws no particles, so sprite renderers are the only renderers numbered.)
    void DepthSortChildren(engine::SceneObject& t, int& index) const;
    void SetSortingLayers(engine::SceneObject& t) const;
    void SetColors(engine::SceneObject& t) const;
    // Every animator replays its current state from time 0.
    void RestartAnims(engine::SceneObject& t) const;
    // Every descendant of root (not root itself) in depth-first pre-order, appended to list.
    static std::vector<engine::SceneObject*> GetTransformList(engine::SceneObject& root,
                                                              std::vector<engine::SceneObject*> list = {});

    // Editor state; only sortingLayer and setColor are read by the commands.
    engine::SceneObject* workbench = nullptr;
    engine::SceneObject* prevWorkbench = nullptr;
    bool splinePath = false;
    bool restartOnEnable = false;
    bool stopOnDisable = false;
    bool tintMaterial = false;
    std::string sortingLayer = kDefaultSortingLayer;
    engine::Color setColor{1.0f, 1.0f, 1.0f, 1.0f};
};
