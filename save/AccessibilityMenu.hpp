#pragma once
// The accessibility options page: left and right arrows per assist, a screen-shake toggle and a
// warning shown while an assist is active. The page's widgets are reached through
// IAccessibilityMenuView, which the menu screens fill in.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"

class IAccessibilityMenuView {
public:
    enum class Row { EXTRA_PIPS, FOOD, GEMS, DAMAGE, SPEED };

    virtual ~IAccessibilityMenuView() = default;
    // direction -1 is the left arrow, +1 the right one; pressed this frame.
    virtual bool IsArrowPressed(Row row, int direction) = 0;
    virtual void SetValueText(Row row, const std::string& text) = 0;
    virtual void SetArrowGrey(Row row, int direction, bool grey) = 0;
    // Every value text, label and arrow tinted grey (a leaderboard run) or white.
    virtual void SetAllGrey(bool grey) = 0;
    // Sets the toggle's state without running its change handler.
    virtual void SetScreenshakeToggle(bool on) = 0;
    virtual bool HasWarning() const = 0;
    virtual bool IsWarningShown() const = 0;
    virtual void SetWarningShown(bool shown) = 0;
    virtual bool IsWarningAppearing() const = 0;
    virtual void StartWarningAppearScaling() = 0;
    // noGap: played whatever was played just before; otherwise minGap and priority apply.
    virtual void PlaySound(std::string_view key, float volume, bool noGap, int minGap, float pitch, int priority) = 0;
};

class AccessibilityMenu : public engine::Component {
public:
    using Row = IAccessibilityMenuView::Row;

    static constexpr std::string_view kErrorSound = "ui_menu_error";
    static constexpr std::string_view kMoveSound = "ui_menu_cursor_move";

    struct Range {
        int defaultValue = 0;
        int min = 0;
        int max = 0;
        int step = 1;
    };

    void SetView(IAccessibilityMenuView* view) { m_View = view; }

    // Editor-set numbers of the page; the construction defaults apply otherwise.
    Range m_ExtraHealth{0, 0, 5, 1};
    Range m_FoodChance{100, 100, 200, 25};
    Range m_GemMutliplier{100, 100, 200, 25};
    Range m_ExtraDamage{0, 0, 2, 1};
    Range m_GameSpeedMutliplier{100, 50, 100, 10};

    void ChangeHealthMultiplier(int direction) { Change(Row::EXTRA_PIPS, direction); }
    void ChangeFoodChance(int direction) { Change(Row::FOOD, direction); }
    void ChangeGemMutliplier(int direction) { Change(Row::GEMS, direction); }
    void ChangeDamageMutliplier(int direction) { Change(Row::DAMAGE, direction); }
    void ChangeGameSpeed(int direction) { Change(Row::SPEED, direction); }
    void SetScreenshake(bool on);
    void ResetCheats();
    void UpdateTexts();
    void UpdateExtraPipArrows() { UpdateArrows(Row::EXTRA_PIPS); }
    void UpdateFoodChanceArrows() { UpdateArrows(Row::FOOD); }
    void UpdateGemMultiplierArrows() { UpdateArrows(Row::GEMS); }
    void UpdateExtraDamageArrows() { UpdateArrows(Row::DAMAGE); }
    void UpdateGameSpeedArrows() { UpdateArrows(Row::SPEED); }
    bool ShouldGreyOutHealthArrowLeft() const;
    bool ShouldGreyOutHealthArrowRight() const;
    void UpdateWarningVisibility(bool onMenuOpen);
    void ChangeValueSound();
    void CantChangeValueSound();

    // The menu opening (also run when the page is enabled).
    void OnMenuOpened();

protected:
    void OnEnable() override { OnMenuOpened(); }
    void OnUpdate() override;

private:
    void Change(Row row, int direction);
    void UpdateArrows(Row row);
    bool IsArrowGrey(Row row, int direction) const;
    const Range& RangeOf(Row row) const;
    static int ValueOf(Row row);
    static void Apply(Row row, int value);
    static std::string TextOf(Row row);

    IAccessibilityMenuView* m_View = nullptr;
};
