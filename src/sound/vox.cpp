/*
 * Drives one library player per channel, with at most one current. Init must find the export
 * before Create can make players, and Play needs those players. Failures of the first two are only
 * noted, until ReportFault shows them.
 */
#include "sound/vox.h"

#include "base/box.h"
#include "platform/text.h"

namespace {

CreateVoxFn VoxExport = &CreateVox;

}  // namespace

CreateVoxFn SetVoxLibrary(CreateVoxFn fn)
{
    CreateVoxFn old = VoxExport;
    VoxExport = fn;
    return old;
}

int32_t cVox::Init()
{
    // Copied here, so a later SetVoxLibrary has no effect before the next Init.
    m_lpCreateVox = VoxExport;
    if (m_lpCreateVox) return 1;
    m_nFault = FAULT_INIT;
    return 0;
}

int32_t cVox::Create(int32_t n)
{
    m_nCount = n;
    for (cVoxPlayer* p : m_vPlayer)
        if (p) p->Destroy();
    m_vPlayer.clear();
    m_nCurrent = -1;
    if (!m_lpCreateVox || n < 0) {
        m_nFault = FAULT_MEMORY;
        return 0;
    }
    for (int32_t i = 0; i < n; ++i) {
        cVoxPlayer* p = m_lpCreateVox();
        // Players made so far stay usable: if the third call fails, Count is 2.
        if (!p) {
            m_nFault = FAULT_MEMORY;
            return 0;
        }
        m_vPlayer.push_back(p);
    }
    return 1;
}

int32_t cVox::Play(int32_t channel, const std::string& path, bool loop)
{
    // An empty path leaves the current piece playing; the failures below come after Stop and end
    // it.
    if (path.empty()) return 0;
    Stop();
    if (channel < 0 || channel >= Count()) return 0;
    cVoxPlayer* p = m_vPlayer[static_cast<size_t>(channel)];
    p->Close();
    if (!p->Load(path.c_str())) {
        m_nCurrent = -1;
        return 0;
    }
    p->SetLoop(loop ? kVoxLoopEndless : 0);
    p->Play();
    m_nCurrent = channel;
    return 1;
}

void cVox::Stop()
{
    if (m_nCurrent == -1) return;
    if (m_nCurrent < Count()) m_vPlayer[static_cast<size_t>(m_nCurrent)]->Stop();
    m_nCurrent = -1;
}

void cVox::Release()
{
    for (cVoxPlayer* p : m_vPlayer)
        if (p) p->Destroy();
    m_vPlayer.clear();
    m_nCount = 0;
    m_nCurrent = -1;
    m_lpCreateVox = nullptr;
}

void cVox::ReportFault()
{
    const int32_t fault = m_nFault;
    // Cleared first, so each fault is shown once.
    m_nFault = FAULT_NONE;
    if (fault == FAULT_INIT) ErrBox(SJ("oggの初期化に失敗！"));
    else if (fault == FAULT_MEMORY) OutOfMemory();
}
