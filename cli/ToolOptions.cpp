#include "cli/ToolOptions.h"

#include "cli/ExitStatus.h"
#include "cli/HelpText.h"
#include "cli/TerminalOutput.h"
#include "cli/VersionText.h"
#include "platform/core/LineEscape.h"
#include "platform/core/MessageCatalogue.h"
#include "verify/AbsolutePath.h"
#include "verify/records/OutputFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

bool IsHex(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// "--NAME FILE" or "--NAME=FILE" for one of `options`: TRUE when `arg` is one of them, with its
// value stored, or `problem` set when the value is missing.
bool TakeFileOption(const std::string& arg, int argc, char** argv, int& i,
                    std::initializer_list<std::pair<const char*, std::string*>> options, std::string& problem)
{
    for (const auto& [name, value] : options) {
        const std::string withValue = std::string(name) + "=";
        if (arg == name) {
            if (++i == argc || argv[i][0] == '\0')
                problem = Translated("%s needs a file name", name);
            else
                *value = argv[i];
            return true;
        }
        if (arg.rfind(withValue, 0) == 0) {
            *value = arg.substr(withValue.size());
            if (value->empty())
                problem = Translated("%s needs a file name", name);
            return true;
        }
    }
    return false;
}

// "--NAME VALUE" or "--NAME=VALUE": TRUE when `arg` is the option, with `value` set, or
// `problem` when the value is missing.
bool TakeValueOption(const std::string& arg, const char* name, const char* missing, int argc, char** argv, int& i,
                     std::string& value, std::string& problem)
{
    const std::string withValue = std::string(name) + "=";
    if (arg == name) {
        if (++i == argc)
            problem = missing;
        else
            value = argv[i];
        return true;
    }
    if (arg.rfind(withValue, 0) == 0) {
        value = arg.substr(withValue.size());
        return true;
    }
    return false;
}

// A file the tool writes, and the message (in the user's language: the path, then the problem)
// when it cannot.
struct NamedOutput
{
    const std::string& path;
    const char* cannotWrite;
};

// Whether every output file named can be written; else a message names the first that cannot.
bool OutputFilesCanBeWritten(const std::vector<NamedOutput>& outputs)
{
    for (const NamedOutput& output : outputs) {
        if (output.path.empty())
            continue;
        if (const std::string problem = OutputFileProblem(output.path); !problem.empty()) {
            PrintMessage(Formatted(output.cannotWrite, output.path, problem));
            return false;
        }
    }
    return true;
}

// Whether `path` is a file of the tree below `directory` (an absolute path): an existing file whose
// real place, links resolved, lies below the directory's real place. Replacing it would change a
// file the run reads.
bool IsFileOfTheTree(const std::string& path, const std::string& directory)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error)))
        return false;
    const fs::path file = fs::canonical(path, error);
    if (error)
        return false;
    const fs::path tree = fs::canonical(directory, error);
    if (error)
        return false;
    const auto [treeEnd, fileAt] = std::mismatch(tree.begin(), tree.end(), file.begin(), file.end());
    return treeEnd == tree.end() && fileAt != file.end();
}

// The help text in the user's language, a blank line between paragraphs.
void PrintHelp()
{
    const char* separator = "";
    for (const char* paragraph : kHelpParagraphs) {
        std::fputs(separator, stdout);
        std::fputs(AfxTranslate(paragraph), stdout);
        separator = "\n";
    }
}

// The version lines from the executable's own version record.
int PrintVersion()
{
    const std::optional<std::string> text = ToolVersionText();
    if (!text) {
        PrintMessage(AfxTranslate("this executable has no readable version record"));
        return kUsage;
    }
    std::fputs(text->c_str(), stdout);
    return kVerified;
}

// The arguments one by one; `problem` says what is wrong with them.
std::optional<int> TakeArguments(int argc, char** argv, CToolOptions& o)
{
    std::string problem;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return FinishOutput(kVerified, AfxTranslate("cannot write the help text"));
        }
        if (arg == "--version")
            return FinishOutput(PrintVersion(), AfxTranslate("cannot write the version"));
        if (arg == "--file-by-file") {
            o.bFileByFile = true;
        } else if (arg == "--unknown") {
            o.bUnknown = true;
        } else if (TakeValueOption(arg, "--jobs", AfxTranslate("--jobs needs a number"), argc, argv, i, value, problem)) {
            if (!problem.empty())
                return Usage(problem);
            const bool digits = !value.empty() && value.size() <= 4 &&
                                std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits || std::stoi(value) < 1)
                return Usage(AfxTranslate("--jobs takes a number from 1 to 9999"));
            o.nJobs = std::stoi(value);
        } else if (arg == "--verbose") {
            o.bVerbose = true;
        } else if (TakeValueOption(arg, "--format", AfxTranslate("--format needs a checksum file's algorithm"), argc, argv, i, value, problem)) {
            if (!problem.empty())
                return Usage(problem);
            if (!(o.checkFormat = ChecksumAlgorithmNamed(value)))
                return Usage(AfxTranslate("--format takes sfv, md5, sha1, sha256 or sha512"));
        } else if (TakeValueOption(arg, "--hash", AfxTranslate("--hash needs an algorithm"), argc, argv, i, value, problem)) {
            if (!problem.empty())
                return Usage(problem);
            if (value != "sha256")
                return Usage(AfxTranslate("--hash takes sha256"));
            o.hash = DigestKind::kSha256;
        } else if (TakeValueOption(arg, "--expected", AfxTranslate("--expected needs a value"), argc, argv, i, value, problem)) {
            if (!problem.empty())
                return Usage(problem);
            o.expected = value;
        } else if (TakeFileOption(arg, argc, argv, i,
                                  {{"--save", &o.recordPath}, {"--sfv", &o.sfvPath}, {"--compare", &o.comparePath}, {"--pdf", &o.pdfPath},
                                   {"--check", &o.checkPath}},
                                  problem)) {
            if (!problem.empty())
                return Usage(problem);
        } else if (arg == "--") {
            if (i + 1 < argc && !o.directory)
                o.directory = argv[++i];
            if (i + 1 < argc)
                return Usage(AfxTranslate("only one directory can be given"));
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return Usage(Translated("unknown option %s", arg));
        } else if (o.directory) {
            return Usage(AfxTranslate("only one directory can be given"));
        } else {
            o.directory = arg;
        }
    }
    return std::nullopt;
}

}  // namespace

CToolRequest ParseToolArguments(int argc, char** argv)
{
    CToolRequest request;
    CToolOptions& o = request.options;
    if ((request.finished = TakeArguments(argc, argv, o)))
        return request;
    if (!o.checkPath.empty()) {
        if (o.bFileByFile || o.expected || o.bUnknown || o.hash || o.nJobs || !o.comparePath.empty() ||
            !o.recordPath.empty() || !o.sfvPath.empty() || !o.pdfPath.empty()) {
            request.finished = Usage(AfxTranslate("--check takes only a checksum file, --format, --verbose and a directory"));
            return request;
        }
        std::string error;
        if (!request.checksums.Read(o.checkPath.c_str(), o.checkFormat, error)) {
            PrintMessage(o.checkPath + ": " + error);
            request.finished = kUsage;
            return request;
        }
        // The names are relative to the checksum file's own folder unless told otherwise.
        if (!o.directory)
            o.directory = std::filesystem::absolute(o.checkPath).parent_path().string();
    } else if (o.checkFormat || o.bVerbose) {
        request.finished = Usage(AfxTranslate("--format and --verbose belong to --check"));
        return request;
    }
    if (!o.comparePath.empty()) {
        if (o.bFileByFile || o.expected || o.bUnknown || o.hash || !o.recordPath.empty() || !o.sfvPath.empty() ||
            !o.pdfPath.empty()) {
            request.finished = Usage(AfxTranslate("--compare takes only a record and a directory"));
            return request;
        }
        std::string error;
        if (!request.record.Read(o.comparePath.c_str(), error)) {
            std::fprintf(stderr, "quenvik-verify: %s: %s\n", EscapeResultLine(o.comparePath).c_str(), error.c_str());
            request.finished = kUsage;
            return request;
        }
        if (!o.directory)
            o.directory = request.record.Directory();
    }
    const char* problem = nullptr;
    if (!o.directory)
        problem = AfxTranslate("no directory given");
    else if (o.expected && o.bUnknown)
        problem = AfxTranslate("--expected and --unknown exclude each other");
    else if (o.expected && o.bFileByFile)
        problem = AfxTranslate("--expected has no meaning with --file-by-file");
    else if (o.expected && (!IsHex(*o.expected) || o.expected->size() != 8))
        problem = AfxTranslate("the expected CRC must be 8 hexadecimal digits");
    else if (o.hash && o.recordPath.empty())
        problem = AfxTranslate("--hash is for the record: it needs --save");
    if (problem) {
        request.finished = Usage(problem);
        return request;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(*o.directory, error)) {
        PrintMessage(Translated("%s: not a directory that can be read", *o.directory));
        request.finished = kUsage;
        return request;
    }
    // The PDF module (and Qt with it) is loaded only for a report.
    CString pdfProblem;
    if (!o.pdfPath.empty() && !(request.pdf = AfxCreatePdfOutput(pdfProblem))) {
        request.finished = Usage(Translated("--pdf is not available: %s", pdfProblem));
        return request;
    }
    const std::vector<NamedOutput> outputs = {{o.recordPath, AfxTranslate("cannot write the record to %s: %s")},
                                             {o.sfvPath, AfxTranslate("cannot write the SFV file to %s: %s")},
                                             {o.pdfPath, AfxTranslate("cannot write the report to %s: %s")}};
    if (!OutputFilesCanBeWritten(outputs)) {
        request.finished = kUsage;
        return request;
    }
    o.directory = AbsolutePath(*o.directory);
    for (const NamedOutput& output : outputs) {
        if (!output.path.empty() && IsFileOfTheTree(output.path, *o.directory)) {
            PrintMessage(Formatted(output.cannotWrite, output.path, AfxTranslate("it is a file of the tree being read")));
            request.finished = kUsage;
            return request;
        }
    }
    return request;
}
