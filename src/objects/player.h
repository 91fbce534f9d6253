// A hero.
#pragma once
#include "objects/chara_base.h"

class cPlayer : public cCharaBase {
public:
    cPlayer() = default;
    ~cPlayer() override = default;
    cPlayer(const cPlayer&) = delete;
    cPlayer& operator=(const cPlayer&) = delete;

    using cObj::Assign;
    // The object and character parts, then the hero's own fields by value.
    void Assign(const cPlayer& src);
};
