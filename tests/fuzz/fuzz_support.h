// Helpers shared by the fuzz targets. Every text handed to the code under
// test lives in a heap block of exactly its size, so the address sanitizer
// reports a read or write one byte past it.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

// Stops the run with a message; libFuzzer saves the input as a crash.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);          \
            abort();                                                                               \
        }                                                                                          \
    } while (0)

// A NUL-terminated copy of some bytes, cut at the first zero byte among them
// so that the block ends right after the terminator.
class HeapText
{
  public:
    HeapText(const void *bytes, size_t size)
        : size_(strnlen(static_cast<const char *>(bytes), size)), block_(new char[size_ + 1])
    {
        if (size_)
            memcpy(block_.get(), bytes, size_);
        block_[size_] = 0;
    }
    explicit HeapText(const std::string &text) : HeapText(text.data(), text.size()) {}

    char *get() const
    {
        return block_.get();
    }
    size_t size() const
    {
        return size_;
    }
    std::string str() const
    {
        return std::string(block_.get(), size_);
    }

  private:
    size_t size_;
    std::unique_ptr<char[]> block_;
};

// An output buffer of exactly capacity bytes.
class HeapBuffer
{
  public:
    explicit HeapBuffer(size_t capacity) : capacity_(capacity), block_(new char[capacity])
    {
        memset(block_.get(), 0xbd, capacity);
    }
    char *get() const
    {
        return block_.get();
    }
    size_t capacity() const
    {
        return capacity_;
    }
    bool terminated() const
    {
        return memchr(block_.get(), 0, capacity_) != nullptr;
    }

  private:
    size_t capacity_;
    std::unique_ptr<char[]> block_;
};

// Splits the input at its first count - 1 newlines; the last field keeps the
// rest, newlines and all. Missing fields are empty.
inline std::vector<std::string> splitFields(const uint8_t *data, size_t size, size_t count)
{
    std::vector<std::string> fields;
    const char *p = reinterpret_cast<const char *>(data);
    const char *end = p + size;
    while (fields.size() + 1 < count) {
        const char *newline = static_cast<const char *>(memchr(p, '\n', (size_t)(end - p)));
        if (!newline)
            break;
        fields.emplace_back(p, newline);
        p = newline + 1;
    }
    fields.emplace_back(p, end);
    fields.resize(count);
    return fields;
}

// A small deterministic generator, seeded from the input, for choices such as
// piece sizes that should vary from input to input.
class InputRandom
{
  public:
    InputRandom(const uint8_t *data, size_t size)
    {
        state_ = 1469598103934665603ull ^ size;
        for (size_t i = 0; i < size; i++)
            state_ = (state_ ^ data[i]) * 1099511628211ull;
        if (!state_)
            state_ = 1;
    }
    uint64_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    size_t below(size_t bound)
    {
        return bound ? (size_t)(next() % bound) : 0;
    }

  private:
    uint64_t state_;
};
