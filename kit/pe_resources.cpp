#include "pe_resources.h"

#include <algorithm>
#include <set>

static const uint32_t RES_IS_NAME = 0x80000000u, RES_IS_DIRECTORY = 0x80000000u,
                      RES_OFFSET_MASK = 0x7FFFFFFFu;

enum {
    DIR_RESOURCE = 2,
    DIR_SECURITY = 4,
    DIR_RELOCATION = 5,
    SCN_INITIALIZED_DATA = 0x40,
    SCN_DISCARDABLE = 0x02000000,
    // A resource directory: a fixed header, then entries of a name (or
    // number) and a target (a subdirectory or a data entry).
    RES_DIRECTORY_SIZE = 16,
    RES_NAMED_COUNT = 12,
    RES_ID_COUNT = 14,
    RES_ENTRY_SIZE = 8,
    RES_DATA_ENTRY_SIZE = 16, // rva, size, code page, reserved
    DIRECTORY_ENTRY_SIZE_FIELD = 4,
    // More than any real file has; bounds the work on a hostile one.
    MAX_RESOURCES = 65536,
    // Names and data copied may add up to twice the section (shared names
    // and data are allowed) and this much more.
    MIN_COPY_LIMIT = 65536,
};

bool sameName(const ResName &a, const ResName &b)
{
    return a.name == b.name && (!a.name.empty() || a.id == b.id);
}

ResName resId(uint16_t id)
{
    return ResName{id, {}};
}
ResName resText(const char *ascii)
{
    return ResName{0, asciiToUtf16(ascii)};
}

std::string describeName(const ResName &name)
{
    return name.name.empty() ? std::to_string(name.id) : utf16ToUtf8(name.name);
}

static const char *truncated = "the file ends inside its headers";

struct Section {
    uint32_t virtualSize, virtualAddress, rawSize, rawPointer, characteristics;
};

static Section sectionAt(const PeFile &pe, const Bytes &b, int index)
{
    const uint8_t *p = &b[pe.sectionTable + index * SECTION_HEADER_SIZE];
    return Section{get32(p + SEC_VIRTUAL_SIZE), get32(p + SEC_VIRTUAL_ADDRESS),
                   get32(p + SEC_RAW_SIZE), get32(p + SEC_RAW_POINTER),
                   get32(p + SEC_CHARACTERISTICS)};
}

static uint32_t directoryEntry(const PeFile &pe, const Bytes &b, int index, uint32_t *size)
{
    if ((uint32_t)index >= pe.directoryCount) {
        *size = 0;
        return 0;
    }
    const uint8_t *p = &b[pe.directoryOffset + index * DATA_DIRECTORY_SIZE];
    *size = get32(p + DIRECTORY_ENTRY_SIZE_FIELD);
    return get32(p);
}

// The resource tree, its offsets relative to the start of the section.
struct TreeReader {
    const Bytes &file;
    uint32_t sectionStart; // file offset
    uint32_t sectionSize;  // bytes of it in the file
    uint32_t sectionRva;
    std::vector<Resource> &out;
    std::string &why;
    // Every directory and data entry is read once; names and data copied
    // are counted, so a tree whose entries share targets cannot multiply
    // the work.
    std::set<uint32_t> visited;
    uint64_t bytesCopied;
    uint64_t copyLimit;
};

static bool firstVisit(TreeReader &t, uint32_t offset)
{
    if (t.visited.insert(offset).second)
        return true;
    t.why = "a resource directory or data entry is reached twice";
    return false;
}

static bool countCopy(TreeReader &t, uint64_t bytes)
{
    t.bytesCopied += bytes;
    if (t.bytesCopied <= t.copyLimit)
        return true;
    t.why = "the resources' names and data add up to more than the resource section holds";
    return false;
}

static bool readName(TreeReader &t, uint32_t nameField, ResName &name)
{
    if (!(nameField & RES_IS_NAME)) {
        if (nameField > 0xFFFF) {
            t.why = "resource id " + std::to_string(nameField) + " is out of range";
            return false;
        }
        name = resId((uint16_t)nameField);
        return true;
    }
    uint32_t offset = nameField & RES_OFFSET_MASK;
    if (!inRange(t.sectionSize, offset, 2)) {
        t.why = "a resource name lies outside the resource section";
        return false;
    }
    uint16_t length = get16(&t.file[t.sectionStart + offset]);
    if (!inRange(t.sectionSize, offset + 2, (size_t)length * 2) || length == 0) {
        t.why = "a resource name lies outside the resource section";
        return false;
    }
    if (!countCopy(t, 2 + (uint64_t)length * 2))
        return false;
    name.id = 0;
    name.name.clear();
    for (uint16_t i = 0; i < length; i++)
        name.name.push_back(get16(&t.file[t.sectionStart + offset + 2 + i * 2]));
    return true;
}

static bool readDirectory(TreeReader &t, uint32_t offset, int level, Resource &path)
{
    if (!inRange(t.sectionSize, offset, RES_DIRECTORY_SIZE)) {
        t.why = "a resource directory lies outside the resource section";
        return false;
    }
    if (!firstVisit(t, offset))
        return false;
    const uint8_t *d = &t.file[t.sectionStart + offset];
    uint32_t count = (uint32_t)get16(d + RES_NAMED_COUNT) + get16(d + RES_ID_COUNT);
    if (!inRange(t.sectionSize, offset + RES_DIRECTORY_SIZE, (size_t)count * RES_ENTRY_SIZE)) {
        t.why = "a resource directory's entries lie outside the resource section";
        return false;
    }
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t *e =
            &t.file[t.sectionStart + offset + RES_DIRECTORY_SIZE + i * RES_ENTRY_SIZE];
        uint32_t nameField = get32(e), target = get32(e + 4);
        ResName name;
        if (!readName(t, nameField, name))
            return false;
        bool isDirectory = (target & RES_IS_DIRECTORY) != 0;
        // Types, names, languages: three levels, so a loop ends here too.
        if (isDirectory != (level < 2)) {
            t.why = "the resource tree is not three levels deep";
            return false;
        }
        if (level == 0)
            path.type = name;
        else if (level == 1)
            path.name = name;
        if (isDirectory) {
            if (!readDirectory(t, target & RES_OFFSET_MASK, level + 1, path))
                return false;
            continue;
        }
        if (!name.name.empty()) {
            t.why = "a resource language is a name";
            return false;
        }
        path.language = name.id;
        if (!inRange(t.sectionSize, target, RES_DATA_ENTRY_SIZE)) {
            t.why = "a resource data entry lies outside the resource section";
            return false;
        }
        if (!firstVisit(t, target))
            return false;
        const uint8_t *entry = &t.file[t.sectionStart + target];
        uint32_t rva = get32(entry), size = get32(entry + 4);
        path.codePage = get32(entry + 8);
        if (rva < t.sectionRva || !inRange(t.sectionSize, rva - t.sectionRva, size)) {
            t.why = "the data of resource " + describeName(path.type) + "/" +
                    describeName(path.name) + " lies outside the resource section";
            return false;
        }
        if (!countCopy(t, size))
            return false;
        if (t.out.size() >= MAX_RESOURCES) {
            t.why = "too many resources";
            return false;
        }
        const uint8_t *data = &t.file[t.sectionStart + (rva - t.sectionRva)];
        path.data.assign(data, data + size);
        t.out.push_back(path);
    }
    return true;
}

bool readPe(const Bytes &b, PeFile &pe, std::vector<Resource> &resources, std::string &why)
{
    resources.clear();
    pe = PeFile();
    pe.bytes = b;
    if (b.size() < 64 || b[0] != 'M' || b[1] != 'Z') {
        why = "not a Windows executable (no MZ header)";
        return false;
    }
    pe.peOffset = get32(&b[DOS_PE_OFFSET]);
    if (!inRange(b.size(), pe.peOffset, PE_SIGNATURE_SIZE + COFF_HEADER_SIZE) ||
        get32(&b[pe.peOffset]) != 0x00004550) {
        why = "not a PE file (no PE signature)";
        return false;
    }
    const uint8_t *coff = &b[pe.peOffset + PE_SIGNATURE_SIZE];
    pe.sectionCount = get16(coff + COFF_SECTION_COUNT);
    uint16_t optionalSize = get16(coff + COFF_OPTIONAL_SIZE);
    pe.optionalOffset = pe.peOffset + PE_SIGNATURE_SIZE + COFF_HEADER_SIZE;
    if (!inRange(b.size(), pe.optionalOffset, optionalSize) || optionalSize < 2) {
        why = truncated;
        return false;
    }
    uint16_t magic = get16(&b[pe.optionalOffset + OPT_MAGIC]);
    if (magic != OPT_MAGIC_PE32 && magic != OPT_MAGIC_PE32_PLUS) {
        why = "unknown optional header kind";
        return false;
    }
    pe.plus = magic == OPT_MAGIC_PE32_PLUS;
    uint32_t fixedSize = pe.plus ? OPT_FIXED_SIZE_PE32_PLUS : OPT_FIXED_SIZE_PE32;
    if (optionalSize < fixedSize) {
        why = "the optional header is too short";
        return false;
    }
    pe.directoryCount = get32(&b[pe.optionalOffset + fixedSize - 4]);
    if (pe.directoryCount > (optionalSize - fixedSize) / (uint32_t)DATA_DIRECTORY_SIZE) {
        why = "more data directories than the optional header holds";
        return false;
    }
    pe.directoryOffset = pe.optionalOffset + fixedSize;
    pe.sectionTable = pe.optionalOffset + optionalSize;
    if (pe.sectionCount == 0 ||
        !inRange(b.size(), pe.sectionTable, (size_t)pe.sectionCount * SECTION_HEADER_SIZE)) {
        why = truncated;
        return false;
    }
    uint32_t fileAlignment = get32(&b[pe.optionalOffset + OPT_FILE_ALIGNMENT]);
    uint32_t sectionAlignment = get32(&b[pe.optionalOffset + OPT_SECTION_ALIGNMENT]);
    if (fileAlignment < 512 || (fileAlignment & (fileAlignment - 1)) ||
        sectionAlignment < fileAlignment || (sectionAlignment & (sectionAlignment - 1))) {
        why = "unusual file or section alignment";
        return false;
    }
    uint32_t lastEnd = 0;
    for (int i = 0; i < pe.sectionCount; i++) {
        Section s = sectionAt(pe, b, i);
        if (s.rawSize && !inRange(b.size(), s.rawPointer, s.rawSize)) {
            why = "section " + std::to_string(i + 1) + " runs past the end of the file";
            return false;
        }
        if (s.virtualAddress < lastEnd) {
            why = "the sections are not in address order";
            return false;
        }
        uint32_t span = std::max(s.virtualSize, s.rawSize);
        if (span > 0xFFFFFFFFu - s.virtualAddress) {
            why = "a section's size is out of range";
            return false;
        }
        lastEnd = s.virtualAddress + span;
    }
    uint32_t rsrcSize;
    uint32_t rsrcRva = directoryEntry(pe, b, DIR_RESOURCE, &rsrcSize);
    (void)rsrcSize;
    pe.resourceSection = -1;
    if (!rsrcRva)
        return true;
    for (int i = 0; i < pe.sectionCount; i++) {
        Section s = sectionAt(pe, b, i);
        if (s.virtualAddress == rsrcRva)
            pe.resourceSection = i;
    }
    if (pe.resourceSection < 0) {
        why = "the resource directory does not begin a section";
        return false;
    }
    Section s = sectionAt(pe, b, pe.resourceSection);
    // The headers are copied as they are into the rebuilt file, in front of
    // the new resources: they must lie within SizeOfHeaders, and that before
    // the resources' data.
    uint32_t headersSize = get32(&b[pe.optionalOffset + OPT_HEADERS_SIZE]);
    if ((uint64_t)pe.sectionTable + (uint64_t)pe.sectionCount * SECTION_HEADER_SIZE > headersSize) {
        why = "the section table ends behind the headers' stated size (SizeOfHeaders)";
        return false;
    }
    if (s.rawSize && headersSize > s.rawPointer) {
        why = "the headers (SizeOfHeaders) reach into the resource section's data";
        return false;
    }
    TreeReader t{b,
                 s.rawPointer,
                 s.rawSize,
                 s.virtualAddress,
                 resources,
                 why,
                 {},
                 0,
                 2 * (uint64_t)s.rawSize + MIN_COPY_LIMIT};
    Resource path{};
    return readDirectory(t, 0, 0, path);
}

// Named entries first, in the order of their UTF-16 units, then numbers.
static bool nameLess(const ResName &a, const ResName &b)
{
    if (a.name.empty() != b.name.empty())
        return !a.name.empty();
    if (a.name.empty())
        return a.id < b.id;
    return a.name < b.name;
}

static bool resourceLess(const Resource &a, const Resource &b)
{
    if (!sameName(a.type, b.type))
        return nameLess(a.type, b.type);
    if (!sameName(a.name, b.name))
        return nameLess(a.name, b.name);
    return a.language < b.language;
}

Bytes buildResourceSection(const std::vector<Resource> &input, uint32_t rva)
{
    std::vector<Resource> sorted = input;
    std::stable_sort(sorted.begin(), sorted.end(), resourceLess);

    // Group boundaries: [typeBegin, typeEnd) and within it the name runs.
    struct Run {
        size_t begin, end;
    };
    std::vector<Run> types, names;
    for (size_t i = 0; i < sorted.size();) {
        size_t j = i;
        while (j < sorted.size() && sameName(sorted[j].type, sorted[i].type))
            j++;
        types.push_back({i, j});
        i = j;
    }
    for (const Run &t : types) {
        for (size_t i = t.begin; i < t.end;) {
            size_t j = i;
            while (j < t.end && sameName(sorted[j].name, sorted[i].name))
                j++;
            names.push_back({i, j});
            i = j;
        }
    }
    // Layout: root, type directories, name directories, data entries,
    // name texts, data.
    uint32_t rootSize = RES_DIRECTORY_SIZE + RES_ENTRY_SIZE * (uint32_t)types.size();
    uint32_t typeDirsSize = 0;
    for (const Run &t : types) {
        uint32_t count = 0;
        for (const Run &n : names)
            count += n.begin >= t.begin && n.end <= t.end;
        typeDirsSize += RES_DIRECTORY_SIZE + RES_ENTRY_SIZE * count;
    }
    uint32_t nameDirsSize = 0;
    for (const Run &n : names)
        nameDirsSize += RES_DIRECTORY_SIZE + RES_ENTRY_SIZE * (uint32_t)(n.end - n.begin);
    uint32_t entriesOffset = rootSize + typeDirsSize + nameDirsSize;
    uint32_t textOffset = entriesOffset + RES_DATA_ENTRY_SIZE * (uint32_t)sorted.size();

    Bytes texts;
    auto nameField = [&](const ResName &n) -> uint32_t {
        if (n.name.empty())
            return n.id;
        uint32_t at = textOffset + (uint32_t)texts.size();
        put16(texts, (uint32_t)n.name.size());
        for (char16_t c : n.name)
            put16(texts, c);
        return at | RES_IS_NAME;
    };
    Bytes dirs;
    auto dirHeader = [&](uint32_t named, uint32_t ids) {
        put32(dirs, 0);
        put32(dirs, 0);
        put32(dirs, 0);
        put16(dirs, named);
        put16(dirs, ids);
    };
    // Root.
    {
        uint32_t named = 0;
        for (const Run &t : types)
            named += !sorted[t.begin].type.name.empty();
        dirHeader(named, (uint32_t)types.size() - named);
        uint32_t next = rootSize;
        for (const Run &t : types) {
            put32(dirs, nameField(sorted[t.begin].type));
            put32(dirs, next | RES_IS_DIRECTORY);
            uint32_t count = 0;
            for (const Run &n : names)
                count += n.begin >= t.begin && n.end <= t.end;
            next += RES_DIRECTORY_SIZE + RES_ENTRY_SIZE * count;
        }
    }
    // Type directories.
    uint32_t nextName = rootSize + typeDirsSize;
    for (const Run &t : types) {
        uint32_t named = 0, count = 0;
        for (const Run &n : names) {
            if (n.begin >= t.begin && n.end <= t.end) {
                count++;
                named += !sorted[n.begin].name.name.empty();
            }
        }
        dirHeader(named, count - named);
        for (const Run &n : names) {
            if (n.begin < t.begin || n.end > t.end)
                continue;
            put32(dirs, nameField(sorted[n.begin].name));
            put32(dirs, nextName | RES_IS_DIRECTORY);
            nextName += RES_DIRECTORY_SIZE + RES_ENTRY_SIZE * (uint32_t)(n.end - n.begin);
        }
    }
    // Name directories, whose entries are languages.
    for (const Run &n : names) {
        dirHeader(0, (uint32_t)(n.end - n.begin));
        for (size_t i = n.begin; i < n.end; i++) {
            put32(dirs, sorted[i].language);
            put32(dirs, entriesOffset + RES_DATA_ENTRY_SIZE * (uint32_t)i);
        }
    }
    Bytes out = dirs;
    padTo(texts, 8);
    uint32_t dataOffset = textOffset + (uint32_t)texts.size();
    Bytes data;
    for (const Resource &r : sorted) {
        put32(out, rva + dataOffset + (uint32_t)data.size());
        put32(out, (uint32_t)r.data.size());
        put32(out, r.codePage);
        put32(out, 0);
        data.insert(data.end(), r.data.begin(), r.data.end());
        padTo(data, 8);
    }
    out.insert(out.end(), texts.begin(), texts.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

uint32_t peChecksum(const Bytes &file, uint32_t checksumOffset)
{
    uint64_t sum = 0;
    size_t n = file.size();
    for (size_t i = 0; i < n; i += 2) {
        if (i == checksumOffset || i == checksumOffset + 2)
            continue;
        uint32_t word = file[i] | (i + 1 < n ? file[i + 1] << 8 : 0);
        sum += word;
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return (uint32_t)sum + (uint32_t)n;
}

bool rebuildPe(const PeFile &pe, const std::vector<Resource> &resources, Bytes &out,
               std::string &why)
{
    const Bytes &b = pe.bytes;
    if (pe.resourceSection < 0) {
        why = "the base has no resource section";
        return false;
    }
    uint32_t fileAlignment = get32(&b[pe.optionalOffset + OPT_FILE_ALIGNMENT]);
    uint32_t sectionAlignment = get32(&b[pe.optionalOffset + OPT_SECTION_ALIGNMENT]);
    uint32_t relocSize;
    uint32_t relocRva = directoryEntry(pe, b, DIR_RELOCATION, &relocSize);
    int r = pe.resourceSection;
    Section rsrc = sectionAt(pe, b, r);

    // readPe has checked that the headers end before rsrc.rawPointer, so
    // every header written below lies in the part copied first.
    if (!rsrc.rawSize || rsrc.rawPointer < get32(&b[pe.optionalOffset + OPT_HEADERS_SIZE])) {
        why = "the resource section has no data in the file";
        return false;
    }
    for (int i = 0; i < r; i++) {
        Section s = sectionAt(pe, b, i);
        if (s.rawSize && s.rawPointer + s.rawSize > rsrc.rawPointer) {
            why = "section " + std::to_string(i + 1) + " lies behind the resources in the file";
            return false;
        }
    }
    // Only sections nothing points into by address may move: the
    // relocations and discardable ones.
    for (int i = r + 1; i < pe.sectionCount; i++) {
        Section s = sectionAt(pe, b, i);
        bool holdsRelocations = relocRva && relocRva >= s.virtualAddress &&
                                relocRva < s.virtualAddress + std::max(s.virtualSize, s.rawSize);
        if (!holdsRelocations && !(s.characteristics & SCN_DISCARDABLE)) {
            why = "section " + std::to_string(i + 1) + " follows the resources and cannot be moved";
            return false;
        }
    }
    Bytes section = buildResourceSection(resources, rsrc.virtualAddress);
    uint32_t contentSize = (uint32_t)section.size();
    uint32_t newRaw = alignUp(contentSize, fileAlignment);
    section.resize(newRaw, 0);

    // Headers and everything before the resource section stay as they are;
    // whatever follows the last section (a signature, symbols) is dropped,
    // since its offsets and any signature no longer hold.
    out.assign(b.begin(), b.begin() + rsrc.rawPointer);
    out.insert(out.end(), section.begin(), section.end());

    int64_t initializedDelta =
        (rsrc.characteristics & SCN_INITIALIZED_DATA) ? (int64_t)newRaw - rsrc.rawSize : 0;
    uint32_t nextVa = alignUp(rsrc.virtualAddress + contentSize, sectionAlignment);
    // out grows below, so its headers are reached by offset, never through
    // a pointer kept across the growth.
    auto header = [&](int index, uint32_t field) -> uint8_t * {
        return &out[pe.sectionTable + (size_t)index * SECTION_HEADER_SIZE + field];
    };
    set32(header(r, SEC_VIRTUAL_SIZE), contentSize);
    set32(header(r, SEC_RAW_SIZE), newRaw);
    std::vector<int64_t> shift(pe.sectionCount, 0);
    uint32_t imageEnd = nextVa;
    for (int i = r + 1; i < pe.sectionCount; i++) {
        Section s = sectionAt(pe, b, i);
        shift[i] = (int64_t)nextVa - s.virtualAddress;
        set32(header(i, SEC_VIRTUAL_ADDRESS), nextVa);
        if (s.rawSize) {
            set32(header(i, SEC_RAW_POINTER), (uint32_t)out.size());
            out.insert(out.end(), b.begin() + s.rawPointer, b.begin() + s.rawPointer + s.rawSize);
            out.resize(alignUp((uint32_t)out.size(), fileAlignment), 0);
        }
        uint32_t span = std::max(s.virtualSize, s.rawSize);
        nextVa = alignUp(nextVa + span, sectionAlignment);
        imageEnd = nextVa;
    }
    uint8_t *opt = &out[pe.optionalOffset];
    set32(opt + OPT_INITIALIZED_DATA_SIZE,
          (uint32_t)((int64_t)get32(opt + OPT_INITIALIZED_DATA_SIZE) + initializedDelta));
    set32(opt + OPT_IMAGE_SIZE, imageEnd);
    // Data directories that pointed into a moved section follow it.
    for (uint32_t d = 0; d < pe.directoryCount; d++) {
        uint8_t *entry = &out[pe.directoryOffset + d * DATA_DIRECTORY_SIZE];
        uint32_t at = get32(entry);
        if (d == DIR_SECURITY || !at)
            continue;
        for (int i = r + 1; i < pe.sectionCount; i++) {
            Section s = sectionAt(pe, b, i);
            if (at >= s.virtualAddress &&
                at < s.virtualAddress + std::max(s.virtualSize, s.rawSize))
                set32(entry, (uint32_t)(at + shift[i]));
        }
    }
    set32(
        &out[pe.directoryOffset + DIR_RESOURCE * DATA_DIRECTORY_SIZE + DIRECTORY_ENTRY_SIZE_FIELD],
        contentSize);
    if (pe.directoryCount > DIR_SECURITY) {
        set32(&out[pe.directoryOffset + DIR_SECURITY * DATA_DIRECTORY_SIZE], 0);
        set32(&out[pe.directoryOffset + DIR_SECURITY * DATA_DIRECTORY_SIZE +
                   DIRECTORY_ENTRY_SIZE_FIELD],
              0);
    }
    // The symbol table pointer would point at what was dropped.
    set32(&out[pe.peOffset + PE_SIGNATURE_SIZE + COFF_SYMBOL_TABLE], 0);
    set32(&out[pe.peOffset + PE_SIGNATURE_SIZE + COFF_SYMBOL_COUNT], 0);
    uint32_t checksumOffset = pe.optionalOffset + OPT_CHECKSUM;
    set32(&out[checksumOffset], 0);
    set32(&out[checksumOffset], peChecksum(out, checksumOffset));
    return true;
}

const Resource *findResource(const std::vector<Resource> &resources, const ResName &type,
                             const ResName &name, int language)
{
    for (const Resource &r : resources) {
        if (sameName(r.type, type) && sameName(r.name, name) &&
            (language < 0 || r.language == language))
            return &r;
    }
    return nullptr;
}

void removeResources(std::vector<Resource> &resources, const ResName &type, const ResName &name)
{
    resources.erase(std::remove_if(resources.begin(), resources.end(),
                                   [&](const Resource &r) {
                                       return sameName(r.type, type) && sameName(r.name, name);
                                   }),
                    resources.end());
}

void removeType(std::vector<Resource> &resources, uint16_t type)
{
    resources.erase(
        std::remove_if(resources.begin(), resources.end(),
                       [&](const Resource &r) { return r.type.name.empty() && r.type.id == type; }),
        resources.end());
}
