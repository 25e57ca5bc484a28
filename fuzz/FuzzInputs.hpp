#pragma once
// One input through each reader the fuzz targets drive, shared with the regression tests so CI runs
// every kept input through exactly the fuzzed path. Each answers normally for any bytes; a fault shows
// as a crash, a sanitizer report or a trap.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace fuzzinputs {

// A scratch folder of this process (made once, under the system's temporary folder).
std::filesystem::path ScratchFolder();
// Log lines below errors stay out of stderr: the fuzzer prints its own progress there.
void QuietLog();

// The bytes as a room file: read and imported, then built as a stage's first level and dug once.
void RunChunk(const uint8_t* data, size_t size);
// The bytes as the user's save file: loaded with the start-up conversions, the boot keys read, the
// table written back to memory and read again.
void RunSave(const uint8_t* data, size_t size);
// The bytes as a --input script: read and scheduled.
void RunInputScript(const uint8_t* data, size_t size);
// The bytes as one of the data folder's JSON files; the first byte picks the reader.
void RunData(const uint8_t* data, size_t size);

} // namespace fuzzinputs
