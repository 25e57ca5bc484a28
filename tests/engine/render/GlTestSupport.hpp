#pragma once
// One hidden GL window for the whole test program; tests skip when no display is available.
namespace engine::test {
// Answers false when no OpenGL 3.3 context can be made (no display).
bool EnsureGlContext();
} // namespace engine::test
