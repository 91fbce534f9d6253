// The program's checked containers. A bad index never reaches outside the
// container: it is logged as a fatal error, the main window is asked to close,
// and the caller carries on with a harmless element until shutdown.
#pragma once
#include <cstdint>
#include <iterator>
#include <list>
#include <type_traits>
#include <vector>

// Logs "err V[..]" / "err L[..]" to both logs and posts WM_CLOSE to the main window.
void CheckedAccessFailed(char kind, int32_t index, int32_t size, int32_t elemSize);

template <class T, class A = std::allocator<T>>
class cVecChk : public std::vector<T, A> {
public:
    using std::vector<T, A>::vector;

    T& At(int32_t index)
    {
        if (index >= 0 && static_cast<size_t>(index) < this->size()) return (*this)[static_cast<size_t>(index)];
        CheckedAccessFailed('V', index, static_cast<int32_t>(this->size()), static_cast<int32_t>(sizeof(T)));
        if (!this->empty()) return this->front();
        // No element 0: a zeroed stand-in, fresh for each failure.
        static T dummy{};
        dummy = T{};
        return dummy;
    }
    const T& At(int32_t index) const { return const_cast<cVecChk*>(this)->At(index); }

    bool InRange(int32_t index) const { return index >= 0 && static_cast<size_t>(index) < this->size(); }

    // Sets every element through At (vectors of integers and bytes).
    void Fill(const T& value)
    {
        for (int32_t i = 0; i < static_cast<int32_t>(this->size()); ++i) At(i) = value;
    }

    int32_t Count() const { return static_cast<int32_t>(this->size()); }
};

template <class T, class A = std::allocator<T>>
class cListChk : public std::list<T, A> {
public:
    using std::list<T, A>::list;
    using iterator = typename std::list<T, A>::iterator;

    // One dummy per element type, shared by every failing access of that type.
    static T& Dummy()
    {
        static T dummy{};
        return dummy;
    }

    T& At(int32_t index)
    {
        if (index >= 0 && static_cast<size_t>(index) < this->size()) {
            auto it = this->begin();
            std::advance(it, index);
            return *it;
        }
        CheckedAccessFailed('L', index, static_cast<int32_t>(this->size()), static_cast<int32_t>(sizeof(T)));
        return Dummy();
    }

    // The iterator of element n; out of range is logged and clamped to [0, size].
    iterator IterAt(int32_t n)
    {
        int32_t size = static_cast<int32_t>(this->size());
        if (n < 0 || n > size) {
            CheckedAccessFailed('L', n, size, static_cast<int32_t>(sizeof(T)));
            n = n < 0 ? 0 : size;
        }
        auto it = this->begin();
        std::advance(it, n);
        return it;
    }

    iterator EraseAt(int32_t n)
    {
        if (n < 0 || static_cast<size_t>(n) >= this->size()) return this->end();
        auto it = this->begin();
        std::advance(it, n);
        return this->erase(it);
    }

    // n not below the size, compared unsigned (so also a negative n), appends.
    iterator InsertAt(int32_t n, const T& value)
    {
        if (static_cast<uint32_t>(n) >= this->size()) return this->insert(this->end(), value);
        auto it = this->begin();
        std::advance(it, n);
        return this->insert(it, value);
    }

    int32_t Count() const { return static_cast<int32_t>(this->size()); }
};
