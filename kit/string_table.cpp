#include "string_table.h"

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
