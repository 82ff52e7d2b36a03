/*
 * Checks how a Retry-After value becomes a number of seconds to wait, and how the timeout message
 * is worded. The current time is passed in, so the results do not depend on the clock.
 */
#include "transfer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace feedbib::io {
namespace {

TEST(RetryAfter, ReadsSecondsAndTheThreeFormsOfAnHttpDate) {
    // 2015-10-21 07:28:00 UTC.
    const std::time_t date = 1445412480;
    // For a date the wait is its distance from now, so date - 30 gives 30. A number too large for
    // the type is capped at INT64_MAX. Space around a number is accepted, but a sign, a fraction
    // or a word after it gives no value.
    const struct {
        std::string value;
        std::time_t now;
        std::optional<std::int64_t> seconds;
    } cases[] = {
        {"120", date, 120},
        {" 5\r\n", date, 5},
        {"0", date, 0},
        {"99999999999999999999999", date, INT64_MAX},
        {"Wed, 21 Oct 2015 07:28:00 GMT", date - 30, 30},
        {"Wednesday, 21-Oct-15 07:28:00 GMT", date - 1, 1},
        {"Wed Oct 21 07:28:00 2015", date - 61, 61},
        // A date already past asks for no wait.
        {"Wed, 21 Oct 2015 07:28:00 GMT", date + 3600, 0},
        {"soon", date, std::nullopt},
        {"", date, std::nullopt},
        {"-5", date, std::nullopt},
        {"1.5", date, std::nullopt},
        {"12 soon", date, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(retryAfterSeconds(c.value, c.now), c.seconds) << "'" << c.value << "'";
}

TEST(RetryAfter, TheTimeoutMessageNamesTheOption) {
    EXPECT_EQ(timeoutMessage(1), "the transfer made no progress for 1 second (--timeout)");
    EXPECT_EQ(timeoutMessage(30), "the transfer made no progress for 30 seconds (--timeout)");
}

}  // namespace
}  // namespace feedbib::io
