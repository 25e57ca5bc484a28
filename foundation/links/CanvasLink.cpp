#include "foundation/links/CanvasLink.hpp"

namespace {
IGameCanvas* s_Current = nullptr;
}

IGameCanvas* CanvasLink::Current() { return s_Current; }
void CanvasLink::SetCurrent(IGameCanvas* canvas) { s_Current = canvas; }
void CanvasLink::ClearCurrent(IGameCanvas* canvas)
{
    if (s_Current == canvas) s_Current = nullptr;
}
