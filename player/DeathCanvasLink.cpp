#include "player/DeathCanvasLink.hpp"

namespace {
IDeathCanvas* s_Current = nullptr;
}

namespace DeathCanvasLink {

RecordedDeathCanvas& Recorder()
{
    static RecordedDeathCanvas recorder;
    return recorder;
}

IDeathCanvas& Current() { return s_Current ? *s_Current : Recorder(); }
void SetCurrent(IDeathCanvas* canvas) { s_Current = canvas; }
void ClearCurrent(IDeathCanvas* canvas)
{
    if (s_Current == canvas) s_Current = nullptr;
}

} // namespace DeathCanvasLink
