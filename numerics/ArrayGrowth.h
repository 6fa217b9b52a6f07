// Growable arrays of the sparse storage: a larger array that keeps the first count values, and a fresh
// copy of another array's first n values.
#pragma once

#include <algorithm>
#include <vector>

// Makes the array hold size elements: the first min(count, size) values stay, the others are 0.
template <class T>
void GrowArray(std::vector<T>& a, int count, int size)
{
    std::vector<T> grown(static_cast<size_t>(std::max(0, size)), T{});
    const int keep = std::clamp(std::min(count, static_cast<int>(a.size())), 0, std::max(0, size));
    std::copy(a.begin(), a.begin() + keep, grown.begin());
    a.swap(grown);
}
inline void GrowIntArray(std::vector<int>& a, int count, int size) { GrowArray(a, count, size); }
inline void GrowDoubleArray(std::vector<double>& a, int count, int size) { GrowArray(a, count, size); }
// a becomes a copy of the first n values of b (fewer when b is shorter).
inline void CopyIntArray(std::vector<int>& a, const std::vector<int>& b, int n)
{
    a.assign(b.begin(), b.begin() + std::clamp(n, 0, static_cast<int>(b.size())));
}
