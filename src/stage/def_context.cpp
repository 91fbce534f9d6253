/*
 * Adds up sword swing times and lets a record be read under its context's file version instead of
 * the process-wide one.
 */
#include "stage/def_context.h"

#include "base/log.h"

int16_t cDefContext::SwordTime(uint32_t type) const
{
    if (type >= vecSwordFrameTimes.size()) return 0;
    int16_t total = 0;
    for (int32_t t : vecSwordFrameTimes[type]) {
        total = static_cast<int16_t>(total + static_cast<int16_t>(t));
        // Capping inside the loop matters when a later time is negative: 6000, 5000, -100 runs to
        // 9999 and ends at 9899.
        if (total > 9999) total = 9999;
    }
    return total;
}

cDefContext ContextOfOpenFile()
{
    cDefContext ctx;
    ctx.nFileVersion = nFileVersion;
    return ctx;
}

bool MovedWithoutContext(cRecordFile& f)
{
    RunLogErr("%s : a definition record was moved without its context", f.Name().c_str());
    if (!f.IsWriter()) f.MarkEnded();
    return false;
}

bool ReadBaseImage(cRecord& r, cRecordFile& f, const cDefContext& ctx)
{
    int32_t saved = nFileVersion;
    nFileVersion = ctx.nFileVersion;
    // The qualified call skips the virtual Read, which in records such as cCond would come back
    // here without end.
    bool ok = r.cRecord::Read(f);
    nFileVersion = saved;
    return ok;
}
