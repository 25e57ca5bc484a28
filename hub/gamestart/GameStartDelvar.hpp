#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Object.hpp"
#include "save/RunHistory.hpp"

class Animated;
class Shake;
class Overworld;

// The hero asleep by the log when the hub starts: a double lies at the hub's anchor while the real hero
// is hidden and locked; the first press that counts wakes him, he gets up and the real hero takes his place.
class GameStartDelvar : public engine::Component {
public:
    enum class STATE : int { WAIT_FOR_VISIBLE = 0, WAIT_FOR_PROMPT_ONE = 1, GET_UP = 2 };

    static constexpr std::string_view kTemplateName = "GameStartDelvar";
    static constexpr std::string_view ANIM_WAKE_UP = "wake up";
    static constexpr std::string_view ANIM_GET_UP = "get up";
    static constexpr std::string_view GAME_START = "game start";
    static constexpr int kGetUpSteps = 15;
    // How far below the view's bottom edge the double already counts as in view.
    static constexpr float kVisibleMargin = 64.0f;
    static constexpr std::string_view kAsleepLog = "game start: asleep by the log";
    static constexpr std::string_view kGotUpLog = "game start: got up";

    // True while a double is enabled (the hub's earthquake holds its start delay meanwhile).
    static inline bool IsSequencePlaying = false;

    static void RegisterTemplate();
    static void Init(Overworld& overworld);
    static GameStartDelvar* DoSequence(Overworld& overworld);
    static void WakeUpSFX();

    void GetUp();
    void SwapForRealQZ();

    STATE CurState() const { return curState; }
    int GetUpTime() const { return getUpTime; }

    engine::Handle<Animated> anim;
    engine::Handle<Shake> shake;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

private:
    void FirstFrame();

    STATE curState = STATE::WAIT_FOR_VISIBLE;
    int getUpTime = 0;
    bool m_Started = false;
    bool m_Swapped = false;
};

// The shield companion by the well at the hub's start, prompting about a questline step the last run missed.
class GameStartRavadaVuzazi {
public:
    // Her prompt for the missed step (NONE: a random line); neutral until the companion's questline fills it.
    static std::function<void(engine::SceneObject& companion, RunHistory::FLAG trigger)>& StartPromptEUnlock();
    static void Init(Overworld& overworld);
};
