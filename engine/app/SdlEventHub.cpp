#include "engine/app/SdlEventHub.hpp"

#include <algorithm>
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
    // A listener may add or remove listeners (a system made or ended by an event): one removed during
    // this dispatch is not called any more, since what it captured may be gone; one added waits.
    std::vector<uint64_t> tokens;
    tokens.reserve(Listeners().size());
    for (const Entry& e : Listeners()) tokens.push_back(e.token);
    for (uint64_t token : tokens) {
        auto& l = Listeners();
        auto it = std::find_if(l.begin(), l.end(), [token](const Entry& e) { return e.token == token; });
        if (it == l.end()) continue;
        EventListener fn = it->fn;   // the vector may change under the call
        fn(event);
    }
}

} // namespace engine::sdl
