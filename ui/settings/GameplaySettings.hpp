#pragma once
// The gameplay options page: a field for a custom run seed, and toggles to skip cutscenes already
// seen and for automatic downthrust. While the seed is typed the page's list menu is locked, and
// the in-game canvas ignores Escape and options.
#include <string>
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class InputField;
class RectTransform;
class Toggle;
} // namespace engine
class OptionsMenu;

class GameplaySettings : public engine::Component {
public:
    static constexpr std::string_view INVALID_SEED = "UI_SEED_INVALID";
    static constexpr int kSeedRow = 3;
    static constexpr int kDownthrustRow = 2;
    static constexpr int kSeedCharacters = 10;

    engine::Handle<engine::InputField> m_SeedInputField;
    engine::Handle<engine::Toggle> m_SkipSeenCutscenesToggle;
    engine::Handle<engine::Toggle> m_AutoDownthrustToggle;
    engine::Handle<engine::SceneObject> m_AutoDownthrustFakeGreyedOutToggle;
    engine::Handle<engine::RectTransform> m_TextArea;
    engine::Handle<engine::SceneObject> m_EmailUsPanel;
    engine::Handle<engine::SceneObject> m_SeedLock;
    engine::Handle<OptionsMenu> m_OptionsMenu;

    static inline bool m_SeedEditMode = false;
    static inline int NonEditModeTimer = 20;
    static inline bool WritingFeedbackMode = false;
    int m_EditModeTimer = 0;
    int m_NotShowingPlaceHolderTimer = 0;
    int m_WillEraseSeedFieldTimer = 0;

    static bool SeedEditMode() { return NonEditModeTimer < 4; }
    void SetSkipSeenCutscenes(bool on);
    void SetAutoDownthrust(bool on);
    void OnSelectSeedOption();
    void OnSelectTextField();
    static void SetWritingFeedbackMode(bool on) { WritingFeedbackMode = on; }
    static bool CheckForValidSeed(int seed) { return seed >= 1 && seed <= 2147483646; }
    void DisplayCurrentSeed();
    void SetSeedFieldActive(bool active);
    void ConfirmSeedValue(const std::string& text);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    bool FeedbackShown() const;
    void ShowRefusal();

    uint64_t m_SkipToken = 0;
    uint64_t m_DownthrustToken = 0;
    engine::EventToken m_SelectionToken = 0;
};
