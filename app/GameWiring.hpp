#pragma once
// Every template and named operation the game registers in code, in one call: the game's start,
// the stage generator's command, the tests that check what the data asks for and the benchmarks
// that measure the real paths.

void RegisterGame();
