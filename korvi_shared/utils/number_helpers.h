#pragma once
#include <QString>
#include <QVector>
#include <stdexcept>
#include <vector>

namespace korvi {

// "#,##0.00" in en_US, whatever the interface language. The fraction as the double holds it,
// times 100, is rounded half away from zero; the sign is decided first (-0.004 gives "-0.00").
QString formatCurrency(double value);
// Drops every character but ASCII digits and ".".
QString unFormatCurrency(const QString& text);
// An optional minus, digits, an optional point, digits (so "", "-", "." also pass).
bool isDouble(const QString& text);
// Holds at least one character of U+0600..U+06FF.
bool isArabic(const QString& text);
double sum(const std::vector<double>& values);

// n / size + 1 chunks of at most `size` elements; an empty list gives one empty chunk and a
// length that is a multiple of the size ends with an empty chunk. The page layouts rely on this.
template <typename T>
std::vector<std::vector<T>> chunkArray(const std::vector<T>& list, int size) {
    if (size <= 0) throw std::invalid_argument("chunkArray: size must be at least 1");
    const size_t n = list.size();
    const size_t s = size_t(size);
    const size_t k = n / s + 1;
    std::vector<std::vector<T>> out;
    out.reserve(k);
    for (size_t i = 0; i < k; ++i) {
        const size_t from = i * s;
        const size_t count = std::min(s, n - std::min(n, from));
        out.emplace_back(list.begin() + long(from), list.begin() + long(from + count));
    }
    return out;
}

}  // namespace korvi
