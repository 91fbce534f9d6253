// The definition context of the running project: the database's list lengths,
// the common palette and the stage palette links may point into, and the
// switches that keep test-only flows.
#pragma once
#include "stage/def_context.h"

#include "stage/item_def.h"

class cCommonPalette;
class cStage;

cDefContext ProjectDefContext();

// The palette parts of a context, each palette's counts and lists taken as they stand.
void SetCommonPalette(cDefContext& ctx, const cCommonPalette& pal);
void SetStagePalette(cDefContext& ctx, const cStage& stage);

// FindItemDef in CommonPalette and Stage.
const cItemDef* FindItemDef(int8_t source, int16_t index);
