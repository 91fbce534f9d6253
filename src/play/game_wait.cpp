/*
 * Starts a wait by writing every field of the block, so nothing of the last wait remains.
 */
#include "play/game_wait.h"

namespace {
constexpr int32_t kMessageKeyGuard = 10;
}

void cGameWait::Set(int32_t mode, int32_t bWaitKey, int32_t frames, int32_t bNoGuard)
{
    m_nWaitFrames = frames;
    m_nWaitMode = mode;
    m_bWaitKey = bWaitKey;
    m_nWaitCount = 0;
    m_nKeyGuard = bWaitKey && mode == kWaitMessage && !bNoGuard ? kMessageKeyGuard : 0;
}
