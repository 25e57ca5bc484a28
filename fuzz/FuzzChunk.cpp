// libFuzzer target: the level chunk reader, importer, room build and one dig.
#include "fuzz/FuzzInputs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzzinputs::QuietLog(), true);
    (void)quiet;
    fuzzinputs::RunChunk(data, size);
    return 0;
}
