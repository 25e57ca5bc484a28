#include "foundation/links/StageLink.hpp"

namespace {
IStageLink* s_Current = nullptr;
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
void StageLink::SetCurrent(IStageLink* stage) { s_Current = stage; }
void StageLink::ClearCurrent(IStageLink* stage)
{
    if (s_Current == stage) s_Current = nullptr;
}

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

void StageLink::SetLevelLocator(LevelLocator locator) { Locator() = std::move(locator); }
ILevelLink* StageLink::LevelAtPosition(engine::Vec2 worldPosition)
{
    return Locator() ? Locator()(worldPosition) : nullptr;
}

void StageLink::SetHeroLocator(HeroLocator locator) { Hero() = std::move(locator); }
std::optional<engine::Vec2> StageLink::HeroPosition() { return Hero() ? Hero()() : std::nullopt; }
