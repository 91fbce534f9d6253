// A shot or sword swing.
#pragma once
#include "objects/obj.h"
#include "stage/edshot.h"

class cCharaBase;

class cShot : public cObj {
public:
    cShot() = default;
    // Leaves the back-reference lists of its target and owner.
    ~cShot() override;
    cShot(const cShot&) = delete;
    cShot& operator=(const cShot&) = delete;

    // Gravity per step unless it flies.
    void ApplyGravity();

    // Both are cleared by the character when it goes first.
    cCharaBase* m_pTarget = nullptr;
    cCharaBase* m_pOwner = nullptr;
    int32_t m_bIsShot = 1;  // 0: a sword swing
    cEdShot m_Def;
};

// The hero or character with this object id, heroes first; null when none has it.
cCharaBase* FindCharaRecord(int32_t id);
