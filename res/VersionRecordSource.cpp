/*
 * Turns the text of a .version file into a VersionRecordSource, line by line. The first word of a
 * line picks the branch that reads the rest of it, and the helpers check the numbers, lists and
 * quoted texts. Order matters in one place: a VALUE line goes to the string table opened last. The
 * first fault ends the parse with an exception that carries the line number, so a caller gets a
 * whole record or none.
 */
#include "res/VersionRecordSource.h"

#include <sstream>
#include <stdexcept>

namespace {

// Since this never returns, ParseQuoted can end with a call to it and needs no return value there.
[[noreturn]] void Fail(int line, const std::string& message)
{
    throw std::runtime_error("line " + std::to_string(line) + ": " + message);
}

std::uint32_t ParseNumber(const std::string& text, int line, std::uint32_t max = 0xFFFFFFFF)
{
    std::size_t used = 0;
    unsigned long value = 0;
    try {
        // Base 0 lets the prefix choose the base: 0x3F gives 63, 10 gives 10 and 010 gives 8. Text
        // that is no number, or too big for unsigned long, throws and is reported below with its
        // line.
        value = std::stoul(text, &used, 0);
    } catch (const std::exception&) {
        Fail(line, "not a number: " + text);
    }
    // stoul stops at the first character it cannot use, so "3x" gives 3 with one of two characters
    // used and is refused here.
    if (used != text.size() || value > max)
        Fail(line, "not a number in range: " + text);
    return static_cast<std::uint32_t>(value);
}

// "a,b,c,d" into `count` numbers of 16 bits (or of 32 bits when `wide`).
void ParseList(const std::string& text, int line, std::uint32_t* out, int count, bool wide)
{
    std::stringstream items(text);
    std::string item;
    int n = 0;
    while (std::getline(items, item, ',')) {
        // Checked before the store, so a list that is too long never writes past the caller's
        // array.
        if (n == count)
            Fail(line, "too many numbers: " + text);
        out[n++] = ParseNumber(item, line, wide ? 0xFFFFFFFF : 0xFFFF);
    }
    if (n != count)
        Fail(line, "expected " + std::to_string(count) + " numbers: " + text);
}

void ParseVersion(const std::string& text, int line, std::uint16_t (&version)[4])
{
    std::uint32_t parts[4];
    ParseList(text, line, parts, 4, false);
    for (int i = 0; i < 4; ++i)
        version[i] = static_cast<std::uint16_t>(parts[i]);
}

std::string ParseQuoted(std::istream& in, int line)
{
    in >> std::ws;
    if (in.get() != '"')
        Fail(line, "expected a quoted text");
    std::string text;
    // c is an int so that EOF stays distinct from every byte of the text.
    for (int c; (c = in.get()) != EOF;) {
        if (c == '"')
            return text;
        if (c == '\\' && (c = in.get()) == EOF)
            break;
        text += static_cast<char>(c);
    }
    Fail(line, "unterminated text");
}

}  // namespace

VersionRecordSource ParseVersionRecordSource(std::istream& in)
{
    VersionRecordSource source;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::istringstream words(text);
        std::string keyword;
        // Blank lines and lines whose first word starts with # are skipped but still counted, so
        // the numbers in messages match the file.
        if (!(words >> keyword) || keyword[0] == '#')
            continue;
        std::string argument;
        if (keyword == "VALUE") {
            // The check also keeps back() below from being called on an empty vector.
            if (source.stringTables.empty())
                Fail(line, "VALUE before STRINGTABLE");
            std::string name;
            words >> name;
            if (name.empty())
                Fail(line, "VALUE without a name");
            source.stringTables.back().values.emplace_back(name, ParseQuoted(words, line));
        } else if (keyword == "TRANSLATION") {
            // Handled before the branch that reads a single argument, which would swallow the
            // first language.
            std::string language, codePage;
            while (words >> language) {
                if (!(words >> codePage))
                    Fail(line, "a language without its code page");
                source.translations.emplace_back(ParseNumber(language, line, 0xFFFF),
                                                 ParseNumber(codePage, line, 0xFFFF));
            }
            if (source.translations.empty())
                Fail(line, "TRANSLATION without pairs");
        } else if (!(words >> argument)) {
            // The argument ends at the first blank, so lists are written without spaces: "3, 3, 0,
            // 0" would leave just "3," and fail for want of four numbers.
            Fail(line, keyword + " without a value");
        } else if (keyword == "FILEVERSION") {
            ParseVersion(argument, line, source.fileVersion);
        } else if (keyword == "PRODUCTVERSION") {
            ParseVersion(argument, line, source.productVersion);
        } else if (keyword == "FILEFLAGSMASK") {
            source.fileFlagsMask = ParseNumber(argument, line);
        } else if (keyword == "FILEFLAGS") {
            source.fileFlags = ParseNumber(argument, line);
        } else if (keyword == "FILEOS") {
            source.fileOS = ParseNumber(argument, line);
        } else if (keyword == "FILETYPE") {
            source.fileType = ParseNumber(argument, line);
        } else if (keyword == "FILESUBTYPE") {
            source.fileSubtype = ParseNumber(argument, line);
        } else if (keyword == "FILEDATE") {
            std::uint32_t date[2];
            ParseList(argument, line, date, 2, true);
            source.fileDateMS = date[0];
            source.fileDateLS = date[1];
        } else if (keyword == "STRINGTABLE") {
            source.stringTables.push_back({argument, {}});
        } else {
            Fail(line, "unknown keyword " + keyword);
        }
    }
    return source;
}
