// The tracks list: see DataListFuzz.h.
#include "DataListFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return datalistfuzz::Run(data, size, TDatos_LumorGPS::kTracksFile);
}
