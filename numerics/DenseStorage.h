// Owning storage of the dense vectors and matrices. Copies are deep and moves take the storage (the source
// is left with none), so the value classes need no copy or move of their own; the kernels still address the
// storage through plain pointers, null while nothing is stored. A vector or matrix moved from keeps its
// sizes but holds no storage: resize, assign or free it before use.
#pragma once

#include <algorithm>
#include <vector>

// n value-initialised elements.
template <class T>
class OwnedArray {
public:
    OwnedArray() = default;
    explicit OwnedArray(int n) : m_values(static_cast<size_t>(std::max(0, n))) {}
    // The first n elements of values.
    OwnedArray(const T* values, int n) : m_values(values, values + std::max(0, n)) {}

    operator T*() { return m_values.empty() ? nullptr : m_values.data(); }
    operator const T*() const { return m_values.empty() ? nullptr : m_values.data(); }
    int Size() const { return static_cast<int>(m_values.size()); }

private:
    std::vector<T> m_values;
};

// n rows of n value-initialised elements, reached through a table of row pointers. The factorisations
// exchange rows by exchanging their pointers; a copy keeps the rows in the order the table shows them.
template <class T>
class OwnedRows {
public:
    OwnedRows() = default;
    explicit OwnedRows(int n)
        : m_values(static_cast<size_t>(std::max(0, n)) * static_cast<size_t>(std::max(0, n))),
          m_rows(static_cast<size_t>(std::max(0, n)))
    {
        for (size_t i = 0; i < m_rows.size(); ++i) m_rows[i] = m_values.data() + i * m_rows.size();
    }
    OwnedRows(const OwnedRows& other) : OwnedRows(other.Size())
    {
        for (size_t i = 0; i < m_rows.size(); ++i) std::copy(other.m_rows[i], other.m_rows[i] + Size(), m_rows[i]);
    }
    OwnedRows& operator=(const OwnedRows& other)
    {
        if (this != &other) *this = OwnedRows(other);
        return *this;
    }
    // Moving a vector keeps its buffer, so the row pointers stay valid.
    OwnedRows(OwnedRows&&) noexcept = default;
    OwnedRows& operator=(OwnedRows&&) noexcept = default;

    operator T**() { return m_rows.empty() ? nullptr : m_rows.data(); }
    operator const T* const*() const { return m_rows.empty() ? nullptr : m_rows.data(); }
    // The row count of the storage, whatever size its matrix shows.
    int Size() const { return static_cast<int>(m_rows.size()); }

private:
    std::vector<T> m_values;
    std::vector<T*> m_rows;
};

// A vector of nCount elements addressed directly; nCapacity is the size of its storage.
template <class T>
class DenseVector {
public:
    DenseVector() = default;
    explicit DenseVector(int n) { Resize(n); }

    // Releases the elements and makes n fresh zeroed ones; the old contents are dropped.
    void Resize(int n)
    {
        nCount = nCapacity = std::max(0, n);
        pElements = OwnedArray<T>(nCount);
    }

    T& operator[](int i) { return pElements[i]; }
    const T& operator[](int i) const { return pElements[i]; }

    int nCount = 0;
    OwnedArray<T> pElements;
    int nCapacity = 0;
};
