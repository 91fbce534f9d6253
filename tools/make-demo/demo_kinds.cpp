// The kinds table: every kind of trigger, condition, command and the rest
// that a game can use, and where the demo's stage files use each. The stage
// files are read back through the runtime's own reader, so the table shows
// what the runtime sees, and the checked-in copy cannot drift unnoticed.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "demo_files.h"
#include "objects/fire_vocab.h"
#include "objects/status_ops.h"
#include "platform/text.h"
#include "project/chara_effect_records.h"
#include "project/database.h"
#include "project/sysdata.h"
#include "stage/flow.h"
#include "stage/flow_cmd.h"
#include "stage/stage.h"

namespace demo {

namespace {

// Kinds without a name table in the runtime: the editor's labels in short.
const char* const kTriggerNames[] = {
    "always", "took damage", "took an impact", "died", "touched a character", "touched a solid character",
    "standing on a solid character", "hit by a shot", "touched an item", "touched a block",
    "block at the left or right", "block at the left", "block at the right", "block above or below",
    "block above", "block below", "ridden by the hero", "ridden by a character", "dealt damage with an attack",
    "gave an impact with an attack", "hit with an attack", "before the stage starts",
    "none (started by the flow operation)",
};
constexpr int kTriggerKinds = 23;
static_assert(std::size(kTriggerNames) == kTriggerKinds);

const char* const kCondNames[] = {"", "common variable", "stage variable", "own variable", "status",
                                  "status 2", "status 3", "distance"};
const char* const kKeyModeNames[] = {"key pattern: all", "key pattern: at least one", "key pattern: exactly one"};

const char* const kCharaEffectNames[] = {
    "", "burst", "split across", "split down", "wave across", "wave down", "blink", "rotate A", "rotate B",
    "rotate in depth", "circle", "zoom", "lens", "colour", "translucent", "mosaic", "blur",
};
static_assert(std::size(kCharaEffectNames) == kCharaEffKinds);
const char* const kScrEffectNames[] = {
    "", "move", "shake across", "shake down", "split across", "split down", "wave across", "wave down", "blink",
    "rotate", "circle", "zoom", "lens", "mosaic",
};
static_assert(std::size(kScrEffectNames) == kScrEffKinds);

const char* const kStatusOpNames[] = {"set", "add", "subtract", "multiply", "divide", "remainder", "percent"};
static_assert(std::size(kStatusOpNames) == kOpPercent + 1);

const char* const kPositionNames[] = {"screen centre", "the character", "the hero", "a screen block", "a stage block"};

const char* const kRankKindNames[] = {"score", "time left", "play time", "HP", "SP"};
static_assert(std::size(kRankKindNames) == kRankKindCount);
const char* const kPlayModeNames[] = {"story", "challenge", "free play"};

// Message escapes: the marks and format letters the message text knows.
const char* const kEscapeNames[] = {"#C common variable", "#S stage variable", "_n width", "_P plus sign",
                                    "_Z leading zeros", ". end mark"};

// What of an object uses a kind: a numbered flow or item command, or the
// object itself (no label).
struct cUse {
    std::string strLabel;
    int nNumber = -1;
    bool operator<(const cUse& o) const { return std::tie(strLabel, nNumber) < std::tie(o.strLabel, o.nNumber); }
};
using cUses = std::map<std::string, std::map<std::string, std::set<cUse>>>;  // file -> object -> uses

struct cCategory {
    std::string strTitle;
    std::vector<std::string> vecKinds;  // "n name" per kind, in order
    std::vector<cUses> vecUses;  // by kind index

    void Add(std::string name)
    {
        vecKinds.push_back(std::move(name));
        vecUses.emplace_back();
    }
    int Unused() const
    {
        return static_cast<int>(std::count_if(vecUses.begin(), vecUses.end(), [](const auto& u) { return u.empty(); }));
    }
};

enum eCategory {
    kCatTrigger, kCatCond, kCatCmd, kCatMove, kCatShot, kCatFormation, kCatStatusOp, kCatEscape, kCatEffect,
    kCatPicture, kCatScrEffect, kCatBackground, kCatItemCmd, kCatBlock, kCatRanking, kCatMusic, kCatCount
};

// Fixed kinds of the categories that are flags rather than numbers.
enum : int { kPicRemoveAll = 5, kPicButton, kPicTimed, kPicEndless, kPicHalting, kPicById };
enum : int { kBgFill, kBgPicture, kBgParallax, kBgAutoX, kBgAutoY, kBgFront, kBgShowCmd, kBgHideCmd, kBgToggleCmd };
enum : int { kBlockEffectBase = 3, kBlockItem = 8, kBlockCond = 9 };
enum : int { kMusicStageOnce, kMusicStageLoop, kMusicStageKeep, kMusicCmdOnce, kMusicCmdLoop, kMusicScreen };
enum : int { kEffectCmdRemove = 5, kEffectCharaBase = 6 };
enum : int { kStatusTargetVar = 7, kStatusTargetObject, kStatusTargetSystem };
constexpr int kScrColour = kScrEffKinds;

std::string Numbered(int n, const std::string& name) { return std::to_string(n) + " " + name; }

std::vector<cCategory> MakeCategories()
{
    std::vector<cCategory> c(kCatCount);
    c[kCatTrigger].strTitle = "Trigger";
    for (int k = 0; k < kTriggerKinds; ++k) c[kCatTrigger].Add(Numbered(k, kTriggerNames[k]));
    c[kCatCond].strTitle = "Condition";
    for (int k = 1; k < 8; ++k) c[kCatCond].Add(Numbered(k, kCondNames[k]));
    for (const char* n : kKeyModeNames) c[kCatCond].Add(n);
    c[kCatCmd].strTitle = "Command kind";
    for (int k = 1; k < kFlowCmdKinds; ++k) c[kCatCmd].Add(Numbered(k, plat::SjisToUtf8(CmdTable()[k].pszName)));
    c[kCatMove].strTitle = "Movement kind";
    for (int k = 2; k <= 8; ++k) c[kCatMove].Add(Numbered(k, plat::SjisToUtf8(CmdTable()[k].pszName)));
    c[kCatShot].strTitle = "Shot kind (the shot's movement)";
    for (int k = 0; k < kShotMoveKinds; ++k) c[kCatShot].Add(Numbered(k, ShotMoveNames[k]));
    c[kCatFormation].strTitle = "Firing pattern (formation)";
    for (int k = 0; k < kShotFormations; ++k) c[kCatFormation].Add(Numbered(k, ShotFormationNames[k]));
    c[kCatStatusOp].strTitle = "Status operation";
    for (int k = 0; k <= kOpPercent; ++k) c[kCatStatusOp].Add(Numbered(k, kStatusOpNames[k]));
    for (const char* n : {"on a variable", "on an object's status", "on a system value"}) c[kCatStatusOp].Add(n);
    c[kCatEscape].strTitle = "Message escape";
    for (const char* n : kEscapeNames) c[kCatEscape].Add(n);
    c[kCatEffect].strTitle = "Effect";
    for (int k = 0; k < 5; ++k) c[kCatEffect].Add(std::string("effect at ") + kPositionNames[k]);
    c[kCatEffect].Add("effect 0: remove all");
    for (int k = 1; k < kCharaEffKinds; ++k) c[kCatEffect].Add(Numbered(k, "character effect: " + std::string(kCharaEffectNames[k])));
    c[kCatPicture].strTitle = "Picture";
    for (int k = 0; k < 5; ++k) c[kCatPicture].Add(std::string("at ") + kPositionNames[k]);
    for (const char* n : {"picture 0: remove all", "until a button", "timed", "endless", "halting the game", "by id"})
        c[kCatPicture].Add(n);
    c[kCatScrEffect].strTitle = "Screen effect";
    for (int k = 1; k < kScrEffKinds; ++k) c[kCatScrEffect].Add(Numbered(k, kScrEffectNames[k]));
    c[kCatScrEffect].Add("screen colour");
    c[kCatBackground].strTitle = "Background mode";
    for (const char* n : {"solid colour", "picture", "parallax", "auto-scroll across", "auto-scroll down",
                          "in front of the objects", "command: show", "command: hide", "command: toggle"})
        c[kCatBackground].Add(n);
    c[kCatItemCmd].strTitle = "Item command";
    for (int k = 1; k < kItemCmdKinds; ++k) c[kCatItemCmd].Add(Numbered(k, plat::SjisToUtf8(ItemCmdNames()[k].pszName)));
    c[kCatBlock].strTitle = "Block kind";
    for (const char* n : {"hit: none", "hit: solid", "hit: deadly", "effect 1: spring", "effect 2: no jump",
                          "effect 3: speed factor", "effect 4: conveyor left", "effect 5: conveyor right",
                          "gives an item", "appears by condition"})
        c[kCatBlock].Add(n);
    c[kCatRanking].strTitle = "Ranking mode";
    for (int m = 0; m < 3; ++m)
        for (int k = 0; k < kRankKindCount; ++k)
            c[kCatRanking].Add(std::string(kPlayModeNames[m]) + " by " + kRankKindNames[k]);
    c[kCatMusic].strTitle = "Music kind";
    for (const char* n : {"stage music, once", "stage music, looped", "stage music kept after the stage",
                          "music command, once", "music command, looped", "screen music"})
        c[kCatMusic].Add(n);
    return c;
}

class cScanner {
public:
    explicit cScanner(std::vector<cCategory>& cats) : m_cats(cats) {}

    void Stage(const std::string& file, const cStage& s)
    {
        m_file = file;
        for (std::set<int>& w : m_want) w.clear();
        for (const cBlock& b : s.m_vecBlockPlace) Block(b);
        for (const cCharaDef& c : s.m_vecCharaPlace) Chara(c);
        for (const cItemDef& i : s.m_vecItemPlace) Item(i);
        // Placements carry their palette entry's definitions; an entry that
        // is only summoned or given by a block is scanned once something asks.
        std::set<int> done[3];
        for (bool more = true; more;) {
            more = false;
            for (int list = 0; list < 3; ++list) {
                const std::set<int> want = m_want[list];
                for (int n : want) {
                    if (!done[list].insert(n).second) continue;
                    more = true;
                    if (list == 0 && n < static_cast<int>(s.m_vecBlockPal.size())) Block(s.m_vecBlockPal[n]);
                    if (list == 1 && n < static_cast<int>(s.m_vecCharaPal.size())) Chara(s.m_vecCharaPal[n]);
                    if (list == 2 && n < static_cast<int>(s.m_vecItemPal.size())) Item(s.m_vecItemPal[n]);
                }
            }
        }
        m_obj = "stage settings";
        m_use = {};
        for (const cBackground& bg : s.m_vecBackground) {
            if (!bg.m_bShow) continue;
            if (bg.m_bFill) Use(kCatBackground, kBgFill);
            if (!bg.m_strPicture.empty()) {
                Use(kCatBackground, kBgPicture);
                if ((!bg.m_bAutoX && bg.m_dScrollX != 1) || (!bg.m_bAutoY && bg.m_dScrollY != 1))
                    Use(kCatBackground, kBgParallax);
                if (bg.m_bAutoX) Use(kCatBackground, kBgAutoX);
                if (bg.m_bAutoY) Use(kCatBackground, kBgAutoY);
                if (bg.m_nLayer == 1) Use(kCatBackground, kBgFront);
            }
        }
        if (s.m_nBgm > 0) Use(kCatMusic, s.m_nBgmOption ? kMusicStageLoop : kMusicStageOnce);
        if (s.m_nBgm > 0 && s.m_bKeepBgm) Use(kCatMusic, kMusicStageKeep);
    }

    void Use(int cat, int kind)
    {
        cCategory& c = m_cats[static_cast<size_t>(cat)];
        if (kind < 0 || static_cast<size_t>(kind) >= c.vecUses.size()) return;
        c.vecUses[static_cast<size_t>(kind)][m_file][m_obj].insert(m_use);
    }
    void System(const std::string& what, int cat, int kind)
    {
        m_file = "System.dat";
        m_obj = what;
        m_use = {};
        Use(cat, kind);
    }

private:
    void Block(const cBlock& b)
    {
        m_obj = b.m_strName.empty() ? "(block)" : plat::SjisToUtf8(b.m_strName);
        m_use = {};
        if (b.m_nHitKind <= kHitDeadly) Use(kCatBlock, b.m_nHitKind);
        if (b.m_nEffect >= 1 && b.m_nEffect <= 5) Use(kCatBlock, kBlockEffectBase + b.m_nEffect - 1);
        if (b.m_nItemSrc != kPalNone) Use(kCatBlock, kBlockItem);
        if (b.m_nItemSrc == kPalStage) m_want[2].insert(b.m_nItemIdx);
        if (!b.m_vecCond.empty()) Use(kCatBlock, kBlockCond);
        Conds(b.m_vecCond);
    }

    void Chara(const cCharaDef& c)
    {
        m_obj = c.m_strName.empty() ? "(character)" : plat::SjisToUtf8(c.m_strName);
        m_use = {"appearance", -1};
        Conds(c.m_vecCond);
        for (int16_t e : {c.m_nAppearEffect, c.m_nDeathEffect}) CharaEffect(e);
        Flows(c.m_vecFlow, "flow");
    }

    void Item(const cItemDef& it)
    {
        m_obj = it.m_strName.empty() ? "(item)" : plat::SjisToUtf8(it.m_strName);
        m_use = {"appearance", -1};
        Conds(it.m_vecCond);
        const std::string obj = m_obj;
        for (size_t i = 0; i < it.m_vecCmd.size(); ++i) {
            m_obj = obj;
            m_use = {"item command", static_cast<int>(i + 1)};
            Cmd(it.m_vecCmd[i]);
        }
    }

    void Flows(const std::vector<cFlow>& flows, const std::string& label)
    {
        const std::string obj = m_obj;
        for (size_t i = 0; i < flows.size(); ++i) {
            const cFlow& fl = flows[i];
            const cUse use{label, static_cast<int>(i + 1)};
            m_obj = obj;
            m_use = use;
            Use(kCatTrigger, fl.m_nTrigger);
            Conds(fl.m_vecCond);
            for (const cKeyCond& k : fl.m_vecKeyCond) Use(kCatCond, 7 + k.m_nMode);
            for (const cFlowCmd& cmd : fl.m_vecCmd) {
                m_obj = obj;
                m_use = use;
                Cmd(cmd);
            }
        }
    }

    void Conds(const std::vector<cCond>& conds)
    {
        for (const cCond& c : conds) Use(kCatCond, c.m_nKind - 1);
    }

    void CharaEffect(int32_t record)
    {
        if (record <= 0 || record >= Database.m_vecCharaEffect.Count()) return;
        const int32_t kind = Database.m_vecCharaEffect.At(record).m_nKind;
        if (kind >= 1 && kind < kCharaEffKinds) Use(kCatEffect, kEffectCharaBase + kind - 1);
    }

    static int32_t Param(const cFlowCmd& c, size_t i) { return i < c.m_vecParam.size() ? c.m_vecParam[i] : 0; }

    void Cmd(const cFlowCmd& c)
    {
        if (c.IsItemCmd()) Use(kCatItemCmd, c.m_nKind - 1);
        else Use(kCatCmd, c.m_nKind - 1);
        if (c.m_spCondList && c.m_spCondList->m_bOn) Conds(c.m_spCondList->m_vecCond);
        const int kind = c.IsItemCmd() ? c.FlowKind() : c.m_nKind;
        if (!c.m_vecFlow.empty()) Flows(c.m_vecFlow, m_use.strLabel + " " + std::to_string(m_use.nNumber) + ", flow");
        if (c.m_spShot && c.m_spShot->m_nSummonSrc == 1 && kind >= kCmdSummonBlock && kind <= kCmdSummonItem)
            m_want[kind - kCmdSummonBlock].insert(c.m_spShot->m_nSummonIdx);
        if (kind >= 2 && kind <= 8) Use(kCatMove, kind - 2);
        if (c.m_spShot && (kind == kCmdShot || (kind >= kCmdSummonBlock && kind <= kCmdSummonItem)))
            Use(kCatFormation, c.m_spShot->m_nPattern);
        if (c.m_spShot && kind == kCmdShot) Use(kCatShot, c.m_spShot->m_nMove);
        switch (kind) {
        case kCmdStatusOp:
            Use(kCatStatusOp, Param(c, 5));
            Use(kCatStatusOp, Param(c, 0) == 1 ? kStatusTargetVar
                              : Param(c, 3) == 5 ? kStatusTargetSystem
                                                 : kStatusTargetObject);
            break;
        case kCmdMessage: Escapes(c.m_strText); break;
        case kCmdEffect: Use(kCatEffect, Param(c, 0) == 0 ? kEffectCmdRemove : Param(c, 1)); break;
        case kCmdCharaEffect: CharaEffect(Param(c, 0)); break;
        case kCmdScrEffect: {
            const int32_t rec = Param(c, 0);
            if (rec > 0 && rec < Database.m_vecScrEffect.Count()) Use(kCatScrEffect, Database.m_vecScrEffect.At(rec).m_nKind - 1);
            break;
        }
        case kCmdPicture:
            if (Param(c, 0) == 0 && !Param(c, 12)) {
                Use(kCatPicture, kPicRemoveAll);
                break;
            }
            Use(kCatPicture, Param(c, 1));
            Use(kCatPicture, Param(c, 14) ? kPicEndless : Param(c, 8) == 2 ? kPicTimed : kPicButton);
            if (Param(c, 10)) Use(kCatPicture, kPicHalting);
            if (Param(c, 12)) Use(kCatPicture, kPicById);
            break;
        case 33: Use(kCatScrEffect, kScrColour - 1); break;
        case 34: Use(kCatBackground, kBgShowCmd + Param(c, 1)); break;
        case kCmdBgm:
            if (Param(c, 0) > 0) Use(kCatMusic, Param(c, 1) ? kMusicCmdLoop : kMusicCmdOnce);
            break;
        default: break;
        }
    }

    // The escapes as the message text reads them: after "#" a run of digits
    // and C/S marks, then "_" and its format letters, then an optional ".".
    void Escapes(const std::string& text)
    {
        for (size_t i = 0; i < text.size(); ++i) {
            const auto u = static_cast<unsigned char>(text[i]);
            if ((u >= 0x81 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC)) {
                ++i;  // a two-byte character
                continue;
            }
            if (text[i] != '#') continue;
            size_t j = i + 1;
            bool common = false, stage = false, digits = false;
            for (; j < text.size(); ++j) {
                const char ch = text[j];
                if (ch >= '0' && ch <= '9') digits = true;
                else if (ch == 'C' || ch == 'c') common = true;
                else if (ch == 'S' || ch == 's') stage = true;
                else break;
            }
            if (!digits || (!common && !stage)) continue;
            Use(kCatEscape, common ? 0 : 1);
            if (j < text.size() && text[j] == '_') {
                for (++j; j < text.size(); ++j) {
                    const char ch = text[j];
                    if (ch >= '0' && ch <= '9') Use(kCatEscape, 2);
                    else if (ch == 'P' || ch == 'p') Use(kCatEscape, 3);
                    else if (ch == 'Z' || ch == 'z') Use(kCatEscape, 4);
                    else break;
                }
            }
            if (j < text.size() && text[j] == '.') Use(kCatEscape, 5);
            i = j;
        }
    }

    std::vector<cCategory>& m_cats;
    std::string m_file, m_obj;
    cUse m_use;
    std::set<int> m_want[3];  // stage palette entries asked for: blocks, characters, items
};

// "flows 1-3, 5" from the numbers of one label.
std::string Runs(const std::string& label, const std::vector<int>& numbers)
{
    if (numbers.empty() || numbers.front() < 0) return label;
    std::string out = label + (numbers.size() > 1 ? "s " : " ");
    for (size_t i = 0; i < numbers.size();) {
        size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (i) out += ", ";
        out += std::to_string(numbers[i]);
        if (j > i) out += "-" + std::to_string(numbers[j]);
        i = j + 1;
    }
    return out;
}

std::string ObjectsText(const std::map<std::string, std::set<cUse>>& objects)
{
    std::string out;
    for (const auto& [obj, uses] : objects) {
        if (!out.empty()) out += ", ";
        out += obj;
        std::map<std::string, std::vector<int>> byLabel;
        for (const cUse& u : uses)
            if (!u.strLabel.empty()) byLabel[u.strLabel].push_back(u.nNumber);
        std::string list;
        for (const auto& [label, numbers] : byLabel) list += (list.empty() ? "" : "; ") + Runs(label, numbers);
        if (!list.empty()) out += " (" + list + ")";
    }
    return out;
}

// Stages whose uses read the same share one entry.
std::string UsesText(const cUses& uses)
{
    if (uses.empty()) return "—";
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;  // text -> files
    for (const auto& [file, objects] : uses) {
        const std::string text = ObjectsText(objects);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == text; });
        if (it == groups.end()) groups.push_back({text, {file}});
        else it->second.push_back(file);
    }
    std::string out;
    for (const auto& [text, files] : groups) {
        if (!out.empty()) out += "; ";
        for (size_t i = 0; i < files.size(); ++i) out += (i ? ", `" : "`") + files[i] + "`";
        out += ": " + text;
    }
    return out;
}

// Table cells may not hold a bar.
std::string Cell(std::string s)
{
    for (size_t p = 0; (p = s.find('|', p)) != std::string::npos; p += 2) s.replace(p, 1, "\\|");
    return s;
}

}  // namespace

bool WriteKindsTable()
{
    std::vector<cCategory> cats = MakeCategories();
    cScanner scan(cats);
    // The playable stages; the damaged copies only test the reader.
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("data/stg4", ec)) {
        const std::string name = e.path().filename().string();
        if (name.find(".stg4_") != std::string::npos && name.rfind("damaged-", 0) != 0) files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    for (const std::string& name : files) {
        cStage s;
        if (s.LoadFile("data\\stg4\\" + name) != 1) {
            std::fprintf(stderr, "make-demo: cannot read back data\\stg4\\%s\n", name.c_str());
            return false;
        }
        scan.Stage(name, s);
    }
    for (int m = 0; m < 3; ++m) {
        const cSysRankMode& mode = SysData.m_vRankModes.At(m);
        if (!mode.m_bRanking) continue;
        for (int k = 0; k < kRankKindCount && k < mode.m_vKinds.Count(); ++k)
            if (mode.m_vKinds.At(k)) scan.System("ranking", kCatRanking, m * kRankKindCount + k);
    }
    const char* const screens[] = {"title", "world map", "stage select", "options"};
    for (int i = 0; i < SysData.m_vScreenBgm.Count() && i < 4; ++i)
        if (SysData.m_vScreenBgm.At(i) > 0) scan.System(std::string(screens[i]) + " music", kCatMusic, kMusicScreen);

    std::string counts;
    for (const cCategory& c : cats)
        counts += (counts.empty() ? "" : ", ") + c.strTitle + " " + std::to_string(c.Unused()) + "/" + std::to_string(c.vecKinds.size());
    std::string md =
        "# Kinds the demo uses\n\n"
        "Written by make-demo from the stage files it writes (read back by the runtime's reader) and System.dat;\n"
        "do not edit. To refresh the copy beside the generator: `make-demo DIR && cp DIR/demo_kinds.md "
        "tools/make-demo/`.\n\n"
        "Unused kinds (unused/all): " + counts + ".\n";
    for (const cCategory& c : cats) {
        md += "\n## " + c.strTitle + " (" + std::to_string(c.Unused()) + " unused)\n\n| Kind | Used by |\n|---|---|\n";
        for (size_t k = 0; k < c.vecKinds.size(); ++k) md += "| " + Cell(c.vecKinds[k]) + " | " + Cell(UsesText(c.vecUses[k])) + " |\n";
    }
    std::fprintf(stderr, "make-demo: unused kinds: %s\n", counts.c_str());
    return WriteProjectFile(kKindsTableFile, md);
}

}  // namespace demo
