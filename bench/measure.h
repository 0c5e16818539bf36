// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

// The median of `runs` timings of `operation`, in microseconds; `prepare`
// runs before each timing and is not counted.
inline double Median(std::vector<double> &times)
{
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    return times[times.size() / 2];
}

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

// The medians of operations timed in turn (the first, the second, ..., the
// first again), so that all of them see the same load on a busy machine.
inline std::vector<double> InterleavedMedians(int runs, const std::vector<std::function<void()>> &operations,
                                              const std::function<void()> &prepare = {})
{
    std::vector<std::vector<double>> times(operations.size());
    for (int i = 0; i < runs; ++i) {
        for (size_t o = 0; o < operations.size(); ++o) {
            if (prepare)
                prepare();
            const auto start = std::chrono::steady_clock::now();
            operations[o]();
            const auto end = std::chrono::steady_clock::now();
            times[o].push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    std::vector<double> medians;
    for (std::vector<double> &t : times)
        medians.push_back(Median(t));
    return medians;
}
