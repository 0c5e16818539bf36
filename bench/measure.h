#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// The median of `runs` timings of `operation`, in microseconds; `prepare`
// runs before each timing and is not counted.
inline double MedianMicroseconds(int runs, const std::function<void()> &operation,
                                 const std::function<void()> &prepare = {})
{
    std::vector<double> times;
    times.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        const auto start = std::chrono::steady_clock::now();
        operation();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[size_t(runs / 2)];
}
