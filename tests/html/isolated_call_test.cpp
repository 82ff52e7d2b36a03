// The child process that runs work which may abort: one child serves call
// after call, a child that dies gives nothing for that call and is
// replaced at the next, and no more than maxRestarts times.
#include "isolated_call.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <unistd.h>

namespace feedbib::html {
namespace {

std::optional<std::string> work(std::string_view input) {
    if (input == "die") std::abort();
    if (input == "none") return std::nullopt;
    if (input == "pid") return std::to_string(::getpid());
    return "echo:" + std::string(input);
}

TEST(IsolatedWorker, OneChildServesEveryCallUntilItDies) {
    IsolatedWorker worker(&work);
    EXPECT_EQ(worker.call("a"), "echo:a");
    EXPECT_EQ(worker.call(std::string(1 << 20, 'x')), "echo:" + std::string(1 << 20, 'x'));
    EXPECT_EQ(worker.call("none"), std::nullopt);
    std::optional<std::string> first = worker.call("pid");
    ASSERT_TRUE(first);
    EXPECT_NE(*first, std::to_string(::getpid()));
    EXPECT_EQ(worker.call("pid"), first);
    EXPECT_EQ(worker.call("die"), std::nullopt);
    std::optional<std::string> second = worker.call("pid");
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    EXPECT_EQ(worker.call("b"), "echo:b");
}

TEST(IsolatedWorker, AChildIsReplacedAtMostMaxRestartsTimes) {
    IsolatedWorker worker(&work);
    EXPECT_EQ(worker.call("a"), "echo:a");
    for (int i = 0; i < IsolatedWorker::maxRestarts; ++i) {
        EXPECT_EQ(worker.call("die"), std::nullopt);
        EXPECT_EQ(worker.call("a"), "echo:a") << i;
    }
    EXPECT_EQ(worker.call("die"), std::nullopt);
    EXPECT_EQ(worker.call("a"), std::nullopt);
}

TEST(IsolatedWorker, AChildEndsWithItsWorkerWhateverOtherWorkersStarted) {
    IsolatedWorker first(&work);
    auto second = std::make_unique<IsolatedWorker>(&work);
    ASSERT_EQ(first.call("a"), "echo:a");
    std::optional<std::string> secondChild = second->call("pid");
    ASSERT_TRUE(secondChild);
    // The first worker's new child is started while the second worker's
    // socket is open in this process.
    EXPECT_EQ(first.call("die"), std::nullopt);
    EXPECT_EQ(first.call("a"), "echo:a");
    auto destroyed = std::async(std::launch::async, [&] { second.reset(); });
    bool ended = destroyed.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // Lets the destructor return when the child would not leave.
    if (!ended) ::kill(std::stoi(*secondChild), SIGKILL);
    EXPECT_TRUE(ended) << "the second worker's child did not leave when its worker was destroyed";
    EXPECT_EQ(first.call("b"), "echo:b");
}

}  // namespace
}  // namespace feedbib::html
