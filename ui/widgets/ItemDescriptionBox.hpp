#pragma once
// The text box beside item strips and item pop-ups: an item's coloured name, its description with
// live numbers put in, and a corner line naming the item's kind; or any title and text. It types
// its text out (select or back hurries it from the fourth frame), lays Arabic out right to left and
// tells its owner when a text needs more than three lines.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/EventList.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class RectTransform;
class Slider;
class TextLabel;
class UiImage;
} // namespace engine

class SimpleButton;
class TypeWriterText;
struct UpgradeItem;

class ItemDescriptionBox : public engine::Component {
public:
    static constexpr std::string_view kTextBipSound = "text_bip";
    static constexpr std::string_view kWhite = "<color=#FFFFFF>";
    static constexpr std::string_view kRelicColor = "<color=#FB4A04>";
    static constexpr std::string_view kBuffColor = "<color=#58A2FF>";
    static constexpr std::string_view kMoveColor = "<color=#DBCF33>";
    static constexpr std::string_view kArmourColor = "<color=#6CB856>";
    static constexpr std::string_view kLeaderboardColor = "<color=#F19436>";
    static constexpr std::string_view kSkipToColor = "<color=#33FF36>";
    static constexpr std::string_view kTemporaryColor = "<color=#DA47FF>";
    static constexpr std::string_view kUnlockColor = "<color=#d37b00>";
    static constexpr int kOverflowLines = 3;
    static constexpr int kMaxVisibleLines = 7;
    static constexpr int kFramesBeforeHurry = 3;
    static constexpr float kMoveCornerShift = 16.0f;

    // The shop screen as the blueprint's text reads it; neutral until shops exist: not shown.
    struct ShopScreenState {
        bool active = false;
        bool hasVendor = false;
        bool armourShop = false;
    };
    static std::function<ShopScreenState()>& ShopScreenQuery();

    // Makes the box (active) under parent, with its text, corner line, icons and hurry button.
    static ItemDescriptionBox& Build(engine::SceneObject& parent);

    engine::Handle<engine::TextLabel> m_TMP_Description;
    engine::Handle<TypeWriterText> m_TypeWriter;
    engine::Handle<engine::SceneObject> m_ScrollTextArrowDown;
    engine::Handle<engine::SceneObject> m_ScrollTextArrowUp;
    engine::Handle<engine::SceneObject> m_ScrollIndicator;
    // The scroll view's bar around the text (none until the text sits in a scroll view).
    engine::Handle<engine::Slider> m_Scrollbar;
    float m_ScrollSpeed = 3.0f;
    engine::Handle<engine::RectTransform> m_ItemTypeInfoBox;
    engine::Handle<engine::TextLabel> m_ItemTypeText;
    engine::Handle<engine::UiImage> m_ItemTypeImage;
    std::string m_TemporarySprite = "ui item type temporary";
    std::string m_PermanentSprite = "ui item type permanent";
    std::string m_RelicSprite = "ui item type relic";
    std::string m_BuffSprite = "ui item type buff";
    std::string m_ArmorSprite = "ui item type armour";
    std::string m_MoveSprite = "ui item type move";
    std::string m_BuffUnlockSprite = "ui item type unlock";
    engine::Handle<engine::UiImage> m_MoveTypeImage;
    std::array<std::string, 4> m_MoveTypeSprites{"ui move type downthrust", "ui move type air", "ui move type attack",
                                                 "ui move type charge"};
    engine::Handle<SimpleButton> m_NextFullScreenButton;
    engine::Vec2 m_DefaultCornerTextPos{};
    // Fired when a text needs more than three lines; emptied whenever the box is disabled.
    engine::EventList m_OverflowEvent;
    int m_TimeSinceLineStart = 0;
    bool m_PendingDisplay = false;
    std::string m_PendingText;
    bool m_PendingTypeWriter = false;

    void DisplayTextScroll(const UpgradeItem& item, bool typeWriterEffect, bool showTypeInfo, bool inOverworld,
                           bool showTypeAsUnlock);
    void DisplayTextScroll(std::string_view title, std::string_view description, bool typeWriterEffect);
    void DisplayTextScroll(std::string_view str, bool typeWriterEffect);
    static std::string GetFoodDescription(const UpgradeItem& item);
    // The item's description as the box shows it (food rules, fallbacks, live numbers).
    static std::string ItemDescription(const UpgradeItem& item);
    static std::string TitleColor(const UpgradeItem& item);
    void DisplayItemTypeInfo(const UpgradeItem& item, bool inOverworld, bool showTypeAsUnlock);
    void ResetScrollbar();
    // The lines a text takes in the label, its colour and effect tags left out; the label's text is put back.
    static int GetLineCount(engine::TextLabel& label, std::string_view text);
    // The label can lay text out (it exists and is shown).
    bool TextWidgetReady() const;
    // The frame step, also run by owners that step the box themselves.
    void Step(float unscaledDeltaTime);

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void Hurry();
    // Shows the last item again in the language just chosen.
    void Relabel();
    bool m_Started = false;
    // The item shown, kept so a language change can show it again (none for a text given as is).
    std::optional<UpgradeItem> m_ShownItem;
    bool m_ShownTypeInfo = false;
    bool m_ShownInOverworld = false;
    bool m_ShownAsUnlock = false;
    engine::ScopedEventHandler<> m_LocalizeHandler;
};
