#include "version_info.h"

#include <stdio.h>

enum { UNICODE_CODE_PAGE = 1200 };

// A string table's name: the language and the code page in hexadecimal.
static uint16_t languageOfTable(const std::u16string &name)
{
    uint16_t language = 0;
    for (size_t i = 0; i < 4 && i < name.size(); i++) {
        int digit = hexDigitValue(name[i]);
        if (digit < 0 || name.size() != 8)
            return 0;
        language = (uint16_t)(language * 16 + digit);
    }
    return language;
}

// One node of the version tree: length, value length, type, key, value,
// children, each part on a four-byte boundary.
static void beginNode(Bytes &out, size_t &start, uint16_t valueLength, uint16_t type,
                      const char *key)
{
    padTo(out, 4);
    start = out.size();
    put16(out, 0);
    put16(out, valueLength);
    put16(out, type);
    putUtf16z(out, asciiToUtf16(key));
    padTo(out, 4);
}

static void endNode(Bytes &out, size_t start)
{
    set16(&out[start], (uint32_t)(out.size() - start));
}

Bytes buildVersionInfo(const VersionInfo &info)
{
    Bytes out;
    size_t root, fileInfo, table, var, varFile;
    beginNode(out, root, 52, 0, "VS_VERSION_INFO");
    uint32_t ms = ((uint32_t)info.parts[0] << 16) | info.parts[1];
    uint32_t ls = ((uint32_t)info.parts[2] << 16) | info.parts[3];
    const uint32_t fixed[13] = {0xFEEF04BD,
                                0x00010000,
                                ms,
                                ls,
                                ms,
                                ls,
                                0x3F,
                                0,
                                0x00040004 /* NT, 32-bit Windows */,
                                1 /* application */,
                                0,
                                0,
                                0};
    for (uint32_t v : fixed)
        put32(out, v);
    beginNode(out, fileInfo, 0, 1, "StringFileInfo");
    // Unicode, as the string table; the language as given (0 neutral).
    char tableName[9];
    snprintf(tableName, sizeof tableName, "%04x04b0", info.language);
    beginNode(out, table, 0, 1, tableName);
    for (const auto &entry : info.strings) {
        size_t node;
        padTo(out, 4);
        node = out.size();
        put16(out, 0);
        put16(out, (uint32_t)entry.second.size() + 1);
        put16(out, 1);
        putUtf16z(out, entry.first);
        padTo(out, 4);
        putUtf16z(out, entry.second);
        endNode(out, node);
    }
    endNode(out, table);
    endNode(out, fileInfo);
    beginNode(out, varFile, 0, 1, "VarFileInfo");
    beginNode(out, var, 4, 0, "Translation");
    put32(out, (UNICODE_CODE_PAGE << 16) | info.language);
    endNode(out, var);
    endNode(out, varFile);
    endNode(out, root);
    return out;
}

struct VersionNode {
    std::u16string key;
    size_t valueBegin, valueEnd; // value bytes, as far as they can be told
    size_t childrenBegin, end;
    uint16_t valueLength, type;
};

static bool readNode(const Bytes &d, size_t at, size_t limit, VersionNode &node)
{
    if (!inRange(limit, at, 6))
        return false;
    uint16_t length = get16(&d[at]);
    if (length < 6 || !inRange(limit, at, length))
        return false;
    node.end = at + length;
    node.valueLength = get16(&d[at + 2]);
    node.type = get16(&d[at + 4]);
    size_t p = at + 6;
    Bytes window(d.begin(), d.begin() + node.end);
    if (!readUtf16z(window, p, node.key))
        return false;
    p = (p + 3) & ~(size_t)3;
    node.valueBegin = p > node.end ? node.end : p;
    size_t valueBytes = node.type == 1 ? (size_t)node.valueLength * 2 : node.valueLength;
    node.valueEnd =
        inRange(node.end, node.valueBegin, valueBytes) ? node.valueBegin + valueBytes : node.end;
    node.childrenBegin = (node.valueEnd + 3) & ~(size_t)3;
    if (node.childrenBegin > node.end)
        node.childrenBegin = node.end;
    return true;
}

bool readVersionInfo(const Bytes &d, VersionInfo &info, std::string &why)
{
    why = "the version information is damaged";
    info = VersionInfo();
    VersionNode root;
    if (!readNode(d, 0, d.size(), root) || root.key != u"VS_VERSION_INFO")
        return false;
    if (root.valueEnd - root.valueBegin >= 52 && get32(&d[root.valueBegin]) == 0xFEEF04BD) {
        uint32_t ms = get32(&d[root.valueBegin + 16]), ls = get32(&d[root.valueBegin + 20]);
        info.parts[0] = (uint16_t)(ms >> 16);
        info.parts[1] = (uint16_t)ms;
        info.parts[2] = (uint16_t)(ls >> 16);
        info.parts[3] = (uint16_t)ls;
    }
    for (size_t at = root.childrenBegin; at < root.end;) {
        VersionNode child;
        if (!readNode(d, at, root.end, child))
            return false;
        if (child.key == u"StringFileInfo") {
            for (size_t t = child.childrenBegin; t < child.end;) {
                VersionNode table;
                if (!readNode(d, t, child.end, table))
                    return false;
                info.language = languageOfTable(table.key);
                for (size_t s = table.childrenBegin; s < table.end;) {
                    VersionNode str;
                    if (!readNode(d, s, table.end, str))
                        return false;
                    std::u16string value;
                    for (size_t k = str.valueBegin; k + 1 < str.valueEnd; k += 2) {
                        char16_t c = get16(&d[k]);
                        if (!c)
                            break;
                        value.push_back(c);
                    }
                    info.strings[str.key] = value;
                    s = (str.end + 3) & ~(size_t)3;
                }
                t = (table.end + 3) & ~(size_t)3;
            }
        }
        at = (child.end + 3) & ~(size_t)3;
    }
    return true;
}
