/*
 * Evaluates the small language of assignments and integer arithmetic that commands run on a
 * character. RunCode clears the error flag and passes the text to ResolveParens, which replaces
 * bracket groups and function calls by their decimal results, innermost first. EvalTokens then
 * splits each flat text into tokens and folds the operators in three passes. A token that names a
 * field carries a pointer to it, which is how "=" writes to characters, save data, the scene or
 * the stage. An error sets bEvalError and gives 0 for its own group, while the groups around it go
 * on with that 0.
 */
#include "flow/expr_eval.h"

#include <string>
#include <type_traits>
#include <vector>

#include "base/box.h"
#include "base/checked.h"
#include "base/int_math.h"
#include "base/log.h"
#include "base/random.h"
#include "base/str_ops.h"
#include "globals.h"
#include "objects/chara_base.h"
#include "objects/player.h"
#include "platform/text.h"
#include "play/scene_game.h"
#include "stage/stage_load.h"

// Names are found by position, so the order of these tables must match the constants that go with
// them: operators with kOpPass, statuses with kStHp and on, system values with kSysTime and on.
// "tg" and "tg1" are the same target.
const char* const EvalFuncNames[1] = {"rand"};
const char* const EvalOpNames[6] = {"=", "+", "-", "*", "/", "%"};
const char* const EvalObjNames[8] = {"my", "tg", "tg1", "tg2", "tg3", "tg4", "pl", "sys"};
const char* const EvalVarNames[2] = {"C", "S"};
const char* const EvalStatusNames[22] = {"v1", "v2", "v3", "v4", "v5",   "v6",    "v7",  "v8",  "hp",   "sp",   "mhp",
                                         "msp", "cid", "z", "mark", "sight", "power", "imp", "def", "impd", "stop", "getsc"};
const char* const EvalSysNames[5] = {"time", "scrlx", "scrly", "score", "life"};

// Only ever set by the evaluation and cleared by RunCode; a direct caller of EvalTokens or
// ResolveParens has to clear it first to learn about its own errors.
int32_t bEvalError = 0;

namespace {

enum : int32_t { kObjSys = 7 };
enum : int32_t {
    kStHp = 8, kStSp, kStMhp, kStMsp, kStCid, kStZ, kStMark, kStSight, kStPower, kStImp, kStDef, kStImpd, kStStop,
    kStGetsc
};
enum : int32_t { kSysTime = 0, kSysScrlX, kSysScrlY, kSysScore, kSysLife };

constexpr int32_t kUnlimitedLives = 999999;
// The pass that folds each operator, in the order of EvalOpNames: * / % first, then + and -, and
// "=" last, so that the whole right side is worked out before it is stored.
constexpr int32_t kOpPass[6] = {2, 1, 1, 0, 0, 0};

template <size_t N>
int32_t FindName(const char* const (&names)[N], std::string_view word)
{
    for (size_t i = 0; i < N; ++i)
        if (word == names[i]) return static_cast<int32_t>(i);
    return -1;
}

void Fail() { bEvalError = 1; }

// One run of ResolveParens over a text: the bracket pairs are matched once,
// and each group is read from the one source buffer.
struct cParenRun {
    // A view only: the text must outlive the run.
    std::string_view src;
    std::vector<int32_t> match;  // the ')' of each '(' (-1 unmatched)
    cCharaBase& chara;
    int32_t depth = 0;
    // Keeps the log to one line per run, however many groups are too deep.
    bool depthLogged = false;

    // The stack pairs each ')' with the latest open '('. A ')' with nothing open is left as plain
    // text, and a '(' never closed keeps -1, which Resolve reports when it reaches it.
    cParenRun(std::string_view text, cCharaBase& c) : src(text), match(text.size(), -1), chara(c)
    {
        std::vector<int32_t> open;
        for (size_t i = 0; i < src.size(); ++i) {
            if (src[i] == '(') {
                open.push_back(static_cast<int32_t>(i));
            } else if (src[i] == ')' && !open.empty()) {
                match[static_cast<size_t>(open.back())] = static_cast<int32_t>(i);
                open.pop_back();
            }
        }
    }

    int32_t Resolve(size_t b, size_t e);
    // false on an error, which ends the enclosing group with 0.
    bool CallFunc(std::string_view name, size_t b, size_t e, int32_t& v);
};

// Resolve returns from many places; the destructor lowers the depth on each of them.
struct cDepthGuard {
    int32_t& d;
    explicit cDepthGuard(int32_t& depth) : d(depth) { ++d; }
    ~cDepthGuard() { --d; }
};

// Copies src[b, e) to out with every group replaced by its value, then evaluates the result: "2 *
// (1 + 3)" becomes "2 * 4" and gives 8. The source is never changed, so the indices in match stay
// valid at every depth.
int32_t cParenRun::Resolve(size_t b, size_t e)
{
    cDepthGuard guard(depth);
    // The whole text is level 0.
    if (depth > kEvalMaxDepth + 1) {
        Fail();
        if (!depthLogged) RunLog("code: brackets nested deeper than %d levels", kEvalMaxDepth);
        depthLogged = true;
        return 0;
    }
    std::string out;
    out.reserve(e - b);
    size_t w = 0;  // word start in out
    size_t i = b;
    while (i < e) {
        char c = src[i];
        if (c == ' ') {
            out += c;
            w = out.size();
            ++i;
            continue;
        }
        if (c != '(') {
            out += c;
            ++i;
            continue;
        }
        int32_t q = match[i];
        // Nothing written since the last space, so this bracket opens a plain group and not a
        // call.
        if (out.size() == w) {
            if (q < 0) {
                Fail();
                ErrBox(SJ("\")\"が見つかりません！"));
                return 0;
            }
            // A negative result needs no special care: "-3" is one word, and only a "-" standing
            // alone is an operator.
            out += std::to_string(Resolve(i + 1, static_cast<size_t>(q)));
            i = static_cast<size_t>(q) + 1;
            continue;
        }
        // The name is all of the word so far, so a function needs a space or the start of the text
        // before it and none before its bracket.
        std::string_view name = std::string_view(out).substr(w);
        if (FindName(EvalFuncNames, name) >= 0) {
            if (q < 0) {
                Fail();
                ErrBoxF(SJ("関数 %s で\")\"が見つかりません！"), std::string(name).c_str());
                return 0;
            }
            int32_t v = 0;
            if (!CallFunc(name, i + 1, static_cast<size_t>(q), v)) return 0;
            // Replaces the function name by its value. name is a view into out and must not be
            // used from here on.
            out.resize(w);
            out += std::to_string(v);
            i = static_cast<size_t>(q) + 1;
            continue;
        }
        if (q < 0) {
            Fail();
            ErrBox(SJ("\")\"が見つかりません！"));
            return 0;
        }
        // No function: the name and its bracket stay part of the word.
        out += c;
        ++i;
    }
    return EvalTokens(out, chara);
}

// Splits src[b, e) at its commas, evaluates each argument and draws the number. A new name in
// EvalFuncNames would also come here, and get two arguments and RandRange like "rand".
bool cParenRun::CallFunc(std::string_view name, size_t b, size_t e, int32_t& v)
{
    std::vector<int32_t> args;
    size_t start = b;
    // Runs to e itself so that the end closes the last argument.
    for (size_t i = b; i <= e; ++i) {
        if (i < e && src[i] == '(' && match[i] >= 0) {
            // Jumps over an inner group so that its commas do not split this call: "rand(1,
            // rand(2, 3))" has two arguments.
            i = static_cast<size_t>(match[i]);
            continue;
        }
        if (i < e && src[i] != ',') continue;
        // An empty argument is dropped, while one made of spaces evaluates to 0.
        if (i > start) args.push_back(Resolve(start, i));
        start = i + 1;
    }
    if (args.size() != 2) {
        Fail();
        ErrBoxF(SJ("関数 %s の引数が不正です！"), std::string(name).c_str());
        return false;
    }
    v = RandRange(args[0], args[1]);
    return true;
}

// Width 0 means one byte, the only size where m_bSigned matters here; the wider ones are read as
// signed. The token must have storage.
int32_t ReadStore(const cEvalToken& t)
{
    switch (t.m_nWidth) {
    case 0:
        return t.m_bSigned ? *static_cast<int8_t*>(t.m_pStore) : *static_cast<uint8_t*>(t.m_pStore);
    case 2:
        return *static_cast<int16_t*>(t.m_pStore);
    default:
        return *static_cast<int32_t*>(t.m_pStore);
    }
}

// Keeps the low bytes of v, so the caller clamps first. A byte given -1 holds 0xFF, which
// ReadStore returns as -1 or 255 depending on m_bSigned.
void WriteStore(const cEvalToken& t, int32_t v)
{
    switch (t.m_nWidth) {
    case 0:
        *static_cast<uint8_t*>(t.m_pStore) = static_cast<uint8_t>(v);
        break;
    case 2:
        *static_cast<int16_t*>(t.m_pStore) = static_cast<int16_t>(v);
        break;
    default:
        *static_cast<int32_t*>(t.m_pStore) = v;
        break;
    }
}

// Ties the token to a field, which must stay in place while the token is used. The value is read
// once, here, before any operator of the same flat text runs; the limits apply only to
// assignments.
template <class T>
void SetStore(cEvalToken& t, T& field, int32_t lo, int32_t hi)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);
    t.m_pStore = &field;
    t.m_nWidth = sizeof(T) == 1 ? 0 : static_cast<int32_t>(sizeof(T));
    t.m_bSigned = std::is_signed_v<T> ? 1 : 0;
    t.m_nMin = lo;
    t.m_nMax = hi;
    t.m_nValue = ReadStore(t);
}

// The character an object index names; false (an error) when it names none
// that exists. sys gives a null character.
bool ResolveObject(int32_t obj, cCharaBase& chara, cCharaBase*& out)
{
    out = nullptr;
    if (obj == 0) {
        out = &chara;
    } else if (obj >= 1 && obj <= 5) {
        // tg and tg1 give slot 0, tg2 to tg4 slots 1 to 3.
        int32_t slot = obj <= 2 ? 0 : obj - 2;
        if (chara.m_vTarget.InRange(slot)) out = chara.m_vTarget.At(slot);
        if (!out) return false;  // an empty slot fails without a message
    } else if (obj == 6) {
        if (Heroes.empty()) return false;
        out = &Heroes.front();
    } else if (obj != kObjSys) {
        ErrBox(SJ("オブジェクトの設定エラー!"));
        return false;
    }
    return true;
}

bool MakeStatus(cEvalToken& t, cCharaBase& o, int32_t st)
{
    cCharaDef& d = o.m_Def;
    t.m_nKind = kEvalStatus;
    t.m_nIndex = st;
    t.m_pObj = &o;
    if (st < kStHp) {
        // The variables are numbered from 1: v1 has status index 0 and uses entry 1.
        SetStore(t, o.m_vVar.At(st + 1), -999999, 999999);
        return true;
    }
    switch (st) {
    // The upper limits of hp and sp are the character's own maxima at the time the token is made.
    case kStHp: SetStore(t, o.m_nHp, 0, d.m_nMhp); break;
    case kStSp: SetStore(t, o.m_nSp, 0, d.m_nMsp); break;
    case kStMhp: SetStore(t, d.m_nMhp, 1, 999999); break;
    case kStMsp: SetStore(t, d.m_nMsp, 1, 999999); break;
    case kStCid: SetStore(t, d.m_nCid, 0, 99); break;
    case kStZ: SetStore(t, d.m_nZ, 0, 7); break;
    case kStMark: SetStore(t, d.m_nMark, 0, 119); break;
    case kStSight: SetStore(t, d.m_nSight, 0, 40); break;
    case kStPower: SetStore(t, d.m_nPower, -999999, 999999); break;
    case kStImp: SetStore(t, d.m_nImp, -20, 20); break;
    case kStDef: SetStore(t, d.m_nDef, 0, 999999); break;
    case kStImpd: SetStore(t, d.m_nImpd, 0, 20); break;
    case kStStop: SetStore(t, d.m_nStop, 0, 200); break;
    case kStGetsc: SetStore(t, d.m_nGetsc, -999999, 999999); break;
    default:
        DebugErrBoxF("%s", SJ("ステータスの識別エラー（未定義？）"));
        return false;
    }
    return true;
}

bool MakeSys(cEvalToken& t, int32_t sys)
{
    t.m_nKind = kEvalSys;
    t.m_nSysIndex = sys;
    switch (sys) {
    case kSysTime: {
        cSceneGame* scene = GameScene();
        if (!scene) return false;
        SetStore(t, scene->m_nTimeLeft, 0, 999);
        break;
    }
    case kSysScrlX: SetStore(t, Stage.m_nAutoScrollX, -480, 480); break;
    case kSysScrlY: SetStore(t, Stage.m_nAutoScrollY, -480, 480); break;
    case kSysScore: SetStore(t, SaveData.m_nScore, 0, 999999); break;
    default:
        SetStore(t, SaveData.m_nLives, 0, 99);
        // Unlimited lives read 0 and stay unlimited whatever is assigned.
        if (t.m_nValue == kUnlimitedLives) {
            t.m_nValue = 0;
            // With both limits equal, the clamp in Assign writes 999999 back for any value.
            t.m_nMin = t.m_nMax = kUnlimitedLives;
        }
        break;
    }
    return true;
}

// One word as a token; false on an error (the evaluation stops).
bool MakeToken(std::string_view word, int32_t obj, cCharaBase& chara, cEvalToken& t)
{
    // Tested before the object, so an operator does not need one.
    int32_t op = FindName(EvalOpNames, word);
    if (op >= 0) {
        t.m_nKind = kEvalOp;
        t.m_nIndex = op;
        return true;
    }
    cCharaBase* o = nullptr;
    if (!ResolveObject(obj, chara, o)) return false;
    // Case keeps these apart from the lower-case status and system names: "C12" is entry 12 of the
    // save data, "S12" entry 12 of the scene. The object is resolved earlier, so a prefix naming a
    // missing target fails even here.
    if (word[0] == EvalVarNames[0][0] || word[0] == EvalVarNames[1][0]) {
        int32_t index = AtoiSat(word.substr(1));
        t.m_nKind = kEvalVar;
        t.m_nIndex = index;
        if (word[0] == EvalVarNames[0][0]) {
            SetStore(t, SaveData.m_vCommonVar.At(index), -999999, 999999);
        } else {
            cSceneGame* scene = GameScene();
            if (!scene) {
                DebugErrBoxF("%s", SJ("変数の識別エラー（未定義？）"));
                return false;
            }
            SetStore(t, scene->m_vStageVar.At(index), -999999, 999999);
        }
        return true;
    }
    int32_t st = FindName(EvalStatusNames, word);
    if (st >= 0) {
        // Only "sys." gives no character, and a status needs one.
        if (!o) {
            DebugErrBoxF("%s", SJ("ステータスの識別エラー（未定義？）"));
            return false;
        }
        return MakeStatus(t, *o, st);
    }
    int32_t sys = FindName(EvalSysNames, word);
    // The "sys." prefix is not required: "time" alone is found too.
    if (sys >= 0) return MakeSys(t, sys);
    // Whatever is left is read as a number, so a misspelt name raises no error here.
    t.m_nValue = AtoiSat(word);
    return true;
}

// Storing the speed in the stage does not reach the scroll objects, so the axis that changed is
// set going again with the stage's mode and the new speed.
void RestartScroll(int32_t sys, int32_t speed)
{
    cSceneGame* scene = GameScene();
    if (!scene) return;
    if (sys == kSysScrlX) scene->m_scrollX.SetAutoScroll(Stage.m_nScrollModeX, speed);
    else scene->m_scrollY.SetAutoScroll(Stage.m_nScrollModeY, speed);
}

// "=": false when the left side has no storage.
bool Assign(const cEvalToken& l, int32_t v, cCharaBase& chara, int32_t& r)
{
    if (!l.m_pStore) {
        ErrBox(SJ("代入先が不正です！"));
        return false;
    }
    // r is the value after clamping and becomes the result of the "=": assigning 150 to hp with a
    // maximum of 100 stores and gives 100.
    r = ClampInt(v, l.m_nMin, l.m_nMax);
    WriteStore(l, r);
    if (l.m_nKind == kEvalStatus) {
        cCharaBase& o = *l.m_pObj;
        switch (l.m_nIndex) {
        case kStHp:
            // Asks the scene for a death check when the code brings another character below 1 hp;
            // for the character running the code no request is made here.
            if (&o != &chara && o.m_nHp < 1) {
                if (cSceneGame* scene = GameScene()) scene->m_bDeathCheck = 1;
            }
            break;
        // A new maximum pulls the current value into 1 to maximum: hp 80 becomes 50 when mhp is
        // set to 50, and hp 0 becomes 1.
        case kStMhp: o.m_nHp = ClampInt(o.m_nHp, 1, o.m_Def.m_nMhp); break;
        case kStMsp: o.m_nSp = ClampInt(o.m_nSp, 1, o.m_Def.m_nMsp); break;
        case kStSight:
            if (o.m_nSide == 0) {
                // Sight counts in units of 16 dots, so 10 gives 160. The dots and the player's
                // mask are derived from it and would otherwise keep the old range.
                o.m_nSightDots = o.m_Def.m_nSight * 16;
                cSceneGame* scene = GameScene();
                if (auto* hero = dynamic_cast<cPlayer*>(&o); hero && scene) scene->RebuildSightMask(*hero);
            }
            break;
        default: break;
        }
    } else if (l.m_nKind == kEvalSys && (l.m_nSysIndex == kSysScrlX || l.m_nSysIndex == kSysScrlY)) {
        RestartScroll(l.m_nSysIndex, r);
    }
    return true;
}

}  // namespace

// Evaluates text without groups. "my.hp = 10 + 2 * 3" makes seven tokens; the passes give 6, then
// 16, then store 16 in hp. Words must be separated by spaces, since only a space, a dot or the end
// closes one.
int32_t EvalTokens(std::string_view text, cCharaBase& chara)
{
    std::vector<cEvalToken> toks;
    int32_t obj = 0;
    bool tokenSinceDot = false;
    int32_t last = 0;
    size_t ws = 0;
    // Goes one step past the last character so that the end of the text closes the last word.
    for (size_t i = 0; i <= text.size(); ++i) {
        bool end = i == text.size();
        if (!end && text[i] != ' ' && text[i] != '.') continue;
        std::string_view word = text.substr(ws, i - ws);
        ws = i + 1;
        if (!end && text[i] == '.') {
            int32_t o = FindName(EvalObjNames, word);
            if (o >= 0) {
                obj = o;
            } else if (!tokenSinceDot) {
                // An unknown name before a dot is an error only if no token was made since the
                // last dot; otherwise the word is dropped.
                Fail();
                ErrBoxF(SJ("オブジェクト \"%s.\" が認識できません！"), std::string(word).c_str());
                return 0;
            }
            tokenSinceDot = false;
            continue;
        }
        if (word.empty()) continue;
        cEvalToken t;
        if (!MakeToken(word, obj, chara, t)) {
            Fail();
            return 0;
        }
        // A prefix serves one token; the next word without one means the running character again.
        obj = 0;
        tokenSinceDot = true;
        // Without any operator the last token is the result: "3 4" gives 4.
        last = t.m_nValue;
        toks.push_back(t);
    }

    // Each pass walks the list once; an operator's left operand is the last
    // token kept, which is what taking the leftmost operator again gives.
    bool any = false;
    int32_t r = 0;
    std::vector<cEvalToken> kept;
    kept.reserve(toks.size());
    for (int32_t pass = 0; pass < 3; ++pass) {
        kept.clear();
        for (size_t i = 0; i < toks.size(); ++i) {
            const cEvalToken& t = toks[i];
            // Operands and operators of other passes are carried over in order.
            if (t.m_nKind != kEvalOp || kOpPass[t.m_nIndex] != pass) {
                kept.push_back(t);
                continue;
            }
            // An operator at either end has no operand there.
            if (kept.empty() || i + 1 >= toks.size()) {
                int32_t size = static_cast<int32_t>(toks.size());
                CheckedAccessFailed('V', kept.empty() ? -1 : size, size, static_cast<int32_t>(sizeof(cEvalToken)));
                Fail();
                return 0;
            }
            const cEvalToken& l = kept.back();
            const cEvalToken& rt = toks[i + 1];
            // An operator standing where a number is due counts as 0, so "2 * - 3" multiplies by
            // 0.
            int32_t a = l.m_nKind == kEvalOp ? 0 : l.m_nValue;
            int32_t b = rt.m_nKind == kEvalOp ? 0 : rt.m_nValue;
            switch (t.m_nIndex) {
            case kEvalAdd: r = WrapAdd(a, b); break;
            case kEvalSub: r = WrapSub(a, b); break;
            case kEvalMul: r = WrapMul(a, b); break;
            case kEvalDiv:
            case kEvalMod:
                if (b == 0) {
                    Fail();
                    ErrBoxF(SJ("0除算が行われました！(%s)"), std::string(text).c_str());
                    return 0;
                }
                r = t.m_nIndex == kEvalDiv ? WrapDiv(a, b) : WrapMod(a, b);
                break;
            case kEvalAssign: {
                // An operator token on the left is stripped of storage so that Assign refuses it.
                cEvalToken lhs = l;
                if (lhs.m_nKind == kEvalOp) lhs.m_pStore = nullptr;
                if (!Assign(lhs, b, chara, r)) {
                    Fail();
                    return 0;
                }
                break;
            }
            default:
                DebugErrBoxF("%s", SJ("演算子のエラー（未定義？）"));
                Fail();
                return 0;
            }
            any = true;
            cEvalToken res;
            res.m_nValue = r;
            // The result takes the place of the left operand and has no storage, so it cannot be
            // assigned to. Normally the right operand is skipped, and "2 * 3 + 1" gives 7. With
            // m_nCompat752 the 3 stays behind the 6, the "+" takes it as its left operand, and the
            // result is 4.
            kept.back() = res;
            // Older projects leave the right operand behind the result.
            if (!SysData.m_nCompat752) ++i;
        }
        toks.swap(kept);
    }
    // r holds the result of the operator folded last.
    return any ? r : last;
}

int32_t ResolveParens(std::string_view text, cCharaBase& chara)
{
    cParenRun run(text, chara);
    return run.Resolve(0, text.size());
}

// Returns 1 if the whole text ran without an error, else 0. Assignments made before or around an
// error stay in force.
int32_t RunCode(std::string_view text, cCharaBase& chara)
{
    bEvalError = 0;
    // Kept to animate the gauges by the total change and not per assignment: hp going from 80 to
    // 50 starts one animation of -30. Only the running character is covered, and an error skips
    // it.
    int32_t hp = chara.m_nHp, sp = chara.m_nSp;
    ResolveParens(text.substr(0, static_cast<size_t>(StrCLength(text))), chara);
    if (bEvalError) return 0;
    if (chara.m_nHp != hp) chara.StartHpGaugeAnim(WrapSub(chara.m_nHp, hp));
    if (chara.m_nSp != sp) chara.StartSpGaugeAnim(WrapSub(chara.m_nSp, sp));
    return 1;
}
