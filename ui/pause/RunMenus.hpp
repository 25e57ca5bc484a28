#pragma once
// The ways out of a run from the pause menu's options: a quick restart (offering to buy the last
// run's loadout back first), back to the surface, and back to the title. Each leaves through a black
// fade into a fresh game.
#include <functional>

#include "engine/core/Object.hpp"

class RebuyLoadoutUI;

// What the menus do to the run; the game's own steps unless a test puts its own in.
struct RunMenuServices {
    std::function<void(std::function<void()> onComplete)> fadeToGame;   // black, no slide, no iris
    std::function<void(bool loseGems)> abandonRun;                     // the run's gems into money bags
    std::function<void(bool backToTitle)> endRun;                      // the run ends, interrupted
    std::function<void()> digAgain;                                    // a new run at stage 1
};

class QuickRestartMenu : public engine::Component {
public:
    static constexpr int kIgnoredAnswerFrames = 5;

    static RunMenuServices& Services() { return s_Services; }

    engine::Handle<engine::SceneObject> m_RebuyLoadoutPopupParent;
    // When set, the question is placed just after it among its siblings (drawn over it).
    engine::Handle<engine::SceneObject> m_RebuyLoadoutPopupTransformToRenderAbove;
    engine::Handle<RebuyLoadoutUI> m_RebuyUIInstance;
    int m_RebuyActiveTimer = 0;
    bool m_TriggeredQuickRestart = false;

    // The menu row: abandons the run, then offers the loadout back when it can be paid, else restarts.
    void QuickRestart();
    void TriggerQuickRestart();
    void ShowRebuyUI();
    void HideRebuyUI();
    static void DoQuickRestart();
    // The pop-up's answers of a frame, exposed for tests.
    void ReadAnswers(bool confirm, bool back);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    static inline RunMenuServices s_Services;
};

class ReturnToSurfaceMenu : public engine::Component {
public:
    void ReturnToSurface();
    // Also the rope up of a hub character: the run ends with its gems banked (or lost) in the hub.
    static void DoReturnToSurface(bool loseGems);
};

class ReturnToTitlescreenMenu : public engine::Component {
public:
    engine::Handle<engine::SceneObject> m_InRunWarning;   // the run will be lost
    void ReturnToTitlescreen();

protected:
    void OnEnable() override;
};
