#pragma once
// Held state with the frame and fixed step in which it last changed.
//
// The "went down / went up" rule: input is latched once per rendered frame, at the start of the frame.
// Code running in a rendered frame (updates, late updates, frame routines) sees an edge in exactly the
// frame that latched it. Fixed-step code sees it in exactly one fixed step: the first one that begins
// after the latch, even when that step only runs in a later frame (a frame may run no fixed step).
// A press and release inside one frame are split over two frames, so every press is seen held once.
// While the game is frozen (time scale 0) fixed-step code gets no "went down": a press latched then is
// only held once steps resume, and a press released before any fixed step saw it held never reaches
// fixed-step code at all (the tap that closed a pop-up must not make the hero jump).
#include <cstdint>

namespace engine {

struct InputEdge {
    bool held = false;
    uint64_t downFrame = 0;
    uint64_t upFrame = 0;
    uint64_t downFixedStep = 0;
    uint64_t upFixedStep = 0;
    uint64_t heldFromFixedStep = 0;   // the first fixed step that sees the current press held

    // Latches a new held value; frame is the current frame, nextFixedStep the number of the next fixed
    // step; frozen: no fixed step runs until time scale comes back.
    void Set(bool nowHeld, uint64_t frame, uint64_t nextFixedStep, bool frozen = false);
    // Records a down edge without changing held ("some key went down" trackers).
    void Pulse(uint64_t frame, uint64_t nextFixedStep, bool frozen = false)
    {
        downFrame = frame;
        downFixedStep = frozen ? 0 : nextFixedStep;
    }
    bool WentDown() const;
    bool WentUp() const;
};

} // namespace engine
