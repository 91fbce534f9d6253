// Flow commands and item commands: one record for both lists, with the
// tables that give each kind its parameter count.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/record.h"
#include "stage/cond.h"
#include "stage/def_context.h"
#include "stage/edmove.h"
#include "stage/edshot.h"

// m_vecFlow holds flows: code that works with them includes stage/flow.h.
class cFlow;

struct cCmdTableEntry {
    const char* pszName;  // Shift-JIS
    int32_t nParams;
};

constexpr int kFlowCmdKinds = 40;
constexpr int kItemCmdKinds = 25;
// Item kinds from 2 on are the flow kinds of the same action less this.
constexpr int kItemCmdKindOffset = 15;

const std::vector<cCmdTableEntry>& CmdTable();
const std::vector<cCmdTableEntry>& ItemCmdNames();
// The table entry of a command kind; null for a kind outside its table.
const cCmdTableEntry* FindCmdEntry(int list, int kind);

// Flow command kinds the definition code itself looks at.
enum : int8_t {
    kCmdMoveStraight = 2,
    kCmdMoveCircle = 4,
    kCmdCharge = 5,
    kCmdMoveHoming = 6,
    kCmdDirChange = 9,
    kCmdJump = 10,
    kCmdShot = 11,
    kCmdSword = 12,
    kCmdSummonBlock = 13,
    kCmdSummonChara = 14,
    kCmdSummonItem = 15,
    kCmdFlowOp = 16,
    kCmdStageClear = 17,
    kCmdMessage = 19,
    kCmdWarp = 20,
    kCmdSetTarget = 21,
    kCmdStatusOp = 22,
    kCmdStatusOp2 = 23,
    kCmdGetItem = 25,
    kCmdGraphic = 26,
    kCmdAnimeSet = 27,
    kCmdAnime = 28,
    kCmdEffect = 29,
    kCmdCharaEffect = 30,
    kCmdScrEffect = 31,
    kCmdPicture = 32,
    kCmdSound = 35,
    kCmdBgm = 36,
    kCmdArrange = 38,
};

class cFlowCmd : public cRecord {
public:
    // The small members together: a stage's characters hold tens of thousands of commands.
    int8_t m_nList = 0;  // 0 flow command, else item command
    int8_t m_nKind = 0;
    int8_t m_bParallel = 0;
    int8_t m_bSoundOnScreen = 1;
    int16_t m_nTime = 0;
    int16_t m_nTimeStep = 0;
    int16_t m_nSound = 0;
    int16_t m_nAnime = 0;
    std::vector<int32_t> m_vecParam;
    std::string m_strText;
    cSharedDef<cEdMove> m_spMove;
    cSharedDef<cEdShot> m_spShot;
    cSharedDef<cCondList> m_spCondList;
    std::vector<cFlow> m_vecFlow;

    cFlowCmd();
    // Copies share the definitions until one of them changes its own (see cSharedDef).
    cFlowCmd(const cFlowCmd& o);
    cFlowCmd& operator=(const cFlowCmd& o);
    cFlowCmd(cFlowCmd&&) noexcept;
    cFlowCmd& operator=(cFlowCmd&&) noexcept;
    ~cFlowCmd() override;

    void Init(int32_t version) override;
    void Reset();
    // nDepth counts the flows this command sits in (see kMaxDefNesting).
    bool Read(cRecordFile& f, const cDefContext& ctx, int nDepth = 0);
    bool Write(cRecordFile& f, const cDefContext& ctx);
    // Fits the parameters to the kind's table count and repairs database indices.
    void Validate(const cDefContext& ctx);
    // Repairs indices into the common and stage palettes.
    void ValidateRefs(const cDefContext& ctx);

    bool IsItemCmd() const { return m_nList != 0; }
    // The kind lies inside its table; any other kind is kept as read and does nothing.
    // The tables hold one entry for every kind below their counts, so the
    // flow driver's test at every step needs no table look-up.
    bool IsKnownKind() const { return m_nKind >= 0 && m_nKind < (m_nList ? kItemCmdKinds : kFlowCmdKinds); }
    // The current flow command kind of the same action; -1 when there is none.
    // Inline: the flow driver asks for it at every step of every command.
    int FlowKind() const
    {
        if (!IsItemCmd()) return m_nKind;
        return m_nKind >= 2 ? m_nKind + kItemCmdKindOffset : -1;
    }
    // A known kind that carries the definitions it works on. The format lets a
    // command of any kind lack them; such a command does nothing at play.
    bool IsRunnable() const
    {
        if (!IsKnownKind()) return false;
        const int k = FlowKind();
        if ((k >= 2 && k <= 7) || k == kCmdWarp) return m_spMove != nullptr;
        if (k >= kCmdShot && k <= kCmdSummonItem) return m_spShot != nullptr;
        if (k == kCmdFlowOp) return m_spCondList != nullptr;
        return true;
    }

private:
    // Validation needs the database and palettes: only the context forms move this record.
    bool Read(cRecordFile& f) override { return MovedWithoutContext(f); }
    bool Write(cRecordFile& f) override { return MovedWithoutContext(f); }
    void Upgrade(int32_t version);
};

bool ReadFlowCmdVector(std::vector<cFlowCmd>& list, cRecordFile& f, const cDefContext& ctx, int nDepth = 0);
