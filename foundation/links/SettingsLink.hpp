#pragma once
// What foundation code needs of the save store (a later folder): integer settings of the current
// save slot and save requests. The save store installs itself; until then reads answer the default.
#include <functional>
#include <string_view>

namespace SettingsLink {
struct Store {
    std::function<int(std::string_view key, int defaultValue)> getInt;
    std::function<void(std::string_view key, int value)> setInt;
    std::function<void()> requestSave;
};

void Install(Store store);
void Uninstall();
bool IsInstalled();
int GetInt(std::string_view key, int defaultValue);
void SetInt(std::string_view key, int value);
void RequestSave();
} // namespace SettingsLink
