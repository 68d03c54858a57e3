// Input: the first byte picks the mode. Mode 0 wraps the rest as the
// resource section of a small fixed image (so the fuzzer spends its time in
// the resource tree); otherwise the rest is a whole file. A file that reads
// must rebuild into one that reads back the same resources.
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
    Bytes file = data[0] == 0 ? wrapAsImage(data + 1, size - 1) : Bytes(data + 1, data + size);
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
