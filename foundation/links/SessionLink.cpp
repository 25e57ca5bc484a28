/*
 * Holds the session's callbacks and run-wide values as function-local statics, reached through
 * small accessors that return references. Installing a callback stores it and tells the ledger
 * whether the link now has an answer; the calls that use one check for an empty function first.
 * The scene-object callbacks form a queue that is emptied as it is run.
 */
#include "foundation/links/SessionLink.hpp"

#include <utility>
#include <vector>

#include "foundation/links/LinkLedger.hpp"
#include "foundation/links/SettingsLink.hpp"

namespace {
constexpr std::string_view kScreenShakeKey = "screenshake";
constexpr std::string_view kTransitionLink = "SessionLink.OnTransitionComplete";
constexpr std::string_view kShakeLink = "SessionLink.ScreenShakeQuery";
// The comma expression makes both declarations run while this file's globals are initialised; the
// bool exists only to carry it.
[[maybe_unused]] const bool kInLedger = (LinkLedger::Declare(kTransitionLink, LinkOwner::kStage),
                                         LinkLedger::Declare(kShakeLink, LinkOwner::kSave), true);

std::function<void()>& TransitionComplete()
{
    static std::function<void()> f;
    return f;
}
std::vector<std::function<void()>>& CreateCallbacks()
{
    static std::vector<std::function<void()>> v;
    return v;
}
std::function<bool()>& ShakeQuery()
{
    static std::function<bool()> f;
    return f;
}
} // namespace

void SessionLink::SetOnTransitionComplete(std::function<void()> fn)
{
    TransitionComplete() = std::move(fn);
    // The stored function is tested, since fn has been moved from. Passing an empty function
    // therefore takes the link out again.
    LinkLedger::SetInstalled(kTransitionLink, static_cast<bool>(TransitionComplete()));
}
void SessionLink::OnTransitionComplete()
{
    if (TransitionComplete()) TransitionComplete()();
}

void SessionLink::AddCreateObjectsCallback(std::function<void()> fn) { CreateCallbacks().push_back(std::move(fn)); }
bool SessionLink::HasCreateObjectsCallback() { return !CreateCallbacks().empty(); }
void SessionLink::RunCreateObjectsCallback()
{
    // Emptied first: a callback may queue the next scene's.
    auto pending = std::exchange(CreateCallbacks(), {});
    for (auto& fn : pending) {
        if (fn) fn();
    }
}
void SessionLink::ClearCreateObjectsCallback() { CreateCallbacks().clear(); }

// Callers get a reference to the one stored value, so they read and write the same state.
bool& SessionLink::RidurFlybyQuickLoad()
{
    static bool b = false;
    return b;
}
bool& SessionLink::TunnelLoopIsPresent()
{
    static bool b = false;
    return b;
}
bool& SessionLink::DrillFlybyPlaying()
{
    static bool b = false;
    return b;
}
int32_t& SessionLink::GhostCastLastActiveStep()
{
    static int32_t step = -1000;
    return step;
}
int32_t& SessionLink::LastScreenWidth()
{
    static int32_t w = 0;
    return w;
}
int32_t& SessionLink::LastScreenHeight()
{
    static int32_t h = 0;
    return h;
}

void SessionLink::SetScreenShakeQuery(std::function<bool()> fn)
{
    ShakeQuery() = std::move(fn);
    LinkLedger::SetInstalled(kShakeLink, static_cast<bool>(ShakeQuery()));
}
bool SessionLink::IsScreenShakeOn()
{
    if (ShakeQuery()) return ShakeQuery()();
    // With no query installed the stored setting decides. The default of 1 means shake is on when
    // no value is stored, and a value other than 1 turns it off.
    return SettingsLink::GetInt(kScreenShakeKey, 1) == 1;
}
