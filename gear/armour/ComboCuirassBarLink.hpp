#pragma once
// The combo cuirass's bar on the heads-up display, as the armour drives it. The in-game canvas
// installs its bar; without one (no canvas yet, headless rooms) the armour counts on its own.
#include <cstdint>
#include <optional>

#include "engine/core/Math.hpp"

class IComboCuirassBar {
public:
    enum class THROB_STRENGTH : int32_t { SMALL = 0, MEDIUM = 1, LARGE = 2 };
    virtual ~IComboCuirassBar() = default;
    // The fill to a combo percentage (0 to 100).
    virtual void SlideBar(float percentage) = 0;
    // Shown over the gem counter's symbol with a pop-on flash; hidden gives the symbol back.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Throb(THROB_STRENGTH strength) = 0;
    // The drain's steady tremble.
    virtual void StartShake() = 0;
    virtual void StopShake() = 0;
    // The jolt of a combo lost to a hurt.
    virtual void LoseComboShake() = 0;
    // The outline blinks red for the flash timer's steps, red at once.
    virtual void StartRedFlash() = 0;
    virtual void StopRedFlash() = 0;
    virtual void SetFlashTimer(int steps) = 0;
    // 0.5 while the counter is frozen, 1 otherwise; the bar eases its alpha toward it.
    virtual void SetTargetAlpha(float alpha) = 0;
    // The bar's place in the in-game canvas, from the canvas root's centre (the space trails fly
    // in, one canvas unit to one world unit from the camera); none when it is not on a canvas.
    virtual std::optional<engine::Vec2> CanvasPosition() const { return std::nullopt; }
};

namespace ComboCuirassBarLink {
// The installed bar, or nullptr.
IComboCuirassBar* Current();
void Install(IComboCuirassBar* bar);
// Clears the link only when it is still this bar.
void Uninstall(IComboCuirassBar* bar);
bool IsInstalled();
} // namespace ComboCuirassBarLink
