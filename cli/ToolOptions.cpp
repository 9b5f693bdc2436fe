/*
 * Turns the command line into a request that is ready to run, or into an exit status when the tool
 * is to end at once. TakeArguments fills the options one by one; ParseToolArguments then judges
 * them together, reads the checksum file or record, and tests the directory and the outputs. A
 * status in request.finished means stop, an empty one means go on. The order of the steps matters:
 * the directory may come from the file just read, and the last test of the outputs needs it in
 * absolute form.
 */
#include "cli/ToolOptions.h"

#include "cli/ExitStatus.h"
#include "cli/HelpText.h"
#include "cli/TerminalOutput.h"
#include "cli/VersionText.h"
#include "platform/core/LineEscape.h"
#include "platform/core/MessageCatalogue.h"
#include "platform/posix/CommandLineOptions.h"
#include "verify/AbsolutePath.h"
#include "verify/records/InputFile.h"
#include "verify/records/OutputFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

bool IsHex(const std::string& text)
{
    // Empty text is refused separately, because the search would find no wrong character in it.
    return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// A file the tool writes, and the message (in the user's language: the path, then the problem)
// when it cannot.
struct NamedOutput
{
    // The string is referred to, not copied, so the options must outlive this entry.
    const std::string& path;
    const char* cannotWrite;
};

// Whether every output file named can be written; else a message names the first that cannot.
bool OutputFilesCanBeWritten(const std::vector<NamedOutput>& outputs)
{
    for (const NamedOutput& output : outputs) {
        // An empty path stands for an option that was not given.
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
    // symlink_status looks at the name itself without following a link. A name that does not exist
    // yet replaces nothing, so it passes even inside the tree.
    if (!fs::exists(fs::symlink_status(path, error)))
        return false;
    // This fails for a link whose target is missing; such a path counts as outside the tree.
    const fs::path file = fs::canonical(path, error);
    if (error)
        return false;
    const fs::path tree = fs::canonical(directory, error);
    if (error)
        return false;
    // The paths are compared by component, not by character. With the tree /a/b, the file /a/b/c
    // uses up the whole tree path and has c left over, so it lies below. /a/bc differs at the
    // second name, and /a/b itself has nothing left over, so neither does.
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

enum OptionId
{
    // The ids start above the range of a single byte, so none can equal a short option's letter.
    kHelp = 256, kVersion, kFileByFile, kUnknown, kJobs, kVerbose, kFormat, kHash, kTag, kExpected,
    kSave, kSfv, kSums, kCompare, kPdf, kCheck, kQuiet, kStatus, kIgnoreMissing, kStrict, kWarn,
};

const std::vector<CCommandLineOption>& ToolOptionTable()
{
    // Built at the first call and shared by later ones. The parser takes the options from it, and
    // the messages take their long names from it, so a new option needs an entry here as well as a
    // case in TakeArguments.
    static const std::vector<CCommandLineOption> table = {
        {"help", 'h', CCommandLineOption::kNoValue, kHelp},
        {"version", '\0', CCommandLineOption::kNoValue, kVersion},
        {"file-by-file", '\0', CCommandLineOption::kNoValue, kFileByFile},
        {"unknown", '\0', CCommandLineOption::kNoValue, kUnknown},
        {"jobs", 'j', CCommandLineOption::kValue, kJobs},
        {"verbose", 'v', CCommandLineOption::kNoValue, kVerbose},
        {"format", '\0', CCommandLineOption::kValue, kFormat},
        {"hash", 'a', CCommandLineOption::kValue, kHash},
        {"tag", '\0', CCommandLineOption::kNoValue, kTag},
        {"expected", '\0', CCommandLineOption::kValue, kExpected},
        {"save", '\0', CCommandLineOption::kValue, kSave},
        {"sfv", '\0', CCommandLineOption::kValue, kSfv},
        {"sums", '\0', CCommandLineOption::kValue, kSums},
        {"compare", '\0', CCommandLineOption::kValue, kCompare},
        {"pdf", '\0', CCommandLineOption::kValue, kPdf},
        {"check", 'c', CCommandLineOption::kOptionalValue, kCheck},
        {"quiet", 'q', CCommandLineOption::kNoValue, kQuiet},
        {"status", '\0', CCommandLineOption::kNoValue, kStatus},
        {"ignore-missing", '\0', CCommandLineOption::kNoValue, kIgnoreMissing},
        {"strict", '\0', CCommandLineOption::kNoValue, kStrict},
        {"warn", 'w', CCommandLineOption::kNoValue, kWarn},
    };
    return table;
}

// What a missing value of option `id` means, in the user's language.
const char* MissingValue(int id)
{
    switch (id) {
    case kJobs: return AfxTranslate("--jobs needs a number");
    case kFormat: return AfxTranslate("--format needs a checksum file's algorithm");
    case kHash: return AfxTranslate("--hash needs an algorithm");
    case kExpected: return AfxTranslate("--expected needs a value");
    // Null makes the caller say that a file name is missing, which fits the other options that
    // require a value.
    default: return nullptr;
    }
}

// The long name of option `id`, "--" included.
std::string LongName(int id)
{
    for (const CCommandLineOption& known : ToolOptionTable())
        if (known.nId == id)
            return std::string("--") + known.longName;
    return std::string();
}

// The arguments one by one, as the C library's getopt_long takes them apart.
std::optional<int> TakeArguments(int argc, char** argv, CToolOptions& o)
{
    const std::vector<CCommandLineOption>& table = ToolOptionTable();
    const std::vector<CCommandLineItem> items = ParseCommandLine(argc, argv, table);
    // "--check FILE" and "-c FILE" as sha256sum takes them: FILE is the next operand, so that
    // other options may stand between ("-c --ignore-missing SHA256SUMS").
    bool bCheckAwaitsFile = false;
    for (const CCommandLineItem& item : items) {
        switch (item.kind) {
        case CCommandLineItem::kUnknown: return Usage(Translated("unknown option %s", item.value));
        case CCommandLineItem::kAmbiguous: return Usage(Translated("ambiguous option %s: it starts more than one", item.value));
        case CCommandLineItem::kMissingValue: {
            // The item may name the option in its long form or as a dash and a letter, so --jobs
            // and -j both lead to the entry of kJobs.
            const auto known = std::find_if(table.begin(), table.end(), [&](const CCommandLineOption& option) {
                return item.value == std::string("--") + option.longName || (item.value.size() == 2 && item.value[1] == option.shortName);
            });
            const char* missing = known != table.end() ? MissingValue(known->nId) : nullptr;
            if (missing)
                return Usage(missing);
            return Usage(Translated("%s needs a file name", known != table.end() ? LongName(known->nId) : item.value));
        }
        case CCommandLineItem::kOperand:
            // Only the first operand after a bare --check is its file. In "-c SUMS DIR", SUMS
            // becomes the checksum path and clears the flag, and DIR then becomes the directory.
            if (bCheckAwaitsFile) {
                bCheckAwaitsFile = false;
                if (item.value.empty())
                    return Usage(Translated("%s needs a file name", "--check"));
                o.checkPath = item.value;
                continue;
            }
            if (o.directory)
                return Usage(AfxTranslate("only one directory can be given"));
            o.directory = item.value;
            continue;
        case CCommandLineItem::kOption:
            break;
        }
        const std::string& value = item.value;
        switch (item.nId) {
        case kHelp:
            // Help and version end the loop at once: an error in an earlier item has been returned
            // already, and later items are not looked at.
            PrintHelp();
            return FinishOutput(kVerified, AfxTranslate("cannot write the help text"));
        case kVersion: return FinishOutput(PrintVersion(), AfxTranslate("cannot write the version"));
        case kFileByFile: o.bFileByFile = true; break;
        case kUnknown: o.bUnknown = true; break;
        case kJobs: {
            // Four digits at most keep stoi far from overflow and set the upper limit of 9999. The
            // text 0 passes this test and is refused by the next one.
            const bool digits = !value.empty() && value.size() <= 4 &&
                                std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits || std::stoi(value) < 1)
                return Usage(AfxTranslate("--jobs takes a number from 1 to 9999"));
            o.nJobs = std::stoi(value);
            break;
        }
        case kVerbose: o.bVerbose = true; break;
        case kQuiet: o.bQuiet = true; break;
        case kStatus: o.bStatus = true; break;
        case kIgnoreMissing: o.bIgnoreMissing = true; break;
        case kStrict: o.bStrict = true; break;
        case kWarn: o.bWarn = true; break;
        case kTag: o.bTag = true; break;
        case kFormat:
            // The assignment is also the test: a name that is not known gives an empty result.
            if (!(o.checkFormat = ChecksumAlgorithmNamed(value)))
                return Usage(AfxTranslate("--format takes sfv, md5, sha1, sha224, sha256, sha384, sha512, sha3-256, "
                                          "sha3-512, blake2b, xxh64, xxh128 or xxh3"));
            break;
        case kHash:
            if (!(o.hash = DigestKindNamed(value)))
                return Usage(AfxTranslate("--hash takes md5, sha1, sha224, sha256, sha384, sha512, sha3-256, sha3-512, "
                                          "blake2b, xxh64, xxh128 or xxh3"));
            break;
        // Only stored here; its form and its conflicts with other options are judged once all
        // arguments are known.
        case kExpected: o.expected = value; break;
        case kCheck:
            // bValue tells a bare --check, whose file comes as a later operand, from one given an
            // empty value, which is refused below.
            if (!item.bValue) {
                bCheckAwaitsFile = true;
                break;
            }
            if (value.empty())
                return Usage(Translated("%s needs a file name", LongName(item.nId)));
            o.checkPath = value;
            break;
        default: {
            // The options left for this branch all name a file. An id added to the table without a
            // case of its own would end up here and set pdfPath.
            std::string* file = item.nId == kSave      ? &o.recordPath
                                : item.nId == kSfv     ? &o.sfvPath
                                : item.nId == kSums    ? &o.sumsPath
                                : item.nId == kCompare ? &o.comparePath
                                                       : &o.pdfPath;
            // An empty path later means that the option was not given, so an empty value has to be
            // refused here or it would be ignored silently.
            if (value.empty())
                return Usage(Translated("%s needs a file name", LongName(item.nId)));
            *file = value;
            break;
        }
        }
    }
    // The arguments ended before an operand came for a bare --check.
    if (bCheckAwaitsFile)
        return Usage(Translated("%s needs a file name", "--check"));
    return std::nullopt;
}

}  // namespace

CToolRequest ParseToolArguments(int argc, char** argv)
{
    CToolRequest request;
    CToolOptions& o = request.options;
    // The test asks whether a status is held, not what it is, so kVerified, which is 0, also ends
    // the tool after the help text.
    if ((request.finished = TakeArguments(argc, argv, o)))
        return request;
    const bool bCheckSwitches = o.bQuiet || o.bStatus || o.bIgnoreMissing || o.bStrict || o.bWarn;
    if (!o.checkPath.empty()) {
        // Options of the other kinds of run are refused rather than ignored. --jobs is among them
        // here, while the similar list for --compare leaves it out and so accepts it.
        if (o.bFileByFile || o.expected || o.bUnknown || o.hash || o.bTag || o.nJobs || !o.comparePath.empty() ||
            !o.recordPath.empty() || !o.sfvPath.empty() || !o.sumsPath.empty() || !o.pdfPath.empty()) {
            request.finished = Usage(AfxTranslate("--check takes only a checksum file, --format, --verbose, --quiet, "
                                                  "--status, --ignore-missing, --strict, --warn and a directory"));
            return request;
        }
        if (int(o.bVerbose) + int(o.bQuiet) + int(o.bStatus) > 1) {
            request.finished = Usage(AfxTranslate("--verbose, --quiet and --status exclude each other"));
            return request;
        }
        std::string error;
        // The file is parsed while the arguments are still being judged, so a bad one ends the
        // tool before the directory is looked at.
        if (!request.checksums.Read(o.checkPath.c_str(), o.checkFormat, error)) {
            PrintMessage((o.checkPath == "-" ? std::string(AfxTranslate("standard input")) : EscapeResultLine(o.checkPath)) +
                         ": " + error);
            request.finished = kUsage;
            return request;
        }
        // The names are relative to the checksum file's own folder unless told otherwise (to
        // the current folder for standard input or a pipe, as sha256sum reads them).
        if (!o.directory)
            o.directory = o.checkPath == "-" || NotARegularFile(o.checkPath.c_str())
                              ? std::filesystem::current_path().string()
                              : std::filesystem::absolute(o.checkPath).parent_path().string();
    } else if (o.checkFormat || o.bVerbose || bCheckSwitches) {
        request.finished = Usage(AfxTranslate("--format, --verbose, --quiet, --status, --ignore-missing, --strict and "
                                              "--warn belong to --check"));
        return request;
    }
    // After --check this block is skipped, because a compare path given with it has already been
    // refused.
    if (!o.comparePath.empty()) {
        if (o.bFileByFile || o.expected || o.bUnknown || o.hash || o.bTag || !o.recordPath.empty() || !o.sfvPath.empty() ||
            !o.sumsPath.empty() || !o.pdfPath.empty()) {
            request.finished = Usage(AfxTranslate("--compare takes only a record and a directory"));
            return request;
        }
        std::string error;
        if (!request.record.Read(o.comparePath.c_str(), error)) {
            std::fprintf(stderr, "quenvik-verify: %s: %s\n", EscapeResultLine(o.comparePath).c_str(), error.c_str());
            request.finished = kUsage;
            return request;
        }
        // The record has been read by now, so the directory it holds can stand in for one not
        // given.
        if (!o.directory)
            o.directory = request.record.Directory();
    }
    // The first rule broken gives the message. An expected value of 1234ABCD passes, while 1234ABC
    // fails for having 7 digits and 1234ABCG for its last letter.
    const char* problem = nullptr;
    if (!o.directory)
        problem = AfxTranslate("no directory given");
    else if (o.expected && o.bUnknown)
        problem = AfxTranslate("--expected and --unknown exclude each other");
    else if (o.expected && o.bFileByFile)
        problem = AfxTranslate("--expected has no meaning with --file-by-file");
    else if (o.expected && (!IsHex(*o.expected) || o.expected->size() != 8))
        problem = AfxTranslate("the expected CRC must be 8 hexadecimal digits");
    else if (o.hash && o.recordPath.empty() && o.sumsPath.empty())
        problem = AfxTranslate("--hash is for the record and the checksum file: it needs --save or --sums");
    else if (o.bTag && o.sumsPath.empty())
        problem = AfxTranslate("--tag is for the checksum file: it needs --sums");
    if (problem) {
        request.finished = Usage(problem);
        return request;
    }
    std::error_code error;
    // With the error argument a failed lookup gives false instead of an exception, so a missing
    // path and a plain file get the same message.
    if (!std::filesystem::is_directory(*o.directory, error)) {
        PrintMessage(Translated("%s: not a directory that can be read", *o.directory));
        request.finished = kUsage;
        return request;
    }
    // The PDF module (and Qt with it) is loaded only for a report.
    CString pdfProblem;
    // The output is created here, before the tree is read, so a module that cannot be loaded is
    // reported at the start and not after a long run.
    if (!o.pdfPath.empty() && !(request.pdf = AfxCreatePdfOutput(pdfProblem))) {
        request.finished = Usage(Translated("--pdf is not available: %s", pdfProblem));
        return request;
    }
    // Paths that were not given stay in the list, and both passes over it skip them. The entries
    // refer to strings in the options, so these must not be moved or replaced while the list is in
    // use.
    const std::vector<NamedOutput> outputs = {{o.recordPath, AfxTranslate("cannot write the record to %s: %s")},
                                             {o.sfvPath, AfxTranslate("cannot write the SFV file to %s: %s")},
                                             {o.sumsPath, AfxTranslate("cannot write the checksum file to %s: %s")},
                                             {o.pdfPath, AfxTranslate("cannot write the report to %s: %s")}};
    if (!OutputFilesCanBeWritten(outputs)) {
        request.finished = kUsage;
        return request;
    }
    // Made absolute after the directory test, so that test's message shows the directory as it was
    // given.
    o.directory = AbsolutePath(*o.directory);
    // --sums without --hash means SHA-256. This default is set after the option rules, which must
    // see only what was given on the command line.
    if (!o.sumsPath.empty() && !o.hash)
        o.hash = DigestKind::kSha256;
    // A second pass over the outputs, now that the directory is absolute. With /data as the tree,
    // an existing /data/old.sfv is refused, while a new /data/new.sfv is accepted.
    for (const NamedOutput& output : outputs) {
        if (!output.path.empty() && IsFileOfTheTree(output.path, *o.directory)) {
            PrintMessage(Formatted(output.cannotWrite, output.path, AfxTranslate("it is a file of the tree being read")));
            request.finished = kUsage;
            return request;
        }
    }
    // No status has been set on this path, which tells the caller to run the job.
    return request;
}
