#pragma once
// The level context of rooms built by the stage: a room's "Player" cell asks the game session for
// the hero (made once, carried into every later room and stage).
#include "levelgen/ILevelContext.hpp"

class SessionLevelContext : public DefaultLevelContext {
public:
    void AttemptToCreatePlayer(Level& level, int xT, int yT, bool flipped) override;
    bool IsDeveloperRun() const override;
    // The console's level data switch (developer runs only).
    bool ShowsLevelData() const override;

    // The context the stage's rooms use.
    static SessionLevelContext& Shared();
};
