#pragma once
// Parameter values a host may get wrong (NaN, infinities, out of range), mixed into ordinary
// random values: one draw in eight is such a value.
#include <limits>
#include <random>

namespace bf::test {

inline double hostileParameterValue(std::mt19937& random)
{
    switch (random() % 40) {
        case 0:
            return std::numeric_limits<double>::quiet_NaN();
        case 1:
            return std::numeric_limits<double>::infinity();
        case 2:
            return -std::numeric_limits<double>::infinity();
        case 3:
            return -0.5;
        case 4:
            return 1.75;
        default:
            return std::uniform_real_distribution<double>(0.0, 1.0)(random);
    }
}

}  // namespace bf::test
