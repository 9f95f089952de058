// TextCount: how often a text occurs in another, such as a line in a log.
#pragma once

#include <cstddef>
#include <string>

// Occurrences of strPart in strText, overlapping ones included.
size_t CountOf(const std::string& strText, const std::string& strPart);
