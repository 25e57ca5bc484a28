/*
 * Lets a path door take keys from the follow chain by passing each question and the opening on to
 * the door, and holds the hook tables through which items reach gear, story and bosses.
 */
#include "items/follow/Keyhole.hpp"

#include "stage/doors/PathDoor.hpp"

PathDoorKeyhole& PathDoorKeyhole::Of(PathDoor& door)
{
    PathDoorKeyhole* keyhole = door.GetObject().GetComponent<PathDoorKeyhole>();
    if (!keyhole) keyhole = &door.GetObject().AddComponent<PathDoorKeyhole>();
    // Set on every call, so a keyhole already on the object is bound too.
    keyhole->m_Door = &door;
    return *keyhole;
}

engine::Vec3 PathDoorKeyhole::Keyhole() const { return m_Door ? m_Door->GetObject().Position() : engine::Vec3{}; }

int PathDoorKeyhole::KeysRequiredLeft() const { return m_Door ? m_Door->m_KeysRequiredLeft : 0; }

void PathDoorKeyhole::OpenWithKey()
{
    if (m_Door) m_Door->OpenWithKey();
}

namespace ItemsGearLink {
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
GenieHooks& Genie()
{
    static GenieHooks hooks;
    return hooks;
}
} // namespace ItemsGearLink

namespace FollowLinks {
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
bool SnowGlobePlaying()
{
    // A hook that tests false counts as a no.
    const auto& playing = Get().snowGlobePlaying;
    return playing && playing();
}
bool ScrapBossHidesFollowItems()
{
    const auto& hides = Get().scrapBossHidesFollowItems;
    return hides && hides();
}
} // namespace FollowLinks
