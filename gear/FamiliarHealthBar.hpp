/*
 * Declares a bar component that keeps raw pointers to its pips and to one power-level mark, each a
 * component with its own sprite renderer and pop-on overlay. Both kinds are named by template
 * strings, so the templates have to be registered before a bar can be built from them. The bar's
 * flags keep three things apart: being visible now, being barred from showing again, and having
 * been shown once.
 */
#pragma once
// The row of pips over a familiar (one per point of maximum health), the power-level mark left of
// the first pip, and how the row follows the heads-up display.
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"

class UIOverlayPopOn;
namespace engine {
class SpriteRenderer;
}

class FamiliarHealthPip : public engine::Component {
public:
    static constexpr const char* kTemplate = "familiar health pip";
    static constexpr const char* kShopLayer = "Effects";
    static constexpr int kShopOrder = 100;

    engine::SpritePtr fullSprite;
    engine::SpritePtr emptySprite;
    engine::SpritePtr infiniteHealthSprite;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    UIOverlayPopOn* overlayPopOn = nullptr;
    bool hasInfiniteHealth = false;
    int Width = 4;

    // Stores the flag and touches no sprite, so this call alone does not change the picture.
    void Init(bool infinite) { hasInfiniteHealth = infinite; }
    void SetFull();
    void SetEmpty();
    void SetVisible(bool visible);
    void FlashWhite();
    bool IsFullyHidden() const;
    void SetSortingLayer(const std::string& sortingLayerName, int sortingOrder);
    // Puts the pip back on the shop constants above, "Effects" at order 100, whatever layer it was
    // given before.
    void ResetSortingLayer() { SetSortingLayer(kShopLayer, kShopOrder); }
};

class FamiliarPowerLevelIndicator : public engine::Component {
public:
    static constexpr const char* kTemplate = "familiar power level indicator";
    engine::SceneObject* bounceAnimationPivot = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    UIOverlayPopOn* overlayPopOn = nullptr;
    int Width = 4;
    int Padding = 1;

    void SetVisible(bool visible);
    void FlashWhite();
    bool IsFullyHidden() const;
};

class FamiliarHealthBar : public engine::Component {
public:
    // The pip and mark templates, by name.
    std::string pipPrefab = FamiliarHealthPip::kTemplate;
    std::string powerLevelIndicatorPrefab = FamiliarPowerLevelIndicator::kTemplate;
    bool isVisible = false;
    bool preventShowingAgain = false;
    bool hasShownFirstTime = false;
    float targetX = 0.0f;
    std::vector<FamiliarHealthPip*> pips;
    // Null by default, so code that uses the mark must allow for a bar without one.
    FamiliarPowerLevelIndicator* powerLevelIndicator = nullptr;

    static constexpr float kSlide = 0.1f;

    void Init(int maxHealth, int powerLevel, bool infiniteHealthFromGenie);
    void UpdateBar(int currentHealth);
    void ShowBar(bool flashWhite);
    void HideBar(bool preventShowing);
    // Clears the block and nothing else; the row does not appear through this call itself.
    void AllowShowingAgain() { preventShowingAgain = false; }
    bool IsFullyHidden() const;
    void RecentreBar();
    void SetBehindOpenShop();
    void ResetFromBehindOpenShop();

    // The pip and mark templates with generated pictures.
    static void RegisterTemplates();

protected:
    void OnFixedUpdate() override;

private:
    void ClearPips();
    int m_TemplatePipWidth = 4;
};
