#pragma once
// What print_relay needs to know of the PDF before handing it to CUPS.
#include <optional>
#include <string>

namespace korvi::relay {

struct PageSize {
    double widthPt = 0;
    double heightPt = 0;
};

// The first page's size in points; none when the file is not a readable PDF with a page.
std::optional<PageSize> firstPageSize(const std::string& path);

}  // namespace korvi::relay
