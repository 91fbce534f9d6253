// A shot or sword swing.
#pragma once
#include "objects/obj.h"

class cShot : public cObj {
public:
    cShot() = default;
    ~cShot() override = default;
    cShot(const cShot&) = delete;
    cShot& operator=(const cShot&) = delete;
};
