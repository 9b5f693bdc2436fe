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

using Texts = std::vector<std::pair<std::string, std::string>>;

// The translated texts of a .mo file: the header entry, texts with a context and the plural
// forms are left out (the program has none of them).
Texts ReadCatalogue(const std::string& path)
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
        if (english.empty() || english.find('\x04') != std::string::npos || english.find('\0') != std::string::npos)
            continue;
        std::string translation = text(translations, i);
        translation = translation.substr(0, translation.find('\0'));
        if (!translation.empty())
            texts.emplace_back(english, translation);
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
            const Texts texts = ReadCatalogue(argument.substr(equals + 1));
            const std::string name = "k_" + std::to_string(names.size());
            out << "// " << language << "\nconst TranslatedText " << name << "Texts[] = {\n";
            for (const auto& [english, translation] : texts)
                out << "    {" << Literal(english) << ",\n     " << Literal(translation) << "},\n";
            if (texts.empty())
                out << "    {\"\", \"\"},\n";
            out << "};\nconst MessageCatalogue " << name << " = {" << Literal(language) << ", " << name << "Texts, "
                << texts.size() << "};\n";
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
