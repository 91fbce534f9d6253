// A text or small marker over the game scene: a message, the invisible timer
// of a game wait, a taken item's picture, the extra-life icon.
#pragma once
#include <cstdint>
#include <string>

#include "graphics/dd_types.h"

struct DDSURFACEDATA;
struct cPictureDef;

// m_nKind values.
constexpr int32_t kMsgTimer = 0;
constexpr int32_t kMsgText = 1;
constexpr int32_t kMsgChip = 2;
constexpr int32_t kMsgExtraLife = 3;

// Position modes: the screen's centre, above, below or on the owner (1 to 3,
// and 4 to 6 the same), a screen block, a stage block.
constexpr int32_t kMsgPosCentre = 0;
constexpr int32_t kMsgPosAbove = 1;
constexpr int32_t kMsgPosBelow = 2;
constexpr int32_t kMsgPosOnOwner = 3;
constexpr int32_t kMsgPosScreenBlock = 7;
constexpr int32_t kMsgPosStageBlock = 8;

// A message surface is at most this many dots each way: the text beyond is cut.
constexpr int32_t kMsgSurfaceMax = 2048;

// What a text is made from; callers name the members they set.
struct cMsgTextParams {
    int32_t kind = kMsgTimer;
    const char* text = nullptr;
    int32_t chipKind = 0;
    int32_t chipIndex = 0;
    int32_t chipFrame = 0;
    int32_t posMode = kMsgPosCentre;
    int32_t blockX = 0;
    int32_t blockY = 0;
    int32_t ofsX = 0;
    int32_t ofsY = 0;
    int32_t keepOnScreen = 0;
    int32_t fixed = 0;
    int32_t timeMode = 0;  // 2: timed
    int32_t duration = 0;  // frames
    int32_t halting = 0;
    int32_t ownerId = 0;
    int32_t continuation = 0;  // continues a shown message: no opening
    int32_t expand = 0;
    int32_t refresh = 0;
    int32_t refreshInterval = 0;
    int32_t window = 0;
    int32_t hasId = 0;
    int32_t id = 0;
};

class cMsgText {
public:
    explicit cMsgText(const cMsgTextParams& params);
    // A text owns its Off_Msg surface: never copied, and the surface goes with it.
    ~cMsgText();
    cMsgText(const cMsgText&) = delete;
    cMsgText& operator=(const cMsgText&) = delete;

    // keepSurface = 1 renders into the surface the text already has.
    void Init(const cMsgTextParams& params, int32_t keepSurface);
    // Replaces the escapes with the common and the running stage's variables.
    static void Expand(std::string& text);
    // The message font's extent of a text, plus a dot of margin each side.
    static SIZE Measure(const std::string& text);
    // A surface of the text's size appended to Off_Msg, or inserted at pos.
    void CreateSurface();
    void CreateSurfaceAt(int32_t pos);
    // Takes the text's surface out of Off_Msg.
    void ReleaseSurface();
    // Renders the text into its surface.
    void Draw();
    // One displayed frame; 1 when the text has ended and must go.
    int32_t Step(DDSURFACEDATA* dst, int32_t frozen);
    // Screen position by the position mode, stored on the first call where the
    // mode keeps it; false when the owner is gone.
    bool Position(int32_t& x, int32_t& y);

    DDSURFACEDATA* m_pSD = nullptr;    // in Off_Msg (texts only)
    cPictureDef* m_pSDInfo = nullptr;  // its entry in Off_MsgInfo
    int32_t m_nKind = 0;
    std::string m_strText;    // as shown
    std::string m_strSource;  // as given, with its escapes
    int32_t m_nChipKind = 0;
    int32_t m_nChipIndex = 0;
    int32_t m_nChipFrame = 0;
    int32_t m_bExpand = 0;
    int32_t m_bRefresh = 0;
    int32_t m_nRefreshInterval = 0;
    int32_t m_bWindow = 0;
    int32_t m_nPosMode = 0;
    int32_t m_nBlockX = 0;
    int32_t m_nBlockY = 0;
    int32_t m_nOfsX = 0;
    int32_t m_nOfsY = 0;
    int32_t m_nW = 0;  // the measured size; the surface may be smaller
    int32_t m_nH = 0;
    int32_t m_bKeepOnScreen = 0;
    int32_t m_nTimeMode = 0;  // 2: timed
    int32_t m_bFixed = 0;
    int32_t m_bPosStored = 0;
    int32_t m_nStoredX = 0;
    int32_t m_nStoredY = 0;
    int32_t m_bHasId = 0;
    int32_t m_nMsgId = 0;
    int32_t m_nOwnerId = 0;
    int32_t m_nTimeLeft = 0;
    int32_t m_bHalting = 0;
    int32_t m_bOpening = 0;
    double m_dOpeningCt = 0;

private:
    // The text's place in Off_Msg; -1 without a surface.
    int32_t SurfacePos() const;
    void Refresh();
    void DrawText(DDSURFACEDATA* dst, int32_t x, int32_t y);
};
