#pragma once
// One on/off switch held by several owners at once: on while any request is open.
#include <cstdint>

class OverlappingRequest {
public:
    void Request() { ++value; }
    // Never goes below 0, so an unmatched release cannot eat a later request.
    void Unrequest()
    {
        if (value > 0) --value;
    }
    bool IsRequested() const { return value > 0; }
    int32_t Value() const { return value; }

private:
    int32_t value = 0;
};
