// While the Java kit is checked against this one: with STRIX_KIT_CORPUS set
// to a folder, every run of the kit records its command line and the files
// around it there, so the parity runner can replay it on both kits. Nothing
// happens without the variable, and nothing here may change the run.
#include "corpus_capture.h"

#if defined(_WIN32)
void captureKitRun(int, char **) {}
#else

#include <dirent.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace
{

enum {
    MAX_FILE_BYTES = 64 * 1024 * 1024,
    MAX_FOLDER_ENTRIES = 400,
    MAX_DEPTH = 2,
};

uint64_t fnv(const std::string &data, uint64_t h = 1469598103934665603ull)
{
    for (unsigned char c : data) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex(uint64_t h)
{
    char text[17];
    snprintf(text, sizeof text, "%016llx", (unsigned long long)h);
    return text;
}

bool slurp(const std::string &path, std::string &data)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0)
        data.append(chunk, got);
    fclose(f);
    return true;
}

// Written under a temporary name and renamed, so a run killed meanwhile
// (the kit's interruption tests do that) leaves no half file.
void store(const std::string &path, const std::string &data)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return;
    std::string temporary = path + ".part" + std::to_string(getpid());
    FILE *f = fopen(temporary.c_str(), "wb");
    if (!f)
        return;
    bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = fclose(f) == 0 && ok;
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0)
        unlink(temporary.c_str());
}

std::string absolute(const std::string &path, const std::string &cwd)
{
    std::string a = path[0] == '/' ? path : cwd + "/" + path;
    // Drop "." and ".." lexically: the case names the place, not the link.
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= a.size()) {
        size_t end = a.find('/', at);
        if (end == std::string::npos)
            end = a.size();
        std::string part = a.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out;
    for (const std::string &p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string folderOfPath(const std::string &abs)
{
    size_t slash = abs.rfind('/');
    return slash == 0 ? "/" : abs.substr(0, slash);
}

struct Capture {
    std::string root, dist;
    std::vector<std::string> folders; // snapshotted, index = placeholder
    std::string manifest;
    bool tooBig = false;

    int folderIndex(const std::string &folder)
    {
        for (size_t i = 0; i < folders.size(); i++)
            if (folders[i] == folder)
                return (int)i;
        folders.push_back(folder);
        return (int)folders.size() - 1;
    }

    // The path with its folder replaced by the placeholder "@N".
    std::string placeholder(const std::string &abs)
    {
        if (abs.compare(0, dist.size() + 1, dist + "/") == 0)
            return "@DIST" + abs.substr(dist.size());
        for (size_t i = 0; i < folders.size(); i++) {
            const std::string &f = folders[i];
            if (abs == f)
                return "@" + std::to_string(i);
            if (abs.compare(0, f.size() + 1, f + "/") == 0)
                return "@" + std::to_string(i) + abs.substr(f.size());
        }
        return abs;
    }

    void snapshot(const std::string &folder, int depth)
    {
        DIR *d = opendir(folder.c_str());
        if (!d)
            return;
        std::vector<std::string> names;
        while (struct dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(d);
        if (names.size() > MAX_FOLDER_ENTRIES) {
            tooBig = true;
            return;
        }
        std::map<std::string, int> sorted;
        for (const std::string &n : names)
            sorted[n] = 0;
        std::map<std::pair<dev_t, ino_t>, std::string> seen;
        for (const auto &entry : sorted) {
            std::string path = folder + "/" + entry.first;
            struct stat st;
            if (lstat(path.c_str(), &st) != 0)
                continue;
            std::string where = placeholder(path);
            if (S_ISLNK(st.st_mode)) {
                char target[PATH_MAX];
                ssize_t got = readlink(path.c_str(), target, sizeof target - 1);
                if (got < 0)
                    continue;
                target[got] = 0;
                std::string t = target;
                manifest += "link\t" + where + "\t" + (t[0] == '/' ? placeholder(t) : t) + "\n";
            } else if (S_ISDIR(st.st_mode)) {
                manifest += "dir\t" + where + "\n";
                if (depth < MAX_DEPTH)
                    snapshot(path, depth + 1);
            } else if (S_ISREG(st.st_mode)) {
                auto key = std::make_pair(st.st_dev, st.st_ino);
                if (seen.count(key)) {
                    manifest += "hardlink\t" + where + "\t" + seen[key] + "\n";
                    continue;
                }
                if (st.st_size > MAX_FILE_BYTES) {
                    tooBig = true;
                    continue;
                }
                std::string data;
                if (!slurp(path, data))
                    continue;
                seen[key] = where;
                std::string blob = hex(fnv(data));
                store(root + "/blobs/" + blob, data);
                char mode[8];
                snprintf(mode, sizeof mode, "%o", (unsigned)(st.st_mode & 0777));
                manifest += "file\t" + where + "\t" + blob + "\t" + mode + "\n";
            }
        }
    }
};

bool takesValue(const std::string &a)
{
    return a == "-o" || a == "--base" || a == "--name" || a == "--main-class" || a == "--min-java";
}

} // namespace

void captureKitRun(int argc, char **argv)
{
    const char *root = getenv("STRIX_KIT_CORPUS");
    if (!root || !*root || argc < 2)
        return;
    char cwdText[PATH_MAX];
    if (!getcwd(cwdText, sizeof cwdText))
        return;
    std::string cwd = cwdText;
    Capture c;
    c.root = root;
    mkdir(root, 0777);
    mkdir((c.root + "/blobs").c_str(), 0777);
    mkdir((c.root + "/cases").c_str(), 0777);
    const char *dist = getenv("STRIX_KIT_CORPUS_DIST");
    c.dist = dist ? dist : "/nonexistent";
    std::string command = argv[1];
    // Which arguments are paths: the INI, -o, --base, the launcher to show
    // or sign and init's new INI; the rest passes as it is.
    std::vector<bool> isPath((size_t)argc, false);
    bool afterDashes = false;
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        if (afterDashes)
            break;
        if (a == "--") {
            afterDashes = true;
        } else if (takesValue(a) && i + 1 < argc) {
            if (a == "-o" || a == "--base")
                isPath[(size_t)i + 1] = true;
            i++;
        } else if (!a.empty() && a[0] != '-') {
            isPath[(size_t)i] = true;
        }
    }
    // The signing command's own files (a key, a certificate) are recorded
    // too when they lie outside the system's folders.
    std::vector<bool> toolFile((size_t)argc, false);
    for (int i = 2, dashes = 0; i < argc; i++) {
        dashes = dashes || std::string(argv[i]) == "--";
        struct stat st;
        std::string a = argv[i];
        toolFile[(size_t)i] = dashes && a[0] == '/' && stat(a.c_str(), &st) == 0 &&
                              S_ISREG(st.st_mode) && a.compare(0, 5, "/usr/") != 0 &&
                              a.compare(0, 5, "/bin/") != 0 && a.compare(0, 5, "/etc/") != 0;
    }
    for (int i = 2; i < argc; i++) {
        if (!isPath[(size_t)i] && !toolFile[(size_t)i])
            continue;
        std::string folder = folderOfPath(absolute(argv[i], cwd));
        if (folder.compare(0, c.dist.size(), c.dist) == 0 || folder == "/")
            continue;
        bool inside = false;
        for (const std::string &f : c.folders)
            inside = inside || folder.compare(0, f.size(), f) == 0;
        if (!inside)
            c.folderIndex(folder);
    }
    int cwdIndex = -1;
    for (size_t i = 0; i < c.folders.size(); i++)
        if (c.folders[i] == cwd)
            cwdIndex = (int)i;
    if (cwdIndex < 0 && command == "init" && c.folders.empty())
        cwdIndex = c.folderIndex(cwd);
    std::string head;
    for (size_t i = 0; i < c.folders.size(); i++)
        head += "folder\t@" + std::to_string(i) + "\n";
    head += "cwd\t" + (cwdIndex >= 0 ? "@" + std::to_string(cwdIndex) : std::string("-")) + "\n";
    for (size_t i = 0; i < c.folders.size(); i++)
        c.snapshot(c.folders[i], 0);
    if (c.tooBig)
        return;
    std::string args;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // The signing command's own files (a key, a script) are named
        // where the run found them, inside the folders recorded.
        if (isPath[(size_t)i] || (afterDashes && !a.empty() && a[0] == '/'))
            a = c.placeholder(absolute(a, cwd));
        args += "arg\t" + a + "\n";
    }
    std::string text = head + c.manifest + args;
    store(c.root + "/cases/" + hex(fnv(text)), text);
}

#endif
