/*
 * Loads wave files into device buffers and plays them, giving each sound several copies that are
 * used in turn. DSCreate walks the slots and calls DSCreateSound, which loads copy 0 through
 * DSLoadSound and makes the rest with DSDuplicate; DSPlay then picks a copy by the entry's
 * counter. The shared DS state gates this work: without an open device the loaders return true and
 * leave no buffer. DSCreate keeps only pointers to the two vectors, so the entries must outlive
 * DS_Release, which walks them.
 */
#include "sound/ds.h"

#include <algorithm>

#include "base/log.h"
#include "platform/audio.h"
#include "platform/options.h"
#include "platform/text.h"
#include "sound/wave.h"

namespace {

// The library's state: whether the device is open, its window and the two
// vectors DSCreate was given.
struct cDSState {
    // Atomic because DSPlay reads it from both threads without a lock.
    std::atomic<bool> bReady{false};
    HWND hWnd = nullptr;
    cVecChk<cSoundEntry>* lpEntries = nullptr;
    cVecChk<cSoundDef>* lpDefs = nullptr;
};
cDSState DS;

bool OpenNull()
{
    plat::cNullAudioArgs args;
    args.strOutFile = plat::RunOptions().audioOutFile;
    args.bCapture = !args.strOutFile.empty();
    return plat::AudioOpenNull(args);
}

// Tests the vector's real size, not m_nCopies. DSReleaseSound empties the vector but leaves
// m_nCopies, so a released entry passes the count test in DSPlay and is stopped by the null from
// here.
LPDIRECTSOUNDBUFFER CopyAt(cSoundEntry& entry, int32_t n)
{
    if (n < 0 || static_cast<size_t>(n) >= entry.m_vCopies.size()) return nullptr;
    return entry.m_vCopies[static_cast<size_t>(n)];
}

void Started(HWND hWnd)
{
    DS.hWnd = hWnd;
    DS.lpEntries = nullptr;
    DS.lpDefs = nullptr;
    // Set last, so a thread that sees true also sees the fields above.
    DS.bReady = true;
}

}  // namespace

// Written out because an atomic cannot be copied by default. The buffer pointers are copied
// without taking a reference, so only one of the two entries may release them.
cSoundEntry::cSoundEntry(const cSoundEntry& o)
    : m_strName(o.m_strName), m_vCopies(o.m_vCopies), m_nCopies(o.m_nCopies), m_nNext(o.m_nNext.load())
{
}

cSoundEntry& cSoundEntry::operator=(const cSoundEntry& o)
{
    m_strName = o.m_strName;
    m_vCopies = o.m_vCopies;
    m_nCopies = o.m_nCopies;
    m_nNext = o.m_nNext.load();
    return *this;
}

bool DS_Init(HWND hWnd, int32_t, int32_t, int32_t)
{
    // The primary format (22 050 Hz, 8 bits, mono) is not applied: the mixer
    // outputs at its own rate and converts every buffer.
    const bool opened = plat::RunOptions().bHeadless ? OpenNull() : plat::AudioOpenDevice();
    if (!opened) {
        ErrLog("DIRECTSOUNDCREATE_ERR!");
        return false;
    }
    Started(hWnd);
    return true;
}

bool DS_InitSilent()
{
    if (!OpenNull()) return false;
    Started(nullptr);
    return true;
}

void DS_Release()
{
    if (!DS.bReady) return;
    // Buffers go before the device they play on. Only the vector of the last DSCreate is walked;
    // entries loaded elsewhere must be released by their owner.
    if (DS.lpEntries)
        for (cSoundEntry& e : *DS.lpEntries) DSReleaseSound(e);
    DS.bReady = false;
    DS.lpEntries = nullptr;
    DS.lpDefs = nullptr;
    plat::AudioClose();
}

int32_t DSCreate(cVecChk<cSoundEntry>& entries, cVecChk<cSoundDef>& defs, int32_t nVolume)
{
    if (!DS.bReady) return 1;
    DS.lpEntries = &entries;
    DS.lpDefs = &defs;
    for (int32_t i = 0; i < entries.Count() && i < defs.Count(); ++i) {
        cSoundEntry& e = entries.At(i);
        // A loaded slot is skipped, so a repeated call fills only the empty ones, including those
        // whose load failed before. The result is 1 even when a file fails.
        if (!e.m_vCopies.empty()) continue;
        const cSoundDef& d = defs.At(i);
        // A slot that names no file is one the project left without a sound:
        // nothing to load, and nothing to report.
        if (d.m_strFile.empty()) continue;
        // A nonzero nVolume overrides the volume of each definition; 0 leaves each its own.
        DSCreateSound(e, d.m_strFile, d.m_nCopies, nVolume != 0 ? nVolume : d.m_nVolume);
    }
    return 1;
}

bool DSCreateSound(cSoundEntry& entry, const std::string& file, int32_t nCopies, int32_t nVolume)
{
    if (!DS.bReady) return true;
    DSReleaseSound(entry);
    // Also sets the play counter back to 0, a valid index for any new count. From here on, a
    // failure leaves the entry empty.
    entry = cSoundEntry{};
    // A count below one would leave no room for copy 0.
    if (nCopies < 1) {
        RunLogErr(SJ("%sのメモリ確保失敗！"), file.c_str());
        return false;
    }
    std::vector<LPDIRECTSOUNDBUFFER> copies(static_cast<size_t>(nCopies), nullptr);
    if (!DSLoadSound(&copies[0], file)) return false;
    for (size_t i = 1; i < copies.size(); ++i) {
        if (!DSDuplicate(&copies[i], copies[0])) {
            // The buffers are not in the entry yet, so they must be released here. If copy 2
            // fails, copies 1 and 0 go, the owner of the samples last.
            for (size_t k = i; k-- > 0;) copies[k]->Release();
            RunLogErr(SJ("%sのメモリ共用バッファの生成失敗！"), file.c_str());
            return false;
        }
    }
    entry.m_vCopies = std::move(copies);
    entry.m_nCopies = nCopies;
    entry.m_strName = file;
    if (nVolume != 0)
        for (int32_t i = 0; i < nCopies; ++i) DSSetVolume(entry, i, nVolume, 0);
    return true;
}

void DSReleaseSound(cSoundEntry& entry)
{
    // Duplicates first, then the buffer that owns the samples.
    for (size_t i = entry.m_vCopies.size(); i-- > 0;)
        if (entry.m_vCopies[i]) entry.m_vCopies[i]->Release();
    entry.m_vCopies.clear();
}

bool DSLoadSound(LPDIRECTSOUNDBUFFER* lplpBuffer, const std::string& file)
{
    *lplpBuffer = nullptr;
    // True with a null buffer means no device, so callers cannot take true alone as proof of a
    // buffer.
    if (!DS.bReady) return true;
    Wave wave;
    if (!LoadWave(file.c_str(), wave)) {
        RunLogErr(SJ("%s の読み込みに失敗しました！"), file.c_str());
        return false;
    }
    plat::cPcmFormat fmt;
    fmt.wFormatTag = wave.wfx.wFormatTag;
    fmt.nChannels = wave.wfx.nChannels;
    fmt.nSamplesPerSec = wave.wfx.nSamplesPerSec;
    fmt.nAvgBytesPerSec = wave.wfx.nAvgBytesPerSec;
    fmt.nBlockAlign = wave.wfx.nBlockAlign;
    fmt.wBitsPerSample = wave.wfx.wBitsPerSample;
    std::string why;
    *lplpBuffer = plat::cSoundBuffer::Create(fmt, wave.vData.data(), wave.vData.size(), &why);
    // Ahead of the null test, so the wave is freed whether or not Create succeeded.
    FreeWave(wave);
    if (!*lplpBuffer) {
        RunLogErr(SJ("%s生成失敗！"), file.c_str());
        RunLog("%s: %s", file.c_str(), why.c_str());
        return false;
    }
    return true;
}

bool DSDuplicate(LPDIRECTSOUNDBUFFER* lplpOut, LPDIRECTSOUNDBUFFER lpBuffer)
{
    *lplpOut = nullptr;
    if (!DS.bReady) return true;
    if (!lpBuffer) return false;
    *lplpOut = lpBuffer->Duplicate();
    return *lplpOut != nullptr;
}

void DSPlay(cSoundEntry& entry, DWORD dwFlags)
{
    if (!DS.bReady || entry.m_nCopies <= 0) return;
    // Both threads play: the copy is claimed and the counter moved in one step.
    int32_t n = entry.m_nNext.load();
    int32_t next;
    do {
        if (n < 0 || n >= entry.m_nCopies) n = 0;
        // With 3 copies and the counter at 2, this call takes copy 2 and stores 0. If the other
        // thread moved the counter first, the exchange fails, reloads n and the choice is made
        // again.
        next = n + 1 >= entry.m_nCopies ? 0 : n + 1;
    } while (!entry.m_nNext.compare_exchange_weak(n, next));
    LPDIRECTSOUNDBUFFER b = CopyAt(entry, n);
    if (!b) return;
    // The copy may still be sounding from an earlier turn; it is cut off and rewound so that the
    // sound starts from its beginning.
    b->Stop();
    b->SetCurrentPosition(0);
    b->Play((dwFlags & DSBPLAY_LOOPING) != 0);
}

int32_t DSSetVolume(cSoundEntry& entry, int32_t nCopy, int32_t nVolume, int32_t bRelative)
{
    if (!DS.bReady) return 0;
    LPDIRECTSOUNDBUFFER b = CopyAt(entry, nCopy);
    if (!b) return 0;
    // Summed in 64 bits so a large relative change cannot overflow before the clamp. From -600, a
    // relative -200 asks for -800; with bRelative other than 1, nVolume is taken as the absolute
    // level.
    int64_t v = nVolume;
    if (bRelative == 1) v += b->GetVolume();
    const int32_t set = static_cast<int32_t>(std::clamp<int64_t>(v, plat::kVolumeMin, plat::kVolumeMax));
    b->SetVolume(set);
    return set;
}

// A result of 0 can mean a missing copy or closed device as well as a buffer whose level is 0.
int32_t DSGetVolume(cSoundEntry& entry, int32_t nCopy)
{
    if (!DS.bReady) return 0;
    LPDIRECTSOUNDBUFFER b = CopyAt(entry, nCopy);
    return b ? b->GetVolume() : 0;
}
