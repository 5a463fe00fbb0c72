// Build-time generator: reads the published code page 936 table
// (third_party/cp936/bestfit936.txt) and writes the C++ source of the
// conversion tables that src/platform/codepage936.cpp compiles in.
//
//   velmora-cp936tables INPUT OUTPUT
//
// The tables are never typed by hand: a malformed or incomplete input
// (a count that does not match its section, a duplicate, a byte outside its
// range) fails the build with the line it stopped at.
#include "platform/codepage936tables.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace velmora::cp936::tables;

struct Tables {
    std::array<std::uint16_t, 256> single{};
    std::vector<std::array<std::uint16_t, kTrailSlots>> dbcs;
    std::map<std::uint16_t, std::uint16_t> wide; // Unicode -> code
};

[[noreturn]] void fail(int line, const std::string &why)
{
    std::cerr << "velmora-cp936tables: line " << line << ": " << why << '\n';
    std::exit(1);
}

bool parseHex(const std::string &word, unsigned long &value)
{
    if (word.size() < 3 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X'))
        return false;
    std::size_t used = 0;
    try {
        value = std::stoul(word.substr(2), &used, 16);
    } catch (...) {
        return false;
    }
    return used == word.size() - 2 && value <= 0xFFFF;
}

enum class Section { None, Single, Range, Double, Wide };

Tables read(std::istream &in)
{
    Tables t;
    t.single.fill(kNone);
    t.dbcs.resize(kLeadCount);
    for (auto &row : t.dbcs)
        row.fill(kNone);

    Section section = Section::None;
    int lead = -1;
    long expected = 0, seen = 0;
    int lineNo = 0;
    bool ended = false;
    auto closeSection = [&](int at) {
        if (section != Section::None && section != Section::Range && seen != expected)
            fail(at, "section holds " + std::to_string(seen) + " entries, its heading says " + std::to_string(expected));
        seen = 0;
    };

    std::string raw;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string comment = raw.find(';') == std::string::npos ? std::string() : raw.substr(raw.find(';') + 1);
        std::istringstream words(raw.substr(0, raw.find(';')));
        std::string first, second;
        if (!(words >> first))
            continue;
        words >> second;

        if (first == "CODEPAGE") {
            if (second != "936")
                fail(lineNo, "not the table of code page 936");
            continue;
        }
        if (first == "CPINFO")
            continue;
        if (first == "ENDCODEPAGE") {
            closeSection(lineNo);
            ended = true;
            break;
        }
        if (first == "MBTABLE" || first == "DBCSTABLE" || first == "WCTABLE" || first == "DBCSRANGE") {
            closeSection(lineNo);
            unsigned long count = 0;
            try {
                count = std::stoul(second);
            } catch (...) {
                fail(lineNo, first + " without an entry count");
            }
            expected = long(count);
            if (first == "MBTABLE") {
                section = Section::Single;
            } else if (first == "WCTABLE") {
                section = Section::Wide;
            } else if (first == "DBCSRANGE") {
                section = Section::Range;
            } else {
                section = Section::Double;
                const auto at = comment.find("LeadByte = ");
                unsigned long value = 0;
                std::istringstream leadWord(at == std::string::npos ? std::string() : comment.substr(at + 11));
                std::string word;
                leadWord >> word;
                if (!parseHex(word, value) || value < kFirstLead || value >= kFirstLead + kLeadCount)
                    fail(lineNo, "DBCSTABLE without a lead byte 0x81..0xFE in its comment");
                lead = int(value);
            }
            continue;
        }

        unsigned long from = 0, to = 0;
        if (!parseHex(first, from) || !parseHex(second, to))
            fail(lineNo, "expected two hexadecimal numbers");
        ++seen;
        switch (section) {
        case Section::Single:
            if (from > 0xFF || t.single[from] != kNone)
                fail(lineNo, "single byte out of range or given twice");
            t.single[from] = std::uint16_t(to);
            break;
        case Section::Double: {
            auto &slot = t.dbcs[lead - kFirstLead];
            if (from < kFirstTrail || from > 0xFF || slot[from - kFirstTrail] != kNone)
                fail(lineNo, "trail byte out of range or given twice");
            slot[from - kFirstTrail] = std::uint16_t(to);
            break;
        }
        case Section::Wide:
            if (!t.wide.emplace(std::uint16_t(from), std::uint16_t(to)).second)
                fail(lineNo, "character given twice");
            break;
        case Section::Range:
            if (from != kFirstLead || to != kFirstLead + kLeadCount - 1)
                fail(lineNo, "lead byte range other than 0x81..0xFE");
            break;
        case Section::None:
            fail(lineNo, "entry before any table heading");
        }
        if (to == kNone)
            fail(lineNo, "U+FFFF in a table");
    }
    if (!ended)
        fail(lineNo, "no ENDCODEPAGE");
    if (t.wide.empty())
        fail(lineNo, "no WCTABLE");
    return t;
}

void write(std::ostream &out, const Tables &t)
{
    auto hex = [](unsigned v) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "0x%04X", v);
        return std::string(buf);
    };
    out << "// Generated by velmora-cp936tables from third_party/cp936/bestfit936.txt; do not edit.\n"
           "#include \"platform/codepage936tables.h\"\n\n"
           "namespace velmora::cp936::tables {\n\n"
           "const std::uint16_t kSingleByte[256] = {\n";
    for (int i = 0; i < 256; ++i)
        out << hex(t.single[i]) << (i % 8 == 7 ? ",\n" : ", ");
    out << "};\n\nconst std::uint16_t kDoubleByte[kLeadCount][kTrailSlots] = {\n";
    for (const auto &row : t.dbcs) {
        out << "{\n";
        for (int i = 0; i < kTrailSlots; ++i)
            out << hex(row[i]) << (i % 8 == 7 ? ",\n" : ", ");
        out << "},\n";
    }
    out << "};\n\nconst WidePair kWide[] = {\n";
    for (const auto &[from, to] : t.wide)
        out << '{' << hex(from) << ", " << hex(to) << "},\n";
    out << "};\n\nconst std::size_t kWideCount = " << t.wide.size() << ";\n\n"
           "} // namespace velmora::cp936::tables\n";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: velmora-cp936tables INPUT OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "velmora-cp936tables: cannot read " << argv[1] << '\n';
        return 1;
    }
    const Tables tables = read(in);
    std::ostringstream text;
    write(text, tables);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << text.str();
    out.close();
    if (!out) {
        std::cerr << "velmora-cp936tables: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
