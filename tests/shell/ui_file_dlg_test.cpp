/*
 * Drives the open and save file dialogs with typed keys over a small folder tree in the temp
 * folder, and checks the returned path. Open and Save fix the start folder and patterns, so a test
 * differs only in its input, which is queued before the call. A result of 1 comes with a full
 * Windows path in name; 0 means no file was chosen. The palette hook logs openings and closings as
 * text, which shows that the two stay paired.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fs.h"
#include "platform/text.h"
#include "shell/ui/file_dlg.h"
#include "shell/ui/metrics.h"
#include "ui_test_support.h"

namespace {

namespace fs = std::filesystem;

class FileDlg : public test::UiTest {
protected:
    FileDlg()
    {
        for (const char* f : {"data/stg4/a.stg4_000", "data/stg4/b.stg4_001", "data/stg4/notes.txt",
                              "data/stg4/sub/c.stg4_000", "user_data/rpl4/old.rpl4_786"})
            test::WriteFile(f, "x");
        cwd = fs::current_path();
        SetFileDlgPaletteHook([this](bool open) { palette += open ? "black " : "back "; });
    }
    // The hook holds this, so it is removed before the fixture's members are destroyed.
    ~FileDlg() override { SetFileDlgPaletteHook(nullptr); }

    int Open(std::string* name)
    {
        return OpenFileDlg(nullptr, name, 260, "data\\stg4\\", SJ("ステージファイルの読み込み"),
                           "StageFile ( *.stg4_*;*.rpl4_* )", "*.stg4_*;*.rpl4_*", "stg4_*;rpl4_*", false, nullptr);
    }
    int Save(std::string* name, bool keep)
    {
        return SaveFileDlg(nullptr, name, "user_data\\rpl4\\", SJ("リプレイファイルの保存"), "ReplayFile ( *.rpl4_786 )",
                           "*.rpl4_786", "rpl4_786", keep);
    }
    // Gives the expected path only while the current folder is still the temp folder, so it relies
    // on the dialog leaving that folder as it was.
    static std::string Full(const char* rel) { return plat::ToWinPath((fs::current_path() / rel).string()); }

    fs::path cwd;
    std::string palette;
};

TEST_F(FileDlg, TypedNameOpensAnExistingFile)
{
    Text("B.STG4_001");  // letter case does not matter
    Key(ui::VK_RETURN);
    std::string name = "old";
    EXPECT_EQ(Open(&name), 1);
    EXPECT_EQ(name, Full("data/stg4/b.stg4_001"));
    EXPECT_EQ(fs::current_path(), cwd);
    EXPECT_EQ(palette, "black back ");
}

TEST_F(FileDlg, ListShowsFoldersThenMatchingFiles)
{
    // From the name field back to the list: [..] [sub] a.stg4_000 b.stg4_001.
    plat::UiEvent shift;
    // Shift is pushed as separate press and release events so that it is held during Tab, which
    // then moves the focus backwards.
    shift.vk = ui::VK_SHIFT;
    plat::PushUiEvent(shift);
    Key(ui::VK_TAB);
    shift.kind = plat::UiEvent::KeyUp;
    plat::PushUiEvent(shift);
    for (int i = 0; i < 5; ++i) Key(ui::VK_DOWN);  // stops at the last entry; notes.txt is not shown
    // Goes from b.stg4_001 up to a.stg4_000; with notes.txt as a fifth entry it would land on
    // b.stg4_001 instead.
    Key(ui::VK_UP);
    Key(ui::VK_RETURN);
    std::string name;
    EXPECT_EQ(Open(&name), 1);
    EXPECT_EQ(name, Full("data/stg4/a.stg4_000"));
}

TEST_F(FileDlg, ATypedPatternFiltersTheListInsteadOfNamingAFile)
{
    Text("*.TXT");
    Key(ui::VK_RETURN);
    plat::UiEvent shift;
    shift.vk = ui::VK_SHIFT;
    plat::PushUiEvent(shift);
    Key(ui::VK_TAB);
    shift.kind = plat::UiEvent::KeyUp;
    plat::PushUiEvent(shift);
    for (int i = 0; i < 5; ++i) Key(ui::VK_DOWN);  // [..] [sub] notes.txt
    Key(ui::VK_RETURN);
    std::string name;
    EXPECT_EQ(Open(&name), 1);
    EXPECT_EQ(name, Full("data/stg4/notes.txt"));

    // The text filters the list and the dialog stays open, so Escape is needed to end it with 0.
    Text("*");  // never a file called "*.rpl4_786"
    Key(ui::VK_RETURN);
    Key(ui::VK_ESCAPE);
    EXPECT_EQ(Save(&name, false), 0);
}

TEST_F(FileDlg, FoldersAreEnteredByName)
{
    Text("sub");
    Key(ui::VK_RETURN);
    Text("c.stg4_000");
    Key(ui::VK_RETURN);
    std::string name;
    EXPECT_EQ(Open(&name), 1);
    EXPECT_EQ(name, Full("data/stg4/sub/c.stg4_000"));
}

TEST_F(FileDlg, CancelAndAMissingFileGiveNothing)
{
    // In the second and third cases the input runs out and the undrawn dialog ends as cancelled.
    // All three outcomes also empty the name passed in.
    struct Case {
        std::vector<const char*> typed;
        bool escape;
    } cases[] = {{{}, true}, {{"zzz.stg4_000"}, false}, {{}, false}};
    for (auto& c : cases) {
        for (auto* t : c.typed) {
            Text(t);
            Key(ui::VK_RETURN);
        }
        if (c.escape) Key(ui::VK_ESCAPE);
        std::string name = "keep";
        EXPECT_EQ(Open(&name), 0);
        EXPECT_EQ(name, "");
    }
    EXPECT_EQ(fs::current_path(), cwd);
    EXPECT_EQ(palette, "black back black back black back ");
}

TEST_F(FileDlg, AnswerNamesTheFile)
{
    Answers({{"ステージファイルの読み込み", "a.stg4_000"}});
    std::string name;
    EXPECT_EQ(Open(&name), 1);
    EXPECT_EQ(name, Full("data/stg4/a.stg4_000"));
}

TEST_F(FileDlg, SaveProposesAndAddsTheExtension)
{
    Key(ui::VK_RETURN);
    std::string name = "new_00.rpl4_786";
    EXPECT_EQ(Save(&name, true), 1);
    EXPECT_EQ(name, Full("user_data/rpl4/new_00.rpl4_786"));

    // With keep false the incoming name is not proposed, so the result is "mine" plus the
    // extension, without "ignored".
    Text("mine");
    Key(ui::VK_RETURN);
    name = "ignored";
    EXPECT_EQ(Save(&name, false), 1);
    EXPECT_EQ(name, Full("user_data/rpl4/mine.rpl4_786"));
}

TEST_F(FileDlg, SaveAsksBeforeOverwriting)
{
    Answers({{"上書き", "No"}});
    Key(ui::VK_RETURN);
    // Answering No returns to the save dialog instead of ending it, so this Escape is what gives
    // 0.
    Key(ui::VK_ESCAPE);
    std::string name = "old.rpl4_786";
    EXPECT_EQ(Save(&name, true), 0);

    Answers({{"上書き", "Yes"}});
    Key(ui::VK_RETURN);
    name = "old.rpl4_786";
    EXPECT_EQ(Save(&name, true), 1);
    EXPECT_EQ(name, Full("user_data/rpl4/old.rpl4_786"));
}

// A name has to match one whole pattern of the list, in either letter case; ? stands for exactly
// one character, and an empty list matches nothing.
TEST(FilePattern, Wildcards)
{
    EXPECT_TRUE(MatchFilePattern("a.stg4_000", "*.stg4_*;*.rpl4_*"));
    EXPECT_TRUE(MatchFilePattern("A.RPL4_786", "*.stg4_*;*.rpl4_*"));
    EXPECT_FALSE(MatchFilePattern("a.stg4", "*.stg4_*"));
    EXPECT_TRUE(MatchFilePattern("x1", "x?"));
    EXPECT_FALSE(MatchFilePattern("x12", "x?"));
    EXPECT_FALSE(MatchFilePattern("anything", ""));
}

}  // namespace
