// Compiles gettext catalogues (.mo, as msgfmt writes them from po/<language>.po) into a C++
// source holding the resource module's catalogues: g_catalogues, one per language.
// Usage: quenvik_catalogue OUTPUT.cpp LANGUAGE=FILE.mo...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Text
{
    std::string english;      // the singular of a text with plural forms
    std::string translation;  // each plural form ended by '\0' when there are several
    unsigned nForms = 1;
    bool operator<(const Text& other) const { return english < other.english; }
};
using Texts = std::vector<Text>;

// The C expression of the header's "Plural-Forms: nplurals=N; plural=EXPR;", or an empty text.
std::string PluralRule(const std::string& header)
{
    const std::size_t at = header.find("plural=", header.find("Plural-Forms:"));
    if (header.find("Plural-Forms:") == std::string::npos || at == std::string::npos)
        return std::string();
    std::string rule = header.substr(at + 7, header.find_first_of(";\n", at) - at - 7);
    // Only what a C expression of n may hold: no way for a catalogue to put code in the program.
    if (rule.find_first_not_of("n0123456789 ()?:<>=!%&|+-*/") != std::string::npos)
        throw std::runtime_error("a Plural-Forms rule that is not an expression of n: " + rule);
    return rule;
}

// The translated texts of a .mo file, the plural forms included (with the rule in `plural`); the
// header entry and texts with a context are left out (the program has none of them).
Texts ReadCatalogue(const std::string& path, std::string& plural)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof())
        throw std::runtime_error(path + ": cannot be read");
    auto word = [&](std::size_t at, bool swap) {
        if (at + 4 > bytes.size())
            throw std::runtime_error(path + ": cut short");
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (swap ? 24 - 8 * i : 8 * i);
        return value;
    };
    bool swap = false;
    if (word(0, false) != 0x950412DE) {
        swap = true;
        if (word(0, true) != 0x950412DE)
            throw std::runtime_error(path + ": not a gettext catalogue");
    }
    const std::uint32_t count = word(8, swap), originals = word(12, swap), translations = word(16, swap);
    auto text = [&](std::uint32_t table, std::uint32_t i) {
        const std::uint32_t length = word(table + 8 * i, swap), offset = word(table + 8 * i + 4, swap);
        if (static_cast<std::uint64_t>(offset) + length > bytes.size())
            throw std::runtime_error(path + ": a text lies beyond the file");
        return bytes.substr(offset, length);
    };
    Texts texts;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string english = text(originals, i);
        if (english.empty()) {
            plural = PluralRule(text(translations, i));
            continue;
        }
        if (english.find('\x04') != std::string::npos)
            continue;
        std::string translation = text(translations, i);
        if (english.find('\0') != std::string::npos) {
            // "singular\0plural" and the forms "one\0other": each form keeps its end.
            const unsigned forms = static_cast<unsigned>(std::count(translation.begin(), translation.end(), '\0')) + 1;
            if (!translation.empty() && translation.find(std::string(1, '\0') + '\0') == std::string::npos)
                texts.push_back(Text{english.substr(0, english.find('\0')), translation + '\0', forms});
            continue;
        }
        translation = translation.substr(0, translation.find('\0'));
        if (!translation.empty())
            texts.push_back(Text{english, translation});
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

// A C++ string literal of `text`: every byte outside printable ASCII as an octal escape.
std::string Literal(const std::string& text)
{
    std::string literal = "\"";
    for (const unsigned char c : text) {
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\' || c == '?') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            literal += escape;
        } else {
            literal += static_cast<char>(c);
        }
    }
    return literal + "\"";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: quenvik_catalogue OUTPUT.cpp LANGUAGE=FILE.mo...\n", stderr);
        return 2;
    }
    try {
        std::ostringstream out;
        out << "// Written by quenvik_catalogue from po/*.po: the program's translations.\n"
               "#include \"platform/resources/Resources.h\"\n\n"
               "namespace {\n";
        std::vector<std::string> names;
        for (int i = 2; i < argc; ++i) {
            const std::string argument = argv[i];
            const std::size_t equals = argument.find('=');
            if (equals == std::string::npos || equals == 0)
                throw std::runtime_error("not LANGUAGE=FILE.mo: " + argument);
            const std::string language = argument.substr(0, equals);
            std::string plural;
            const Texts texts = ReadCatalogue(argument.substr(equals + 1), plural);
            const std::string name = "k_" + std::to_string(names.size());
            out << "// " << language << "\nconst TranslatedText " << name << "Texts[] = {\n";
            for (const Text& text : texts)
                out << "    {" << Literal(text.english) << ",\n     " << Literal(text.translation) << ", " << text.nForms << "},\n";
            if (texts.empty())
                out << "    {\"\", \"\"},\n";
            out << "};\n";
            if (!plural.empty())
                out << "unsigned long " << name << "Plural(unsigned long n) { return static_cast<unsigned long>(" << plural
                    << "); }\n";
            out << "const MessageCatalogue " << name << " = {" << Literal(language) << ", " << name << "Texts, " << texts.size()
                << ", " << (plural.empty() ? std::string("nullptr") : name + "Plural") << "};\n";
            names.push_back(name);
        }
        out << "}  // namespace\n\nextern const MessageCatalogue* const g_catalogues[] = {";
        for (const std::string& name : names)
            out << "&" << name << ", ";
        out << "nullptr};\nextern const std::size_t g_catalogueCount = " << names.size() << ";\n";

        std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file.flush())
            throw std::runtime_error(std::string(argv[1]) + ": cannot be written");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quenvik_catalogue: %s\n", e.what());
        return 1;
    }
    return 0;
}
