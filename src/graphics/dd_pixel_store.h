// The pixel array of a surface. Unlike a vector it does not write its zeros:
// a zero-filled surface (a work picture, a render target cleared to zero) costs
// no resident memory until something is drawn on it.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/zero_pages.h"

// Owns one block of 32-bit pixels whose length is set at construction and changes only when whole
// blocks are assigned, moved or swapped. Every constructor that takes pixels or a count gets its
// block from Alloc, and the destructor hands it back with its byte size, so pointer and count must
// travel together. Copies are deep.
class cPixelStore {
public:
    cPixelStore() = default;
    cPixelStore(size_t count, uint32_t fill) : m_pData(Alloc(count)), m_nSize(count)
    {
        if (fill != 0) std::fill_n(m_pData, count, fill);
    }
    cPixelStore(const std::vector<uint32_t>& v) : m_pData(Alloc(v.size())), m_nSize(v.size())
    {
        std::copy(v.begin(), v.end(), m_pData);
    }
    // Sized from o.m_nSize because m_pData is initialised before m_nSize, in declaration order.
    cPixelStore(const cPixelStore& o) : m_pData(Alloc(o.m_nSize)), m_nSize(o.m_nSize)
    {
        std::copy(o.begin(), o.end(), m_pData);
    }
    // Leaves o null with size 0, so two objects do not free one block.
    cPixelStore(cPixelStore&& o) noexcept
        : m_pData(std::exchange(o.m_pData, nullptr)), m_nSize(std::exchange(o.m_nSize, 0)) {}
    // The by-value parameter is built before this object changes, and takes the old block away to
    // be freed, which also covers self-assignment.
    cPixelStore& operator=(cPixelStore o) noexcept
    {
        swap(o);
        return *this;
    }
    ~cPixelStore() { plat::FreeZeroed(m_pData, m_nSize * sizeof(uint32_t)); }

    void swap(cPixelStore& o) noexcept
    {
        std::swap(m_pData, o.m_pData);
        std::swap(m_nSize, o.m_nSize);
    }
    friend void swap(cPixelStore& a, cPixelStore& b) noexcept { a.swap(b); }

    uint32_t* data() { return m_pData; }
    const uint32_t* data() const { return m_pData; }
    size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }
    // No bounds check: i must be below size().
    uint32_t& operator[](size_t i) { return m_pData[i]; }
    const uint32_t& operator[](size_t i) const { return m_pData[i]; }
    uint32_t* begin() { return m_pData; }
    uint32_t* end() { return m_pData + m_nSize; }
    const uint32_t* begin() const { return m_pData; }
    const uint32_t* end() const { return m_pData + m_nSize; }

    operator std::vector<uint32_t>() const { return {begin(), end()}; }
    friend bool operator==(const cPixelStore& a, const cPixelStore& b)
    {
        // Passing both ends makes stores of different lengths unequal instead of reading past the
        // shorter.
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    static uint32_t* Alloc(size_t count) { return static_cast<uint32_t*>(plat::AllocZeroed(count * sizeof(uint32_t))); }

    uint32_t* m_pData = nullptr;
    size_t m_nSize = 0;
};
