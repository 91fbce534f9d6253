// Shared set-up of the dialog tests: a temp folder with a run log and a main
// window, no scripted input left over, and run options given per test.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/record_file.h"
#include "platform/box.h"
#include "platform/options.h"
#include "platform/uievent.h"
#include "../support/test_support.h"
#include "shell/ui/drawn_box.h"

namespace test {

class UiTest : public ::testing::Test {
protected:
    UiTest()
    {
        plat::ClearUiEvents();
        plat::SetRunOptions(plat::Options{});
        nCurVersion = 786;
        InstallDrawnBox();
    }
    ~UiTest() override
    {
        test::DrainMessages();
        plat::ClearUiEvents();
        plat::SetRunOptions(plat::Options{});
        nCurVersion = 0;
        plat::SetBoxDrawer(nullptr);
        plat::SetUiPresenter(nullptr);
    }
    void Answers(std::map<std::string, std::string> answers)
    {
        plat::Options o;
        o.answers = std::move(answers);
        plat::SetRunOptions(o);
    }
    static void Key(int vk) { plat::PushUiKey(vk); }
    static void Text(const char* utf8) { plat::PushUiText(utf8); }
    static void Close()
    {
        plat::UiEvent e;
        e.kind = plat::UiEvent::Close;
        plat::PushUiEvent(e);
    }

    LogAndWindow env_;
};

}  // namespace test
