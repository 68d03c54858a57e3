// Runs a version-line scanner the way the launcher does, but from a heap
// block of exactly the given size, so a read past the length shows up under
// the address sanitizer, and into a guarded output buffer.
#pragma once

#include "jvm/version_rules.h"

#include "guarded_buffer.h"

#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>

typedef VersionScan (*VersionScanner)(const char *output, size_t length, char *version, size_t cap);

inline const char *scanName(VersionScan scan)
{
    switch (scan) {
    case VERSION_INCOMPLETE:
        return "Incomplete";
    case VERSION_FOUND:
        return "Found";
    case VERSION_REJECTED:
        return "Rejected";
    }
    return "?";
}

inline VersionScan scanWith(VersionScanner scanner, const std::string &bytes, size_t cap,
                            std::string *version)
{
    // new char[0] still gives a distinct pointer, unlike an empty vector.
    std::unique_ptr<char[]> output(new char[bytes.size()]);
    memcpy(output.get(), bytes.data(), bytes.size());
    GuardedBuffer out(cap);
    VersionScan result = scanner(output.get(), bytes.size(), out.data(), cap);
    EXPECT_TRUE(out.guardIntact());
    if (result == VERSION_FOUND) {
        EXPECT_TRUE(out.terminated());
        *version = out.text();
    }
    return result;
}
