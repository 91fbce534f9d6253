// cSharedDef: the holder of a command's movement, shot or condition
// definition. Copies of a command (every character runs a copy of its
// definition's flows, loops repeat commands) share one definition until one
// of them changes it: access through a non-const holder first gives that
// holder a definition of its own, so a change never shows in another copy.
// Readers go through a const holder (or get()) and share.
#pragma once
#include <cstddef>
#include <memory>
#include <utility>

template <class T>
class cSharedDef {
public:
    cSharedDef() = default;
    cSharedDef(std::nullptr_t) {}

    // A new definition with the default values of T, held alone.
    void Reset() { m_p = std::make_shared<T>(); }
    void reset() { m_p.reset(); }

    explicit operator bool() const { return m_p != nullptr; }
    friend bool operator==(const cSharedDef& a, std::nullptr_t) { return a.m_p == nullptr; }

    const T* get() const { return m_p.get(); }
    const T& operator*() const { return *m_p; }
    const T* operator->() const { return m_p.get(); }
    T& operator*() { return *Own(); }
    T* operator->() { return Own(); }

    // True when both hold the same definition object.
    bool SharesWith(const cSharedDef& o) const { return m_p && m_p == o.m_p; }

private:
    T* Own()
    {
        // Single-threaded use: the count is exact.
        if (m_p && m_p.use_count() > 1) m_p = std::make_shared<T>(std::as_const(*m_p));
        return m_p.get();
    }

    std::shared_ptr<T> m_p;
};
