/*
 * Reads a definition under the file's own version but writes it under the current one, both in the
 * project's context.
 */
#include "project/carry_def.h"

#include "stage/project_context.h"

bool ReadCarryDef(cCharaDef& def, cRecordFile& f)
{
    cDefContext ctx = ProjectDefContext();
    ctx.nFileVersion = nFileVersion;
    return def.Read(f, ctx);
}

void WriteCarryDef(cCharaDef& def, cRecordFile& f)
{
    cDefContext ctx = ProjectDefContext();
    ctx.nFileVersion = nCurVersion;
    def.Write(f, ctx);
}
