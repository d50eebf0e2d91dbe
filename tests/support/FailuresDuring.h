#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The failures recorded while `work` runs, kept from the running test: what a check of the tests' own said.
inline std::vector<::testing::TestPartResult> resultsDuring(const std::function<void()> &work)
{
    ::testing::TestPartResultArray results;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        work();
    }
    std::vector<::testing::TestPartResult> out;
    for (int i = 0; i < results.size(); ++i)
        out.push_back(results.GetTestPartResult(i));
    return out;
}

// Their messages alone.
inline std::vector<std::string> failuresDuring(const std::function<void()> &work)
{
    std::vector<std::string> out;
    for (const ::testing::TestPartResult &result : resultsDuring(work))
        out.emplace_back(result.message());
    return out;
}
