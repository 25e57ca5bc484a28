#pragma once
// The hero's gear link with what only the hub's characters know: whether the room the hero is in
// holds the spelunker (the camera looks a little lower on the first landing there).
#include "gear/GearHeroLink.hpp"

class HubHeroLink : public GearHeroLink {
public:
    bool CurrentLevelHasSpelunker() const override;
};
