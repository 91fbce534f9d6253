// The common part of the heroes and the other characters.
#pragma once
#include "objects/obj.h"

class cItem;

class cCharaBase : public cObj {
public:
    cCharaBase() = default;
    ~cCharaBase() override = default;

    // The character rows follow the object rows of the slot order.
    int32_t AdjustYForScale(int32_t nNew, int32_t nOld) override;
    void SetScreenCenter(int32_t x, int32_t y) override;
    void SetScreenCenterStop(int32_t x, int32_t y, cCmdRun* run) override;
    void SetScreenCenterX(int32_t x) override;
    void SetScreenCenterXStop(int32_t x, cCmdRun* run) override;
    void SetScreenCenterY(int32_t y) override;
    void SetScreenCenterYStop(int32_t y, cCmdRun* run) override;

    // Every object and character field of another character.
    virtual void AssignChara(const cCharaBase& src);
    virtual cItem* GetHeldItem() { return nullptr; }
    // Clamp codes of the move.
    virtual int32_t AfterMoveX() { return 0; }
    virtual int32_t AfterMoveY() { return 0; }
    // 4: left the stage sideways; 7: fell out walking, 8: left it flying.
    virtual int32_t StepSpeedX() { return 0; }
    virtual int32_t StepSpeedY() { return 0; }
    // Non-zero when the character must die.
    virtual int32_t StepFlows(int32_t) { return 0; }
    virtual void StepJump(int32_t) {}

    int32_t m_bDying = 0;

protected:
    cCharaBase(const cCharaBase&) = default;
    cCharaBase& operator=(const cCharaBase&) = default;
};
