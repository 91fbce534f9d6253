// A character that is not a hero; it carries an item that the hero gets when
// it dies.
#pragma once
#include "objects/chara_base.h"
#include "objects/item.h"

class cChara : public cCharaBase {
public:
    cChara() = default;
    ~cChara() override = default;
    cChara(const cChara&) = delete;
    cChara& operator=(const cChara&) = delete;

    cItem* GetHeldItem() override { return &m_Held; }
    int32_t AfterMoveX() override { return ClampX(2); }
    int32_t AfterMoveY() override { return ClampY(2); }
    int32_t StepSpeedX() override;
    int32_t StepSpeedY() override;
    void StepJump(cCmdRun& jump) override;

    // The character part, then its own fields and the held item by value.
    void CopyFrom(const cChara& src);

    int32_t m_bInArea = 0;
    int32_t m_bActing = 0;
    cItem m_Held;  // an empty one has chip 0
    int32_t m_nBalloonFrames = 0;
    int32_t m_bFreeAxisX = 0;
    int32_t m_bFreeAxisY = 0;
    int32_t m_bActLatched = 0;
};
