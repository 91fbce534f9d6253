// An item of the stage: a game object with its own copy of its definition.
#pragma once
#include "objects/obj.h"
#include "objects/object_lists.h"
#include "stage/item_def.h"

struct DDSURFACEDATA;

class cItem : public cObj {
public:
    cItem() = default;
    ~cItem() override = default;
    cItem(const cItem&) = delete;
    cItem& operator=(const cItem&) = delete;

    // An item has no boxes: picking up uses its position rectangle.
    void ScaleBoxes(int32_t) override {}
    int32_t AdjustYForScale(int32_t nNew, int32_t nOld) override;

    using cObj::Setup;
    // A scale of 0 in def becomes 1 there.
    void Setup(int32_t id, cItemDef& def, int32_t carried);
    // On block (bx, by) of the stage, counted without the margin.
    void PlaceAtBlock(int32_t bx, int32_t by);
    // frozen keeps the animation where it is.
    void Draw(DDSURFACEDATA* dst, int32_t frozen);

    // The object fields and the definition, by value.
    void CopyFrom(const cItem& src);

    cItemDef m_Def;
    int32_t m_bCarried = 0;
};

// Frame 0 and 1 for 15 ticks each, looping.
extern const int32_t* const ItemAnimPattern[];
