#include "foundation/links/VolumeCanvasLink.hpp"

namespace VolumeCanvasLink {
namespace {
IVolumeCanvas* s_Current = nullptr;
}
IVolumeCanvas* Current() { return s_Current; }
void SetCurrent(IVolumeCanvas* canvas) { s_Current = canvas; }
void ClearCurrent(IVolumeCanvas* canvas)
{
    if (s_Current == canvas) s_Current = nullptr;
}
} // namespace VolumeCanvasLink
