/*
 * Stores a text list as a count followed by length-prefixed, zero-terminated strings, and reads
 * the same form back, giving up at the first length that cannot be right.
 */
#include "project/sysdata_lists.h"

#include "base/record.h"

namespace {

constexpr size_t kMinText = 4;  // the length word alone

bool ReadText(cRecordFile& f, std::string& s)
{
    int32_t len;
    if (!f.ReadValue(len)) return false;
    // The writer puts no bytes after a length of 1, so nothing may be read here, or the next
    // length would be taken from the wrong place.
    if (len == 1) {
        s.clear();
        return true;
    }
    if (len <= 0 || static_cast<size_t>(len) > f.Remaining()) {
        f.MarkEnded();  // a length the writer never produces
        return false;
    }
    std::string buf(static_cast<size_t>(len), '\0');
    f.Read(buf.data(), buf.size());
    size_t nul = buf.find('\0');
    if (nul != std::string::npos) buf.resize(nul);
    s = std::move(buf);
    return true;
}

}  // namespace

bool ReadTextList(cRecordFile& f, cVecChk<std::string>& list)
{
    uint32_t count;
    if (!ReadElementCount(f, count, kMinText)) return false;
    // Sized before reading, so after a failure the list still has count entries, the unread ones
    // empty.
    list.assign(count, std::string());
    for (auto& s : list)
        if (!ReadText(f, s)) return false;
    return true;
}

void WriteTextList(cRecordFile& f, const cVecChk<std::string>& list)
{
    f.WriteValue(static_cast<uint32_t>(list.size()));
    for (const std::string& text : list) {
        // Cut at the first zero byte, as ReadText does, so the length written matches what is read
        // back.
        std::string s = text.substr(0, text.find('\0'));
        f.WriteValue(static_cast<int32_t>(s.size() + 1));
        if (!s.empty()) f.Write(s.c_str(), s.size() + 1);
    }
}
