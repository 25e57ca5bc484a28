/*
 * Waits out the frame in a routine started at each enabling, then refits the linked container if
 * it still exists.
 */
#include "ui/widgets/ChangeLocInConsoles.hpp"

#include "ui/widgets/TextContainerResize.hpp"

void ChangeLocInConsoles::OnEnable() { StartRoutine(ResizeAtFrameEnd()); }

engine::Routine ChangeLocInConsoles::ResizeAtFrameEnd()
{
    co_await engine::EndOfFrame{};
    if (TextContainerResize* r = resize.Get()) r->Resize();
}
