// Log lines from several threads at once (the start's workers log beside the main thread).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"

namespace {

TEST(Log, LinesFromSeveralThreadsAllArriveWhole) {
    constexpr int kThreads = 4, kLines = 500;
    engine::LogCapture log;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) engine::LogWarning("thread " + std::to_string(t) + " line");
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(log.Lines(), kThreads * kLines);
    EXPECT_EQ(log.Text().size(),
              static_cast<size_t>(kThreads * kLines) * std::string("thread 0 line\n").size());
}

}  // namespace
