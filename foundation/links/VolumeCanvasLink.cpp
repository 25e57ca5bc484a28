/*
 * Holds a pointer to the canvas in use, without owning it, and keeps the ledger in step; Uninstall
 * ignores a canvas that is no longer the current one.
 */
#include "foundation/links/VolumeCanvasLink.hpp"

#include "foundation/links/LinkLedger.hpp"

namespace VolumeCanvasLink {
namespace {
IVolumeCanvas* s_Current = nullptr;
constexpr std::string_view kLinkName = "VolumeCanvasLink";
[[maybe_unused]] const bool kInLedger = (LinkLedger::Declare(kLinkName, LinkOwner::kUi), true);
}
IVolumeCanvas* Current() { return s_Current; }
void Install(IVolumeCanvas* canvas)
{
    s_Current = canvas;
    LinkLedger::SetInstalled(kLinkName, canvas != nullptr);
}
void Uninstall(IVolumeCanvas* canvas)
{
    if (s_Current == canvas) Install(nullptr);
}
bool IsInstalled() { return s_Current != nullptr; }
} // namespace VolumeCanvasLink
