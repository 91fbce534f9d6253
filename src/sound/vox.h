// The Ogg side of the music manager: one player object per music channel,
// made by the library's CreateVox and driven through six operations. Our
// library is the Ogg player of the platform layer (CreateVox below); tests
// put players of their own behind the same operations.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A player object of the library.
class cVoxPlayer {
public:
    virtual ~cVoxPlayer() = default;
    // Opens the file (a path of the project); true when loaded.
    virtual bool Load(const char* szPath) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // Called before every load.
    virtual void Close() = 0;
    // 0 plays once, kVoxLoopEndless until stopped, n plays 1 + n times.
    virtual void SetLoop(int32_t nCount) = 0;
    // The player is gone afterwards.
    virtual void Destroy() = 0;
};

constexpr int32_t kVoxLoopEndless = 0x7fffffff;

using CreateVoxFn = cVoxPlayer* (*)();

// The library's export: a new Ogg player (never null).
cVoxPlayer* CreateVox();

// What cVox::Init finds as the library's export; CreateVox unless a test put
// another (null: the library counts as missing). Returns the previous one.
CreateVoxFn SetVoxLibrary(CreateVoxFn fn);

class cVox {
public:
    ~cVox() { Release(); }

    // Finds the library's export; 0 when it is missing.
    int32_t Init();
    // n players from the export; 0 when one cannot be made.
    int32_t Create(int32_t n);
    // Stops what plays, then loads and plays path at the channel; 0 when the
    // path is empty, the channel has no player or the file does not load.
    int32_t Play(int32_t channel, const std::string& path, bool loop);
    void Stop();
    // Destroys every player and forgets the library.
    void Release();

    // The boxes of a failed Init ("oggの初期化に失敗！") or Create (out of
    // memory), shown here so the manager can show them outside its lock.
    void ReportFault();

    int32_t Current() const { return m_nCurrent; }
    int32_t Count() const { return static_cast<int32_t>(m_vPlayer.size()); }

private:
    enum : int32_t { FAULT_NONE, FAULT_INIT, FAULT_MEMORY };
    std::vector<cVoxPlayer*> m_vPlayer;
    int32_t m_nCount = 0;
    int32_t m_nCurrent = -1;
    CreateVoxFn m_lpCreateVox = nullptr;
    int32_t m_nFault = FAULT_NONE;
};
