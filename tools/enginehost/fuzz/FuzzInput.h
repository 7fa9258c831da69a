// Turns a fuzzer's bytes into UTF-16 texts: code units in little-endian pairs, any value
// (lone surrogates included), the texts separated by U+0000.
#pragma once
#include <cstddef>
#include <cstdint>

#include "EngineServices.h"

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_units(size / 2) {}

    // The next text, up to the next U+0000 or the end, copied into out (at most cap units).
    size_t Next(Utf16* out, size_t cap)
    {
        size_t n = 0;
        while (m_pos < m_units) {
            const Utf16 c = static_cast<Utf16>(m_data[2 * m_pos] | (m_data[2 * m_pos + 1] << 8));
            ++m_pos;
            if (c == 0)
                break;
            if (n < cap)
                out[n++] = c;
        }
        return n;
    }
    bool Done() const { return m_pos >= m_units; }

private:
    const uint8_t* m_data;
    size_t m_units;
    size_t m_pos = 0;
};

// A violated expectation: the fuzzer reports it as a crash with this input.
#define FUZZ_EXPECT(cond) \
    do {                  \
        if (!(cond))      \
            __builtin_trap(); \
    } while (0)
