// A text or small marker over the game scene: a message, the invisible timer
// of a game wait, a taken item's picture, the extra-life icon.
#pragma once
#include <cstdint>
#include <string>

struct DDSURFACEDATA;
struct cPictureDef;

// m_nKind values.
constexpr int32_t kMsgTimer = 0;
constexpr int32_t kMsgText = 1;
constexpr int32_t kMsgChip = 2;
constexpr int32_t kMsgExtraLife = 3;

class cMsgText {
public:
    DDSURFACEDATA* m_pSD = nullptr;    // in Off_Msg (texts only); released when the text ends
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
    int32_t m_nW = 0;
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
};
