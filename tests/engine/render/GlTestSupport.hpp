#pragma once
// One hidden GL window for the whole test program; tests skip when no OpenGL context can be made.
namespace engine::test {
// Answers false when no OpenGL 3.3 context can be made (no display).
bool EnsureGlContext();
} // namespace engine::test
