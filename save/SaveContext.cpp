/*
 * Routes session, progress, translation and clock to an installed replacement or else to a
 * default. All of it sits in one static state that is looked up on each call, so a replacement
 * counts from the next call on.
 */
#include "save/SaveContext.hpp"

#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"

namespace {
struct ContextState {
    ISessionState defaultSession;
    IProgressState defaultProgress;
    // Not owned: whoever installs an object has to uninstall it before destroying it.
    ISessionState* session = nullptr;
    IProgressState* progress = nullptr;
    std::function<std::string(std::string_view)> translator;
    std::function<double()> clock;
};
ContextState& S()
{
    static ContextState s;
    return s;
}
} // namespace

ISessionState& SaveContext::Session() { return S().session ? *S().session : S().defaultSession; }
void SaveContext::SetSession(ISessionState* session) { S().session = session; }
IProgressState& SaveContext::Progress() { return S().progress ? *S().progress : S().defaultProgress; }
void SaveContext::SetProgress(IProgressState* progress) { S().progress = progress; }

std::string SaveContext::Translate(std::string_view term)
{
    // An empty function counts as not installed, so setting one brings the term table back.
    if (S().translator) return S().translator(term);
    return engine::Localization::Translate(term);
}
void SaveContext::SetTranslator(std::function<std::string(std::string_view)> translator)
{
    S().translator = std::move(translator);
}

double SaveContext::RealTime()
{
    if (S().clock) return S().clock();
    return engine::Time::RealtimeSinceStartup();
}
void SaveContext::SetRealClock(std::function<double()> clock) { S().clock = std::move(clock); }

// The fresh state also resets the game speed and mode that were set on the default session.
void SaveContext::ResetForTests() { S() = ContextState{}; }
