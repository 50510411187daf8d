#pragma once
// Names each case of a parameterised test after its `name` member, so that the test's full name
// says in words which case failed: INSTANTIATE_TEST_SUITE_P(Cases, T, Values(...), CaseName()).
// A name may hold spaces ("velocity change"); they become underscores, as test names allow no
// other character than letters, digits and underscores.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace gobble::testing {

struct CaseName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        std::string name = info.param.name;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    }
};

}  // namespace gobble::testing
