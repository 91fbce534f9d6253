// System.ini: any bytes read to an end (no hang on a file without "Exit"), the
// free-stage text always of a size the setting holds, then the screen mode
// chosen from whatever numbers were read.
#include <cstdint>
#include <cstdlib>

#include "platform/options.h"
#include "project/sysdata.h"
#include "scratch_file.h"
#include "shell/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        // The refusal box of an impossible screen mode is answered at once.
        plat::Options o;
        o.bHeadless = true;
        plat::SetRunOptions(o);
        SysData.SetDefault();
        return true;
    }();
    (void)ready;
    cIniValues values;
    SetIniDefaults(values, SysData.m_vIniSettings);
    {
        cScratchFile file(data, size, "System.ini");
        ReadSystemIni("System.ini", values, SysData.m_vIniSettings);
    }
    if (values.FreeStage.size() >= 260 || values.FreeStage.size() == 1) std::abort();
    bool resizable = false;
    SelectScreenMode(values, SysData, &resizable);
    return 0;
}
