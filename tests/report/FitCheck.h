// The fit check of a report as it prints (report/Report.h fitFaults): laid
// out on its own page, dated with the widest time of day.
#pragma once

#include <gtest/gtest.h>

#include "report/Report.h"

namespace arvo::report::test {

inline std::vector<std::string> fitFaultsOf(const Report& r) {
    RenderOptions o;
    o.printedAt = makeTimestamp(2024, 12, 22, 23, 59);
    return fitFaults(paginate(r, pageLayoutOf(r.layout), o));
}

}  // namespace arvo::report::test

// Every heading and value of the report prints whole in its own cell (the
// faults are listed when not; more text may follow with <<).
#define EXPECT_FITS(built) EXPECT_EQ(::testing::PrintToString(::arvo::report::test::fitFaultsOf(built)), "{}")
