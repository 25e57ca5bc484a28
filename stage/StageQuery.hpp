#pragma once
// What objects of later folders ask of the running stage, answered without one too (a room played
// alone, a test): its camera and the level the hero is in.
class CameraController;
class Level;

namespace StageQuery {
// The stage's camera, else the shared camera (nullptr when there is neither).
CameraController* Camera();
// The stage's current level; nullptr without a stage.
Level* CurrentLevel();
} // namespace StageQuery
