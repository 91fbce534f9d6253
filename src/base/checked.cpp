/*
 * Reports a failed container access to the error log and the run log, posts the close request and
 * returns, so the caller must still supply an element.
 */
#include "base/checked.h"

#include "base/box.h"
#include "base/log.h"
#include "platform/msgqueue.h"

void CheckedAccessFailed(char kind, int32_t index, int32_t size, int32_t elemSize)
{
    std::string text;
    if (kind == 'V')
        StrFormat(text, "err V[%d] ( %d , %d )", index, size, elemSize);
    else
        StrFormat(text, "err L[%d] ( %d , %d )", index, size, elemSize);
    ErrLog(text.c_str());
    RunLogText(text);
    PostMessageA(hWndMain, WM_CLOSE, 0, 0);
}
