#pragma once
// Cases for structured fields that read themselves: the JSON text, and the one problem it
// gives (the pointer below the field and a fragment of the reason).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/scene/registry.h"

namespace gobble::testing {

struct DataProblemCase {
    const char* text;
    const char* pointer;
    const char* reason;
};

template <class T>
void ExpectOneProblem(const DataProblemCase& c) {
    T value;
    std::vector<DataProblem> problems;
    value.Read(nlohmann::json::parse(c.text), problems);
    ASSERT_EQ(problems.size(), 1u) << c.text;
    EXPECT_EQ(problems[0].pointer, c.pointer) << c.text;
    EXPECT_NE(problems[0].reason.find(c.reason), std::string::npos) << problems[0].reason;
}

}  // namespace gobble::testing
