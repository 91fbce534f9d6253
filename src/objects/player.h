// A hero.
#pragma once
#include <list>
#include <vector>

#include "flow/flow_run.h"
#include "objects/chara_base.h"
#include "stage/flow_cmd.h"

class cInputState;
class cItem;

// The floor effect that scales the hero's acceleration.
constexpr int32_t kFloorSpeedFactor = 3;

// Overlay types and display modes of the hero's rectangles.
enum : int32_t { kOverlayPos = 0, kOverlayBody = 1, kOverlayPickUp = 2, kOverlayAttack = 3 };
enum : int32_t { kOverlayOff = 0, kOverlayFilled = 1, kOverlayOutline = 2 };

// One rectangle of the hero shown over the play view.
struct cBoxOverlay {
    int32_t nType = 0;
    int32_t nMode = 0;
    int32_t nPalette = 0;  // 208 + 4 x the stage's colour index
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    int32_t nCycle = 0;  // 0..31
};

class cPlayer : public cCharaBase {
public:
    cPlayer() = default;
    ~cPlayer() override = default;
    cPlayer(const cPlayer&) = delete;
    cPlayer& operator=(const cPlayer&) = delete;

    using cObj::Assign;
    // The object and character parts, then the hero's own fields by value.
    void Assign(const cPlayer& src);

    void ScaleBoxes(int32_t scale) override;
    void UpdateBoxesX() override;
    void UpdateBoxesY() override;
    // The camera follows the hero, then the hero is held in the view
    // (flying) or in the stage (walking).
    int32_t AfterMoveX() override;
    int32_t AfterMoveY() override;
    int32_t StepSpeedX() override;
    int32_t StepSpeedY() override;
    int32_t StepFlows(int32_t deathOnly) override;
    void StepJump(cCmdRun& jump) override;

    // Switches the move mode and rebuilds the geometry and boxes; scale 1
    // applies the definition's scale to the current sizes.
    void SetStateKind(int32_t mode, int32_t scale);
    void HeroSpriteGeometry(int32_t& ofsX, int32_t& ofsY, int32_t& w, int32_t& h) const;
    void BuildBoxOverlays();
    // Hides cObj's: an auto-scrolling axis truncates position and camera
    // apart, so the hero does not shiver against the scroll.
    void UpdateScreenRect();
    void SavePrevFloorCell() { m_nPrevFloorCell = m_nFloorCell; }
    void SavePrevFacing() { m_nPrevFacing = m_bRight; }
    bool IsNewItemContact(const cItem* item) const;
    void AddItemContact(const cItem& item);
    void ForgetItemContact(const cItem* item);

    // The box overlays over the drawn hero.
    void Draw(DDSURFACEDATA* dst, int32_t flag);
    void DrawBoxOverlays(DDSURFACEDATA* dst);
    void DrawSightMask(DDSURFACEDATA* dst);

    cInputState* m_pInput = nullptr;
    int32_t m_nJumpHold = 0;  // steps the jump key has been held
    int32_t m_bJumpReady = 0;
    int32_t m_bNoJumpBlock = 0;
    double m_dFloorAccelUnit = 0;
    int32_t m_bJumpStepped = 0;  // once per displayed frame
    int32_t m_nPrevFacing = 0;
    std::list<cSeenRef<cItem>> m_lstItemContact;
    int32_t m_nFloorEffect = 0;
    double m_dFloorFactor = 0;
    int32_t m_nFloorEffectSteps = 0;
    // Steps before a block gives its item again.
    int32_t m_bBlockItemLatch = 0;
    cHitBox m_boxPickUp;
    std::vector<cBoxOverlay> m_vBoxOverlay;
    std::vector<cFlowCmd> m_vDeferredCmd;
    std::list<cArrangeBinding> m_lstArrange;
    // Input the play frame keeps from the hero: the direction and the buttons.
    int32_t m_bDirLock = 0;
    int32_t m_bButtonLock = 0;
};

// The hero every stage's heroes are copied from; lives as long as the program.
extern cPlayer PlayerProto;

// x and y: the centre of the placement cell in map dots.
void SetupPlayer(cPlayer& hero, int32_t id, cCharaDef& def, double x, double y);
