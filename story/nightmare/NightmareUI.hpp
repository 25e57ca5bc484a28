#pragma once
// The nightmare level panel ("Vodevuvida UI") the hub's black zirove opens: an off entry and one
// entry per level 1 to 10 with its numeral, name, description, best gem score and completion marks.
// Choosing an unlocked entry makes it the active level. The game is frozen ("default") while it is open.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "items/UpgradeItem.hpp"

class ItemScrollList;
class SimpleButton;
class UIShopItem;

class NightmareUI : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Vodevuvida UI";
    static constexpr std::string_view kFreezeName = "default";
    static constexpr std::string_view kEntryPrefix = "LVL_";
    static constexpr std::string_view kOffTerm = "NO_ZIROVEMARE";
    static constexpr std::string_view kLockedTitle = "<color=#6D6819>???";
    static constexpr std::string_view kScoreKeyPrefix = "zirovemare score lvl ";
    static constexpr int kLevels = 10;
    // The children each entry is dressed through.
    static constexpr std::string_view kItem = "item", kText = "Text", kTitle = "title", kDescription = "description",
                                      kRoman = "roman numeral", kGems = "gem container", kGemsInfo = "gems info",
                                      kValue = "value", kBest = "best", kGemSymbol = "gem symbol", kLink = "link",
                                      kFrontBright = "tentacle front bright", kBehindBright = "tentacle behind bright",
                                      kFrontDark = "tentacle front dark", kBehindDark = "tentacle behind dark";

    // Authored.
    engine::Handle<ItemScrollList> m_ScrollList;
    std::string m_ActiveSprite = "ui/nightmare entry active";
    std::string m_InactiveItemSprite = "ui/nightmare entry inactive";
    std::string m_LockedItemSprite = "ui/nightmare entry locked";
    std::string m_ResetItemSprite = "ui/nightmare entry off";
    UpgradeItem m_UpgradeItem;
    engine::Handle<engine::SceneObject> m_SliderHand;
    engine::Handle<engine::SceneObject> m_NavInfo;
    engine::Handle<SimpleButton> m_CloseButton;
    bool firstIsReset = true;

    // Instantiates the panel under the canvas and fills it; the open panel when one is up already.
    static NightmareUI* Open();
    static bool IsOpen();
    static NightmareUI* Instance();
    void Close();

    // An entry's level from the last two characters of its ID; -1 for no entry ID.
    static int LevelOf(const UpgradeItem& item);
    void SetContentList();
    void UpdateContent();
    void OnItemSelected(const UpgradeItem* item);
    void OnItemMoved(const UpgradeItem* item, int previousIndex);
    // The strip's slot for a level, or none.
    UIShopItem* EntryFor(int level) const;
    const std::vector<UpgradeItem>& Entries() const { return m_Entries; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void UpdateOffEntry(UIShopItem& entry, bool firstTime);
    void UpdateLevelEntry(UIShopItem& entry, int level);
    // A named direct child of the entry; missing, it is logged once and the entry stays plain there.
    engine::SceneObject* Child(engine::SceneObject& parent, std::string_view name);
    void UpdateNav();

    std::vector<UpgradeItem> m_Entries;
    engine::EventToken m_ClickToken = 0;
    engine::EventToken m_MoveToken = 0;
    bool m_ShownMissingChild = false;
    bool m_FirstFrame = true;
};

namespace NightmareUITemplates {
void RegisterTemplates();
} // namespace NightmareUITemplates
