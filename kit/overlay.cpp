#include "overlay.h"

#include "files/archive_rules.h"
#include "pe_resources.h"

enum {
    ZIP_CENTRAL_SIZE_OFFSET = 12,
    ZIP_CENTRAL_START_OFFSET = 16,
    ZIP64_MARK = 0xFFFFFFFFu,
    SIGNATURE_ALIGNMENT = 8,
};

static bool layoutOf(const Bytes &file, PeLayout &layout, std::string &why)
{
    if (!readPeLayout(file.data(), file.size(), &layout) || layout.imageEnd > file.size()) {
        why = "not a PE file whose sections lie within it";
        return false;
    }
    return true;
}

// The file offset at which the archive whose end record is at record begins,
// taken from its central directory's size and offset as a reader takes it.
static bool archiveStart(const Bytes &file, size_t record, size_t &start)
{
    uint32_t centralSize = get32(&file[record + ZIP_CENTRAL_SIZE_OFFSET]);
    uint32_t centralStart = get32(&file[record + ZIP_CENTRAL_START_OFFSET]);
    if (centralStart == ZIP64_MARK || centralSize == ZIP64_MARK)
        return false;
    if (centralSize > record || centralStart > record - centralSize)
        return false;
    start = record - centralSize - centralStart;
    return true;
}

bool readOverlay(const Bytes &file, Overlay &out, std::string &why)
{
    PeLayout layout;
    if (!layoutOf(file, layout, why))
        return false;
    out = Overlay{layout.imageEnd, file.size(), false, false, 0};
    if (layout.certificateStart != 0 && layout.certificateStart >= layout.imageEnd &&
        layout.certificateStart <= file.size()) {
        out.isSigned = true;
        out.dataEnd = layout.certificateStart;
    }
    size_t record;
    if (!findZipEndRecord(file.data(), file.size(), out.imageEnd, out.dataEnd, &record))
        return true;
    size_t start;
    if (!archiveStart(file, record, start) || start != out.imageEnd) {
        why = "holds an archive after its image that does not begin where the image ends";
        return false;
    }
    out.hasJar = true;
    out.jarRecord = record;
    return true;
}

Bytes jarOfOverlay(const Bytes &file, const Overlay &overlay)
{
    if (!overlay.hasJar)
        return Bytes();
    Bytes jar(file.begin() + overlay.imageEnd, file.begin() + overlay.dataEnd);
    size_t record = overlay.jarRecord - overlay.imageEnd;
    setZipCommentLength(&jar[record], (uint16_t)(jar.size() - record - ZIP_END_RECORD_SIZE));
    return jar;
}

bool checkJar(const Bytes &data, std::string &why)
{
    size_t record, start;
    if (!findZipEndRecord(data.data(), data.size(), 0, data.size(), &record) ||
        record + ZIP_END_RECORD_SIZE + zipCommentLength(&data[record]) != data.size()) {
        why = "not a zip archive (no end record at its end)";
        return false;
    }
    // Zip64 archives keep their offsets elsewhere; readers handle them alike.
    if (archiveStart(data, record, start) && start != 0) {
        why = "a zip archive with other data in front of it";
        return false;
    }
    return true;
}

void refreshChecksum(Bytes &exe)
{
    // Called on files whose headers were read already.
    PeHeaders headers;
    if (!findPeHeaders(exe.data(), exe.size(), &headers) ||
        !inRange(exe.size(), headers.optional + OPT_CHECKSUM, 4))
        return;
    uint32_t checksumOffset = headers.optional + OPT_CHECKSUM;
    set32(&exe[checksumOffset], 0);
    set32(&exe[checksumOffset], peChecksum(exe, checksumOffset));
}

void appendJar(Bytes &exe, const Bytes &jar)
{
    size_t base = exe.size();
    exe.insert(exe.end(), jar.begin(), jar.end());
    size_t record;
    size_t pad = (SIGNATURE_ALIGNMENT - exe.size() % SIGNATURE_ALIGNMENT) % SIGNATURE_ALIGNMENT;
    if (pad && findZipEndRecord(jar.data(), jar.size(), 0, jar.size(), &record) &&
        zipCommentLength(&jar[record]) + pad <= ZIP_MAX_COMMENT) {
        exe.resize(exe.size() + pad, 0);
        setZipCommentLength(&exe[base + record], (uint16_t)(zipCommentLength(&jar[record]) + pad));
    }
    refreshChecksum(exe);
}

bool stretchJarComment(Bytes &exe, size_t extra, std::string &why)
{
    Overlay overlay;
    if (!readOverlay(exe, overlay, why))
        return false;
    if (!overlay.hasJar) {
        why = "holds no jar";
        return false;
    }
    size_t comment = overlay.dataEnd - overlay.jarRecord - ZIP_END_RECORD_SIZE;
    if (comment + extra > ZIP_MAX_COMMENT) {
        why = "the signature (" + std::to_string(extra) +
              " bytes) is longer than a zip comment can cover";
        return false;
    }
    setZipCommentLength(&exe[overlay.jarRecord], (uint16_t)(comment + extra));
    refreshChecksum(exe);
    return true;
}
