// A text buffer of an exact capacity followed by guard bytes, so a test can
// see a write that goes one byte too far.
#pragma once

#include <stddef.h>
#include <string.h>

#include <string>
#include <vector>

enum : unsigned char { GUARD_BYTE = 0xbd };

class GuardedBuffer
{
  public:
    explicit GuardedBuffer(size_t capacity, size_t guard = 32)
        : capacity_(capacity), raw_(capacity + guard, GUARD_BYTE)
    {
    }

    char *data()
    {
        return reinterpret_cast<char *>(raw_.data());
    }
    size_t capacity() const
    {
        return capacity_;
    }

    // Fills the usable part, e.g. to start from a text without a terminator.
    void fill(char c)
    {
        memset(raw_.data(), (unsigned char)c, capacity_);
    }

    // True when no byte after the capacity changed.
    bool guardIntact() const
    {
        for (size_t i = capacity_; i < raw_.size(); i++)
            if (raw_[i] != GUARD_BYTE)
                return false;
        return true;
    }

    // True when a zero byte lies within the capacity.
    bool terminated() const
    {
        return memchr(raw_.data(), 0, capacity_) != nullptr;
    }

    std::string text() const
    {
        const char *p = reinterpret_cast<const char *>(raw_.data());
        return std::string(p, strnlen(p, capacity_));
    }

  private:
    size_t capacity_;
    std::vector<unsigned char> raw_;
};
