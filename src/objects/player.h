// A hero.
#pragma once
#include "objects/chara_base.h"

class cInputState;

// The floor effect that scales the hero's acceleration.
constexpr int32_t kFloorSpeedFactor = 3;

class cPlayer : public cCharaBase {
public:
    cPlayer() = default;
    ~cPlayer() override = default;
    cPlayer(const cPlayer&) = delete;
    cPlayer& operator=(const cPlayer&) = delete;

    using cObj::Assign;
    // The object and character parts, then the hero's own fields by value.
    void Assign(const cPlayer& src);

    // Held in the view until the camera follows the hero: flying on screen,
    // walking inside the stage.
    int32_t AfterMoveX() override { return ClampX(m_bFlying ? 0 : 1); }
    int32_t AfterMoveY() override { return ClampY(m_bFlying ? 0 : 1); }
    int32_t StepSpeedX() override;
    int32_t StepSpeedY() override;
    void StepJump(cCmdRun& jump) override;

    cInputState* m_pInput = nullptr;
    int32_t m_nJumpHold = 0;  // steps the jump key has been held
    int32_t m_bJumpReady = 0;
    int32_t m_bNoJumpBlock = 0;
    double m_dFloorAccelUnit = 0;
    int32_t m_bJumpStepped = 0;  // once per displayed frame
    int32_t m_nFloorEffect = 0;
    double m_dFloorFactor = 0;
    int32_t m_nFloorEffectSteps = 0;
    // Steps before a block gives its item again.
    int32_t m_bBlockItemLatch = 0;
    // Input the play frame keeps from the hero: the direction and the buttons.
    int32_t m_bDirLock = 0;
    int32_t m_bButtonLock = 0;
};
