/*
 * Routes the death sequence's drawing to the canvas installed last, or to a static recorder when
 * there is none, and mirrors the installed state into LinkLedger.
 */
#include "player/DeathCanvasLink.hpp"

#include "foundation/links/LinkLedger.hpp"

namespace {
IDeathCanvas* s_Current = nullptr;
constexpr std::string_view kLinkName = "DeathCanvasLink";
[[maybe_unused]] const bool kInLedger = (LinkLedger::Declare(kLinkName, LinkOwner::kUi), true);
}

namespace DeathCanvasLink {

RecordedDeathCanvas& Recorder()
{
    static RecordedDeathCanvas recorder;
    return recorder;
}

IDeathCanvas& Current() { return s_Current ? *s_Current : Recorder(); }
void Install(IDeathCanvas* canvas)
{
    s_Current = canvas;
    LinkLedger::SetInstalled(kLinkName, canvas != nullptr);
}
void Uninstall(IDeathCanvas* canvas)
{
    // A canvas torn down late must not remove the one that replaced it.
    if (s_Current == canvas) Install(nullptr);
}
bool IsInstalled() { return s_Current != nullptr; }

} // namespace DeathCanvasLink
