// The commands that show or play something, and the four that halt the game
// logic while the pause thread presents frames of the frozen scene.
#include "flow/present_cmds.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/box.h"
#include "base/log.h"
#include "base/random.h"
#include "base/sysreport.h"
#include "base/truncate.h"
#include "flow/cmd_handlers.h"
#include "flow/flow_run.h"
#include "globals.h"
#include "graphics/dd.h"
#include "objects/camera.h"
#include "objects/player.h"
#include "platform/text.h"
#include "play/scene_game.h"
#include "project/database.h"
#include "shell/ini_values.h"
#include "stage/stage_load.h"
#include "stage/flow_cmd.h"

namespace {

constexpr int32_t kSeMessageStart = 11;
// Commands give times in tenths of a second and the waits count frames at 60 a second: 15 tenths
// are 90 frames.
constexpr int32_t kFramesPerTenth = 6;
constexpr int32_t kFullScale = 100;

// A parameter missing from a short list reads as 0, so handlers can ask for any index without
// checking the size.
int32_t P(const cFlowCmd& cmd, size_t i) { return i < cmd.m_vecParam.size() ? cmd.m_vecParam[i] : 0; }

// Tenths of a second as frames; a damaged time cannot wrap.
int32_t TenthsToFrames(int64_t tenths) { return SaturateToInt32(tenths * kFramesPerTenth); }

// The scene a command acts on; null while none runs or it is closing.
cSceneGame* LiveScene()
{
    cSceneGame* scene = GameScene();
    return scene && !scene->m_bQuit ? scene : nullptr;
}

template <class T>
typename std::list<T>::iterator FindEntry(std::list<T>& list, const T* entry)
{
    // Compares addresses, not contents, so two entries showing the same thing are told apart.
    // Gives end() when the entry is no longer in the list.
    return std::find_if(list.begin(), list.end(), [entry](const T& e) { return &e == entry; });
}

// The place of a surface in its list; -1 when it is not there.
int32_t SurfaceIndex(const cListChk<DDSURFACEDATA>& list, const DDSURFACEDATA* sd)
{
    int32_t n = 0;
    for (const DDSURFACEDATA& s : list) {
        if (&s == sd) return n;
        ++n;
    }
    return -1;
}

// A picture and the surface and definition at its place go together.
void RemovePictureAt(cSceneGame& scene, int32_t n)
{
    // A negative place means nothing was found. The surface and picture lists are checked
    // separately, so a place that exists in one of them is still removed there.
    if (n < 0) return;
    if (n < PictureSDs.Count()) DDRemoveSurfaceList(PictureSDs, PictureSDInfo, &*PictureSDs.IterAt(n));
    if (n < static_cast<int32_t>(scene.m_lstPicture.size())) scene.m_lstPicture.erase(std::next(scene.m_lstPicture.begin(), n));
}

void RemoveAllPictures(cSceneGame& scene)
{
    // The surfaces are released while the list still holds them; after clear() there would be
    // nothing left to release.
    DDReleaseSurfaceList(PictureSDs);
    PictureSDs.clear();
    PictureSDInfo.clear();
    scene.m_lstPicture.clear();
}

}  // namespace

cDecoPos EffectPosition(int32_t w, int32_t h, const cCharaBase& chara, int32_t mode, int32_t blockX, int32_t blockY,
                        int32_t ofsX, int32_t ofsY)
{
    const cScrollAxis& ax = CameraX();
    const cScrollAxis& ay = CameraY();
    // The camera is cut to whole dots first, and the sums below run in 64 bits so that extreme
    // offsets cannot overflow before the final clamp.
    const int64_t camX = TruncToInt32(ax.m_dCamPos), camY = TruncToInt32(ay.m_dCamPos);
    const int64_t halfW = w >> 1, halfH = h >> 1;
    const cObj* centreOf = mode == kEffectPosChara ? &chara : nullptr;
    // Without a hero the pointer stays null and the mode falls through to the last branch.
    if (mode == kEffectPosHero && !Heroes.empty()) centreOf = &Heroes.front();
    int64_t x = 0, y = 0;
    if (centreOf) {
        // Centres the decoration on the sprite. With a screen left of 100, a sprite width of 32, a
        // camera at 640 and an effect width of 64, x is 100 + 16 + 640 - 32 = 724.
        x = int64_t{centreOf->m_rcScreen.left} + (centreOf->m_nSprW >> 1) + camX - halfW + ofsX;
        y = int64_t{centreOf->m_rcScreen.top} + (centreOf->m_nSprH >> 1) + camY - halfH + ofsY;
    } else if (mode == kEffectPosScreenBlock) {
        // The top left corner sits on the block, with no centring. Block 3 with the camera at 640
        // gives 640 + 96 = 736.
        x = camX + int64_t{blockX} * 32 + ofsX;
        y = int64_t{blockY} * 32 + camY + ofsY;
    } else if (mode == kEffectPosStageBlock) {
        // Stage blocks count from the block map's margin.
        x = (int64_t{blockX} + ax.m_nCamMargin) * 32 + ofsX;
        // There is no camera term, so the place is fixed on the map. With a margin of 10, block 2
        // starts at (2 + 10) * 32 = 384.
        y = (int64_t{blockY} + ay.m_nCamMargin) * 32 + ofsY;
    } else {
        // 320 and 240 are the middle of a 640 x 480 view. A width of 100 starts 270 dots right of
        // the camera.
        x = ofsX + camX + 320 - halfW;
        y = ofsY + camY + 240 - halfH;
    }
    return {SaturateToInt32(x), SaturateToInt32(y)};
}

int32_t CmdGameWait(cCharaBase&, const cFlowCmd& cmd)
{
    cSceneGame* scene = GameScene();
    if (!scene) return 0;
    const int32_t frames = TenthsToFrames(P(cmd, 0));
    // An invisible timer stands for the wait among the scene's texts.
    cMsgText& timer = scene->m_lstMsgText.emplace_back(
        cMsgTextParams{.kind = kMsgTimer, .timeMode = 2, .duration = frames, .halting = 1});
    // HaltGame takes no arguments, so the kind and length of the halt have to be in m_wait before
    // the call.
    scene->m_wait.Set(kWaitGame, 0, frames, 0);
    scene->HaltGame();
    // The timer is looked up again after the halt instead of being assumed present, since the list
    // may have changed meanwhile.
    auto it = FindEntry(scene->m_lstMsgText, &timer);
    if (it != scene->m_lstMsgText.end()) scene->m_lstMsgText.erase(it);
    return 0;
}

int32_t CmdMessage(cCharaBase& chara, const cFlowCmd& cmd)
{
    const cSceneGame* scene = GameScene();
    const cFlowRun* flow = scene ? scene->m_pCurFlowRun : nullptr;
    // The continuation flag comes from the running flow. Without a scene or a current flow the
    // message counts as a first one.
    return CmdMessageBody(chara, cmd, flow ? flow->m_bMsgDone : 0);
}

// Updates or closes the text carrying the command's id, or adds a new one. A halting message then
// stops the game logic and is taken off the list when the halt ends.
int32_t CmdMessageBody(cCharaBase& chara, const cFlowCmd& cmd, int32_t bContinue)
{
    cSceneGame* scene = LiveScene();
    if (!scene) return 0;
    std::list<cMsgText>& list = scene->m_lstMsgText;
    const int32_t posMode = P(cmd, 0), timeMode = P(cmd, 6), halting = P(cmd, 8), expand = P(cmd, 9);
    const int32_t byId = P(cmd, 12), id = P(cmd, 13), close = P(cmd, 15);
    // A set parameter 17 overrides the given time with a single frame.
    const int32_t duration = P(cmd, 17) ? 1 : TenthsToFrames(P(cmd, 7));
    int32_t ownerId = 0;
    // Position modes 4 to 6 tie the text to the first hero and 1 to 3 to the acting character.
    // Other modes, or a missing hero, leave the owner at 0.
    if (posMode >= 4 && posMode <= 6) ownerId = Heroes.empty() ? 0 : Heroes.front().m_nId;
    else if (posMode >= 1 && posMode <= 3) ownerId = chara.m_nId;
    const cMsgTextParams params{.kind = kMsgText,
                                .text = cmd.m_strText.c_str(),
                                .posMode = posMode,
                                .blockX = P(cmd, 1),
                                .blockY = P(cmd, 2),
                                .ofsX = P(cmd, 3),
                                .ofsY = P(cmd, 4),
                                .keepOnScreen = P(cmd, 5),
                                .fixed = P(cmd, 10),
                                .timeMode = timeMode,
                                .duration = duration,
                                .halting = halting,
                                .ownerId = ownerId,
                                .continuation = bContinue,
                                .expand = expand,
                                .refresh = P(cmd, 11),
                                .refreshInterval = P(cmd, 16),
                                .window = P(cmd, 14),
                                .hasId = byId,
                                .id = id};

    cMsgText* shown = nullptr;
    if (byId) {
        auto it = std::find_if(list.begin(), list.end(), [id](const cMsgText& m) {
            return m.m_nKind == kMsgText && m.m_bHasId && m.m_nMsgId == id;
        });
        // Closing an id that is not shown must not go on, or it would open the text instead.
        if (it == list.end() && close) return 0;
        if (it != list.end()) {
            if (close) {
                list.erase(it);  // the text gives its surface back
                return 0;
            }
            std::string text = cmd.m_strText;
            // The size is compared after expansion, as the inserted values decide how wide the
            // text becomes. The work is done on a copy, so the command keeps its unexpanded text.
            if (expand) cMsgText::Expand(text);
            const SIZE size = cMsgText::Measure(text);
            if (size.cx == it->m_nW && size.cy == it->m_nH) {
                // At equal size the entry is set up again in place, and its position in the list
                // stays as it was.
                it->Init(params, 1);
                shown = &*it;
            } else {
                // The new text takes the old one's place in the list and in Off_Msg.
                const int32_t surfacePos = SurfaceIndex(Off_Msg, it->m_pSD);
                // Erase returns the following entry, and emplacing before that one restores the
                // old position. The surface's place had to be read earlier, while the old entry
                // still existed.
                auto next = list.erase(it);
                shown = &*list.emplace(next, params);
                if (surfacePos >= 0 && shown->m_pSD) {
                    // The new surface was added at the end. With A B C and B replaced, the list is
                    // A C D; place 1 is now C, and moving D before it gives A D C. If the old one
                    // was last, the move changes nothing.
                    auto at = Off_Msg.IterAt(std::min(surfacePos, Off_Msg.Count() - 1));
                    auto atInfo = Off_MsgInfo.IterAt(std::min(surfacePos, Off_MsgInfo.Count() - 1));
                    Off_Msg.splice(at, Off_Msg, std::prev(Off_Msg.end()));
                    Off_MsgInfo.splice(atInfo, Off_MsgInfo, std::prev(Off_MsgInfo.end()));
                }
            }
        }
    }
    if (!shown) shown = &list.emplace_back(params);
    if (!halting) return 0;

    if (timeMode == 2) {
        scene->m_wait.Set(kWaitMessage, 0, duration, bContinue);
    } else {
        // Any other time mode has no timer either: it waits for a button.
        scene->m_wait.Set(kWaitMessage, 1, 0, bContinue);
        // The start sound belongs to messages that wait for a button, and a continuation stays
        // silent.
        if (!bContinue) RequestSe(kSeMessageStart);
    }
    scene->HaltGame();
    // A halting message leaves the screen here; one that does not halt returned earlier and stays
    // listed.
    auto it = FindEntry(list, static_cast<const cMsgText*>(shown));
    if (it != list.end()) list.erase(it);
    return 0;
}

int32_t CmdEffect(cCharaBase& chara, const cFlowCmd& cmd)
{
    cSceneGame* scene = LiveScene();
    if (!scene) return 0;
    const int32_t effect = P(cmd, 0);
    if (effect == 0) {
        // Effect 0 removes every running effect, whichever character started it.
        scene->m_lstEffect.clear();
        return 0;
    }
    // The instance reports a bad index and plays record 0: its size is used too.
    const int32_t index = static_cast<int16_t>(effect & 0xFFFF);
    const cEffectRec& rec = Database.m_vecEffect.At(Database.m_vecEffect.InRange(index) ? index : 0);
    const int32_t scale = P(cmd, 6), halting = P(cmd, 7);
    const int32_t w = PercentOf(scale, rec.m_nCellW), h = PercentOf(scale, rec.m_nCellH);
    const cDecoPos pos = EffectPosition(w, h, chara, P(cmd, 1), P(cmd, 2), P(cmd, 3), P(cmd, 4), P(cmd, 5));
    scene->m_lstEffect.emplace_back(effect, pos.nX, pos.nY, w, h, halting);
    if (!halting) return 0;
    // The halt lasts as long as one pass through the frames: five frames of 2 tenths make 10
    // tenths, or 60 frames. The sum is 64 bits wide and is clamped in the conversion.
    int64_t tenths = 0;
    for (const cEffectFrameRec& f : rec.m_vecFrame) tenths += f.m_nTime;
    scene->m_wait.Set(kWaitEffect, 0, TenthsToFrames(tenths), 0);
    scene->HaltGame();
    return 0;
}

int32_t CmdCharaEffect(cCharaBase& chara, const cFlowCmd& cmd)
{
    chara.m_CharaEffect.Start(static_cast<int16_t>(P(cmd, 0)), P(cmd, 1), P(cmd, 2));
    return 0;
}

int32_t CmdScreenEffect(cCharaBase&, const cFlowCmd& cmd)
{
    cSceneGame* scene = GameScene();
    if (!scene) return 0;
    // Start goes first because the test below reads the effect number it leaves in m_scrEffect.
    scene->m_scrEffect.Start(static_cast<int16_t>(P(cmd, 0)), P(cmd, 1), P(cmd, 2));
    // Effect 0 ends the running one: the frames no longer go through the copy.
    if (scene->m_scrEffect.m_nEffect == 0 && lpDTCon && lpDTCon->bVirBackBuffer) DDSetVirBackBuffer(0);
    return 0;
}

// Finds the place for the picture, loads its surface there, then adds the picture at the same
// place. A halting picture is removed again after the halt.
int32_t CmdShowPicture(cCharaBase& chara, const cFlowCmd& cmd)
{
    cSceneGame* scene = LiveScene();
    if (!scene) return 0;
    const int32_t picture = P(cmd, 0), scale = P(cmd, 7), timeMode = P(cmd, 8), halting = P(cmd, 10);
    const int32_t byId = P(cmd, 12), id = P(cmd, 13);
    // Picture 0 without an id clears everything; with an id it removes just that picture, further
    // down.
    if (picture == 0 && !byId) {
        RemoveAllPictures(*scene);
        return 0;
    }
    // The picture list, PictureSDs and PictureSDInfo are parallel: one place
    // in each for every picture.
    int32_t place = -1;
    if (byId) {
        int32_t n = 0;
        for (const cPictureObj& p : scene->m_lstPicture) {
            if (p.m_bHasId && p.m_nId == id) {
                place = n;
                break;
            }
            ++n;
        }
        // The place is kept after the removal, so the replacement goes where the old picture was
        // and the order of the pictures does not change. With -1 nothing is removed.
        RemovePictureAt(*scene, place);
        if (picture == 0) return 0;
    }
    if (place < 0 || place > PictureSDs.Count()) place = PictureSDs.Count();

    const std::string& file = Database.m_vecPicture.At(picture).m_strFile;
    cPictureDef def;
    const size_t len = std::min(file.size(), sizeof def.szFile - 1);
    std::memcpy(def.szFile, file.data(), len);
    int32_t ddMem = 0;
    if (!lpDTCon) {
        uint32_t freeMB = 0, totalMB = 0;
        GetVramMB(&freeMB, &totalMB);
        // Stretching from video memory needs the driver's support; scarce video memory is kept for the stage.
        const bool stretched = scale != kFullScale && !IniValues.DD_VideoStretch;
        // Less than a fifth free counts as scarce: of 100 MB, 19 free gives 95 < 100 and so 1,
        // while 20 free gives 0. The cast keeps the product from overflowing.
        ddMem = stretched || static_cast<uint64_t>(freeMB) * 5 < totalMB ? 1 : 0;
    }
    def.nDDMemType = ddMem;
    def.bTransmit = 1;
    // The entries go in before loading because the surface is created directly inside its list
    // element. The failure branch therefore has to take both out again.
    auto sdIt = PictureSDs.insert(std::next(PictureSDs.begin(), place), DDSURFACEDATA{});
    auto defIt = PictureSDInfo.insert(std::next(PictureSDInfo.begin(), std::min(place, PictureSDInfo.Count())), def);
    if (DDCreateSurfaceFromFile(&*sdIt, def.szFile, 1, DDInitParams.nBpp, ddMem, 0, nullptr, 0, 0, 0, 0) != 0) {
        RunLogErrBox(SJ("%s 読み込み失敗！"), def.szFile);
        // Without its picture the surface would shift every later picture onto the wrong one.
        DDReleaseSurface(&*sdIt);
        PictureSDs.erase(sdIt);
        PictureSDInfo.erase(defIt);
        return 0;
    }
    // The size is known only after loading, so the position is worked out here. A width of 200 at
    // scale 50 becomes 100.
    const int32_t w = PercentOf(sdIt->nWidth, scale), h = PercentOf(sdIt->nHeight, scale);
    const cDecoPos pos = EffectPosition(w, h, chara, P(cmd, 1), P(cmd, 2), P(cmd, 3), P(cmd, 4), P(cmd, 5));
    const int32_t time = P(cmd, 14) ? 1 : TenthsToFrames(P(cmd, 9));
    auto picIt = scene->m_lstPicture.emplace(std::next(scene->m_lstPicture.begin(),
                                                       std::min<size_t>(place, scene->m_lstPicture.size())));
    picIt->Init(picture, pos.nX, pos.nY, w, h, P(cmd, 11), P(cmd, 6), scale, timeMode, time, halting, byId, id);
    if (!halting) return 0;

    if (timeMode == 2) scene->m_wait.Set(kWaitPicture, 0, time, 0);
    else scene->m_wait.Set(kWaitPicture, 1, 0, 0);  // as a button wait: no other mode has a timer
    // Remembered by address, not by place: a place counted before the halt could belong to another
    // picture afterwards.
    const cPictureObj* shown = &*picIt;
    scene->HaltGame();
    int32_t n = 0;
    for (const cPictureObj& p : scene->m_lstPicture) {
        if (&p == shown) {
            RemovePictureAt(*scene, n);
            // The loop has to stop here, since the entry it stands on has just been erased.
            break;
        }
        ++n;
    }
    return 0;
}

int32_t CmdScreenColor(cCharaBase&, const cFlowCmd& cmd)
{
    if (cSceneGame* scene = GameScene())
        scene->m_scrColor.Set(P(cmd, 0), P(cmd, 1), P(cmd, 2), P(cmd, 3), P(cmd, 4), P(cmd, 5), P(cmd, 6), P(cmd, 7));
    return 0;
}

int32_t CmdBackground(cCharaBase&, const cFlowCmd& cmd)
{
    // 1-based: 0 wraps to the largest index and does nothing.
    const uint32_t layer = static_cast<uint32_t>(P(cmd, 0)) - 1u;
    // One unsigned comparison covers both ends: numbers past the last layer fail it, and so do
    // negative ones, as -1 wraps to 4294967294.
    if (layer >= Stage.m_vecBackground.size()) return 0;
    cBackground& bg = Stage.m_vecBackground[layer];
    // 0 shows the layer, 1 hides it and 2 toggles it; other values leave it as it is.
    switch (P(cmd, 1)) {
    case 0: bg.m_bShow = 1; break;
    case 1: bg.m_bShow = 0; break;
    case 2: bg.m_bShow = !bg.m_bShow; break;
    default: break;
    }
    return 0;
}

int32_t CmdPlaySound(cCharaBase& chara, const cFlowCmd& cmd)
{
    // The flag ties the sound to the character being on screen. Without it the sound is requested
    // wherever the character is.
    if (cmd.m_bSoundOnScreen && !chara.m_bOnScreen) return 0;
    RequestSeOpt(static_cast<int16_t>(P(cmd, 0)));
    return 0;
}

int32_t CmdPlayBgm(cCharaBase&, const cFlowCmd& cmd)
{
    // Needs no scene, unlike most commands here: the request goes out even while none runs.
    RequestBgm(P(cmd, 0), P(cmd, 1));
    return 0;
}
