#pragma once
// One row of the move-master challenge list, also used by the compendium: the move's picture and
// badge, a title (the move's name once unlocked, else "???" with the best attempt) and a description
// (the move's, or what the challenge asks).
#include <climits>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"
#include "items/UpgradeItem.hpp"

namespace engine {
class TextLabel;
class UiImage;
} // namespace engine

class AchievementBoxItem : public engine::Component {
public:
    static constexpr std::string_view kLockedTitle = "???";
    static constexpr std::string_view kBestValueKey = "{bestValue}";
    static constexpr std::string_view kJapanese = "Japanese";

    engine::Handle<engine::UiImage> m_Icon;
    engine::Handle<engine::UiImage> m_Border;
    engine::SpritePtr m_UnlockedSprite;
    engine::SpritePtr m_LockedSprite;
    engine::Handle<engine::UiImage> m_Type;
    engine::SpritePtr m_TypeJumpSlash, m_TypeJumpSlashLocked, m_TypeSlash, m_TypeSlashLocked;
    engine::SpritePtr m_TypeCharge, m_TypeChargeLocked, m_TypeDownthrust, m_TypeDownthrustLocked;
    engine::Handle<engine::TextLabel> m_Title;
    engine::Color m_TitleLockedColor{0.5f, 0.5f, 0.5f, 1.0f};
    engine::Color m_TitleUnlockedColor = engine::Color::White();
    engine::Color m_ProgressColor{0.557f, 0.388f, 0.812f, 1.0f};
    engine::Handle<engine::TextLabel> m_Description;
    engine::Color m_DescriptionLockedColor{0.5f, 0.5f, 0.5f, 1.0f};
    engine::Color m_DescriptionUnlockedColor = engine::Color::White();
    engine::Handle<engine::UiImage> m_BorderFilter;
    engine::Handle<engine::UiImage> m_IconFilter;
    engine::Handle<engine::UiImage> m_TypeFilter;
    engine::Handle<engine::SceneObject> m_LockIcon;
    bool m_CompendiumMarkForDestroy = false;

    void SetContent(const std::string& itemName, const std::string& itemDescription,
                    const std::string& achievementDescription, int best, const std::string& bestFormat,
                    const engine::SpritePtr& sprite, UpgradeItem::MOVE_TYPE moveType, bool unlocked, bool changeBorder,
                    int numPadding, bool masterMenu);
    void SetColor(engine::Color title, engine::Color description);

    // The locked title with a best attempt, e.g. "??? <color=#8E63CF> Time: 007".
    static std::string BestAttemptTitle(int best, const std::string& bestFormat, int numPadding, engine::Color progressColor);
    static bool HasBestAttempt(int best) { return best != INT_MAX && best != INT_MIN; }
    // Six upper-case hexadecimal digits of a colour's red, green and blue.
    static std::string HexDigits(engine::Color c);

    // The row counts as lit (plain badge, lit description colour).
    bool IsLit() const { return m_Lit; }

private:
    bool m_Lit = false;
};
