// The byte-exact text helpers of tool_text.h.
#include "tool_text.h"

#include <string.h>

void outInit(Out *o, char *buffer, size_t capacity)
{
    o->text = buffer;
    o->capacity = capacity;
    o->length = 0;
    o->overflow = false;
    if (capacity > 0)
        buffer[0] = 0;
}

void outBytes(Out *o, const char *s, size_t n)
{
    if (o->overflow || o->capacity == 0 || n >= o->capacity - o->length) {
        o->overflow = true;
        return;
    }
    memcpy(o->text + o->length, s, n);
    o->length += n;
    o->text[o->length] = 0;
}

void outText(Out *o, const char *s)
{
    outBytes(o, s, strlen(s));
}

void outChar(Out *o, char c)
{
    outBytes(o, &c, 1);
}

void outDecimal(Out *o, unsigned long long value)
{
    char digits[24];
    size_t n = 0;
    do {
        digits[sizeof digits - 1 - n] = (char)('0' + value % 10);
        value /= 10;
        n++;
    } while (value != 0);
    outBytes(o, digits + sizeof digits - n, n);
}

void outSigned(Out *o, long long value)
{
    if (value < 0) {
        outChar(o, '-');
        outDecimal(o, 0ull - (unsigned long long)value);
        return;
    }
    outDecimal(o, (unsigned long long)value);
}

static const char hexDigits[] = "0123456789abcdef";

void outHexNumber(Out *o, unsigned long value, int digits)
{
    char buf[8];
    if (digits < 1 || digits > 8)
        digits = 8;
    for (int i = digits - 1; i >= 0; i--) {
        buf[i] = hexDigits[value & 15];
        value >>= 4;
    }
    outBytes(o, buf, (size_t)digits);
}

void outEscaped(Out *o, const char *s, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        unsigned char c = (unsigned char)s[i];
        char esc[4] = {'\\', 0, 0, 0};
        switch (c) {
        case '\\':
            esc[1] = '\\';
            break;
        case '\t':
            esc[1] = 't';
            break;
        case '\r':
            esc[1] = 'r';
            break;
        case '\n':
            esc[1] = 'n';
            break;
        default:
            if (c >= 0x20 && c < 0x7f) {
                outChar(o, (char)c);
                continue;
            }
            esc[1] = 'x';
            esc[2] = hexDigits[c >> 4];
            esc[3] = hexDigits[c & 15];
            outBytes(o, esc, 4);
            continue;
        }
        outBytes(o, esc, 2);
    }
}

void outHex(Out *o, const char *s, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        unsigned char c = (unsigned char)s[i];
        char pair[2] = {hexDigits[c >> 4], hexDigits[c & 15]};
        outBytes(o, pair, 2);
    }
}

static int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

size_t unescapeBytes(const char *src, size_t n, char *dst)
{
    size_t out = 0;
    for (size_t i = 0; i < n; i++) {
        char c = src[i];
        if (c != '\\' || i + 1 >= n) {
            dst[out++] = c;
            continue;
        }
        char e = src[i + 1];
        char value = 0;
        size_t used = 2;
        switch (e) {
        case 'r':
            value = '\r';
            break;
        case 'n':
            value = '\n';
            break;
        case 't':
            value = '\t';
            break;
        case '\\':
            value = '\\';
            break;
        case '0':
            value = 0;
            break;
        case 'x': {
            int hi = i + 2 < n ? hexValue(src[i + 2]) : -1;
            int lo = i + 3 < n ? hexValue(src[i + 3]) : -1;
            if (hi < 0 || lo < 0) {
                used = 0;
                break;
            }
            value = (char)(hi * 16 + lo);
            used = 4;
            break;
        }
        default:
            used = 0;
            break;
        }
        if (used == 0) {
            dst[out++] = c;
            continue;
        }
        dst[out++] = value;
        i += used - 1;
    }
    return out;
}

bool hexToBytes(const char *src, size_t n, char *dst, size_t *outLength)
{
    if (n % 2 != 0)
        return false;
    for (size_t i = 0; i < n; i += 2) {
        int hi = hexValue(src[i]);
        int lo = hexValue(src[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        dst[i / 2] = (char)(hi * 16 + lo);
    }
    *outLength = n / 2;
    return true;
}

bool parseUnsigned(const char *s, unsigned long *value)
{
    unsigned long v = 0;
    int base = 10;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s += 2;
    }
    if (*s == 0)
        return false;
    for (; *s; s++) {
        int d = hexValue(*s);
        if (d < 0 || d >= base)
            return false;
        if (v > (~0ul - (unsigned long)d) / (unsigned long)base)
            return false;
        v = v * (unsigned long)base + (unsigned long)d;
    }
    *value = v;
    return true;
}

bool startsWith(const char *s, const char *prefix)
{
    return strncmp(s, prefix, strlen(prefix)) == 0;
}
