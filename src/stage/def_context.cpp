#include "stage/def_context.h"

int16_t cDefContext::SwordTime(uint32_t type) const
{
    if (type >= vecSwordFrameTimes.size()) return 0;
    int16_t total = 0;
    for (int32_t t : vecSwordFrameTimes[type]) {
        total = static_cast<int16_t>(total + static_cast<int16_t>(t));
        if (total > 9999) total = 9999;
    }
    return total;
}

bool ReadBaseImage(cRecord& r, cRecordFile& f, const cDefContext& ctx)
{
    int32_t saved = nFileVersion;
    nFileVersion = ctx.nFileVersion;
    bool ok = r.cRecord::Read(f);
    nFileVersion = saved;
    return ok;
}
