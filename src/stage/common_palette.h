// The common palette (data\CommonPalette.cplt4): the blocks, characters and
// items every stage of the project can link to or name. Read once at start-up,
// before any stage; the runtime never writes it (the writer serves the demo
// generator and the tests).
#pragma once
#include <string>
#include <vector>

#include "base/record.h"
#include "stage/block.h"
#include "stage/chara_def.h"
#include "stage/def_context.h"
#include "stage/item_def.h"

class cCommonPalette : public cRecord {
public:
    std::vector<cBlock> m_vecBlock;
    std::vector<cCharaDef> m_vecChara;
    std::vector<cItemDef> m_vecItem;

    // One default entry in each list.
    cCommonPalette();
    // The base block is empty.
    void Init(int32_t version) override;

    // The three lists, entry 0 made the default, every link dropped, Validate.
    bool Read(cRecordFile& f, const cDefContext& ctx);
    bool Write(cRecordFile& f, const cDefContext& ctx);
    // With the running project's context.
    bool Read(cRecordFile& f) override;
    bool Write(cRecordFile& f) override;

    // Pads each list to 2 entries, then repairs every entry's references.
    void Validate(const cDefContext& ctx);
};

extern cCommonPalette& CommonPalette;

// Start-up's load of CommonPalette; false when the file is missing, newer than
// this program or damaged (the caller reports it).
bool LoadCommonPalette(const std::string& path);
