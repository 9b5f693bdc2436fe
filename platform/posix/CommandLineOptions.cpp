#include "platform/posix/CommandLineOptions.h"

#include <getopt.h>

#include <cstring>

std::vector<CCommandLineItem> ParseCommandLine(int argc, char** argv, const std::vector<CCommandLineOption>& options)
{
    // '-': operands come back in their place (code 1); ':': a missing value is told apart.
    std::string shortOptions = "-:";
    std::vector<option> longOptions;
    for (const CCommandLineOption& known : options) {
        const int argument = known.value == CCommandLineOption::kValue           ? required_argument
                             : known.value == CCommandLineOption::kOptionalValue ? optional_argument
                                                                                 : no_argument;
        longOptions.push_back(option{known.longName, argument, nullptr, known.nId});
        if (known.shortName != '\0') {
            shortOptions += known.shortName;
            if (known.value != CCommandLineOption::kNoValue)
                shortOptions += known.value == CCommandLineOption::kValue ? ":" : "::";
        }
    }
    longOptions.push_back(option{nullptr, 0, nullptr, 0});

    std::vector<CCommandLineItem> items;
    // A fresh scan on every call (GNU: 0 starts over), silent: the caller words the messages.
    optind = 0;
    opterr = 0;
    const auto given = [&] { return std::string(argv[optind - 1] ? argv[optind - 1] : ""); };
    for (;;) {
        int longIndex = -1;
        const int code = getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), &longIndex);
        if (code == -1)
            break;
        if (code == 1) {
            items.push_back(CCommandLineItem{CCommandLineItem::kOperand, 0, optarg});
        } else if (code == '?' || code == ':') {
            CCommandLineItem::Kind kind = code == ':' ? CCommandLineItem::kMissingValue : CCommandLineItem::kUnknown;
            // A short option's letter (which may stand inside a group); a long option as given
            // (getopt_long says 0, or the option's id, for those).
            std::string text = optopt > 0 && optopt < 256 ? std::string("-") + static_cast<char>(optopt) : given();
            // getopt_long says only '?' for a long option that starts more than one name.
            if (kind == CCommandLineItem::kUnknown && text.rfind("--", 0) == 0) {
                const std::string name = text.substr(2, text.find('=') == std::string::npos ? std::string::npos : text.find('=') - 2);
                int starts = 0;
                for (const CCommandLineOption& known : options)
                    starts += std::strncmp(known.longName, name.c_str(), name.size()) == 0;
                if (starts > 1)
                    kind = CCommandLineItem::kAmbiguous;
                else if (starts == 1 && text.find('=') != std::string::npos)
                    kind = CCommandLineItem::kUnknown;  // a value given to a flag
            }
            items.push_back(CCommandLineItem{kind, 0, text});
        } else {
            int id = code;
            // A short option comes back as its letter.
            if (longIndex < 0)
                for (const CCommandLineOption& known : options)
                    if (known.shortName == code)
                        id = known.nId;
            items.push_back(CCommandLineItem{CCommandLineItem::kOption, id, optarg ? optarg : "", optarg != nullptr});
        }
    }
    // After "--", the rest are operands.
    for (int i = optind; i < argc; ++i)
        items.push_back(CCommandLineItem{CCommandLineItem::kOperand, 0, argv[i]});
    return items;
}
