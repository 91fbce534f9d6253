/*
 * Turns a text of key=value settings into cIniValues and then into a screen mode. SetIniDefaults
 * belongs first, since ReadSystemIni overwrites only the keys it finds and leaves those already
 * assigned in place when it returns 0. A setting finds its field by its row in the table.
 * SelectScreenMode then settles depth and vertical sync, writing the values and the globals
 * bWindowed and nScreenBpp, even for a mode it refuses.
 */
#include "shell/ini.h"

#include <cstdio>
#include <limits>
#include <string>

#include "base/box.h"
#include "base/outside_file.h"
#include "base/sysreport.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "project/sysdata.h"
#include "shell/shell_state.h"


namespace {

constexpr int kMaxEntries = 10000;
constexpr size_t kBufSize = 2048;
constexpr size_t kFreeStageSize = 260;

// The table's row order must match these positions: whatever key stands in row 3 is stored in
// VSync. Position 8 gives null because FreeStage is text, which Assign stores itself.
int32_t* NumberAt(cIniValues& v, int32_t pos)
{
    switch (pos) {
    case 0: return &v.Direct3D;
    case 1: return &v.WindowMode;
    case 2: return &v.Bpp;
    case 3: return &v.VSync;
    case 4: return &v.D3D_FontCache;
    case 5: return &v.DD_FontCache;
    case 6: return &v.DD_VideoStretch;
    case 7: return &v.ShowFps;
    case 9: return &v.English;
    default: return nullptr;
    }
}

// An optional sign, then the leading digits; saturates instead of overflowing.
int32_t DecimalValue(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == '\r' || s[i] == '\v' || s[i] == '\f')) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    int64_t n = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        n = n * 10 + (s[i] - '0');
        // Capped at 2147483648, one above the int32_t maximum, so that -2147483648 survives the
        // negation; without a minus sign the check below brings it down to 2147483647.
        if (n > int64_t{std::numeric_limits<int32_t>::max()} + 1) n = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    }
    if (neg) n = -n;
    if (n > std::numeric_limits<int32_t>::max()) n = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(n);
}

void Assign(cIniValues& values, const cVecChk<cIniSetting>& table, const std::string& key, const std::string& value)
{
    for (int32_t pos = 0; pos < table.Count(); ++pos) {
        if (table.At(pos).m_strKey != key) continue;
        if (int32_t* n = NumberAt(values, pos)) {
            *n = DecimalValue(value);
        } else if (pos == 8) {
            // A text shorter than 2 or longer than 259 bytes leaves the earlier FreeStage in
            // place.
            if (value.size() >= 2 && value.size() < kFreeStageSize) values.FreeStage = value;
        }
        return;
    }
}

// Owns the FILE, so every return of ReadSystemIni after the open closes it; a copy would close it
// twice.
class cIniFile {
public:
    explicit cIniFile(FILE* f) : m_pFile(f) {}
    ~cIniFile() { std::fclose(m_pFile); }
    cIniFile(const cIniFile&) = delete;
    cIniFile& operator=(const cIniFile&) = delete;
    // -1 at the end of the file.
    int Next() { return std::fgetc(m_pFile); }

private:
    FILE* m_pFile;
};

}  // namespace

void SetIniDefaults(cIniValues& values, const cVecChk<cIniSetting>& table)
{
    // Rows 0 to 7 all have a number field, so NumberAt gives no null here. The table must also
    // have row 8.
    for (int32_t pos = 0; pos < 8; ++pos) *NumberAt(values, pos) = table.At(pos).m_nDefault;
    const std::string& text = table.At(8).m_strDefault;
    // The setting holds 259 bytes; a longer default would not fit and counts as none.
    values.FreeStage = text.size() < kFreeStageSize ? text : std::string();
    values.English = 0;
}

int ReadSystemIni(const char* path, cIniValues& values, const cVecChk<cIniSetting>& table)
{
    std::string real = plat::ResolveProjectPath(path ? path : "");
    if (real.empty()) return 0;
    // A text file of settings: some hundred bytes.
    FILE* fp = OpenOutsideFile(real, path, kMegabyte);
    if (!fp) return 0;
    cIniFile file(fp);

    for (int entry = 0; entry < kMaxEntries; ++entry) {
        std::string key;
        bool hasValue = false;
        for (;;) {
            int c = file.Next();
            if (c < 0) return 0;  // a file ends with "Exit" or a NUL byte
            if (c == '=') {
                hasValue = true;
                break;
            }
            if (c == '\r' || c == ' ' || c == '\t') continue;
            if (c == '\0') return 1;
            if (c == '\n') {
                if (key == "Exit") return 1;
                break;
            }
            key.push_back(static_cast<char>(c));
            if (key.size() >= kBufSize) return 0;
        }
        if (!hasValue) continue;

        std::string value;
        int end;
        for (;;) {
            end = file.Next();
            if (end < 0) return 0;
            // What follows a space or slash is read as the next key: "VSync=1 /on" gives the value
            // "1", then the key "/on", dropped at the line end for want of a '='.
            if (end == ' ' || end == '\t' || end == '/' || end == '\n' || end == '\0') break;
            value.push_back(static_cast<char>(end));
            if (value.size() >= kBufSize) return 0;
        }
        // A CR LF line end is not part of the value (a path would never be found).
        if (end == '\n' && !value.empty() && value.back() == '\r') value.pop_back();
        Assign(values, table, key, value);
    }
    return 1;
}

int32_t DesktopDepth() { return 32; }

bool SelectScreenMode(cIniValues& values, const cSysData& sys, bool* resizable)
{
    if (resizable) *resizable = false;
    const bool d3d = values.Direct3D != 0;
    if (d3d) {
        bWindowed = values.WindowMode != 0;
        if (values.VSync >= 2) values.VSync = 1;
    } else if (values.WindowMode != 0) {
        bWindowed = 1;
        values.VSync = 0;
    } else {
        bWindowed = 0;
        // For full-screen DirectDraw, 2 or more leaves the choice to the system: off from version
        // 6.0 on, on before it. Smaller values stay.
        if (values.VSync >= 2) values.VSync = IsOsAtLeast(6, 0) ? 0 : 1;
    }

    const bool explicitKey = sys.m_bTransmit != 0;
    if (values.Bpp != 0) {
        nScreenBpp = values.Bpp;
    } else if (bWindowed) {
        nScreenBpp = DesktopDepth();
    } else if (d3d) {
        nScreenBpp = sys.m_nColorModeD3D == 1 ? 16 : 32;
    } else {
        // Colour mode 1 gives 16 bits; 2 gives 8, or 32 when m_bTransmit is set; other values give
        // 32.
        nScreenBpp = sys.m_nColorModeDD == 1 ? 16 : (sys.m_nColorModeDD == 2 && !explicitKey) ? 8 : 32;
    }
    values.Bpp = nScreenBpp;

    // Counts for full screen only. A window must match DesktopDepth, so a Bpp of 16 is refused
    // there, while 0 has already become 32.
    const bool allowed = nScreenBpp == 16 || nScreenBpp == 32 || (nScreenBpp == 8 && !d3d && !explicitKey && !bWindowed);
    if (!bWindowed) {
        if (!allowed) {
            ErrBoxF("%s", SJ("画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！"));
            return false;
        }
    } else if (nScreenBpp != DesktopDepth()) {
        if (nScreenBpp == 16 || nScreenBpp == 32)
            ErrBoxF("%s", SJ("画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！"));
        else
            ErrBoxF("%s", SJ("画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！"));
        return false;
    }
    // With Direct3D off, a WindowMode of 2 still means a window, but resizable stays false.
    if (d3d && values.WindowMode == 2 && resizable) *resizable = true;
    return true;
}
