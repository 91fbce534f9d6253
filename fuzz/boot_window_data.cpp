// Boot.dat and Window.dat: the same bytes read as each; a stored window corner
// always ends up on the desktop, and both write out again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/record.h"
#include "shell/boot_window_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nCurVersion = 786;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (RecordFilePtr f = OpenRecordBytes(bytes, "Boot.dat")) {
        cBootData b;
        b.Read(*f);
        auto out = cRecordFile::ForWriting("Boot.dat", "");
        b.Write(*out);
    }
    if (RecordFilePtr f = OpenRecordBytes(bytes, "Window.dat")) {
        cWindowData w;
        w.Read(*f);
        int32_t dw = 0, dh = 0;
        GetFullScreenMetrics(&dw, &dh);
        if (w.m_nX < 0 || w.m_nX > dw || w.m_nY < 0 || w.m_nY > dh) std::abort();
        auto out = cRecordFile::ForWriting("Window.dat", "");
        w.Write(*out);
    }
    return 0;
}
