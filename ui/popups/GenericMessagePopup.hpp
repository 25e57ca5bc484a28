#pragma once
// The canvas's single modal message box: one of eight message panels at a time, with a queue of
// pending messages shown one after another (10 rendered frames apart). While it is open the stage
// counts as paused.
#include <array>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class UiImage;
}

class GenericMessagePopup : public engine::Component {
public:
    enum class TYPE : int32_t {
        CONTROLLER_REQUIRED = 0,
        QUIT_GAME = 1,
        NO_INTERNET = 2,
        NORMAL_ENDING_COMPLETE = 3,
        TRUE_ENDING_COMPLETE = 4,
        ZIROVEMARE_MODE_UNLOCK = 5,
        ZIROVEMARE_MODE_PROGRESS = 6,
        EXIT_MINI_GAME = 7,
    };
    static constexpr int kTypeCount = 8;
    static constexpr int kNextInQueueFrames = 10;
    static constexpr double kStillOpenSeconds = 0.25;

    struct QueuedPopup {
        TYPE m_Type = TYPE::QUIT_GAME;
        std::function<void()> m_CloseDelegate;
        std::string m_SFXName;
        bool m_ScalePopupEffect = false;
    };

    // Makes the box (inactive) with one panel per type under the canvas root.
    static GenericMessagePopup& Build(engine::SceneObject& canvasRoot);

    std::array<engine::Handle<engine::SceneObject>, kTypeCount> m_Pannels;
    engine::Handle<engine::UiImage> m_BackgroundImage;
    TYPE ActivePopupType = TYPE::QUIT_GAME;

    // Open, and for a quarter second of real time after the last close, so the press that closed
    // the box does not also open the pause menu.
    bool IsOpen() const;
    bool IsShowing() const { return m_IsOpen; }
    void Open(TYPE type, std::string sfxName, bool scalePopupEffect);
    void OpenQueue(std::deque<QueuedPopup> popupQueue, std::function<void()> callback);
    void Close();
    // Quits through the program's normal close, which writes any save still waiting.
    void QuitGame();
    void QuitMinigame();
    void CloseAllPanels();
    size_t QueueSize() const { return m_PopupQueue.size(); }
    int OpenNextInQueueTimer() const { return m_OpenNextInQueueTimer; }

    static inline std::function<void()> OnQuitMinigameEvent;
    // A later folder's own content for a panel (the nightmare unlock's stamp), added as the box is built.
    static inline std::function<void(GenericMessagePopup& popup, engine::SceneObject& panel, TYPE type)> s_DecoratePanel;

protected:
    void OnUpdate() override;

private:
    void ShowNextPopup();
    void ShowZirovemareProgress();
    void SetStagePaused();

    bool m_IsOpen = false;
    bool m_OnPauseMenu = false;
    std::deque<QueuedPopup> m_PopupQueue;
    std::vector<std::function<void()>> m_QueueCloseCallback;
    double m_TimeWhenClosing = -1.0e9;
    int m_OpenNextInQueueTimer = 0;
};
