#pragma once
// Names a row of a case table by its `name` field.

#include <gtest/gtest.h>

#include <string>

namespace zemdo::test {

struct RowName {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& row) const {
        return row.param.name;
    }
};

}  // namespace zemdo::test
