/*
 * Connects the screen-shake query to the Accessibility switch, which is read afresh per query.
 */
#include "save/SaveInstall.hpp"

#include "foundation/links/SessionLink.hpp"
#include "save/Accessibility.hpp"

namespace SaveInstall {

void InstallLinks()
{
    SessionLink::SetScreenShakeQuery([] { return Accessibility::screenShakeActive; });
}

} // namespace SaveInstall
