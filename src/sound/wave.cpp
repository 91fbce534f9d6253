#include "sound/wave.h"

#include <cstring>
#include <string>

#include "base/log.h"
#include "base/outside_file.h"
#include "platform/fs.h"
#include "platform/text.h"

namespace {

// The largest format block the reader takes; 16 is the PCM block, 18 the
// same with its (empty) extension size.
constexpr uint32_t kFmtMin = 16;
constexpr uint32_t kFmtMax = 18;

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct cChunk {
    size_t nBody = 0;  // offset of the chunk's data
    uint32_t nSize = 0;  // as the header says
    size_t nEnd = 0;     // end of its data inside the parent, padded to even
};

// Walks the chunks of [pos, end) for the first with this id (stands in for
// mmio's descend: other chunks are skipped, odd sizes padded). A header that
// does not fit ends the walk.
bool FindChunk(const uint8_t* p, size_t pos, size_t end, const char* id, cChunk& out)
{
    while (pos < end && end - pos >= 8) {
        const uint32_t size = Le32(p + pos + 4);
        const size_t body = pos + 8;
        const size_t avail = end - body;
        const size_t padded = static_cast<size_t>(size) + (size & 1);
        const size_t next = padded < avail ? body + padded : end;
        if (std::memcmp(p + pos, id, 4) == 0) {
            out.nBody = body;
            out.nSize = size;
            out.nEnd = next;
            return true;
        }
        pos = next;
    }
    return false;
}

void Fail(const char* format, const char* file)
{
    RunLogErr(format, file);
}

}  // namespace

bool ParseWave(const uint8_t* p, size_t nSize, const char* file, Wave& wave)
{
    wave = Wave{};
    // The RIFF chunk of form "WAVE"; its size may run past the end of the
    // file (streaming writers leave it so) and is cut to the file.
    size_t pos = 0;
    cChunk riff;
    bool found = false;
    while (FindChunk(p, pos, nSize, "RIFF", riff)) {
        if (riff.nEnd - riff.nBody >= 4 && std::memcmp(p + riff.nBody, "WAVE", 4) == 0) {
            found = true;
            break;
        }
        pos = riff.nEnd;
    }
    if (!found) {
        Fail(SJ("%s の読み込みに失敗しました…\n不正なファイルです。"), file);
        return false;
    }
    const size_t formStart = riff.nBody + 4;
    const size_t formEnd = riff.nEnd;
    cChunk fmt;
    if (!FindChunk(p, formStart, formEnd, "fmt ", fmt)) return false;
    // Under 16 bytes the sample size is unset; a short chunk is a short read.
    if (fmt.nSize < kFmtMin || fmt.nSize > kFmtMax || fmt.nEnd - fmt.nBody < fmt.nSize) {
        Fail(SJ("%s の読み込みに失敗しました…\n対応していない形式か、不正なwavファイルです。\n本ソフトではPCM形式のみ再生できます。"),
             file);
        return false;
    }
    const uint8_t* f = p + fmt.nBody;
    WAVEFORMATEX& w = wave.wfx;
    w.wFormatTag = Le16(f);
    w.nChannels = Le16(f + 2);
    w.nSamplesPerSec = Le32(f + 4);
    w.nAvgBytesPerSec = Le32(f + 8);
    w.nBlockAlign = Le16(f + 12);
    w.wBitsPerSample = Le16(f + 14);
    w.cbSize = fmt.nSize >= 18 ? Le16(f + 16) : 0;
    if (w.wFormatTag != 1) {
        Fail(SJ("%s の読み込みに失敗しました…\nPCM形式以外の形式です。\n本ソフトではPCM形式のみ再生できます。"), file);
        return false;
    }
    cChunk data;
    if (!FindChunk(p, fmt.nEnd, formEnd, "data", data)) return false;
    // A truncated file keeps the bytes it still holds, never more.
    const size_t held = std::min<size_t>(data.nSize, formEnd - data.nBody);
    if (held == 0) return false;
    wave.vData.assign(p + data.nBody, p + data.nBody + held);
    wave.dwSize = static_cast<DWORD>(held);
    return true;
}

bool LoadWave(const char* file, Wave& wave)
{
    wave = Wave{};
    const std::string path = plat::ResolveProjectPath(file ? file : "");
    // An empty name resolves to the project folder itself: not a file.
    std::string bytes;
    if (path.empty() || !ReadOutsideFile(path, file, kMaxWaveFileBytes, bytes)) return false;
    return ParseWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), file, wave);
}

void FreeWave(Wave& wave) { wave = Wave{}; }
