// Read before every file of the browser build: its libc++ has no three-way comparison for strings
// and arrays, so a defaulted <=> over one would be deleted. These give it the standard meaning.
#pragma once
#ifdef __cplusplus
#include <array>
#include <compare>
#include <string>
// libc++ 14 has these orderings itself.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

namespace std {
template <class C, class T, class A>
inline strong_ordering operator<=>(const basic_string<C, T, A>& a, const basic_string<C, T, A>& b) noexcept {
    const int c = a.compare(b);
    return c < 0 ? strong_ordering::less : c > 0 ? strong_ordering::greater : strong_ordering::equal;
}
template <class V, size_t N>
inline auto operator<=>(const array<V, N>& a, const array<V, N>& b) {
    using R = decltype(a[0] <=> b[0]);
    for (size_t i = 0; i < N; ++i)
        if (auto c = a[i] <=> b[i]; c != 0) return R(c);
    return R(strong_ordering::equal);
}
}  // namespace std
#endif
#endif
