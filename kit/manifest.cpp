#include "manifest.h"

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
