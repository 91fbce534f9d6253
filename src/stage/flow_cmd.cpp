/*
 * Reads, upgrades, repairs and writes flow commands, each with optional movement, shot and
 * condition-list definitions, nested flows and a parameter list. Read takes these parts in stored
 * order, then runs Upgrade for older files, drops test-only flows unless the context keeps them,
 * and ends in Validate. Upgrade works on the raw parameters through cParamEdit, and Validate then
 * fits the list to the command's kind. ValidateRefs is not part of Read: it checks palette indices
 * and has to be called once the context holds the palette counts.
 */
#include "stage/flow_cmd.h"

#include <algorithm>
#include <utility>

#include "stage/flow.h"

// Defined here because the vector of flows needs the complete cFlow for these, and flow.h itself
// includes flow_cmd.h, so the header cannot have it.
cFlowCmd::cFlowCmd() = default;
cFlowCmd::~cFlowCmd() = default;
cFlowCmd::cFlowCmd(cFlowCmd&&) noexcept = default;
cFlowCmd& cFlowCmd::operator=(cFlowCmd&&) noexcept = default;

cFlowCmd::cFlowCmd(const cFlowCmd&) = default;

cFlowCmd& cFlowCmd::operator=(const cFlowCmd& o)
{
    if (this == &o) return *this;
    // A whole copy first: the source may be owned by one of this command's flows.
    cFlowCmd copy(o);
    // Members are carried over one by one, so a member added to the class must be added here too
    // or assignment will leave it behind.
    cRecord::operator=(copy);
    m_nList = copy.m_nList;
    m_nKind = copy.m_nKind;
    m_vecParam = std::move(copy.m_vecParam);
    m_strText = std::move(copy.m_strText);
    m_spMove = std::move(copy.m_spMove);
    m_spShot = std::move(copy.m_spShot);
    m_nTime = copy.m_nTime;
    m_nTimeStep = copy.m_nTimeStep;
    m_bParallel = copy.m_bParallel;
    m_nSound = copy.m_nSound;
    m_bSoundOnScreen = copy.m_bSoundOnScreen;
    m_nAnime = copy.m_nAnime;
    m_spCondList = std::move(copy.m_spCondList);
    m_vecFlow = std::move(copy.m_vecFlow);
    return *this;
}

void cFlowCmd::Init(int32_t)
{
    ClearFieldTables();
    Field(m_nList);
    Field(m_nKind);
    Str(m_strText);
    Field(m_nTime);
    Field(m_nTimeStep);
    Field(m_bParallel);
    Field(m_nSound);
    Field(m_bSoundOnScreen);
    Field(m_nAnime);
}

void cFlowCmd::Reset() { *this = cFlowCmd(); }

bool cFlowCmd::Read(cRecordFile& f, const cDefContext& ctx, int nDepth)
{
    bool ok = ReadBaseImage(*this, f, ctx);
    // A presence word, then the definition when it is not 0.
    auto readHeld = [&](auto& holder, auto reset) {
        // After the first failure the remaining holders are left alone and nothing more is read
        // for them.
        if (!ok) return;
        uint32_t present;
        if (!f.ReadValue(present)) {
            ok = false;
        } else if (present == 0) {
            holder.reset();
        } else {
            // Defaults go in first because the definition's own Read does not touch every member
            // that the file's version lacks.
            reset(holder);
            ok = holder->Read(f, ctx);
        }
    };
    readHeld(m_spMove, ResetEdMove);
    readHeld(m_spShot, ResetEdShot);
    // Older files have no presence word here; asking for one would swallow the count of the flow
    // list.
    if (VersionAtLeast(ctx.nFileVersion, 764)) readHeld(m_spCondList, ResetCondList);
    if (ok) ok = ReadFlowVector(m_vecFlow, f, ctx, nDepth + 1);
    if (ok) ok = ReadPodVector(f, m_vecParam);
    // Has to come before Validate, which sizes the parameter list by the current kind table; an
    // old kind number could pick another command's count. The nested flows have already been
    // through both steps in their own Read.
    if (VersionBelow(ctx.nFileVersion, 786)) Upgrade(ctx.nFileVersion);
    if (!ctx.KeepFlaggedFlows()) RemoveFlaggedFlows(m_vecFlow);
    Validate(ctx);
    return ok;
}

bool cFlowCmd::Write(cRecordFile& f, const cDefContext& ctx)
{
    Validate(ctx);
    cRecord::Write(f);
    auto present = [&f](bool b) { f.WriteValue(static_cast<uint32_t>(b ? 1 : 0)); };
    present(m_spMove != nullptr);
    if (m_spMove) m_spMove->Write(f);
    present(m_spShot != nullptr);
    if (m_spShot) m_spShot->Write(f, ctx);
    // Written without a version test, so the image has the layout of version 764 and later.
    present(m_spCondList != nullptr);
    if (m_spCondList) m_spCondList->Write(f);
    WriteFlowVector(m_vecFlow, f, ctx);
    WritePodVector(f, m_vecParam);
    return true;
}

namespace {

// Parameter edits of the upgrade steps. A parameter the command does not
// have reads as 0; a write to one extends the list, which validation then
// fits to the kind's count.
struct cParamEdit {
    std::vector<int32_t>& v;

    int32_t P(size_t i) const { return i < v.size() ? v[i] : 0; }
    void Set(size_t i, int32_t x)
    {
        if (i >= v.size()) v.resize(i + 1);
        v[i] = x;
    }
    // Adds as unsigned so that a damaged, very large parameter wraps around instead of overflowing
    // a signed integer.
    void Add(size_t i, int32_t n) { Set(i, static_cast<int32_t>(static_cast<uint32_t>(P(i)) + static_cast<uint32_t>(n))); }
    void Resize(size_t n) { v.resize(n); }
    // Right after a resize: the parameters from k on move up, the last drops out.
    void Insert(size_t k, int32_t x)
    {
        if (k >= v.size()) return;
        // With parameters a, b, c, ..., Insert(2, 0) gives a, b, 0, c, ... and the pop brings the
        // length back to what it was.
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(k), x);
        v.pop_back();
    }
    // Status indices that later versions inserted into the list.
    void ShiftStatusOp(int32_t from)
    {
        // The same rule as in cCond::Upgrade: parameters 0, 3 and 4 take the place of left kind,
        // object and property, and 6, 12 and 13 that of the right side.
        if (P(0) == 0 && P(3) != 2 && P(4) >= from) Add(4, 1);
        if (P(6) == 2 && P(12) != 2 && P(13) >= from) Add(13, 1);
    }
};

}  // namespace

// The steps test the kind in flow-command numbering (item kinds from 2 on are
// the flow kinds of the same action), and in the numbering of the file's time:
// until 734 every flow kind from 24 on was one less. Steps on definitions skip
// a command stored without one.
void cFlowCmd::Upgrade(int32_t v)
{
    cParamEdit p{m_vecParam};
    // Holds the kind as the file numbered it until the 734 step reads it again. The steps must
    // stay in ascending order, since each counts on the positions and numbers the earlier ones
    // leave.
    int k = FlowKind();
    auto below = [v](int32_t n) { return VersionBelow(v, n); };

    if (below(145) && k == 17) p.Resize(9);
    if (below(166) && k == 35) {
        p.Resize(2);
        p.Set(1, 1);
    }
    if (below(168) && k == 22) p.ShiftStatusOp(10);
    if (below(189) && k == 21) {
        p.Resize(16);
        p.Insert(2, 0);
    }
    if (below(194) && k == 31) {
        p.Resize(15);
        p.Insert(6, 1);
    }
    if (below(195) && (k == 29 || k == 30)) {
        p.Resize(3);
        p.Insert(1, 0);
    }
    if (below(203)) {
        // Emptied on purpose: the resize in Validate then refills the list with zeros, so no old
        // value survives.
        if (k == kCmdSummonChara || k == kCmdSummonItem) p.Resize(0);
        if (k == kCmdFlowOp) p.Resize(4);
        if (k == 22) p.ShiftStatusOp(5);
    }
    if (below(210) && k == 23 && p.P(0) != 2 && p.P(1) >= 6) p.Add(1, 1);
    // The sum is taken in 64 bits so that the largest 32-bit value does not overflow before the
    // cap: 118 becomes 119, and 119 stays.
    if (below(219) && k == 25 && p.P(0) == 3) p.Set(1, std::min<int64_t>(int64_t{p.P(1)} + 1, 119));
    if (below(220) && k == kCmdShot && m_spShot)
        m_spShot->m_nGraphic = static_cast<int16_t>(std::min(m_spShot->m_nGraphic + 1, 119));
    if (below(514) && k == kCmdCharge && m_spMove) {
        m_spMove->m_nAngle = 0;
        m_spMove->m_nAngleStep = 0;
        m_spMove->m_bAngleMirror = 1;
    }
    if (below(545)) {
        if (k == kCmdMessage) {
            p.Resize(18);
            p.Set(10, 1);
        }
        if (k == 31) {
            p.Resize(15);
            p.Set(11, 0);
        }
    }
    // Files below 545 come through here as well, so parameter 10 ends as 1 only where parameter 0
    // is 0 or 7.
    if (below(546) && k == kCmdMessage) p.Set(10, (p.P(0) == 0 || p.P(0) == 7) ? 1 : 0);
    if (below(547)) {
        if (k == kCmdMessage) {
            p.Resize(18);
            for (auto [i, x] : {std::pair{11, 0}, {12, 0}, {13, 0}, {14, 1}, {15, 0}}) p.Set(static_cast<size_t>(i), x);
        }
        if (k == 31) {
            p.Resize(15);
            p.Set(12, 0);
            p.Set(13, 0);
        }
    }
    if (below(556) && k == kCmdMessage) {
        p.Resize(18);
        p.Set(16, 1);
    }
    if (below(722) && k == kCmdStageClear && p.P(0) >= 2) p.Add(0, 1);
    if (below(723)) {
        if (k == kCmdMessage) {
            p.Resize(18);
            p.Set(17, 0);
        }
        if (k == 31) {
            p.Resize(15);
            p.Set(14, 0);
        }
    }
    // Putting 11 in parameter 0 sends each of these commands through the 727 step too.
    if (below(726) && k == 37) {
        p.Resize(5);
        p.Set(0, 11);
    }
    if (below(727) && k == 37 && p.P(0) == 11) {
        // Settings inserted into the arrangeable list of that command kind.
        int32_t x = p.P(1);
        // Each limit is compared with the value as already raised, so the limits must stay in
        // ascending order. 1 stays 1, 2 goes 3, 4, 5 and stops below 14, 10 ends at 13, and 11
        // passes all seven limits and ends at 18.
        for (int32_t from : {2, 3, 4, 14, 15, 16, 17})
            if (x >= from) ++x;
        if (x != p.P(1)) p.Set(1, x);
    }
    if (below(734) && k >= 24) {
        // "消滅" came in as kind 24.
        m_nKind = static_cast<int8_t>(m_nKind + 1);
        // From here on k is in the current numbering, which the steps below expect; a 30 from the
        // file is now 31.
        k = FlowKind();
        // Parameter 0 names a command kind itself, so it moves by the same rule.
        if (k == kCmdArrange && p.P(0) >= 24) p.Add(0, 1);
    }
    // These positions are those of version 747. The 767 step then inserts a parameter in front, so
    // the 1 set at position 11 ends at position 12.
    if (below(747) && k == kCmdSetTarget) {
        p.Resize(16);
        p.Set(10, 0);
        p.Set(11, 1);
        p.Set(14, 0);
    }
    if (below(760) && k == kCmdFlowOp) {
        p.Resize(4);
        p.Set(3, 0);
    }
    // No condition list was read for such a file, so the command gets an empty one that is
    // switched off.
    if (below(764) && k == kCmdFlowOp) {
        ResetCondList(m_spCondList);
        m_spCondList->m_bOn = 0;
    }
    if (below(767)) {
        // Targets 2 to 4 came in after target 1.
        if (k == kCmdDirChange && p.P(0) >= 4) p.Add(0, 6);
        if (k == kCmdWarp && m_spMove && m_spMove->m_nCoordMode >= 2)
            m_spMove->m_nCoordMode = static_cast<int8_t>(m_spMove->m_nCoordMode + 3);
        if (k == kCmdSetTarget) {
            p.Resize(16);
            p.Insert(0, 0);
        }
        // Positions 3 and 12 are the ones ShiftStatusOp compares with 2, so this step has to stay
        // behind it: target 2 becomes 5 here.
        if (k == kCmdStatusOp) {
            if (p.P(0) == 0 && p.P(3) >= 2) p.Add(3, 3);
            if (p.P(6) == 2 && p.P(12) >= 2) p.Add(12, 3);
        }
        if (k == kCmdStatusOp2 && p.P(0) >= 2) p.Add(0, 3);
    }
}

void cFlowCmd::Validate(const cDefContext& ctx)
{
    if (!IndexInList(m_nAnime, ctx.nAnimes)) m_nAnime = 0;
    if (!IndexInList(m_nSound, ctx.nSounds)) m_nSound = 0;
    // A kind without a table entry keeps its parameters as they are; only animation, sound and
    // nested flows are checked for it.
    if (const cCmdTableEntry* e = FindCmdEntry(m_nList, m_nKind)) {
        m_vecParam.resize(static_cast<size_t>(e->nParams));
        int k = FlowKind();
        if (k == kCmdSword && m_spShot) {
            // Reads through get(): a shared definition is copied only when it changes.
            if (!IndexInList(m_spShot.get()->m_nMove, ctx.SwordTypeCount())) m_spShot->m_nMove = 0;
            // The time of a sword command is derived, not kept: any stored value is replaced by
            // the swing duration at every validation. Without any sword types the type becomes 0
            // and the time 0.
            m_nTime = ctx.SwordTime(static_cast<uint32_t>(m_spShot.get()->m_nMove));
        }
        struct cClamp {
            int nKind;
            uint32_t cDefContext::*pnCount;
            int32_t nOut;
        };
        static constexpr cClamp kClamps[] = {
            {kCmdAnimeSet, &cDefContext::nAnimeSets, 0}, {kCmdAnime, &cDefContext::nAnimes, 1},
            {kCmdEffect, &cDefContext::nEffects, 1},     {kCmdCharaEffect, &cDefContext::nCharaEffects, 1},
            {kCmdScrEffect, &cDefContext::nScrEffects, 1}, {kCmdPicture, &cDefContext::nPictures, 1},
            {kCmdSound, &cDefContext::nSounds, 1},       {kCmdBgm, &cDefContext::nBgms, 1},
        };
        // With 20 sounds, index 20 is already outside and becomes 1. Reading parameter 0 relies on
        // the table giving each kind listed above at least one parameter.
        for (const cClamp& c : kClamps)
            if (k == c.nKind && !IndexInList(m_vecParam[0], ctx.*c.pnCount)) m_vecParam[0] = c.nOut;
    }
    for (auto& fl : m_vecFlow) fl.Validate(ctx);
}

void cFlowCmd::ValidateRefs(const cDefContext& ctx)
{
    int k = FlowKind();
    if ((k == kCmdShot || k == kCmdSword) && m_spShot) {
        const cEdShot& s = *m_spShot.get();
        // The source numbers differ by use: for items 1 is the common palette and 2 the stage's,
        // while summons and kCmdGetItem use 0 and 1. With any other source the index is not
        // checked.
        const cPaletteCounts* pal = s.m_nItemSrc == 1 ? &ctx.common : s.m_nItemSrc == 2 ? &ctx.stage : nullptr;
        // An item reference that does not fit loses its source as well. The reference s is not
        // used after these writes, because writing may give the holder its own copy.
        if (pal && !IndexInList(s.m_nItemIdx, pal->nItems)) {
            m_spShot->m_nItemSrc = 0;
            m_spShot->m_nItemIdx = 0;
        }
    }
    if (k >= kCmdSummonBlock && k <= kCmdSummonItem && m_spShot) {
        const cEdShot& s = *m_spShot.get();
        const cPaletteCounts* pal = s.m_nSummonSrc == 0 ? &ctx.common : s.m_nSummonSrc == 1 ? &ctx.stage : nullptr;
        if (pal) {
            uint32_t n = k == kCmdSummonBlock ? pal->nBlocks : k == kCmdSummonChara ? pal->nCharas : pal->nItems;
            // The source is kept and the index falls back to entry 1, which exists in the common
            // palette because its Validate pads each list to 2 entries.
            if (!IndexInList(s.m_nSummonIdx, n)) m_spShot->m_nSummonIdx = 1;
        }
    }
    // The length test allows for commands whose parameter list was not sized by Validate.
    if (k == kCmdGetItem && m_vecParam.size() >= 2) {
        const cPaletteCounts* pal = m_vecParam[0] == 0 ? &ctx.common : m_vecParam[0] == 1 ? &ctx.stage : nullptr;
        if (pal && !IndexInList(m_vecParam[1], pal->nItems)) m_vecParam[1] = 1;
    }
    for (auto& fl : m_vecFlow) fl.ValidateRefs(ctx);
}

bool ReadFlowCmdVector(std::vector<cFlowCmd>& list, cRecordFile& f, const cDefContext& ctx, int nDepth)
{
    static const cFlowCmd def;
    // Depth is passed on unchanged, since only a flow inside a command counts as a new level;
    // cFlowCmd::Read adds the 1.
    return ReadDefVector(f, list, def, kMinCmdImage, [&](cFlowCmd& c) { return c.Read(f, ctx, nDepth); });
}
