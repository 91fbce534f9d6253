// The library's player: the platform layer's Ogg player on a file of the project.
#include "base/log.h"
#include "platform/fs.h"
#include "platform/ogg_player.h"
#include "sound/vox.h"

namespace {

class cVoxOgg final : public cVoxPlayer {
public:
    bool Load(const char* szPath) override
    {
        const std::string name = szPath ? szPath : "";
        const std::string real = plat::ResolveProjectPath(name);
        std::string why = "cannot be opened";
        if (!real.empty() && m_Player.Open(real, &why)) return true;
        // One line per refused file; the manager then takes its failure path.
        RunLogErr("Ogg %s: %s", name.c_str(), why.c_str());
        return false;
    }
    void Play() override
    {
        m_Player.SetLoop(m_nLoop);
        m_Player.Play();
    }
    void Stop() override { m_Player.Stop(); }
    void Close() override { m_Player.Close(); }
    void SetLoop(int32_t nCount) override { m_nLoop = nCount; }
    void Destroy() override { delete this; }

private:
    ~cVoxOgg() override = default;

    plat::cOggPlayer m_Player;
    int32_t m_nLoop = 0;
};

static_assert(kVoxLoopEndless == plat::kOggLoopEndless);

}  // namespace

cVoxPlayer* CreateVox() { return new cVoxOgg; }
