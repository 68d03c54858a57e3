#include "resource_formats.h"

#include <string.h>

// ---------------------------------------------------------------- strings

void putStringTable(std::vector<Resource> &resources, const StringMap &texts)
{
    removeType(resources, RT_STRING_ID);
    std::map<uint16_t, Bytes> blocks;
    for (const auto &entry : texts) {
        if (entry.second.empty())
            continue;
        uint16_t block = (uint16_t)((entry.first >> 4) + 1);
        if (blocks.count(block))
            continue;
        Bytes data;
        for (int i = 0; i < 16; i++) {
            auto it = texts.find((uint16_t)(((block - 1) << 4) + i));
            const std::u16string empty;
            const std::u16string &s = it == texts.end() ? empty : it->second;
            put16(data, (uint32_t)s.size());
            for (char16_t c : s)
                put16(data, c);
        }
        blocks[block] = data;
    }
    for (auto &b : blocks)
        resources.push_back(Resource{resId(RT_STRING_ID), resId(b.first), 0, 0, b.second});
}

bool readStringTable(const std::vector<Resource> &resources, StringMap &texts, std::string &why)
{
    texts.clear();
    for (const Resource &r : resources) {
        if (!r.type.name.empty() || r.type.id != RT_STRING_ID || r.language != 0)
            continue;
        if (!r.name.name.empty() || r.name.id == 0) {
            why = "a string table block has a bad name";
            return false;
        }
        size_t at = 0;
        for (int i = 0; i < 16; i++) {
            if (!inRange(r.data.size(), at, 2)) {
                why = "string table block " + std::to_string(r.name.id) + " is cut short";
                return false;
            }
            uint16_t length = get16(&r.data[at]);
            at += 2;
            if (!inRange(r.data.size(), at, (size_t)length * 2)) {
                why = "string table block " + std::to_string(r.name.id) + " is cut short";
                return false;
            }
            std::u16string s;
            for (uint16_t k = 0; k < length; k++)
                s.push_back(get16(&r.data[at + 2 * k]));
            at += 2 * (size_t)length;
            // Some compilers store the terminator too.
            while (!s.empty() && s.back() == 0)
                s.pop_back();
            if (!s.empty())
                texts[(uint16_t)(((r.name.id - 1) << 4) + i)] = s;
        }
    }
    return true;
}

// ---------------------------------------------------------------- dialog

// Skips a name-or-number field; false when it runs past the end.
static bool skipNameOrOrdinal(const Bytes &d, size_t &at, uint16_t *ordinal, std::u16string *text)
{
    if (!inRange(d.size(), at, 2))
        return false;
    uint16_t first = get16(&d[at]);
    if (ordinal)
        *ordinal = 0;
    if (first == 0xFFFF) {
        if (!inRange(d.size(), at, 4))
            return false;
        if (ordinal)
            *ordinal = get16(&d[at + 2]);
        at += 4;
        return true;
    }
    std::u16string s;
    if (!readUtf16z(d, at, s))
        return false;
    if (text)
        *text = s;
    return true;
}

// A template cut into pieces that are copied as they are: the header, and
// per control its fixed part, class, title and extra data. Controls start on
// four-byte boundaries, so re-serialising pads afresh before each one.
struct DialogItem {
    size_t begin, titleBegin, titleEnd, end;
    bool isTarget;
    std::u16string title;
};

struct DialogPieces {
    size_t headerEnd;
    std::vector<DialogItem> items;
    int target; // index of the static with id -1, or -1
};

static bool splitDialog(const Bytes &d, DialogPieces &pieces, std::string &why)
{
    why = "the error dialog's template is damaged";
    if (d.size() < 26 || get16(&d[0]) != 1 || get16(&d[2]) != 0xFFFF) {
        why = "the error dialog is not an extended dialog template";
        return false;
    }
    uint32_t style = get32(&d[12]);
    uint16_t count = get16(&d[16]);
    size_t at = 26;
    if (!skipNameOrOrdinal(d, at, nullptr, nullptr) || !skipNameOrOrdinal(d, at, nullptr, nullptr))
        return false;
    std::u16string ignored;
    if (!readUtf16z(d, at, ignored))
        return false;
    if (style & 0x40) { // DS_SETFONT: size, weight, italic, charset, face
        if (!inRange(d.size(), at, 6))
            return false;
        at += 6;
        if (!readUtf16z(d, at, ignored))
            return false;
    }
    pieces.headerEnd = at;
    pieces.items.clear();
    pieces.target = -1;
    for (uint16_t i = 0; i < count; i++) {
        at = (at + 3) & ~(size_t)3;
        DialogItem item{};
        item.begin = at;
        if (!inRange(d.size(), at, 24))
            return false;
        uint32_t id = get32(&d[at + 20]);
        at += 24;
        uint16_t classOrdinal = 0;
        std::u16string className;
        if (!skipNameOrOrdinal(d, at, &classOrdinal, &className))
            return false;
        item.titleBegin = at;
        uint16_t titleOrdinal = 0;
        if (!skipNameOrOrdinal(d, at, &titleOrdinal, &item.title))
            return false;
        item.titleEnd = at;
        if (!inRange(d.size(), at, 2))
            return false;
        uint16_t extra = get16(&d[at]);
        at += 2;
        if (!inRange(d.size(), at, extra))
            return false;
        at += extra;
        item.end = at;
        bool isStatic = classOrdinal == 0x0082;
        if (!className.empty()) {
            std::string lower;
            for (char16_t c : className)
                lower.push_back((char)(c < 128 ? (c | 0x20) : 0));
            isStatic = lower == "static";
        }
        if (pieces.target < 0 && isStatic && (id & 0xFFFF) == 0xFFFF && titleOrdinal == 0)
            pieces.target = (int)i;
        pieces.items.push_back(item);
    }
    if (pieces.target < 0) {
        why = "the error dialog has no static text with id -1";
        return false;
    }
    return true;
}

bool dialogStaticText(const Bytes &dialog, std::u16string &text, std::string &why)
{
    DialogPieces pieces;
    if (!splitDialog(dialog, pieces, why))
        return false;
    text = pieces.items[pieces.target].title;
    return true;
}

bool setDialogStaticText(const Bytes &d, const std::u16string &text, Bytes &out, std::string &why)
{
    DialogPieces pieces;
    if (!splitDialog(d, pieces, why))
        return false;
    out.assign(d.begin(), d.begin() + pieces.headerEnd);
    for (size_t i = 0; i < pieces.items.size(); i++) {
        const DialogItem &item = pieces.items[i];
        padTo(out, 4);
        if ((int)i != pieces.target) {
            out.insert(out.end(), d.begin() + item.begin, d.begin() + item.end);
            continue;
        }
        out.insert(out.end(), d.begin() + item.begin, d.begin() + item.titleBegin);
        putUtf16z(out, text);
        out.insert(out.end(), d.begin() + item.titleEnd, d.begin() + item.end);
    }
    size_t last = pieces.items.empty() ? pieces.headerEnd : pieces.items.back().end;
    out.insert(out.end(), d.begin() + last, d.end());
    return true;
}

// ---------------------------------------------------------------- version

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
    // Language neutral, Unicode, as the string table.
    beginNode(out, table, 0, 1, "000004b0");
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
    put32(out, 0x04B00000);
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

// ---------------------------------------------------------------- bitmap

bool bitmapFromFile(const Bytes &f, Bytes &packed, int &width, int &height, std::string &why)
{
    if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') {
        why = "not a BMP file";
        return false;
    }
    uint32_t offBits = get32(&f[10]);
    uint32_t headerSize = get32(&f[14]);
    if (headerSize < 40 || !inRange(f.size(), 14, headerSize)) {
        why = "not a BMP file with a Windows bitmap header";
        return false;
    }
    int32_t w = (int32_t)get32(&f[18]), h = (int32_t)get32(&f[22]);
    uint16_t planes = get16(&f[26]), bits = get16(&f[28]);
    uint32_t compression = get32(&f[30]);
    if (bits != 24 || compression != 0 || planes != 1) {
        why = "the bitmap must be an uncompressed (BI_RGB) 24-bit BMP (it has " +
              std::to_string(bits) + " bits per pixel, compression " + std::to_string(compression) +
              ")";
        return false;
    }
    if (w <= 0 || h == 0 || w > 32767 || h > 32767 || h < -32767) {
        why =
            "the bitmap's size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range";
        return false;
    }
    width = w;
    height = h < 0 ? -h : h;
    size_t stride = ((size_t)w * 3 + 3) & ~(size_t)3;
    size_t pixels = stride * (size_t)height;
    if (!inRange(f.size(), offBits, pixels) || offBits < 14 + headerSize) {
        why = "the bitmap file is cut short";
        return false;
    }
    uint32_t colours = get32(&f[46]);
    if (offBits == 14 + headerSize && headerSize == 40 && colours == 0) {
        packed.assign(f.begin() + 14, f.end());
        return true;
    }
    // A gap, a colour table or a newer header: a plain header with the
    // pixels right behind it, which is what a packed bitmap must be.
    packed.assign(f.begin() + 14, f.begin() + 14 + 40);
    set32(&packed[0], 40);
    set32(&packed[20], (uint32_t)pixels);
    set32(&packed[32], 0);
    set32(&packed[36], 0);
    packed.insert(packed.end(), f.begin() + offBits, f.begin() + offBits + pixels);
    return true;
}

bool packedBitmapSize(const Bytes &p, int &width, int &height)
{
    if (p.size() < 16 || get32(&p[0]) < 12)
        return false;
    if (get32(&p[0]) == 12) {
        width = get16(&p[4]);
        height = get16(&p[6]);
        return true;
    }
    int32_t w = (int32_t)get32(&p[4]), h = (int32_t)get32(&p[8]);
    if (w <= 0 || h == 0 || h < -32767 || w > 32767 || h > 32767)
        return false;
    width = w;
    height = h < 0 ? -h : h;
    return true;
}

// ---------------------------------------------------------------- icon

bool iconFromFile(const Bytes &f, Bytes &group, std::vector<Bytes> &images, std::string &why)
{
    images.clear();
    group.clear();
    if (f.size() < 6 || get16(&f[0]) != 0 || get16(&f[2]) != 1) {
        why = "not an icon (.ico) file";
        return false;
    }
    uint16_t count = get16(&f[4]);
    if (count == 0 || !inRange(f.size(), 6, (size_t)count * 16)) {
        why = count == 0 ? "the icon file holds no image" : "the icon file is cut short";
        return false;
    }
    put16(group, 0);
    put16(group, 1);
    put16(group, count);
    for (uint16_t i = 0; i < count; i++) {
        const uint8_t *e = &f[6 + 16 * i];
        uint32_t size = get32(e + 8), offset = get32(e + 12);
        std::string which = "icon image " + std::to_string(i + 1);
        if (size < 40 || !inRange(f.size(), offset, size)) {
            why = which + " lies outside the file";
            return false;
        }
        const uint8_t *img = &f[offset];
        bool png = memcmp(img, "\x89PNG\r\n\x1a\n", 8) == 0;
        if (!png && get32(img) != 40) {
            why = which + " is neither a bitmap nor a PNG image";
            return false;
        }
        group.insert(group.end(), e, e + 12); // size, colours, planes, bits, bytes
        put16(group, i + 1u);
        images.emplace_back(img, img + size);
    }
    return true;
}

const char *const dpiWords[3] = {"none", "system", "permonitorv2"};
const char *const levelWords[4] = {"none", "asInvoker", "highestAvailable", "requireAdministrator"};
// Windows 10 and 11 share one identifier.
const SystemInfo supportedSystems[4] = {
    {OS_WIN7, "win7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
    {OS_WIN8, "win8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
    {OS_WIN81, "win81", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
    {OS_WIN10, "win10", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
};

bool manifestAsksForSomething(const ManifestOptions &o)
{
    return o.utf8 || o.dpi != DPI_NONE || o.level != LEVEL_NONE || o.systems != 0;
}

std::string buildManifest(const ManifestOptions &o)
{
    std::string x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\r\n";
    if (o.level != LEVEL_NONE)
        x += std::string("  <trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">\r\n"
                         "    <security>\r\n"
                         "      <requestedPrivileges>\r\n"
                         "        <requestedExecutionLevel level=\"") +
             levelWords[o.level] +
             "\" uiAccess=\"false\"/>\r\n"
             "      </requestedPrivileges>\r\n"
             "    </security>\r\n"
             "  </trustInfo>\r\n";
    if (o.systems) {
        x += "  <compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">\r\n"
             "    <application>\r\n";
        for (const SystemInfo &system : supportedSystems)
            if (o.systems & system.bit)
                x += std::string("      <supportedOS Id=\"") + system.guid + "\"/>\r\n";
        x += "    </application>\r\n"
             "  </compatibility>\r\n";
    }
    if (o.utf8 || o.dpi != DPI_NONE) {
        x += "  <application xmlns=\"urn:schemas-microsoft-com:asm.v3\">\r\n"
             "    <windowsSettings>\r\n";
        if (o.dpi != DPI_NONE)
            x += std::string("      <dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/"
                             "WindowsSettings\">") +
                 (o.dpi == DPI_SYSTEM ? "true" : "true/pm") + "</dpiAware>\r\n";
        // Systems that know per-monitor v2 read this one and skip dpiAware.
        if (o.dpi == DPI_PER_MONITOR_V2)
            x += "      <dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                 "WindowsSettings\">PerMonitorV2</dpiAwareness>\r\n";
        if (o.utf8)
            x += "      <activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/"
                 "WindowsSettings\">UTF-8</activeCodePage>\r\n";
        x += "    </windowsSettings>\r\n"
             "  </application>\r\n";
    }
    return x + "</assembly>\r\n";
}

// The text of the first element named tag, or false when there is none.
static bool elementText(const std::string &x, const std::string &tag, std::string &text)
{
    size_t open = x.find("<" + tag);
    if (open == std::string::npos)
        return false;
    size_t start = x.find('>', open);
    size_t end = start == std::string::npos ? start : x.find("</" + tag, start);
    if (end == std::string::npos)
        return false;
    text = x.substr(start + 1, end - start - 1);
    return true;
}

// The value of the first attr="..." after the first element named tag.
static bool attributeAfter(const std::string &x, size_t from, const std::string &tag,
                           const std::string &attr, std::string &value, size_t &next)
{
    size_t open = x.find("<" + tag, from);
    if (open == std::string::npos)
        return false;
    size_t close = x.find('>', open);
    size_t at = x.find(attr + "=\"", open);
    if (close == std::string::npos || at == std::string::npos || at > close)
        return false;
    at += attr.size() + 2;
    size_t end = x.find('"', at);
    if (end == std::string::npos)
        return false;
    value = x.substr(at, end - at);
    next = close;
    return true;
}

bool readManifest(const Bytes &data, ManifestOptions &o, std::string &why)
{
    o = ManifestOptions();
    std::string x(data.begin(), data.end());
    if (x.find("<assembly") == std::string::npos) {
        why = "the manifest holds no assembly element";
        return false;
    }
    std::string text;
    o.utf8 = elementText(x, "activeCodePage", text) && text == "UTF-8";
    if (elementText(x, "dpiAwareness", text) && text == "PerMonitorV2")
        o.dpi = DPI_PER_MONITOR_V2;
    else if (elementText(x, "dpiAware", text) && text == "true")
        o.dpi = DPI_SYSTEM;
    size_t next = 0;
    if (attributeAfter(x, 0, "requestedExecutionLevel", "level", text, next)) {
        for (int i = 1; i < 4; i++)
            if (text == levelWords[i])
                o.level = (ExecutionLevel)i;
    }
    size_t from = 0;
    while (attributeAfter(x, from, "supportedOS", "Id", text, next)) {
        for (const SystemInfo &system : supportedSystems)
            if (text == system.guid)
                o.systems |= system.bit;
        from = next;
    }
    return true;
}
