// The default element of a record class: the values that members an old file
// does not store keep, and the filler of every list reader.
#pragma once

template <class T>
T MakeDefaultRecord()
{
    T e;
    if constexpr (requires { e.Reset(); })
        e.Reset();
    else
        e.SetDefault();
    return e;
}
