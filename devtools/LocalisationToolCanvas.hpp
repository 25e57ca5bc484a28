#pragma once
// The localisation review panel on a canvas of its own (developer runs): the console's "loctool"
// opens and closes it. Menu texts and dialogue lines show as text, items in an item description box. While open the hero's input is held; the arrows page through the terms and
// languages, 1 / 2 / 3 pick the category and I re-imports the term files.
#include <array>
#include <string>
#include <string_view>

#include "devtools/LocalisationToolPanel.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
}
class ItemDescriptionBox;

class LocalisationToolCanvas : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "Canvas localisation tool";
    static constexpr std::string_view kInputLock = "localisation";
    static constexpr int kSortingOrder = 85;   // over the game's canvases, under the console

    static inline LocalisationToolCanvas* Instance = nullptr;

    // Opens the panel (made on first use, kept across scenes) or closes it; answers whether it is open.
    static bool Toggle();
    static bool IsOpen() { return Instance && Instance->m_Panel.m_IsOpen; }

    LocalisationToolPanel m_Panel;
    // The shown term as the game would show it (menu text, item title and text, speaker and line).
    std::string DisplayedText() const;
    // Fills the labels from the panel.
    void Refresh();

    // The item terms show in an item description box of the panel's own (its overflow warns).
    engine::Handle<ItemDescriptionBox> m_ItemDescriptionBox;
    engine::Handle<engine::TextLabel> m_Language;
    engine::Handle<engine::TextLabel> m_CategoryText;
    engine::Handle<engine::TextLabel> m_MenuItemText;
    engine::Handle<engine::TextLabel> m_WarningMessage;
    engine::Handle<engine::TextLabel> m_ImportText;
    std::array<std::array<engine::Handle<engine::TextLabel>, 4>, LocalisationToolPanel::kRows> m_Lines;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    static void Build(engine::SceneObject& root, LocalisationToolCanvas& canvas);
    void ShowItem(const std::string& key);
    std::string m_LastLogged;
    std::string m_ShownItem;   // the key and language the item box last showed
};
