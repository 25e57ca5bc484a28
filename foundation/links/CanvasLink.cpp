/*
 * Keeps a plain pointer to the current canvas, without owning it, and mirrors its presence in the
 * ledger.
 */
#include "foundation/links/CanvasLink.hpp"

#include "foundation/links/LinkLedger.hpp"

namespace {
IGameCanvas* s_Current = nullptr;
constexpr std::string_view kLinkName = "CanvasLink";
[[maybe_unused]] const bool kInLedger = (LinkLedger::Declare(kLinkName, LinkOwner::kUi), true);
}

IGameCanvas* CanvasLink::Current() { return s_Current; }
void CanvasLink::Install(IGameCanvas* canvas)
{
    s_Current = canvas;
    LinkLedger::SetInstalled(kLinkName, canvas != nullptr);
}
void CanvasLink::Uninstall(IGameCanvas* canvas)
{
    // A canvas that has already been replaced cannot remove its successor.
    if (s_Current == canvas) Install(nullptr);
}
bool CanvasLink::IsInstalled() { return s_Current != nullptr; }
