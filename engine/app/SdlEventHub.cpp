#include "engine/app/SdlEventHub.hpp"

#include <utility>
#include <vector>

namespace engine::sdl {
namespace {
struct Entry {
    uint64_t token;
    EventListener fn;
};
std::vector<Entry>& Listeners()
{
    static std::vector<Entry> l;
    return l;
}
uint64_t s_Next = 0;
} // namespace

uint64_t AddEventListener(EventListener listener)
{
    Listeners().push_back({++s_Next, std::move(listener)});
    return s_Next;
}

void RemoveEventListener(uint64_t token)
{
    std::erase_if(Listeners(), [token](const Entry& e) { return e.token == token; });
}

void Dispatch(const SDL_Event& event)
{
    auto copy = Listeners();
    for (auto& e : copy) e.fn(event);
}

} // namespace engine::sdl
