/*
 * Holds the pointer to the current stage, the two locator functions and a few values that outlive
 * a stage. Position queries go through the locators; when one is empty the query answers nothing
 * and, while a stage is installed, logs that once. Installing a stage rearms that log, and each
 * change of stage or locator is passed on to the ledger.
 */
#include "foundation/links/StageLink.hpp"

#include "engine/core/Log.hpp"
#include "foundation/links/LinkLedger.hpp"

namespace {
// Not owned: Install and Uninstall only set or clear the pointer, so a stage must uninstall itself
// before it goes away.
IStageLink* s_Current = nullptr;
bool s_MissingLocatorLogged = false;   // once per stage
constexpr std::string_view kCurrentLink = "StageLink.Current";
constexpr std::string_view kLevelLocatorLink = "StageLink.LevelLocator";
constexpr std::string_view kHeroLocatorLink = "StageLink.HeroLocator";
[[maybe_unused]] const bool kInLedger = (LinkLedger::Declare(kCurrentLink, LinkOwner::kStage),
                                         LinkLedger::Declare(kLevelLocatorLink, LinkOwner::kStage),
                                         LinkLedger::Declare(kHeroLocatorLink, LinkOwner::kPlayer), true);
void LogMissingLocatorOnce();
StageLink::LevelLocator& Locator()
{
    static StageLink::LevelLocator l;
    return l;
}
StageLink::HeroLocator& Hero()
{
    static StageLink::HeroLocator h;
    return h;
}
} // namespace

IStageLink* StageLink::Current() { return s_Current; }
void StageLink::Install(IStageLink* stage)
{
    s_Current = stage;
    s_MissingLocatorLogged = false;
    LinkLedger::SetInstalled(kCurrentLink, stage != nullptr);
}
void StageLink::Uninstall(IStageLink* stage)
{
    // The check lets an old stage uninstall itself after the next one is already installed without
    // removing the new one.
    if (s_Current == stage) {
        s_Current = nullptr;
        LinkLedger::SetInstalled(kCurrentLink, false);
    }
}
bool StageLink::IsInstalled() { return s_Current != nullptr; }

ThemeId& StageLink::Theme()
{
    static ThemeId theme = ThemeId::MUSHROOM;
    return theme;
}

int32_t& StageLink::StageNumber()
{
    static int32_t stage = 0;
    return stage;
}

float& StageLink::GameSpeed()
{
    static float speed = 1.0f;
    return speed;
}

void StageLink::SetLevelLocator(LevelLocator locator)
{
    Locator() = std::move(locator);
    LinkLedger::SetInstalled(kLevelLocatorLink, static_cast<bool>(Locator()));
}
ILevelLink* StageLink::LevelAtPosition(engine::Vec2 worldPosition)
{
    if (!Locator()) {
        LogMissingLocatorOnce();
        return nullptr;
    }
    return Locator()(worldPosition);
}

void StageLink::SetHeroLocator(HeroLocator locator)
{
    Hero() = std::move(locator);
    LinkLedger::SetInstalled(kHeroLocatorLink, static_cast<bool>(Hero()));
}
std::optional<engine::Vec2> StageLink::HeroPosition()
{
    if (!Hero()) {
        LogMissingLocatorOnce();
        return std::nullopt;
    }
    return Hero()();
}

namespace {
// The stage controller installs both locators; a stage without them cannot tell removal events
// and portals where anything is.
void LogMissingLocatorOnce()
{
    // Outside a stage an empty locator is not reported, and the one report per stage is not used
    // up.
    if (s_MissingLocatorLogged || !s_Current) return;
    s_MissingLocatorLogged = true;
    // Builds the list of what is absent: "level", "hero" or, with both empty, "level and hero".
    // Both locators are checked whichever query failed, because no second message follows for this
    // stage.
    std::string missing = Locator() ? "" : "level";
    if (!Hero()) missing += missing.empty() ? "hero" : " and hero";
    engine::Log::Error("stage: no " + missing + " locator installed; removal events and portals find no level or hero");
}
} // namespace
