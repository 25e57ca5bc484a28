#include "items/ItemsLinks.hpp"

#include <utility>

namespace ItemsCanvasLink {
namespace {
IItemsCanvas* s_Current = nullptr;
}
IItemsCanvas* Current() { return s_Current; }
void SetCurrent(IItemsCanvas* canvas) { s_Current = canvas; }
void ClearCurrent(IItemsCanvas* canvas)
{
    if (s_Current == canvas) s_Current = nullptr;
}
} // namespace ItemsCanvasLink

namespace ItemsRunLink {
namespace {
std::function<ItemsRunState()> s_Provider;
}
void SetProvider(std::function<ItemsRunState()> provider) { s_Provider = std::move(provider); }
ItemsRunState Current() { return s_Provider ? s_Provider() : ItemsRunState{}; }
} // namespace ItemsRunLink
