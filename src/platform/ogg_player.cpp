/*
 * Decodes Ogg Vorbis through vorbisfile on a worker thread and hands the samples to the mixer
 * through a ring of stereo frames. OpenSource checks the stream and decodes the first chunk on the
 * caller's thread; Play starts Work, which then alternates DecodeChunk and PutChunk while there is
 * room. Render pulls source frames through Fetch and interpolates them to the output rate. The
 * mutex guards the ring, its counters, the end flags and the loop count, while the render position
 * belongs to the mixer's side. Reset needs a state without worker and without renderer, which
 * Close brings about first.
 */
#include "platform/ogg_player.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/file_read.h"

namespace plat {
namespace {

// The upper rate also bounds the ring: half a second at 200000 Hz is 100000 frames.
constexpr long kMinRate = 1000;
constexpr long kMaxRate = 200000;
constexpr int kMaxChannels = 8;
// Frames one decode step yields at most; the ring holds several of them.
constexpr int kChunkFrames = 4096;
// Holes (lost pages) one decode step skips before the file counts as broken.
constexpr int kMaxHoles = 1000;

// Where vorbisfile reads from: a file, or an image in memory.
struct cDataSource {
    // Set for a file, null for an image; the callbacks choose by it. The handle is owned here and
    // closed by Reset.
    FILE* lpFile = nullptr;
    std::string strImage;
    size_t nPos = 0;
};

// Follows fread: counts whole items and returns 0 at the end. SeekData keeps nPos within the
// image, so the subtraction cannot wrap.
size_t ReadData(void* lpOut, size_t nSize, size_t nCount, void* lpSrc)
{
    auto* s = static_cast<cDataSource*>(lpSrc);
    if (s->lpFile) return std::fread(lpOut, nSize, nCount, s->lpFile);
    if (nSize == 0) return 0;
    const size_t left = s->strImage.size() - s->nPos;
    const size_t n = std::min(nCount, left / nSize);
    std::memcpy(lpOut, s->strImage.data() + s->nPos, n * nSize);
    s->nPos += n * nSize;
    return n;
}

int SeekData(void* lpSrc, ogg_int64_t nOffset, int nWhence)
{
    auto* s = static_cast<cDataSource*>(lpSrc);
    if (s->lpFile) return fseeko(s->lpFile, static_cast<off_t>(nOffset), nWhence);
    int64_t base = 0;
    if (nWhence == SEEK_CUR) base = static_cast<int64_t>(s->nPos);
    else if (nWhence == SEEK_END) base = static_cast<int64_t>(s->strImage.size());
    // An offset outside the image fails and leaves the position alone; the exact end is allowed,
    // where the next read returns 0.
    const int64_t to = base + nOffset;
    if (to < 0 || to > static_cast<int64_t>(s->strImage.size())) return -1;
    s->nPos = static_cast<size_t>(to);
    return 0;
}

long TellData(void* lpSrc)
{
    auto* s = static_cast<cDataSource*>(lpSrc);
    if (s->lpFile) return static_cast<long>(ftello(s->lpFile));
    return static_cast<long>(s->nPos);
}

// The player closes the file itself, also when opening fails.
int CloseData(void*) { return 0; }

// Left and right weights of each channel, in Vorbis channel order, scaled so
// that a full-scale signal on every channel stays in range.
void FoldWeights(int nChannels, float* lpLeft, float* lpRight)
{
    enum : char { L = 'L', R = 'R', C = 'C', E = 'E' };  // E: low-frequency effects
    static const char* const kOrder[kMaxChannels + 1] = {
        "", "C", "LR", "LCR", "LRLR", "LCRLR", "LCRLRE", "LCRLRCE", "LCRLRLRE"};
    const char* order = kOrder[nChannels];
    float sum = 0;
    for (int c = 0; c < nChannels; ++c) {
        const char k = order[c];
        lpLeft[c] = k == L ? 1.0f : k == R ? 0.0f : k == C ? 0.70710678f : 0.5f;
        lpRight[c] = k == R ? 1.0f : k == L ? 0.0f : k == C ? 0.70710678f : 0.5f;
        // Summing the left side is enough, since each layout here mirrors left and right. For six
        // channels the sum is 1 + 0.707 + 1 + 0.5 = 3.207, so a front left channel ends at about
        // 0.312 on its own side.
        sum += lpLeft[c];
    }
    if (nChannels <= 2) return;  // mono and stereo play as they are
    for (int c = 0; c < nChannels; ++c) {
        lpLeft[c] /= sum;
        lpRight[c] /= sum;
    }
}

// Rounds to the nearest step and clamps, as decoded Vorbis can overshoot full scale: 1.2 gives
// 39320, stored as 32767, where a bare cast would wrap to a negative value.
int16_t ToSample(float v)
{
    const long s = std::lrint(v * 32767.0f);
    return static_cast<int16_t>(std::clamp(s, -32768L, 32767L));
}

}  // namespace

struct cOggPlayer::cImpl {
    OggVorbis_File vf{};
    cDataSource src;
    bool bOpen = false;
    int32_t nRate = 0;
    int32_t nChannels = 0;

    // The ring, shared by the worker and the renderer under mutex.
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<int16_t> vRing;  // stereo frames
    size_t nCap = 0;             // frames
    // Running totals that are reduced modulo nCap only when a slot is addressed. nWritten - nRead
    // is the number of unread frames, so a full ring and an empty one stay distinct.
    uint64_t nWritten = 0;
    uint64_t nRead = 0;
    bool bEnd = false;
    bool bFailed = false;
    bool bQuit = false;
    int32_t nLoops = 0;
    std::thread worker;

    // The decoder's own state (Open, then only the worker).
    bool bPassHasFrames = false;
    std::vector<int16_t> vChunk;

    // The renderer's state, changed under the mixer's lock.
    bool bPlaying = false;
    bool bAdded = false;
    bool bWait = true;
    // A batch copied out of the ring, so that the mutex is not taken for every frame; nInPos is
    // the next frame in it.
    std::vector<int16_t> vIn;
    size_t nInPos = 0;
    int16_t a[2] = {};
    int16_t b[2] = {};
    // How many of a and b hold a frame: 0 before the first, 2 once interpolation can run.
    int nHave = 0;
    bool bSrcEnd = false;
    // Distance from a towards b in units of one output-rate-th of a source frame; below the output
    // rate whenever a sample is computed.
    int64_t nFrac = 0;

    bool OpenSource(std::string* lpWhy);
    // Decodes the next frames into vChunk, looping as asked: their count, 0 at
    // the end of the piece, -1 when the stream cannot be decoded.
    long DecodeChunk();
    void PutChunk(long nFrames);
    void Work();
    enum eFetch { FETCH_FRAME, FETCH_UNDERRUN, FETCH_END };
    eFetch Fetch(int16_t* lpFrame);
    void Reset();
};

// On failure the caller must run Reset, which releases whatever was acquired up to that point.
bool cOggPlayer::cImpl::OpenSource(std::string* lpWhy)
{
    auto fail = [&](const char* why) {
        if (lpWhy) *lpWhy = why;
        return false;
    };
    const ov_callbacks callbacks{&ReadData, &SeekData, &CloseData, &TellData};
    const int r = ov_open_callbacks(&src, &vf, nullptr, 0, callbacks);
    if (r == OV_ENOTVORBIS) return fail("not an Ogg Vorbis stream");
    if (r == OV_EREAD) return fail("cannot be read");
    if (r != 0) return fail("damaged Ogg Vorbis headers");
    // Set only after vorbisfile has accepted the stream, because Reset calls ov_clear on the
    // strength of it.
    bOpen = true;
    const long links = ov_streams(&vf);
    const vorbis_info* first = ov_info(&vf, 0);
    if (links < 1 || !first) return fail("no Vorbis stream");
    for (long i = 0; i < links; ++i) {
        const vorbis_info* vi = ov_info(&vf, static_cast<int>(i));
        if (!vi || vi->channels < 1 || vi->channels > kMaxChannels) return fail("unsupported channel count");
        if (vi->rate < kMinRate || vi->rate > kMaxRate) return fail("unsupported sample rate");
        // Render steps with a single rate for the whole piece. Channel counts may differ between
        // links, since DecodeChunk looks them up for each chunk.
        if (vi->rate != first->rate) return fail("links of different sample rates");
    }
    nRate = static_cast<int32_t>(first->rate);
    nChannels = first->channels;
    // Half a second, but at least four chunks: 44100 Hz gives 22050 frames, while 8000 Hz gives
    // 16384 instead of 4000. Work waits for a whole free chunk, so a ring smaller than one would
    // stall it for good.
    nCap = static_cast<size_t>(std::max<long>(first->rate / 2, 4 * kChunkFrames));
    vRing.assign(nCap * 2, 0);
    // Decoding here finds a stream with good headers but no usable audio before Open reports
    // success. No worker exists yet, so PutChunk needs no lock.
    const long n = DecodeChunk();
    if (n < 0) return fail("cannot be decoded");
    if (n == 0) return fail("no audio");
    PutChunk(n);
    return true;
}

// Runs without the mutex held, since it takes the lock itself to read and lower nLoops.
long cOggPlayer::cImpl::DecodeChunk()
{
    int holes = 0;
    for (;;) {
        float** pcm = nullptr;
        int link = 0;
        const long n = ov_read_float(&vf, &pcm, kChunkFrames, &link);
        if (n > 0) {
            // In a chained file the channel count can change at a link, so the weights are worked
            // out again for each chunk.
            const vorbis_info* vi = ov_info(&vf, link);
            const int ch = vi ? vi->channels : 0;
            if (ch < 1 || ch > kMaxChannels) return -1;
            float wl[kMaxChannels], wr[kMaxChannels];
            FoldWeights(ch, wl, wr);
            vChunk.resize(static_cast<size_t>(n) * 2);
            for (long i = 0; i < n; ++i) {
                float l = 0, r = 0;
                for (int c = 0; c < ch; ++c) {
                    l += pcm[c][i] * wl[c];
                    r += pcm[c][i] * wr[c];
                }
                vChunk[2 * i] = ToSample(l);
                vChunk[2 * i + 1] = ToSample(r);
            }
            bPassHasFrames = true;
            return n;
        }
        if (n == OV_HOLE) {
            // The count covers one call, so scattered losses over a long piece do not add up to a
            // failure.
            if (++holes > kMaxHoles) return -1;
            continue;
        }
        if (n < 0) return -1;
        // The end of the file: once more from the start while loops are left.
        // A pass without a frame ends the piece, so an endless loop of
        // nothing cannot spin.
        int32_t loops;
        {
            std::lock_guard<std::mutex> lock(mutex);
            loops = nLoops;
        }
        // With nLoops at 2 the file is rewound twice and so heard three times. The renderer sees
        // no seam, as the new pass simply continues in the ring.
        if (loops == 0 || !bPassHasFrames) return 0;
        if (ov_pcm_seek(&vf, 0) != 0) return -1;
        bPassHasFrames = false;
        std::lock_guard<std::mutex> lock(mutex);
        if (nLoops != kOggLoopEndless) --nLoops;
    }
}

// The caller makes sure that nFrames slots are free and holds the mutex once the worker runs.
void cOggPlayer::cImpl::PutChunk(long nFrames)
{
    for (long i = 0; i < nFrames; ++i) {
        // Wraps at the end of the ring: with nCap 22050 and nWritten 20480, frame 1570 of the
        // chunk lands in slot 0.
        const size_t at = static_cast<size_t>((nWritten + static_cast<uint64_t>(i)) % nCap) * 2;
        vRing[at] = vChunk[2 * i];
        vRing[at + 1] = vChunk[2 * i + 1];
    }
    nWritten += static_cast<uint64_t>(nFrames);
}

void cOggPlayer::cImpl::Work()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Room for a full chunk is required up front because the size of the next one is
            // unknown until it is decoded; otherwise PutChunk could overwrite unread frames.
            cv.wait(lock, [&] { return bQuit || nCap - (nWritten - nRead) >= kChunkFrames; });
            if (bQuit) return;
        }
        // Decoded outside the lock, so the renderer can drain the ring meanwhile. The room found
        // above can only grow, as nobody else writes frames.
        const long n = DecodeChunk();
        std::lock_guard<std::mutex> lock(mutex);
        if (n <= 0) {
            // Frames still in the ring are played first; Fetch reports the end only once it is
            // empty.
            bEnd = true;
            bFailed = n < 0;
            cv.notify_all();
            return;
        }
        PutChunk(n);
        cv.notify_all();
    }
}

cOggPlayer::cImpl::eFetch cOggPlayer::cImpl::Fetch(int16_t* lpFrame)
{
    if (nInPos * 2 >= vIn.size()) {
        std::unique_lock<std::mutex> lock(mutex);
        // Waits for a frame or the end, not for bQuit, so the worker has to live as long as a
        // render may be waiting here.
        if (bWait) cv.wait(lock, [&] { return nWritten > nRead || bEnd; });
        const uint64_t avail = nWritten - nRead;
        if (avail == 0) return bEnd ? FETCH_END : FETCH_UNDERRUN;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(avail, kChunkFrames));
        vIn.resize(n * 2);
        for (size_t i = 0; i < n; ++i) {
            const size_t at = static_cast<size_t>((nRead + i) % nCap) * 2;
            vIn[2 * i] = vRing[at];
            vIn[2 * i + 1] = vRing[at + 1];
        }
        // Advanced only after the copy, under the same lock, which frees the slots for the worker;
        // the notify below wakes it.
        nRead += n;
        nInPos = 0;
        cv.notify_all();
    }
    lpFrame[0] = vIn[2 * nInPos];
    lpFrame[1] = vIn[2 * nInPos + 1];
    ++nInPos;
    return FETCH_FRAME;
}

void cOggPlayer::cImpl::Reset()
{
    // ov_clear comes before fclose, as the decoder refers to the source until then. CloseData does
    // nothing, so the file is closed exactly once, here.
    if (bOpen) ov_clear(&vf);
    if (src.lpFile) std::fclose(src.lpFile);
    src = cDataSource{};
    vf = OggVorbis_File{};
    bOpen = false;
    nRate = nChannels = 0;
    vRing.clear();
    nCap = 0;
    nWritten = nRead = 0;
    bEnd = bFailed = bQuit = false;
    nLoops = 0;
    bPassHasFrames = false;
    bPlaying = false;
    vIn.clear();
    nInPos = 0;
    nHave = 0;
    bSrcEnd = false;
    nFrac = 0;
}

cOggPlayer::cOggPlayer() : m_p(std::make_unique<cImpl>()) {}

cOggPlayer::~cOggPlayer() { Close(); }

bool cOggPlayer::Open(const std::string& strPath, std::string* lpWhy)
{
    Close();
    // Streamed, never read whole; an hour of music at the highest rate is some
    // hundred megabytes.
    eReadRefusal why = eReadRefusal::None;
    m_p->src.lpFile = OpenStreamToRead(strPath, uint64_t{1} << 30, &why);
    if (!m_p->src.lpFile) {
        if (lpWhy) *lpWhy = why == eReadRefusal::Missing ? "cannot be opened" : ReadRefusalText(why);
        return false;
    }
    if (m_p->OpenSource(lpWhy)) return true;
    m_p->Reset();
    return false;
}

bool cOggPlayer::OpenMemory(std::string strImage, std::string* lpWhy)
{
    Close();
    // The image is moved into the source and stays there while the piece is open, because decoding
    // reads from it all along.
    m_p->src.strImage = std::move(strImage);
    if (m_p->OpenSource(lpWhy)) return true;
    m_p->Reset();
    return false;
}

void cOggPlayer::Close()
{
    // The order matters: the mixer lets go first, while the worker still runs and can satisfy a
    // waiting Fetch. Only then is the worker told to quit and joined, and Reset clears state that
    // no other thread uses any more.
    if (m_p->bAdded) {
        AudioRemoveSource(this);
        m_p->bAdded = false;
    }
    {
        // Set under the mutex, so the worker cannot miss the wake-up between testing its condition
        // and going to sleep.
        std::lock_guard<std::mutex> lock(m_p->mutex);
        m_p->bQuit = true;
    }
    m_p->cv.notify_all();
    if (m_p->worker.joinable()) m_p->worker.join();
    m_p->Reset();
}

bool cOggPlayer::IsOpen() const { return m_p->bOpen; }

void cOggPlayer::SetLoop(int32_t nCount)
{
    std::lock_guard<std::mutex> lock(m_p->mutex);
    // A negative count is taken as 0, which plays the piece once.
    m_p->nLoops = std::max(nCount, 0);
}

void cOggPlayer::Play()
{
    if (!m_p->bOpen) return;
    // A worker that has finished stays joinable until Close, so playing again after Stop never
    // starts a second one.
    if (!m_p->worker.joinable()) m_p->worker = std::thread([this] { m_p->Work(); });
    if (!m_p->bAdded) {
        AudioAddSource(this);
        m_p->bAdded = true;
    }
    // Only the real device must never wait; everywhere else the render
    // waits for the decoder, so it repeats exactly.
    const bool wait = !AudioIsOpen() || AudioIsNull();
    AudioChange([&] {
        m_p->bPlaying = true;
        m_p->bWait = wait;
    });
}

void cOggPlayer::Stop()
{
    // The player stays in the mixer and the worker keeps filling the ring until it is full, so
    // Play resumes from the kept position.
    AudioChange([&] { m_p->bPlaying = false; });
}

bool cOggPlayer::IsPlaying() const
{
    bool b = false;
    // Read under the mixer's lock, since Render clears the flag itself when the piece ends.
    AudioChange([&] { b = m_p->bPlaying; });
    return b;
}

bool cOggPlayer::Failed() const
{
    std::lock_guard<std::mutex> lock(m_p->mutex);
    return m_p->bFailed;
}

int32_t cOggPlayer::Rate() const { return m_p->nRate; }
int32_t cOggPlayer::Channels() const { return m_p->nChannels; }

// Returns whether any frame was produced. When not playing it returns before touching lpOut;
// otherwise the unfilled rest of the block is zeroed.
bool cOggPlayer::Render(int16_t* lpOut, int32_t nFrames, int32_t nRate)
{
    cImpl& p = *m_p;
    if (!p.bPlaying || nRate <= 0) return false;
    const int64_t out = nRate;
    int32_t i = 0;
    for (; i < nFrames; ++i) {
        // Bring the two source frames around the output position: a, and b
        // after it; past the last frame b repeats it once, then the piece ends.
        while (p.nHave < 2 || p.nFrac >= out) {
            if (p.bSrcEnd) {
                p.bPlaying = false;
                goto done;
            }
            int16_t f[2];
            const cImpl::eFetch r = p.Fetch(f);
            // Position, a and b are left as they are, so the next block continues at the same
            // place once frames arrive.
            if (r == cImpl::FETCH_UNDERRUN) goto done;
            if (r == cImpl::FETCH_END) {
                if (p.nHave == 0) {
                    p.bPlaying = false;
                    goto done;
                }
                p.bSrcEnd = true;
                // A piece of a single frame has only a filled at this point.
                const int16_t* last = p.nHave == 2 ? p.b : p.a;
                f[0] = last[0];
                f[1] = last[1];
            }
            if (p.nHave == 2) {
                std::copy(p.b, p.b + 2, p.a);
                std::copy(f, f + 2, p.b);
                // One source frame forward costs one output rate. From 96000 to 48000 Hz each
                // output adds 96000, so the loop advances twice; from 22050 to 44100 Hz it
                // advances on every second output.
                p.nFrac -= out;
            } else {
                std::copy(f, f + 2, p.nHave == 0 ? p.a : p.b);
                ++p.nHave;
            }
        }
        for (int c = 0; c < 2; ++c) {
            // With va 1000, vb 2000 and nFrac 22050 of 44100 the result is 1500. The 64-bit type
            // is needed: a difference of 65535 times 48000 exceeds 32 bits.
            const int64_t va = p.a[c];
            const int64_t vb = p.b[c];
            lpOut[2 * i + c] = static_cast<int16_t>(va + (vb - va) * p.nFrac / out);
        }
        p.nFrac += p.nRate;
    }
done:
    std::fill(lpOut + 2 * i, lpOut + 2 * nFrames, int16_t{0});
    return i > 0;
}

}  // namespace plat
