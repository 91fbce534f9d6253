// The close request: a signal only raises the flag and leaves the next one of
// its kind to the default action.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/close_request.h"

namespace {

bool HandlerIsDefault(int sig)
{
    struct sigaction sa {};
    sigaction(sig, nullptr, &sa);
    return sa.sa_handler == SIG_DFL;
}

TEST(CloseRequest, ASignalRaisesTheFlagOnceThenFallsBackToTheDefault)
{
    for (int sig : {SIGTERM, SIGINT}) {
        plat::InstallCloseSignals();
        EXPECT_FALSE(plat::CloseRequested());
        EXPECT_FALSE(HandlerIsDefault(sig));
        std::raise(sig);
        EXPECT_TRUE(plat::CloseRequested()) << sig;
        EXPECT_TRUE(HandlerIsDefault(sig)) << sig;  // a second one ends the process
        plat::ResetCloseRequest();
        EXPECT_FALSE(plat::CloseRequested());
        EXPECT_TRUE(HandlerIsDefault(SIGTERM));
        EXPECT_TRUE(HandlerIsDefault(SIGINT));
    }
}

}  // namespace
