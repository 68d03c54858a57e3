// Input: the first byte picks the mode. Mode 0 wraps the rest as the
// resource section of a small fixed image (so the fuzzer spends its time in
// the resource tree); mode 1 lets the next bytes lay out an image (how many
// sections, which holds the resources, their sizes and flags, the order of
// their data in the file, where the headers end) around the rest as its
// resources, so the rewriter meets layouts a linker may make; otherwise the
// rest is a whole file. A file that reads must rebuild into one that reads
// back the same resources.
#include <algorithm>

#include "kit.h"
#include "pe_resources.h"
#include "resource_formats.h"

#include "fuzz_support.h"

namespace
{

Bytes wrapAsImage(const uint8_t *section, size_t size)
{
    const uint32_t fileAlign = 0x200, sectionAlign = 0x1000, rsrcRva = 0x1000;
    uint32_t raw = alignUp((uint32_t)size, fileAlign);
    uint32_t relocRva = alignUp(rsrcRva + (uint32_t)size, sectionAlign);
    Bytes b(0x200, 0);
    b[0] = 'M';
    b[1] = 'Z';
    set32(&b[0x3C], 0x40);
    set32(&b[0x40], 0x4550);
    uint8_t *coff = &b[0x44];
    set16(coff, 0x14C);
    set16(coff + 2, 2);
    set16(coff + 16, 224);
    set16(coff + 18, 0x0102);
    uint8_t *opt = &b[0x58];
    set16(opt, 0x10B);
    set32(opt + 8, raw + fileAlign);
    set32(opt + 28, 0x400000);
    set32(opt + 32, sectionAlign);
    set32(opt + 36, fileAlign);
    set32(opt + 56, relocRva + sectionAlign);
    set32(opt + 60, 0x200);
    set16(opt + 68, 2);
    set32(opt + 92, 16);
    set32(opt + 96 + 2 * 8, rsrcRva);
    set32(opt + 96 + 2 * 8 + 4, (uint32_t)size);
    set32(opt + 96 + 5 * 8, relocRva);
    set32(opt + 96 + 5 * 8 + 4, 12);
    uint8_t *h = opt + 224;
    memcpy(h, ".rsrc", 5);
    set32(h + 8, (uint32_t)size);
    set32(h + 12, rsrcRva);
    set32(h + 16, raw);
    set32(h + 20, 0x200);
    set32(h + 36, 0x40000040);
    h += 40;
    memcpy(h, ".reloc", 6);
    set32(h + 8, 12);
    set32(h + 12, relocRva);
    set32(h + 16, fileAlign);
    set32(h + 20, 0x200 + raw);
    set32(h + 36, 0x42000040);
    b.insert(b.end(), section, section + size);
    b.resize(0x200 + raw, 0);
    Bytes reloc(fileAlign, 0);
    set32(&reloc[0], 0x1000);
    set32(&reloc[4], 12);
    b.insert(b.end(), reloc.begin(), reloc.end());
    return b;
}

// One byte per choice, read from the front of the input; zero when used up.
struct Choices {
    const uint8_t *data;
    size_t size;
    uint8_t next()
    {
        if (!size)
            return 0;
        size--;
        return *data++;
    }
};

enum { MAX_LAYOUT_SECTIONS = 8, LAYOUT_CHOICES = 4 + MAX_LAYOUT_SECTIONS };

Bytes layOutImage(const uint8_t *data, size_t size)
{
    Choices c{data, size < LAYOUT_CHOICES ? size : (size_t)LAYOUT_CHOICES};
    const uint8_t *content = data + c.size;
    size_t contentSize = size - c.size;
    const uint32_t fileAlign = 0x200, sectionAlign = 0x1000;
    int count = 1 + c.next() % MAX_LAYOUT_SECTIONS;
    int rsrc = c.next() % count;
    uint8_t headerChoice = c.next(), orderChoice = c.next();
    uint32_t optionalSize = 224 + 8 * (headerChoice & 0x0F);
    uint32_t peAt = 0x40;
    uint32_t headersLength = PE_SIGNATURE_SIZE + COFF_HEADER_SIZE + optionalSize + 40 * count;
    uint32_t tableEnd = peAt + headersLength;
    // Where the headers are said to end: after the table, short of it, or
    // far behind it (into the data); or the headers themselves behind the
    // data, which SizeOfHeaders does not say.
    uint32_t dataStart = alignUp(tableEnd, fileAlign), headersSize = dataStart;
    bool headersLast = (headerChoice >> 4) == 4;
    if (headersLast)
        dataStart = headersSize = fileAlign;
    switch (headerChoice >> 4) {
    case 1: // short of the section table
        headersSize = tableEnd - 8;
        break;
    case 2: // a gap before the data
        headersSize = dataStart += 4 * fileAlign;
        break;
    case 3: // into the sections' data
        headersSize = dataStart + 2 * fileAlign;
        break;
    }
    struct Layout {
        uint32_t rawSize, virtualSize, characteristics, va, raw;
    } sections[MAX_LAYOUT_SECTIONS];
    uint32_t va = sectionAlign;
    for (int i = 0; i < count; i++) {
        uint8_t choice = c.next();
        Layout &l = sections[i];
        l.rawSize = i == rsrc ? alignUp((uint32_t)contentSize, fileAlign)
                              : (uint32_t)(choice & 0x3F) * fileAlign;
        l.virtualSize = i == rsrc ? (uint32_t)contentSize : l.rawSize + (choice & 0x40 ? 0x80 : 0);
        l.characteristics = 0x40000040 | (choice & 0x80 ? 0x02000000 : 0);
        l.va = va;
        va = alignUp(va + std::max(std::max(l.virtualSize, l.rawSize), 1u), sectionAlign);
    }
    // The data of the sections in the file: in address order, reversed, or
    // turned round by a few.
    int order[MAX_LAYOUT_SECTIONS];
    for (int i = 0; i < count; i++) {
        int k = orderChoice & 1 ? count - 1 - i : i;
        order[i] = (k + (orderChoice >> 1)) % count;
    }
    uint32_t at = dataStart;
    for (int i = 0; i < count; i++) {
        Layout &l = sections[order[i]];
        l.raw = l.rawSize ? at : 0;
        at += l.rawSize;
    }
    if (headersLast)
        peAt = at;
    uint32_t tableAt = peAt + headersLength - 40 * count;
    Bytes b(headersLast ? peAt + headersLength : at, 0);
    b[0] = 'M';
    b[1] = 'Z';
    set32(&b[DOS_PE_OFFSET], peAt);
    set32(&b[peAt], 0x4550);
    uint8_t *coff = &b[peAt + PE_SIGNATURE_SIZE];
    set16(coff, 0x14C);
    set16(coff + COFF_SECTION_COUNT, (uint32_t)count);
    set16(coff + COFF_OPTIONAL_SIZE, optionalSize);
    set16(coff + 18, 0x0102);
    uint8_t *opt = &b[peAt + PE_SIGNATURE_SIZE + COFF_HEADER_SIZE];
    set16(opt + OPT_MAGIC, OPT_MAGIC_PE32);
    set32(opt + 28, 0x400000);
    set32(opt + OPT_SECTION_ALIGNMENT, sectionAlign);
    set32(opt + OPT_FILE_ALIGNMENT, fileAlign);
    set32(opt + OPT_IMAGE_SIZE, va);
    set32(opt + OPT_HEADERS_SIZE, headersSize);
    set16(opt + 68, 2);
    set32(opt + OPT_FIXED_SIZE_PE32 - 4, 16);
    uint8_t *directories = opt + OPT_FIXED_SIZE_PE32;
    set32(directories + 2 * DATA_DIRECTORY_SIZE, sections[rsrc].va);
    set32(directories + 2 * DATA_DIRECTORY_SIZE + 4, (uint32_t)contentSize);
    if (rsrc + 1 < count) {
        set32(directories + 5 * DATA_DIRECTORY_SIZE, sections[rsrc + 1].va);
        set32(directories + 5 * DATA_DIRECTORY_SIZE + 4, sections[rsrc + 1].virtualSize);
    }
    for (int i = 0; i < count; i++) {
        const Layout &l = sections[i];
        uint8_t *h = &b[tableAt + 40 * i];
        h[0] = '.';
        h[1] = (uint8_t)(i == rsrc ? 'r' : 's');
        h[2] = (uint8_t)('0' + i);
        set32(h + SEC_VIRTUAL_SIZE, l.virtualSize);
        set32(h + SEC_VIRTUAL_ADDRESS, l.va);
        set32(h + SEC_RAW_SIZE, l.rawSize);
        set32(h + SEC_RAW_POINTER, l.raw);
        set32(h + SEC_CHARACTERISTICS, l.characteristics);
        if (i == rsrc)
            memcpy(&b[l.raw], content, contentSize);
        else if (l.rawSize)
            memset(&b[l.raw], 0x30 + i, l.rawSize);
    }
    return b;
}

uint32_t fnvHash(const Bytes &data)
{
    uint32_t h = 2166136261u;
    for (uint8_t c : data)
        h = (h ^ c) * 16777619u;
    return h;
}

bool sameResources(const std::vector<Resource> &a, const std::vector<Resource> &b)
{
    if (a.size() != b.size())
        return false;
    for (const Resource &r : a) {
        const Resource *other = findResource(b, r.type, r.name, r.language);
        if (!other || other->data != r.data)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    Bytes file = data[0] == 0   ? wrapAsImage(data + 1, size - 1)
                 : data[0] == 1 ? layOutImage(data + 1, size - 1)
                                : Bytes(data + 1, data + size);
    // While the Java kit is checked against the native one, the images the
    // seeds make are bases of the parity corpus.
    if (const char *images = getenv("STRIX_KIT_CORPUS_IMAGES")) {
        char name[64];
        snprintf(name, sizeof name, "/seed-%08x.exe", (unsigned)fnvHash(file));
        if (FILE *f = fopen((std::string(images) + name).c_str(), "wb")) {
            fwrite(file.data(), 1, file.size(), f);
            fclose(f);
        }
    }
    PeFile pe;
    std::vector<Resource> resources;
    std::string why;
    if (!readPe(file, pe, resources, why)) {
        FUZZ_CHECK(!why.empty());
        return 0;
    }
    std::string ini;
    std::vector<std::string> unwritable;
    showLauncher(file, ini, unwritable, why);
    StringMap texts;
    readStringTable(resources, texts, why);
    for (const Resource &r : resources) {
        std::u16string text;
        VersionInfo version;
        int width, height;
        if (sameName(r.type, resId(RT_DIALOG_ID)) && dialogStaticText(r.data, text, why)) {
            Bytes changed, back;
            FUZZ_CHECK(setDialogStaticText(r.data, text + u"!", changed, why));
            FUZZ_CHECK(setDialogStaticText(changed, text, back, why));
            std::u16string reread;
            FUZZ_CHECK(dialogStaticText(back, reread, why) && reread == text);
        }
        if (sameName(r.type, resId(RT_VERSION_ID)))
            readVersionInfo(r.data, version, why);
        if (sameName(r.type, resId(RT_BITMAP_ID)))
            packedBitmapSize(r.data, width, height);
    }
    // Duplicates cannot be told apart after a rebuild.
    for (size_t i = 0; i < resources.size(); i++) {
        for (size_t j = i + 1; j < resources.size(); j++) {
            if (sameName(resources[i].type, resources[j].type) &&
                sameName(resources[i].name, resources[j].name) &&
                resources[i].language == resources[j].language)
                return 0;
        }
    }
    Bytes rebuilt;
    if (pe.resourceSection < 0 || !rebuildPe(pe, resources, rebuilt, why))
        return 0;
    PeFile again;
    std::vector<Resource> reread;
    FUZZ_CHECK(readPe(rebuilt, again, reread, why));
    FUZZ_CHECK(sameResources(resources, reread));
    FUZZ_CHECK(get32(&rebuilt[again.optionalOffset + 64]) ==
               peChecksum(rebuilt, again.optionalOffset + 64));
    return 0;
}
