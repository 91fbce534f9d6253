// An item of the stage: a game object with its own copy of its definition.
#pragma once
#include "objects/obj.h"
#include "stage/item_def.h"

class cItem : public cObj {
public:
    cItem() = default;
    ~cItem() override = default;
    cItem(const cItem&) = delete;
    cItem& operator=(const cItem&) = delete;

    // The object fields and the definition, by value.
    void CopyFrom(const cItem& src);

    cItemDef m_Def;
};
