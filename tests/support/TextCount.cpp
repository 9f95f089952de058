#include "support/TextCount.h"

/*
==================
CountOf

Overlapping occurrences count: a search goes on one character after the
last match.
==================
*/
size_t CountOf(const std::string& strText, const std::string& strPart)
{
    size_t nCount = 0;
    for (size_t nAt = strText.find(strPart); nAt != std::string::npos; nAt = strText.find(strPart, nAt + 1))
        ++nCount;
    return nCount;
}
