// The lists that hold a stage's characters, items and shots: their nodes
// come from the pool, in creation order.
#pragma once
#include <list>

#include "base/node_pool.h"

class cChara;
class cItem;
class cShot;

using cCharaList = std::list<cChara, cNodeAlloc<cChara>>;
using cItemList = std::list<cItem, cNodeAlloc<cItem>>;
using cShotList = std::list<cShot, cNodeAlloc<cShot>>;
