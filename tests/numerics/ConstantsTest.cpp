// The constants written out by hand, against what the C library computes: a digit short or wrong would
// shift every result that uses them.
#include "numerics/Constants.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Constants, HandWrittenValuesAreTheCorrectlyRoundedOnes)
{
    // The fields were solved with std::sqrt(2.0) before the factor had a name: not one bit may differ.
    EXPECT_EQ(kRmsToPeak, std::sqrt(2.0));
    EXPECT_EQ(kPi, std::acos(-1.0));
}
