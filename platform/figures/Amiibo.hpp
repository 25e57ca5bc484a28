#pragma once
// The figure menu, one pop-up over the in-game canvas: SUMMON lists the five figure fairies as an
// item strip (choosing an unlocked one brings it to follow the hero), SCAN shows the instructions and
// takes the reader's answer (a figure index unlocks its fairy in the save slot at once, an error code
// shows its message), and UNLOCKED waits for the player to confirm that answer.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "gear/Familiar.hpp"
#include "items/UpgradeItem.hpp"

namespace engine {
class TextLabel;
}
class ItemScrollList;
class ScalePopupEffect;
class UIShopItem;

class Amiibo : public engine::Component {
public:
    enum class STATE { SUMMON = 0, SCAN = 1, UNLOCKED = 2 };
    enum class NEXT_AFTER_SCAN { CLOSE = 0, SCAN_AGAIN = 1, MAIN_MENU = 2 };

    static constexpr std::string_view kInputLock = "amiibo";
    static constexpr std::string_view kFreeze = "default";
    static constexpr engine::Vec3 kScale{1.06f, 1.06f, 1.0f};

    // One row of the figure table: its name term, the fairy it unlocks (also the fairy's save key)
    // and the companion that fairy is.
    struct Figure {
        std::string_view term;
        std::string_view fairyId;
        Familiar::FamiliarType companion;
    };
    static const std::array<Figure, 5>& Figures();

    struct ScanError {
        int code;
        std::string_view term;
        bool messageShown;
        NEXT_AFTER_SCAN next;
    };
    static const std::array<ScanError, 4>& ScanErrors();

    // The menu's template: builds the menu under the parent. Set by the platform's install.
    using Prefab = std::function<Amiibo&(engine::SceneObject& parent)>;
    static inline Prefab AmiiboUI_prefab;
    // The default template: windows, texts and the strip made in code.
    static Amiibo& Build(engine::SceneObject& parent);

    static Amiibo* Instance() { return s_Instance; }
    static void Open(STATE state);
    static bool IsOpen();
    static bool IsAmiiboUnlocked(std::string_view id);
    static bool HasAnyAmiiboUnlocked();
    // The developer console's unlock: "FAIRY_OSTRUM" unlocks "AMIIBO_FAIRY_OSTRUM".
    static void UnlockAmiiboFromConsole(std::string_view id);

    // The reader's answer: a figure index 0-4 or an error code.
    void UnlockAmiibo(int indexFairy);
    void Close();
    void OnItemSelected(const UpgradeItem* item);
    void OnSelectionMoveEvent(const UpgradeItem* item, int previousIndex, bool tryingToScrollOutside, bool goingRight,
                              bool fromItemTap, bool fromDrag);
    void InstantiateContent();
    void SetContent(engine::SceneObject& itemView, const std::string& name, const std::string& description,
                    const std::string& unlockExplain, bool unlocked);
    static engine::SceneObject* GetChildByName(engine::SceneObject& parent, std::string_view name);
    void SetNavInfo();
    // One rendered frame with this frame's back and select keys.
    void StepFrame(bool back, bool select);

    STATE State() const { return m_State; }
    NEXT_AFTER_SCAN NextAfterScan() const { return m_NextAfterScan; }
    bool IsClosing() const { return m_IsClosing; }
    bool IsScanPending() const { return m_ScanPending; }

    // Editor data and parts, set by the template.
    std::vector<UpgradeItem> m_Fairies;
    engine::Handle<engine::TextLabel> m_UnlockedCharacterText;
    engine::Handle<engine::TextLabel> m_UnlockedFairyText;
    engine::Handle<engine::SceneObject> m_ScannedAmiiboMsg;
    engine::Handle<engine::SceneObject> m_SummonWindow;
    engine::Handle<engine::SceneObject> m_ScanWindow;
    engine::Handle<engine::SceneObject> m_ScanInstructions;
    engine::Handle<engine::SceneObject> m_Scanning;
    engine::Handle<engine::SceneObject> m_ScanUnlocked;
    engine::Handle<engine::SceneObject> m_CloseButton;
    engine::Handle<engine::SceneObject> m_NavOk;
    engine::Handle<engine::SceneObject> m_NavBack;
    engine::Handle<ItemScrollList> m_ItemScrollList;
    std::string m_LockedSummonItemSprite = "ui locked item";
    engine::Handle<engine::SceneObject> m_SliderHand;
    engine::Handle<ScalePopupEffect> m_PopUp;
    float m_NavPos1 = 0.0f;
    float m_NavPos2 = 0.0f;
    std::vector<std::string> amibbos;

    // Raised once when the menu closes (no item, the zero position); nothing in the game listens.
    using OnShopClose = std::function<void(const UpgradeItem*, engine::Vec2)>;
    std::vector<OnShopClose> OnShopCloseAction;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void EnterState(STATE state);
    void DeliverScan();

    STATE m_State = STATE::SUMMON;
    NEXT_AFTER_SCAN m_NextAfterScan = NEXT_AFTER_SCAN::CLOSE;
    bool m_IsClosing = false;
    bool m_ScanPending = false;
    engine::EventToken m_ClickedToken = 0;
    engine::EventToken m_SelectedToken = 0;
    bool m_Listening = false;

    static inline Amiibo* s_Instance = nullptr;
};
