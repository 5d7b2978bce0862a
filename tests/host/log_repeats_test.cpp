/*
 * Feeds the limiter made-up time points instead of waiting, so a whole minute passes instantly.
 * One test follows a single repeated text into the next window, the other checks that distinct
 * texts do not use up each other's allowance.
 */
#include "host/log_repeats.h"

#include <gtest/gtest.h>

namespace {

using host::RepeatedLineLimit;
using namespace std::chrono_literals;

TEST(RepeatedLineLimit, WritesATextAFewTimesAMinuteThenSaysItIsHeldBack) {
  RepeatedLineLimit limit;
  const auto start = RepeatedLineLimit::Clock::time_point{} + 1h;
  std::vector<std::string> written;
  // The 100 calls span 990ms, well inside one window. Beyond the allowance exactly one more line
  // comes out, the notice.
  for (int i = 0; i < 100; ++i) {
    if (auto line = limit.admit("pipe: bad", start + i * 10ms)) written.push_back(*line);
  }
  // Other texts keep their own count meanwhile.
  EXPECT_EQ(limit.admit("other", start + 1s), "other");
  ASSERT_EQ(written.size(), RepeatedLineLimit::kLinesPerWindow + 1);
  EXPECT_EQ(written.front(), "pipe: bad");
  EXPECT_EQ(written.back(), "重复日志过多，本分钟内不再记录: pipe: bad");

  EXPECT_EQ(limit.admit("pipe: bad", start + 59s), std::nullopt);
  // A new minute writes the text again.
  EXPECT_EQ(limit.admit("pipe: bad", start + 61s), "pipe: bad");
}

TEST(RepeatedLineLimit, ManyDistinctTextsAreAllWritten) {
  RepeatedLineLimit limit;
  const auto now = RepeatedLineLimit::Clock::time_point{} + 1h;
  for (int i = 0; i < 2000; ++i) {
    const std::string text = "emit: /d/" + std::to_string(i) + ".md";
    ASSERT_EQ(limit.admit(text, now), text);
  }
}

}  // namespace
