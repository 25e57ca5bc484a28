#pragma once
// What the figure menu asks of the running game, behind one interface so tests can stand in for the
// hero, the shop screen, the canvas and the sounds.
#include <optional>
#include <string>
#include <string_view>

#include "gear/Familiar.hpp"
#include "items/UpgradeItem.hpp"

namespace engine {
class SceneObject;
}

class IFigureWorld {
public:
    virtual ~IFigureWorld() = default;
    // The installed world; the game's by default.
    static IFigureWorld& Get();
    static void Install(IFigureWorld* world);   // nullptr: back to the game's

    // Where the menu is made: the in-game canvas (none: the active scene's root).
    virtual engine::SceneObject* CanvasParent() = 0;
    // The hero's input held under a name (released by the same name).
    virtual void SetInputLock(std::string_view name, bool locked) = 0;
    // The shop screen closes at once: no scale effect, no outro, with its sound.
    virtual void CloseShopScreen() = 0;
    virtual void PlaySound(std::string_view name, float volume, int minGap) = 0;
    virtual std::string Translate(std::string_view term) = 0;
    // The catalogue's item of that ID, when the catalogue has it.
    virtual std::optional<UpgradeItem> FindItem(std::string_view id) = 0;
    // The save store writes now.
    virtual void SaveNow() = 0;
    // The hero's first figure companion goes quietly and this one comes with its flash.
    virtual void SummonCompanion(Familiar::FamiliarType type) = 0;
    // This frame's menu keys.
    virtual bool BackPressed() = 0;
    virtual bool SelectPressed() = 0;
};
