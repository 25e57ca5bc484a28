#include "foundation/links/SettingsLink.hpp"

#include <utility>

namespace SettingsLink {
namespace {
Store& S()
{
    static Store s;
    return s;
}
} // namespace

void Install(Store store) { S() = std::move(store); }
void Uninstall() { S() = {}; }
bool IsInstalled() { return static_cast<bool>(S().getInt); }
int GetInt(std::string_view key, int defaultValue) { return S().getInt ? S().getInt(key, defaultValue) : defaultValue; }
void SetInt(std::string_view key, int value)
{
    if (S().setInt) S().setInt(key, value);
}
void RequestSave()
{
    if (S().requestSave) S().requestSave();
}
} // namespace SettingsLink
