// The small records a character is made of: its boxes, the links other
// objects hold on it, its gauge animations and the animations flows start.
#pragma once
#include <cstdint>

#include "base/anime.h"

// A box in map dots, with its offset and size at the current scale and at 1.
struct cHitBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    int32_t nOfsX = 0;
    int32_t nOfsY = 0;
    int32_t nW = 0;
    int32_t nH = 0;
    int32_t nBaseOfsX = 0;
    int32_t nBaseOfsY = 0;
    int32_t nBaseW = 0;
    int32_t nBaseH = 0;

    // Sets the offsets and size at scale 1 and as they stand.
    void SetBase(int32_t ofsX, int32_t ofsY, int32_t w, int32_t h)
    {
        nOfsX = nBaseOfsX = ofsX;
        nOfsY = nBaseOfsY = ofsY;
        nW = nBaseW = w;
        nH = nBaseH = h;
    }
    // The scale-1 offsets and size times s.
    void ScaleBase(int32_t s)
    {
        nOfsX = nBaseOfsX * s;
        nOfsY = nBaseOfsY * s;
        nW = nBaseW * s;
        nH = nBaseH * s;
    }
};

// Another object that holds a link on this one, and which link it is.
template <class T>
struct cBackRefTo {
    T* pObj = nullptr;
    int32_t nKind = 0;
    friend bool operator==(const cBackRefTo&, const cBackRefTo&) = default;
};

// An object remembered by a shot or a hero across steps. The id tells a
// new object built where a removed one lived from the one remembered.
template <class T>
struct cSeenRef {
    const T* pObj = nullptr;
    int32_t nId = 0;
    bool Is(const T& obj) const { return pObj == &obj && nId == obj.m_nId; }
};

// Kinds of a back-reference: a target slot (0..3) or the parent; a shot's
// target or its owner.
constexpr int32_t kRefParent = 4;
constexpr int32_t kShotRefTarget = 0;
constexpr int32_t kShotRefOwner = 4;
constexpr int32_t kTargetSlots = 4;

// The shrinking part of a gauge after a change: 120 frames, 50 pixels wide.
struct cGaugeAnim {
    int32_t m_nFramesLeft = 0;
    int32_t m_nWidth = 0;
    double m_dLostWidth = 0;
    double m_dShrink = 0;
};

constexpr int32_t kGaugeFrames = 120;
constexpr int32_t kGaugeWidth = 50;

// An animation a flow started, keyed by the flow's running id.
struct cKeyedAnim {
    cAnimePattern m_anime;
    int32_t m_bEnabled = 0;
    int32_t m_nLength = 0;
    int32_t m_nHoldTime = 0;
    int32_t m_nKey = 0;
    int32_t m_bStopped = 0;
};
