// A character that is not a hero; it carries an item that the hero gets when
// it dies.
#pragma once
#include <list>

#include "base/checked.h"
#include "objects/chara_base.h"
#include "objects/item.h"
#include "objects/object_lists.h"

class cChara : public cCharaBase {
public:
    cChara() = default;
    ~cChara() override = default;
    cChara(const cChara&) = delete;
    cChara& operator=(const cChara&) = delete;

    void ScaleBoxes(int32_t scale) override;
    void UpdateBoxesX() override;
    void UpdateBoxesY() override;
    cItem* GetHeldItem() override { return &m_Held; }
    int32_t AfterMoveX() override { return ClampX(2); }
    int32_t AfterMoveY() override { return ClampY(2); }
    int32_t StepSpeedX() override;
    int32_t StepSpeedY() override;
    int32_t StepFlows(int32_t deathOnly) override;
    void StepJump(cCmdRun& jump) override;

    // The activation tests of a logic step; groups has one entry per
    // activation group, cleared each sub-step. The activation pass reads the
    // camera once for all characters.
    bool UpdateInArea(cVecChk<int8_t>& groups, const cCameraAxes& cam = CameraAxes());
    bool UpdateActing(cVecChk<int8_t>& groups, const cCameraAxes& cam = CameraAxes());

    // The held-item balloon.
    void DrawBalloon(DDSURFACEDATA* dst);

    // The character part, then its own fields and the held item by value.
    void CopyFrom(const cChara& src);

    // The scene's group list it was put in (-1: none) and its place there,
    // and whether a frame drawn during a halt found its death display over
    // (the game thread removes it at its next drawing).
    int32_t m_nGroupSlot = -1;
    std::list<cCharaBase*>::iterator m_itGroupSlot;
    int32_t m_bRemoveDue = 0;
    int32_t m_nBalloonFrames = 0;
    cItem m_Held;  // an empty one has chip 0
};

// x and y: the centre of the placement cell in map dots; held may be null.
void SetupChara(cChara& chara, int32_t id, cCharaDef& def, const cItem* held, double x, double y, int16_t clone);

// The object's position rectangle meets the given one (inclusive).
bool RectsOverlap(const cObj& obj, double left, double top, double right, double bottom);

// Activation groups a character may belong to.
constexpr int32_t kActGroups = 60;
