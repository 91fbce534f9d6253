// Conditions (one test of the game state), condition lists (the condition
// list of a flow-operation command, with its own on switch and mode) and key
// conditions (one step of a key-input pattern).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/record.h"
#include "stage/def_context.h"
#include "stage/shared_def.h"

// Validation hook of the records that have nothing to validate.
inline void EmptyHook() {}

class cCond : public cRecord {
public:
    int8_t m_nKind = 0;
    int8_t m_nLeftKind = 0;
    int8_t m_nLeftVarKind = 0;
    int8_t m_nObject = 0;
    int8_t m_nProp = 0;
    int16_t m_nVarIdx = 0;
    int8_t m_nRightKind = 0;
    int32_t m_nValue = 0;
    int32_t m_nRandMin = 0;
    int32_t m_nRandMax = 0;
    int8_t m_nRightObject = 0;
    int8_t m_nRightProp = 0;
    int8_t m_nRightVarKind = 0;
    int16_t m_nRightVarIdx = 0;
    int8_t m_nOp = 0;
    int8_t m_bPercent = 0;
    int8_t m_nShape = 0;

    void Init(int32_t version) override;
    // Base image, then the upgrades of older files.
    bool Read(cRecordFile& f, const cDefContext& ctx);
    bool Read(cRecordFile& f) override { return Read(f, ContextOfOpenFile()); }

private:
    void Upgrade(int32_t version);
    // Versions before 110 stored two words where the object and the property
    // are now; they are read here and dropped.
    int16_t m_nDiscard[2] = {};
};

class cCondList : public cRecord {
public:
    int8_t m_bOn = 0;
    int8_t m_nMode = 0;
    std::vector<cCond> m_vecCond;

    void Init(int32_t version) override;
    bool Read(cRecordFile& f, const cDefContext& ctx);
    bool Read(cRecordFile& f) override { return Read(f, ContextOfOpenFile()); }
    bool Write(cRecordFile& f) override;
};

// Entries of a key condition: the 10 direction channels, then the 9 button channels.
constexpr int kKeyChannels = 19;

class cKeyCond : public cRecord {
public:
    std::vector<uint8_t> m_vecKey;
    int8_t m_bFacing = 0;
    int16_t m_nHoldMin = 0;
    int16_t m_nHoldMax = 0;
    int8_t m_bAnyHold = 0;
    int8_t m_nMode = 0;

    void Init(int32_t version) override;
    // Keeps as many channel entries as the file gives.
    bool Read(cRecordFile& f, const cDefContext& ctx);
    bool Read(cRecordFile& f) override { return Read(f, ContextOfOpenFile()); }
    bool Write(cRecordFile& f) override;
};

// The holder of a command's condition list (see ResetEdMove).
void ResetCondList(cSharedDef<cCondList>& holder);

bool ReadCondVector(std::vector<cCond>& list, cRecordFile& f, const cDefContext& ctx);
// Elements start with 19 channels, each "not tested".
bool ReadKeyCondVector(std::vector<cKeyCond>& list, cRecordFile& f, const cDefContext& ctx);
