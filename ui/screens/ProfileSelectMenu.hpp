#pragma once
// The save-slot screen opened from the title: a summary of each of the three slots, switching to
// another slot (the game restarts at the title in it) and erasing a slot after a confirmation.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
}
class NavigationInfo;
class OptionsMenu;
class SimpleButton;

// How the screen restarts the game; the transition and the stage controller when unset.
struct ProfileSelectServices {
    std::function<void(std::function<void()> onBlack)> fadeToGame;
    std::function<void(bool saveStatistics)> restartAtTitle;
};

class ProfileSelectMenu : public engine::Component {
public:
    static constexpr int kSlots = 3;
    static constexpr int kBasePips = 4;
    static constexpr std::string_view kUsedSlotKey = "used slot";
    static constexpr std::string_view kTimePlayedKey = "PlayerStats_TimePlayed";
    static constexpr std::string_view kProgressKey = "PlayerStats_Progress";
    static constexpr std::string_view kExtraPipsKey = "access extra pips";
    static constexpr std::string_view kBankKey = "total gold";
    static constexpr std::string_view kEraseConfirmTerm = "UI_ERASE_SLOT_CONFIRM";
    static constexpr std::string_view kConfirmSound = "ui_menu_confirm";
    static constexpr std::string_view kBackSound = "ui_menu_back";
    static constexpr std::string_view kErrorSound = "ui_menu_error";

    static inline bool IsOpen = false;
    static inline ProfileSelectMenu* Instance = nullptr;
    static ProfileSelectServices& Services() { return s_Services; }

    // One rendered frame's input, read in OnUpdate (tests pass their own).
    struct FrameInput {
        bool touchControls = false;
        bool selectDown = false;
        bool backDown = false;
    };

    // Makes the screen (inactive) under the canvas root: three slot panels, their list menu, the
    // erase confirmation and the touch buttons.
    static ProfileSelectMenu& Build(engine::SceneObject& canvasRoot);

    std::array<engine::Handle<engine::SceneObject>, kSlots> m_SaveSlots;
    std::array<engine::Handle<engine::TextLabel>, kSlots> m_DateTexts;
    std::array<engine::Handle<engine::TextLabel>, kSlots> m_ProgressionTexts;
    std::array<engine::Handle<engine::TextLabel>, kSlots> m_TimePlayedTexts;
    engine::Handle<OptionsMenu> m_SlotOptions;
    std::array<engine::Handle<SimpleButton>, kSlots> m_SelectSlotButtons;
    std::array<engine::Handle<engine::SceneObject>, kSlots> m_SelectedTexts;
    engine::Handle<NavigationInfo> m_NavInfo;
    engine::Handle<NavigationInfo> m_DeleteNavInfo;
    engine::Handle<engine::SceneObject> m_EraseDataConfirm;
    engine::Handle<engine::TextLabel> m_EraseDataText;
    engine::Handle<SimpleButton> m_DeleteYesButton;
    engine::Handle<SimpleButton> m_DeleteNoButton;
    engine::Handle<SimpleButton> m_EraseButtonForTouchScreen;
    engine::Handle<SimpleButton> m_OutsideCloseButton;
    // Raised when the screen is left; the title closes it and takes its menu back.
    std::vector<std::function<void()>> backToTitlesreen;

    int m_SelectedIndex = -1;
    bool debug = true;
    // The device region the dates follow; empty reads the system's.
    std::string m_RegionOverride;

    // "hh:mm:ss", two digits at least, hours unbounded; a negative time reads 00:00:00.
    static std::string FormatTimePlayed(int seconds);
    // The slot's save date in the layout of the region and language.
    static std::string FormatSlotDate(int month, int day, int year, int hour, int minute, std::string_view region,
                                      std::string_view languageCode);
    // A per-slot integer; a stored value that is no number reads the default (logged once per key).
    static int ReadSlotInt(std::string_view key, int defaultValue, int slot);

    void SelectSlot(int index);
    void ActivateSlot();
    void ChangeSaveSlot(int index);
    void ActivateBackButton();
    void TryDeleteSlot();
    void DeleteSlot();
    void CloseEraseConfirm();
    void GoBackToTitlescreen();
    void LoadSlotData() { LoadSlotData(false); }
    void FillInSlotInfo(int index);
    void UpdateUIForControlType(bool touchControls);
    void StepFrame(const FrameInput& input);
    bool IsEraseConfirmOpen() const;

    static engine::SceneObject* GetChildByName(engine::SceneObject* parent, std::string_view name);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

private:
    // slotJustErased: the slot in use was erased; its progress starts at 0 rather than being worked
    // out from the erased slot's items still in memory.
    void LoadSlotData(bool slotJustErased);
    static bool TouchControls();
    static void PlayMenuSound(std::string_view key);
    void RestartAtTitle(bool saveStatistics);

    bool m_Switching = false;
    bool m_SkipInputFrame = false;

    static inline ProfileSelectServices s_Services;
};
