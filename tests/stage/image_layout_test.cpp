// Record images laid out by hand, field by field, in the order and widths the
// editor's files use, so a registration error that writer and reader would
// share cannot pass unseen. Each field gets a distinct value; the expected
// bytes are the values in file order, with the fields a version lacks left out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "palette_test_support.h"
#include "stage_test_support.h"

namespace {

using deftest::cImage;

// One field of an image: the first version that stores it, its width in the
// file, and how to reach the member.
template <class R>
struct cSlot {
    // Zero marks a field with no version condition; S, A and D use it as their default.
    int32_t from = 0;
    int width = 4;
    // Values travel as int64_t and are cast to the member's own type, so a test must choose
    // numbers that fit the narrowest member in its table.
    std::function<void(R&, int64_t)> set;
    std::function<int64_t(const R&)> get;
    // Makes Fields write an 8-byte double. The width of 8 would not do it, because Fields tests
    // only for 1 and 2 and sends everything else to I32.
    bool bDouble = false;
};

// Reaches a scalar member through a pointer to member. M is deduced, so the same helper serves
// 32-bit, 16-bit and byte members, while the width in the file is stated separately by hand.
template <class R, class M>
cSlot<R> S(int width, M R::*p, int32_t from = 0)
{
    return {from, width, [p](R& r, int64_t v) { r.*p = static_cast<M>(v); },
            [p](const R& r) { return static_cast<int64_t>(r.*p); }};
}

// Covers one element of an array member, stored as a 32-bit word. The index is captured by value,
// so the slot stays valid after the loop that made it has ended.
template <class R, class M, size_t N>
cSlot<R> A(M (R::*p)[N], size_t i, int32_t from = 0)
{
    return {from, 4, [p, i](R& r, int64_t v) { (r.*p)[i] = static_cast<M>(v); },
            [p, i](const R& r) { return static_cast<int64_t>((r.*p)[i]); }};
}

// The getter cuts off the fraction, so a double compares by the same whole number as an integer
// field: 1021 is stored as 1021.5 and comes back as 1021.
template <class R>
cSlot<R> D(double R::*p, int32_t from = 0)
{
    // Doubles carry the value k + 0.5.
    cSlot<R> s{from, 8, [p](R& r, int64_t v) { r.*p = static_cast<double>(v) + 0.5; },
               [p](const R& r) { return static_cast<int64_t>(r.*p); }};
    s.bDouble = true;
    return s;
}

// Field k (from 1) holds base + k.
template <class R>
void Fill(R& r, const std::vector<cSlot<R>>& slots, int64_t base)
{
    // Numbering runs over the whole table, including fields a version lacks, so a field has the
    // same value in every version. With base 1000, m_nBgmOption is field 25 and holds 1025 whether
    // or not the file stores it.
    for (size_t k = 0; k < slots.size(); ++k) slots[k].set(r, base + static_cast<int64_t>(k) + 1);
}

// Builds the numeric part of the expected image from the slot table alone, without calling the
// record's own writer: a count word, then the stored values in table order.
template <class R>
std::string Fields(const std::vector<cSlot<R>>& slots, int32_t v, int64_t base)
{
    cImage img;
    int32_t n = 0;
    // The count covers stored fields only and stands in front of them, so it needs a pass of its
    // own. The rule table has 8 slots, three of them from version 125, which gives a count of 5 at
    // version 124.
    for (auto& s : slots) n += VersionAtLeast(v, s.from) ? 1 : 0;
    img.I32(n);
    for (size_t k = 0; k < slots.size(); ++k) {
        const cSlot<R>& s = slots[k];
        // A skipped field still uses up its number. For the rule at version 124 with base 10, the
        // values written are 11, 15, 16, 17 and 18.
        if (!VersionAtLeast(v, s.from)) continue;
        int64_t val = base + static_cast<int64_t>(k) + 1;
        if (s.bDouble)
            img.Put(static_cast<double>(val) + 0.5);
        else if (s.width == 1)
            img.I8(static_cast<int>(val));
        else if (s.width == 2)
            img.I16(static_cast<int>(val));
        else
            img.I32(static_cast<int32_t>(val));
    }
    return img.bytes;
}

// Lays out the string part: a count word, then a length word and the characters for each string.
// The single name "stage" takes 4 + 4 + 6 = 14 bytes.
std::string Strings(const std::vector<std::string>& strs)
{
    cImage img;
    img.I32(static_cast<int32_t>(strs.size()));
    for (auto& s : strs) {
        // The length includes the terminating NUL, so "stage" has length 6.
        img.I32(static_cast<int32_t>(s.size() + 1));
        // An empty string is a length word of 1 with no byte after it. The first variable name in
        // the whole-file test is laid out by hand in the same way.
        if (!s.empty()) img.bytes.append(s.c_str(), s.size() + 1);
    }
    return img.bytes;
}

template <class R>
std::string WrittenAt(R& r, int32_t v)
{
    // This is the side under test, to be compared with what Fields and Strings build. The bytes
    // are copied out before the temporary image dies.
    return deftest::cImage().Base(r, v).bytes;
}

// Reads a hand-made image of version v into start; fields v lacks keep start's values.
template <class R>
void CheckRead(const std::vector<cSlot<R>>& slots, const std::string& bytes, int32_t v, R start, int64_t base)
{
    // The copy has to be made before the read, which changes start; it supplies the expected
    // values of fields the version lacks.
    R keep = start;
    auto f = deftest::Reader(bytes);
    cDefContext ctx = deftest::Ctx(v);
    // A failed ASSERT leaves only this helper, so the calling test goes on with its next version.
    // Streaming v tells which one failed.
    ASSERT_TRUE(ReadBaseImage(start, *f, ctx)) << v;
    // Nothing may be left over: a field read too narrow or a string part not read would leave
    // bytes behind even if the members checked below were right.
    EXPECT_EQ(f->Remaining(), 0u) << v;
    for (size_t k = 0; k < slots.size(); ++k) {
        int64_t want = VersionAtLeast(v, slots[k].from) ? base + static_cast<int64_t>(k) + 1 : slots[k].get(keep);
        EXPECT_EQ(slots[k].get(start), want) << "field " << k + 1 << " at version " << v;
    }
}

// The stage's base block, fields 1 to 98 in file order.
std::vector<cSlot<cStage>> StageSlots()
{
    using T = cStage;
    // Position in this table sets both a field's place in the file and its test value, so a new
    // row must go exactly where the file stores it. A third argument is the first version that has
    // the field.
    std::vector<cSlot<T>> v = {
        S(4, &T::m_nWidth), S(4, &T::m_nEditor1), S(4, &T::m_nEditor2), S(4, &T::m_nHeight),
        S(4, &T::m_bLimitLeft), S(4, &T::m_bLimitRight), S(4, &T::m_bLimitTop), S(4, &T::m_bLimitBottom),
        S(4, &T::m_nLimitLeft), S(4, &T::m_nLimitRight), S(4, &T::m_nLimitTop), S(4, &T::m_nLimitBottom),
        S(4, &T::m_nFrameRate), S(4, &T::m_bTimeLimit), S(4, &T::m_nTimeLimit), S(4, &T::m_nTimeWarning),
        S(4, &T::m_nScrollModeX), S(4, &T::m_nScrollModeY), S(4, &T::m_nAutoScrollX), S(4, &T::m_nAutoScrollY),
        D(&T::m_dGravity), S(4, &T::m_nSpeedLevel), S(4, &T::m_nHitLevel), S(4, &T::m_nBgm),
        S(4, &T::m_nBgmOption, 166), S(4, &T::m_bKeepBgm, 199), S(4, &T::m_bLayers), S(4, &T::m_bCarryIn),
        S(4, &T::m_bCarryOut), S(4, &T::m_bStatusBar, 183), S(4, &T::m_bQuickClear, 184),
        S(4, &T::m_bLivesCaption), S(4, &T::m_bStartCaption, 225), S(4, &T::m_bClearCaption),
        S(4, &T::m_bGameOverCaption),
    };
    // Appends the elements from first to last, both included. The auto parameter accepts pointers
    // to array members of different lengths.
    auto run = [&](auto arr, size_t first, size_t last, int32_t from) {
        for (size_t i = first; i <= last; ++i) v.push_back(A(arr, i, from));
    };
    // One array mixes fields of different ages, so it is added in pieces. Before version 155 only
    // elements 4, 5 and 8 to 11 are in the file, six words out of twelve.
    run(&T::m_anHeroGeom, 0, 3, 200);   // 36-39
    run(&T::m_anHeroGeom, 4, 5, 0);     // 40, 41
    run(&T::m_anHeroGeom, 6, 7, 155);   // 42, 43
    run(&T::m_anHeroGeom, 8, 11, 0);    // 44-47
    run(&T::m_abHeroAlign, 0, 1, 200);  // 48, 49
    run(&T::m_abHeroAlign, 2, 3, 155);  // 50, 51
    run(&T::m_anBoxShow, 0, 0, 200);    // 52
    run(&T::m_anBoxShow, 1, 3, 0);
    run(&T::m_anBoxColour, 0, 0, 200);  // 56
    run(&T::m_anBoxColour, 1, 3, 0);
    run(&T::m_anCharaGeom, 0, 3, 200);   // 60-63
    run(&T::m_anCharaGeom, 4, 5, 0);     // 64, 65
    run(&T::m_anCharaGeom, 6, 7, 155);   // 66, 67
    run(&T::m_anCharaGeom, 8, 9, 0);     // 68, 69
    run(&T::m_abCharaAlign, 0, 1, 200);  // 70, 71
    run(&T::m_abCharaAlign, 2, 3, 155);  // 72, 73
    // The five pairs from here on are fields 74 to 83 and have no version condition.
    run(&T::m_anItemBox, 0, 1, 0);
    run(&T::m_anHeroExtraBox, 0, 1, 0);
    run(&T::m_anSpareBoxA, 0, 1, 0);
    run(&T::m_anCharaExtraBox, 0, 1, 0);
    run(&T::m_anSpareBoxB, 0, 1, 0);
    // Fields 84 to 98. The five doubles are 88 to 92, between 32-bit words, so a wrong width there
    // would shift everything after them.
    std::vector<cSlot<T>> tail = {
        S(4, &T::m_nSpare),         S(4, &T::m_nScrollExtraX),   S(4, &T::m_nScrollExtraY),
        S(4, &T::m_nSubSteps),      D(&T::m_dSubSteps),          D(&T::m_dSubStepsSq),
        D(&T::m_dMaxSpeed),         D(&T::m_dGravityStep),       D(&T::m_dMaxSpeedStep),
        S(4, &T::m_nFallDelay),     S(4, &T::m_bOnScreenOnly),   S(4, &T::m_nCharaGuard),
        S(4, &T::m_nCharaInvincible), S(4, &T::m_nHeroGuard),    S(4, &T::m_nHeroInvincible),
    };
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}

class ImageLayoutTest : public stagetest::StageTest {};

// Tests both directions at each version: the written bytes must equal the hand-made image, and
// reading that image must fill the stored fields and leave the others as they were.
TEST_F(ImageLayoutTest, StageSettingsInFileOrderPerVersion)
{
    auto slots = StageSlots();
    // Guards the table itself, since a lost or doubled row would renumber every field behind it.
    ASSERT_EQ(slots.size(), 98u);
    // The versions lie on both sides of 155, 166, 184, 200 and 225; 183 and 199 are themselves the
    // first versions with the status bar and m_bKeepBgm. At version 100, 27 of the 98 fields are
    // missing and 71 are stored.
    for (int32_t v : {100, 154, 155, 165, 166, 183, 184, 199, 200, 224, 225, 786}) {
        cStage s;
        s.m_strName = "stage";
        Fill(s, slots, 1000);
        std::string expect = Fields(slots, v, 1000) + Strings({"stage"});
        EXPECT_EQ(WrittenAt(s, v), expect) << v;
        cStage start;
        // A second base tells fields that were read from fields left alone. At version 165, field
        // 24 must become 1024 while field 25 must stay 5025.
        Fill(start, slots, 5000);
        CheckRead(slots, expect, v, start, 1000);
    }
}

TEST_F(ImageLayoutTest, RulesAndLayersPerVersion)
{
    using R = cObjRule;
    std::vector<cSlot<R>> rule = {S(4, &R::m_bLeft),      S(4, &R::m_bRight, 125), S(4, &R::m_bTop, 125),
                                  S(4, &R::m_bBottom, 125), S(4, &R::m_nLeft),       S(4, &R::m_nRight),
                                  S(4, &R::m_nTop),       S(4, &R::m_nBottom)};
    // In the file the side flags come first, but version 124 stores only the left one.
    for (int32_t v : {124, 125, 786}) {
        cObjRule r;
        Fill(r, rule, 10);
        // A rule has no strings, yet its image still ends with a string count of zero.
        std::string expect = Fields(rule, v, 10) + Strings({});
        EXPECT_EQ(WrittenAt(r, v), expect) << v;
        cObjRule start;
        Fill(start, rule, 70);
        CheckRead(rule, expect, v, start, 10);
    }

    using B = cBackground;
    // Versions up to 60: fill, colour, layer, two discarded words; 61 adds the
    // scroll factors and automatic flags before them; 62 drops the discarded
    // words for the shown flag in front and the offsets at the end.
    std::vector<cSlot<B>> v62 = {S(4, &B::m_bShow),   S(4, &B::m_bFill),  S(4, &B::m_nFillColour),
                                 S(4, &B::m_nLayer),  D(&B::m_dScrollX),  D(&B::m_dScrollY),
                                 S(4, &B::m_bAutoX),  S(4, &B::m_bAutoY), D(&B::m_dPosX),
                                 D(&B::m_dPosY)};
    cBackground b;
    b.m_strPicture = "sky.bmp";
    Fill(b, v62, 20);
    // None of these slots has a version condition, so passing 786 gives the same bytes as 62
    // would.
    std::string expect62 = Fields(v62, 786, 20) + Strings({"sky.bmp"});
    EXPECT_EQ(WrittenAt(b, 62), expect62);
    CheckRead(v62, expect62, 62, cBackground(), 20);

    cImage old;
    // Written by hand because the last two words have no member that a slot could point to. The
    // nine fields are fill, colour, layer, two scroll factors, two automatic flags and the two
    // discarded words, -1 and -2.
    old.I32(9).I32(1).I32(2).I32(3).Put(4.5).Put(5.5).I32(6).I32(7).I32(-1).I32(-2);
    old.bytes += Strings({"old.bmp"});
    cBackground r61;
    // Defaults must be in place before the read, as the shown flag and the offsets are not in a
    // version 61 file and keep what they had.
    r61.SetDefault();
    auto f = deftest::Reader(old.bytes);
    ASSERT_TRUE(ReadBaseImage(r61, *f, deftest::Ctx(61)));
    EXPECT_EQ(f->Remaining(), 0u);
    // Comes from SetDefault; the first stored word, also 1, is the fill flag.
    EXPECT_EQ(r61.m_bShow, 1);
    EXPECT_EQ(r61.m_bFill, 1);
    EXPECT_EQ(r61.m_nFillColour, 2);
    EXPECT_EQ(r61.m_nLayer, 3);
    EXPECT_DOUBLE_EQ(r61.m_dScrollX, 4.5);
    EXPECT_DOUBLE_EQ(r61.m_dScrollY, 5.5);
    EXPECT_EQ(r61.m_bAutoX, 6);
    EXPECT_EQ(r61.m_bAutoY, 7);
    // The discarded words must not land in the offsets, which would show here as a value other
    // than 0.
    EXPECT_DOUBLE_EQ(r61.m_dPosX, 0);
    EXPECT_EQ(r61.m_strPicture, "old.bmp");

    cImage oldest;
    // Five fields only: fill, colour, layer and the two discarded words.
    oldest.I32(5).I32(1).I32(2).I32(3).I32(-1).I32(-2);
    oldest.bytes += Strings({"oldest.bmp"});
    cBackground r60;
    r60.SetDefault();
    f = deftest::Reader(oldest.bytes);
    ASSERT_TRUE(ReadBaseImage(r60, *f, deftest::Ctx(60)));
    EXPECT_EQ(f->Remaining(), 0u);
    EXPECT_EQ(r60.m_nLayer, 3);
    // Version 60 stores no scroll factor, so 0.1 is the default and not a value from the file.
    EXPECT_DOUBLE_EQ(r60.m_dScrollX, 0.1);
    EXPECT_EQ(r60.m_strPicture, "oldest.bmp");
}

std::vector<cSlot<cCharaDef>> CharaSlots()
{
    using C = cCharaDef;
    // Here the widths differ from row to row, so a wrong width shifts the bytes that follow as
    // surely as a wrong order does.
    return {
        S(1, &C::m_nLinkSrc),        S(2, &C::m_nLinkIdx),           S(1, &C::m_nCondMode),
        S(1, &C::m_bCondOnce),       S(1, &C::m_nDir),               S(1, &C::m_nCopies),
        S(2, &C::m_nOffsetX),        S(2, &C::m_nOffsetStepX),       S(2, &C::m_nOffsetY),
        S(2, &C::m_nOffsetStepY),    S(1, &C::m_bFlipOffsetX),       S(1, &C::m_bFlipOffsetY),
        S(2, &C::m_nChip),           S(1, &C::m_nSheet),             S(2, &C::m_nCell),
        S(2, &C::m_nAnimeSet),       S(1, &C::m_nZ),                 S(1, &C::m_bTransparent),
        S(2, &C::m_nAppearEffect),   S(1, &C::m_nAppearEffectOpt1, 196), S(1, &C::m_nAppearEffectOpt2),
        S(2, &C::m_nDeathEffect),    S(1, &C::m_nDeathEffectOpt, 196), S(1, &C::m_nMarkShow),
        S(2, &C::m_nMark),           S(1, &C::m_nOperator),          S(1, &C::m_nPlayerNo),
        S(1, &C::m_nGroup),          S(1, &C::m_nCid),               S(1, &C::m_nFlight),
        S(1, &C::m_bFixedDir),       S(1, &C::m_nInvincible),        S(1, &C::m_nInvincibleOpt, 285),
        S(1, &C::m_bBlockChara),     S(1, &C::m_nGiant),             S(1, &C::m_bScrollSync, 210),
        S(1, &C::m_nSightShape),     S(1, &C::m_nSight),             S(4, &C::m_nMhp),
        S(4, &C::m_nMsp),            S(2, &C::m_nStop),              S(1, &C::m_nBoxKind, 201),
        S(4, &C::m_nPower),          S(1, &C::m_nImp),               S(2, &C::m_nBodyHitEffect),
        S(4, &C::m_nDef, 168),       S(1, &C::m_nImpd),              S(4, &C::m_nGetsc),
        S(1, &C::m_nReserved),       S(1, &C::m_bActGroup),          S(2, &C::m_nActGroup),
        S(1, &C::m_nActRange),       S(1, &C::m_nActRule),
    };
}

std::vector<cSlot<cBlock>> BlockSlots()
{
    using B = cBlock;
    // 18 fields in 26 bytes. The block bodies in the whole-file test are written out in this same
    // order.
    return {S(1, &B::m_nLinkSrc),   S(2, &B::m_nLinkIdx),   S(1, &B::m_nCondMode), S(1, &B::m_bCondOnce),
            S(2, &B::m_nChip),      S(1, &B::m_nSheet),     S(2, &B::m_nCell),     S(1, &B::m_nLayer),
            S(1, &B::m_bInvisible), S(1, &B::m_nMarkShow),  S(2, &B::m_nMark),     S(1, &B::m_nHitKind),
            S(1, &B::m_nPassGroup), S(1, &B::m_nEffect),    S(4, &B::m_nEffectParam), S(1, &B::m_nItemSrc),
            S(2, &B::m_nItemIdx),   S(1, &B::m_bProtected)};
}

std::vector<cSlot<cItemDef>> ItemSlots()
{
    using I = cItemDef;
    return {S(1, &I::m_nLinkSrc),  S(2, &I::m_nLinkIdx),     S(1, &I::m_nCondMode),  S(1, &I::m_bCondOnce),
            S(2, &I::m_nOffsetX),  S(2, &I::m_nOffsetY),     S(2, &I::m_nChip),      S(1, &I::m_nSheet),
            S(2, &I::m_nCell),     S(1, &I::m_nLayer),    S(1, &I::m_bInvisible), S(1, &I::m_nMarkShow),
            S(2, &I::m_nMark),     S(1, &I::m_bTakeMessage), S(1, &I::m_nTakeKind), S(1, &I::m_nScale),
            S(2, &I::m_nTakeSound)};
}

TEST_F(ImageLayoutTest, DefinitionImagesInFileOrderPerVersion)
{
    auto charas = CharaSlots();
    ASSERT_EQ(charas.size(), 53u);
    // Pairs around 168, 196, 201, 210 and 285, the first versions of the six conditional fields.
    // Version 167 stores 47 of the 53.
    for (int32_t v : {167, 168, 195, 196, 200, 201, 209, 210, 284, 285, 786}) {
        cCharaDef c;
        c.m_strName = "c";
        // Base 0 keeps the values at 1 to 53, small enough for one-byte members.
        Fill(c, charas, 0);
        std::string expect = Fields(charas, v, 0) + Strings({"c"});
        EXPECT_EQ(WrittenAt(c, v), expect) << v;
        cCharaDef start;
        // Base 60 gives 61 to 113, which still fits a signed byte (at most 127) and does not
        // overlap 1 to 53.
        Fill(start, charas, 60);
        CheckRead(charas, expect, v, start, 0);
    }
    auto blocks = BlockSlots();
    cBlock b;
    b.m_strName = "b";
    Fill(b, blocks, 0);
    // Block fields have no version condition, so the image built for 786 must also match at
    // version 100 below. The same holds for items.
    std::string expect = Fields(blocks, 786, 0) + Strings({"b"});
    EXPECT_EQ(WrittenAt(b, 100), expect);
    CheckRead(blocks, expect, 100, cBlock(), 0);

    auto items = ItemSlots();
    cItemDef it;
    it.m_strName = "i";
    Fill(it, items, 0);
    expect = Fields(items, 786, 0) + Strings({"i"});
    EXPECT_EQ(WrittenAt(it, 100), expect);
    CheckRead(items, expect, 100, cItemDef(), 0);
}

// A whole stage file row by row: settings, result kinds, the five rules, the
// three palettes, the three placement lists (each element after a word of its
// own), layers, variable names and the trailer.
TEST_F(ImageLayoutTest, WholeStageFileRowByRow)
{
    auto slots = StageSlots();
    cStage settings;
    Fill(settings, slots, 1000);
    // These members get ordinary values in place of their numbers. The rest keep 1000 + k, so the
    // last field, m_nHeroInvincible, can be checked as 1098.
    settings.m_nWidth = 40;
    settings.m_nHeight = 15;
    settings.m_nSpeedLevel = 10;
    settings.m_nFrameRate = 60;
    settings.m_nBgm = 2;
    settings.m_dGravity = 0.5;

    cImage img;
    img.I32(786);
    img.bytes += WrittenAt(settings, 786);
    img.I32(5).I32(1).I32(0).I32(1).I32(0).I32(1);  // result kinds
    for (int i = 0; i < 5; ++i) {
        img.I32(8);
        // Rule i holds i * 10 + k in its field k, counted from 0, so a slip by one rule or one
        // field shows: m_bRight of rule 3 is 31 and m_nBottom of rule 4 is 47.
        for (int k = 0; k < 8; ++k) img.I32(i * 10 + k);
        img.I32(0);
    }
    // Writes one block as the lists store it: the 18 base fields with the chip in fifth place, the
    // name, the position, 11 link flags and a condition count.
    auto blockBody = [&](int chip, int x, int y) {
        img.I32(18).I8(0).I16(0).I8(0).I8(0).I16(chip).I8(0).I16(0).I8(0).I8(0).I8(0).I16(0);
        // Starts at the hit kind; the -1 is m_nPassGroup, checked below.
        img.I8(1).I8(-1).I8(0).I32(0).I8(0).I16(0).I8(0);
        img.bytes += Strings({"blk"});
        img.I16(x).I16(y).I32(11);
        for (int k = 0; k < 11; ++k) img.I8(0);
        img.I32(0);  // conditions
    };
    auto charaBody = [&](int op, int chip) {
        cCharaDef c;
        c.m_nOperator = static_cast<uint8_t>(op);
        c.m_nChip = static_cast<int16_t>(chip);
        img.bytes += WrittenAt(c, 786);
        // Position 3, 4, then -1 for m_nCarryItem and the count of 37 link flags.
        img.I16(3).I16(4).I32(-1).I32(37);
        for (int k = 0; k < 37; ++k) img.I8(0);
        img.I32(0).I32(0);  // conditions, flows
    };
    img.I32(1);
    blockBody(5, 0, 0);      // block palette: one entry, reset to the default
    img.I32(0).I32(0);       // character and item palettes
    img.I32(2);
    // The word in front of a placement belongs to no member checked below. The reader has to step
    // over it whatever it holds, so the two placements use unlike values.
    img.I32(0xABCD);
    blockBody(6, 1, 14);
    img.I32(-1);
    blockBody(7, 2, 14);
    img.I32(1).I32(77);
    charaBody(0, 1);
    img.I32(0);  // item placements
    // One layer of ten fields in the version 62 order: shown, filled, colour 16, layer 0, the
    // scroll factors, the automatic flags and the offsets.
    img.I32(1).I32(10).I32(1).I32(1).I32(16).I32(0).Put(0.5).Put(0.25).I32(0).I32(0).Put(0.0).Put(0.0);
    img.bytes += Strings({"bg.bmp"});
    // Two names, each a field count of 0 and a string count of 1. The first is empty, a length of
    // 1 without bytes; the second has length 6 with its NUL.
    img.I32(2).I32(0).I32(1).I32(1).I32(0).I32(1).I32(6).bytes.append("coins", 6);
    img.Put(uint32_t{123456789});

    cStage r;
    // Starts at 1 so that the zero expected below must have been set by the read.
    size_t left = 1;
    cDefContext ctx = deftest::Ctx();
    ASSERT_TRUE(stagetest::ReadStageBytes(r, img.bytes, ctx, &left));
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(r.m_nWidth, 40);
    EXPECT_EQ(r.m_nBgm, 2);
    EXPECT_EQ(r.m_nHeroInvincible, 1098);
    EXPECT_EQ(r.m_vecResultKinds, (std::vector<int32_t>{1, 0, 1, 0, 1}));
    EXPECT_EQ(r.m_rule[0].m_bLeft, 0);
    EXPECT_EQ(r.m_rule[3].m_bRight, 31);
    EXPECT_EQ(r.m_rule[4].m_nBottom, 47);
    // The file stores one entry with chip 5, yet two entries are expected, and entry 0 has chip 0.
    ASSERT_EQ(r.m_vecBlockPal.size(), 2u);
    EXPECT_EQ(r.m_vecBlockPal[0].m_nChip, 0);
    ASSERT_EQ(r.m_vecBlockPlace.size(), 2u);
    EXPECT_EQ(r.m_vecBlockPlace[1].m_nChip, 7);
    EXPECT_EQ(r.m_vecBlockPlace[1].m_nX, 2);
    EXPECT_EQ(r.m_vecBlockPlace[1].m_nPassGroup, -1);
    EXPECT_EQ(r.m_vecBlockPlace[1].m_strName, "blk");
    ASSERT_EQ(r.m_vecCharaPlace.size(), 1u);
    EXPECT_EQ(r.m_vecCharaPlace[0].m_nY, 4);
    EXPECT_EQ(r.m_vecCharaPlace[0].m_nCarryItem, -1);
    EXPECT_TRUE(r.HasHero());
    ASSERT_EQ(r.m_vecBackground.size(), 1u);
    EXPECT_EQ(r.m_vecBackground[0].m_nFillColour, 16);
    EXPECT_DOUBLE_EQ(r.m_vecBackground[0].m_dScrollY, 0.25);
    EXPECT_EQ(r.m_vecBackground[0].m_strPicture, "bg.bmp");
    ASSERT_EQ(r.m_vecVarName.size(), 2u);
    EXPECT_EQ(r.m_vecVarName[1].m_strName, "coins");
}

}  // namespace
